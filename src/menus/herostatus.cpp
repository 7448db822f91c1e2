/*
 * Shows one hero of the active party on three pages, which use turns through and cancel leaves.
 * Opening the screen gathers the element bits of the active slots, and statusherodata then fills
 * the shared StatusHero for the slot in view. That has to be repeated whenever the slot changes,
 * because drawing takes the lists, element lines and portrait from there. Step handles the keys
 * and moves page, scroll and slot; draw paints from them, and on the rename page it also runs the
 * naming screen.
 */
#include "menus/herostatus.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/binfile.h"
#include "base/utils.h"
#include "battle/resolution.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/frame.h"
#include "graphics/spritetypes.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "menus/heroname.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/party.h"
#include "world/screenloop.h"
#include "world/textboxes.h"

namespace {

enum StatusPage { pageStats = 0, pageElements = 1, pageRename = 2 };
constexpr int kShownPositions = 6;     // battle-menu positions whose list types count
constexpr int kElementLines = 26;      // 3 kinds x 8 elements, and room to spare
constexpr int kLinesShown = 11;
constexpr int kElementKinds = 3;       // weak, strong, absorb
constexpr int kElements = 8;
// Lies outside the element bits, which take 3 x 8 = 24 places, 0 to 23, in the same bit array.
constexpr int kRenameBit = 25;
constexpr int kMpListType = 0, kLevelMpListType = 1;
constexpr int kFirstShownStat = 2, kLastShownStat = 11;

// Box and text places.
constexpr int kCentreX = 160, kCentreY = 100, kFrameW = 304, kFrameH = 184;
constexpr int kHeadY = 36, kHeadW = 292, kHeadH = 40;
constexpr int kLeftX = 84, kRightX = 236, kBodyY = 120, kHalfW = 140, kBodyW = 292, kBodyH = 120;
constexpr int kPortraitX = 262, kPortraitY = 8, kPortraitSize = 50, kPortraitBoxStyle = 3;
constexpr int kHeadTextX = 142, kNameY = 20, kLevelY = 30, kExperienceY = 40;
constexpr int kLinesX = 20, kLinesY = 62, kLineStep = 10, kStatValueRight = 148;
constexpr int kHpY = 65, kMpY = 95, kLevelMpY = 125, kMoneyY = 167;
constexpr int kMoneyColour = 16;

// What the screen shows of the hero in view.
struct StatusHero {
  std::array<int, kShownPositions> listtype{};
  std::vector<std::string> lines;  // the element lines, kElementLines of them (the last ones empty)
  int linecount = 0;
  SpriteGraphic portrait;
};

// The member initialisers fetch the texts when the object is built, so one object made at the
// start serves every redraw of the screen.
struct StatusTexts {
  std::string experience = screentext(kTextExperience);
  std::string level = screentext(kTextLevel);
  std::string levelmp = screentext(kTextLevelMp);
  std::array<std::string, kElementKinds> kinds{screentext(kTextWeakTo), screentext(kTextStrongTo),
                                               screentext(kTextAbsorbs)};
};

bool activehero(int slot) { return slot >= 0 && slot < activeslots && party[static_cast<size_t>(slot)].hero > 0; }

// The slot must hold a hero, since its number is used as hero - 1 to load the definition. The same
// StatusHero is refilled for each hero shown, so everything from the previous one is overwritten
// or released here.
void statusherodata(StatusHero& shown, int slot, const std::array<int, herobitwords>& bits,
                    const StatusTexts& texts) {
  const PartySlot& p = party[static_cast<size_t>(slot)];
  HeroDef def;
  loadherodef(def, p.hero - 1);
  for (int pos = 0; pos < kShownPositions; ++pos) {
    const int e = p.bmenu[static_cast<size_t>(pos)];
    // Negative menu entries name spell lists: -1 is list 0 and -4 is list 3. The range test in
    // `named` comes before the array access, so other entries never index the list names.
    const int list = -e - 1;
    // A hero has four spell lists; entries naming lists past them are no list.
    const bool named = e < 0 && list < kHeroSpellLists && !def.list_names[static_cast<size_t>(list)].empty();
    shown.listtype[static_cast<size_t>(pos)] = named ? def.list_types[static_cast<size_t>(list)] : -1;
  }
  // All 26 lines exist even when few are used, so the elements page may index up to kElementLines
  // without asking for linecount.
  shown.lines.assign(kElementLines, std::string());
  shown.linecount = 0;
  // Each kind owns eight bits in a row: kind 1 with element 2 is bit 1 * 8 + 2 = 10. The lines
  // come out grouped by kind.
  for (int k = 0; k < kElementKinds; ++k)
    for (int n = 0; n < kElements; ++n)
      if (readbit(bits, 0, k * kElements + n) && shown.linecount < kElementLines)
        shown.lines[static_cast<size_t>(shown.linecount++)] = texts.kinds[static_cast<size_t>(k)] + " " + elementtext(n);
  // Without any element bit the page still gets one line, and linecount becomes 1.
  if (shown.linecount == 0) shown.lines[static_cast<size_t>(shown.linecount++)] = screentext(kTextNoElements);
  // The previous hero's portrait goes first because the graphic is reused. A hero with a negative
  // portrait number then leaves it unloaded, and drawhead skips the picture.
  unloadspritegraphic(shown.portrait);
  if (def.portrait >= 0) loadspritegraphic(shown.portrait, kPortraitSpriteType, def.portrait, def.portrait_pal);
}

// Positions without a named list hold -1, which matches neither of the two types asked for.
bool hasmenulist(const StatusHero& shown, int type) {
  return std::find(shown.listtype.begin(), shown.listtype.end(), type) != shown.listtype.end();
}

// Signs are dropped for display only: -5 and 20 give "5/20".
std::string absolutepair(int a, int b) { return std::to_string(std::abs(a)) + "/" + std::to_string(std::abs(b)); }

void drawhead(const PartySlot& p, const StatusHero& shown, const StatusTexts& texts, int page) {
  const int text = uicolor(uiText);
  // A portrait that did not load has no box either.
  if (shown.portrait.sprite) {
    edgeboxstyle(kPortraitX, kPortraitY, kPortraitSize, kPortraitSize, kPortraitBoxStyle, page, false, false);
    frame_blit(&shown.portrait.sprite[0], shown.portrait.pal ? shown.portrait.pal->colors.data() : nullptr,
               kPortraitX, kPortraitY, 1, true, page);
  }
  printcentred(p.name, kHeadTextX, kNameY, text, page);
  printcentred(texts.level + " " + std::to_string(p.stats[0][statLevel]), kHeadTextX, kLevelY, text, page);
  // With exlev holding 30 and 100, the line asks for 70 more.
  const int missing = p.exlev[1] - p.exlev[0];
  printcentred(std::to_string(missing) + " " + texts.experience + " " + screentext(kTextForNext) + " " + texts.level,
               kHeadTextX, kExperienceY, text, page);
}

void drawstats(const PartySlot& p, const StatusHero& shown, const StatusTexts& texts, int page) {
  const int text = uicolor(uiText);
  // A stat number past the end of the names gives an empty string, so its value is still drawn,
  // without a label.
  auto statname = [](int stat) {
    return stat < static_cast<int>(statnames.size()) ? statnames[static_cast<size_t>(stat)] : std::string();
  };
  for (int stat = kFirstShownStat; stat <= kLastShownStat; ++stat) {
    // Stat 2 is at y 62 and stat 11 at 62 + 10 * 9 = 152.
    const int y = kLinesY + kLineStep * (stat - kFirstShownStat);
    printoutlined(statname(stat), kLinesX, y, text, page);
    printright(std::to_string(p.stats[0][static_cast<size_t>(stat)]), kStatValueRight, y, text, page);
  }
  printcentred(statname(statHP), kRightX, kHpY, text, page);
  printcentred(absolutepair(p.stats[0][statHP], p.stats[1][statHP]), kRightX, kHpY + kLineStep, text, page);
  // Points are shown only if one of the six menu positions examined by statusherodata has a list
  // of this type; the level counters below follow the same rule with their own type.
  if (hasmenulist(shown, kMpListType)) {
    printcentred(statname(statMP), kRightX, kMpY, text, page);
    printcentred(absolutepair(p.stats[0][statMP], p.stats[1][statMP]), kRightX, kMpY + kLineStep, text, page);
  }
  if (hasmenulist(shown, kLevelMpListType)) {
    printcentred(texts.levelmp, kRightX, kLevelMpY, text, page);
    // The eight counters make two rows of four: row 1 starts at lmp[4] and is drawn at 125 + 10 *
    // 2 = 145.
    for (int row = 0; row < 2; ++row) {
      std::string counters;
      for (int i = 0; i < 4; ++i)
        counters += (i ? "/" : "") + std::to_string(std::abs(p.lmp[static_cast<size_t>(row * 4 + i)]));
      printcentred(counters, kRightX, kLevelMpY + kLineStep * (row + 1), text, page);
    }
  }
  printcentred(screentext(kTextMoney) + " " + std::to_string(money), kRightX, kMoneyY, uicolor(kMoneyColour), page);
}

}  // namespace

void herostatusscreen(int& slot, Party& slots) {
  if (!activehero(slot)) return;
  // Both the texts and the hero data must be ready before runscreen, since the draw function reads
  // them from the first frame on.
  const StatusTexts texts;
  // The bits are taken once: what the hero wears cannot change while shown.
  std::array<std::array<int, herobitwords>, activeslots> bits{};
  for (int s = 0; s < activeslots; ++s) bits[static_cast<size_t>(s)] = heroelementbits(slots[static_cast<size_t>(s)]);
  int page = pageStats, scroll = 0, blink = 0;
  StatusHero shown;
  statusherodata(shown, slot, bits[static_cast<size_t>(slot)], texts);
  interfacesound(genAcceptSFX);
  refreshkeys();

  ModalScreen screen = gamescreen(ScreenShow::overlay, ScreenExit::clearusecancel);
  screen.afterkeys = [&] { blink ^= 1; };
  screen.step = [&] {
    // Cancel is tested first, so other keys pressed in the same frame have no effect.
    if (newlypressed(ccCancel)) return true;
    if (newlypressed(ccUse)) {
      page = wraprange(page, pageStats, pageRename, 1);
      interfacesound(genCursorSFX);
    }
    for (const auto& [control, step] : {std::pair{ccLeft, -1}, std::pair{ccRight, 1}}) {
      if (!newlypressed(control)) continue;
      // `slot` is the caller's variable, so the switch is visible outside at once. The hero data
      // must be reloaded before the next draw, or the new hero would appear with the old portrait
      // and lists.
      slot = steppartyslot(slot, step);
      interfacesound(genCursorSFX);
      statusherodata(shown, slot, bits[static_cast<size_t>(slot)], texts);
    }
    if (newlypressed(ccUp)) {
      scroll = std::max(scroll - 1, 0);
      interfacesound(genCursorSFX);
    }
    if (newlypressed(ccDown)) {
      scroll = std::min(scroll + 1, std::max(0, shown.linecount - kLinesShown));
      interfacesound(genCursorSFX);
    }
    return false;
  };
  screen.draw = [&](int target) {
    const PartySlot& p = slots[static_cast<size_t>(slot)];
    centerboxtrans(kCentreX, kCentreY, kFrameW, kFrameH, 1, target);
    centerbox(kCentreX, kHeadY, kHeadW, kHeadH, 4, target);
    if (page == pageStats) {
      centerbox(kLeftX, kBodyY, kHalfW, kBodyH, 4, target);
      centerbox(kRightX, kBodyY, kHalfW, kBodyH, 4, target);
    } else {
      centerbox(kCentreX, kBodyY, kBodyW, kBodyH, 4, target);
    }
    drawhead(p, shown, texts, target);
    if (page == pageStats) drawstats(p, shown, texts, target);
    if (page == pageElements)
      for (int i = scroll; i < scroll + kLinesShown && i < kElementLines; ++i)
        printoutlined(shown.lines[static_cast<size_t>(i)], kLinesX, kLinesY + kLineStep * (i - scroll),
                      uicolor(uiText), target);
    // The naming screen runs its own loop inside this draw call. Going back to the stats page
    // afterwards keeps it from opening again on the next frame. A hero without the bit stays on
    // this page, which then shows the head over an empty body.
    if (page == pageRename && readbit(bits[static_cast<size_t>(slot)], 0, kRenameBit)) {
      heronamescreen(slot);
      page = pageStats;
    }
  };
  runscreen(screen);
  interfacesound(genCancelSFX);
  // The portrait of the hero shown last is still loaded here, as statusherodata releases only the
  // one before it.
  unloadspritegraphic(shown.portrait);
}
