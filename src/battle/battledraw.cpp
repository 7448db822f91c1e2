#include "battle/battledraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <string>

#include "base/utils.h"
#include "base/binfile.h"
#include "battle/battlehooks.h"
#include "battle/enemyslots.h"
#include "battle/heromenus.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/dissolve.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "world/gamestate.h"

namespace {

// Bits of general word 101 that leave a part of the hero panel out.
constexpr int kNoReadyMeterBit = 6, kNoHpBarBit = 7, kNoHeroCursorBit = 14;
// General words holding the characters of the poison, stun and mute marks.
constexpr int kPoisonMarkWord = 61, kStunMarkWord = 62, kMuteMarkWord = 64;
constexpr char kCursorMark = 24;  // an arrowhead of the built-in font

// The hero panel: a row of 10 pixels per hero.
constexpr int kPanelRowHeight = 10;
constexpr int kMeterBarWidth = 130;  // a full ready meter, and the bar of a hero about to act
constexpr double kMeterPerPixel = 7.7;
constexpr int kHpBarLength = 87;     // a full HP bar; longer is clamped and flashes
constexpr int kNameRight = 128;      // names end here
constexpr int kHpTextX = 136;
constexpr int kFirstMarkX = 217;     // the marks run leftwards from here

// Lists: the spell menu's 3 columns of 8 and its cancel line; the item
// menu's rows of 3 inventory slots (kItemMenuRows in view).
constexpr int kSpellColumns = 3, kSpellColumnWidth = 104, kCancelLine = kSpellMenuEntries;
constexpr int kItemColumnWidth = 96;
constexpr int kItemBoxMaxHeight = 78;

// The debug views: the queue's lines, the combatants' lines from y 80.
constexpr int kDebugLineHeight = 10, kDebugFirstY = 80;


bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

int textwidth(const std::string& text) { return 8 * static_cast<int>(text.size()); }

std::string onecharacter(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }

// The colour that flashes between two neighbouring UI colours each tick.
int flashing(int entry, const Battle& b) { return uicolor(entry + b.flash); }

// Plain-text colours of a list entry: usable or not, under the cursor or not.
void setentrycolours(bool usable, bool atcursor, const Battle& b) {
  if (!atcursor) setprintcolors(uicolor(usable ? uiMenuItem : uiDisabledItem), 0);
  else setprintcolors(flashing(usable ? uiSelectedItem : uiSelectedDisabled, b), uicolor(uiHighlight));
}

// ---- Pictures

// The frame drawn: frame, unless it lies outside the frames the slot has.
int shownframe(const BattleSlot& s) {
  const int count = std::min(s.framecount, s.sprite->arraylen);
  return s.frame >= 0 && s.frame < count ? s.frame : 0;
}

// A copy of a frame array with every frame mirrored; null when the frames
// differ in size or in having a mask, or memory runs out.
FrameRef mirroredcopy(const Frame* src) {
  const int count = src->arraylen;
  for (int i = 1; i < count; ++i)
    if (src[i].w != src->w || src[i].h != src->h || (src[i].msk != nullptr) != (src->msk != nullptr))
      return nullptr;
  FrameRef copy = frame_create(src->w, src->h, count, false, src->msk != nullptr);
  if (!copy) return nullptr;
  for (int i = 0; i < count; ++i) {
    const Frame& from = src[i];
    Frame& to = copy[i];
    for (int y = 0; y < from.h; ++y) {
      const long at = static_cast<long>(y) * from.pitch, dest = static_cast<long>(y) * to.pitch;
      if (from.img) std::memcpy(to.img + dest, from.img + at, static_cast<size_t>(from.w));
      if (from.msk) std::memcpy(to.msk + dest, from.msk + at, static_cast<size_t>(from.w));
    }
    frame_mirror(&to);
  }
  return copy;
}

// The slot's frames mirrored, made when the slot first shows them flipped
// and kept while it shows the same frames; null when no copy could be made.
const Frame* mirroredframes(Battle& b, int slot) {
  const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  FrameRef& from = b.mirroredfrom[static_cast<size_t>(slot)];
  FrameRef& copy = b.mirrored[static_cast<size_t>(slot)];
  if (from != s.sprite) {
    copy = mirroredcopy(s.sprite.get());
    from = s.sprite;
  }
  return copy.get();
}

void drawpicture(Battle& b, int slot, int page) {
  const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  if (!s.sprite || !(s.dissolve > 0 || s.visible == 1)) return;
  const Frame* frames = s.sprite.get();
  if (s.flipped != 0)
    if (const Frame* mirrored = mirroredframes(b, slot)) frames = mirrored;
  const Frame* picture = &frames[shownframe(s)];
  // Eroding is not a steady state: a dying enemy's copy is made each tick.
  FrameRef eroded;
  if (isenemyslot(slot) && s.dissolve > 0 && s.fleeing == 0) {
    eroded = frame_erode(picture, s.dissolvetime, s.dissolvetime - s.dissolve, s.dissolvestyle);
    if (eroded) picture = eroded.get();
  }
  frame_blit(picture, s.spritepal ? s.spritepal->colors.data() : nullptr, s.x, s.y - s.z, 1, true, page);
}

// The harm texts, centred on their x, rise by the general data's rise over
// its display time.
void drawharmtexts(Battle& b, int page) {
  const int time = gen[genDamageDisplayTicks], rise = gen[genDamageDisplayRise];
  for (int slot = 0; slot < kCombatantCount; ++slot) {
    BattleSlot& s = b.slots[static_cast<size_t>(slot)];
    if (s.harmticks <= 0) continue;
    const int up = time == 0 ? 0 : roundhalfeven(static_cast<double>(rise) / time * (time - s.harmticks));
    printoutlined(s.harmtext, s.harmx - textwidth(s.harmtext) / 2, s.harmy - up, s.harmcolor, page);
    if (--s.harmticks == 0) s.harmcolor = uicolor(uiText);
  }
}

// ---- Panels

void drawreadymeter(const Battle& b, int q, int y, int page) {
  const BattleSlot& h = b.slots[static_cast<size_t>(q)];
  edgeboxstyle(1, y + 4, 132, 11, 0, page, true, true);
  if (h.stat[0][bstatHP] < 1) return;
  const bool committed = h.pendingdelay >= 1 || h.pendingattack >= 1 ||
                         (b.status.acting == q && b.status.animattack >= 0);
  if (committed) {
    rectangle(2, y + 5, kMeterBarWidth, 9, uicolor(uiTimeBar), page);
    return;
  }
  const int width = std::max(0, roundhalfeven(b.readymeter[static_cast<size_t>(q)] / kMeterPerPixel));
  rectangle(2, y + 5, width, 9, uicolor(h.ready == -1 ? uiTimeBarFull : uiTimeBar), page);
}

// The shown length moves a pixel a tick toward the HP's share of the bar;
// a length past the full bar (HP above the maximum) is held at full and
// flashes.
void drawhpbar(Battle& b, int q, int y, int page) {
  const BattleSlot& h = b.slots[static_cast<size_t>(q)];
  // The share is floored exactly in integers: in floating point a full bar
  // of some maxima (19, 38, 76, ...) comes out a pixel short.
  const int64_t scaled = int64_t{kHpBarLength} * h.stat[0][bstatHP];
  const int64_t most = std::max(h.stat[1][bstatHP], 1);
  const int64_t share = scaled / most - (scaled % most < 0 ? 1 : 0);
  // Only the direction toward the target counts, so it is held within reach
  // of the bar: no HP wraps the figure or draws a bar leftwards.
  const int target = static_cast<int>(std::clamp<int64_t>(share, 0, kHpBarLength + 1));
  int& bar = b.hpbar[static_cast<size_t>(q)];
  if (bar < target) ++bar;
  else if (bar > target) --bar;
  int colour = uicolor(uiHealthBar);
  if (bar > kHpBarLength) {
    bar = kHpBarLength;
    colour = flashing(uiHealthBar, b);
  }
  edgeboxstyle(136, y + 4, 89, 11, 0, page, true, true);
  rectangle(137, y + 5, std::max(bar, 0), 9, colour, page);
}

void drawstatusmarks(const BattleSlot& h, int y, int colour, int page) {
  int x = kFirstMarkX;
  if (registeractive(h, bstatPoison)) {
    printoutlined(onecharacter(gen[kPoisonMarkWord]), x, y, colour, page);
    x -= 8;
  }
  if (registeractive(h, bstatStun)) {
    printoutlined(onecharacter(gen[kStunMarkWord]), x, y, colour, page);
    x -= 8;
  }
  if (registeractive(h, bstatMute)) printoutlined(onecharacter(gen[kMuteMarkWord]), x, y, colour, page);
}

void drawheropanel(Battle& b, int q, int page) {
  const int y = kPanelRowHeight * q;
  if (!genbit(kNoReadyMeterBit)) drawreadymeter(b, q, y, page);
  if (!genbit(kNoHpBarBit)) drawhpbar(b, q, y, page);
  const BattleSlot& h = b.slots[static_cast<size_t>(q)];
  const int colour = q == b.status.menuhero ? flashing(uiSelectedItem, b) : uicolor(uiMenuItem);
  printoutlined(h.name, kNameRight - textwidth(h.name), y + 5, colour, page);
  printoutlined(std::to_string(h.stat[0][bstatHP]) + "/" + std::to_string(h.stat[1][bstatHP]), kHpTextX, y + 5,
                colour, page);
  drawstatusmarks(h, y + 5, colour, page);
}

// The attack's name at the bottom: its ticks run from the start, and it is
// shown once its delay has run out.
void drawattackcaption(BattleStatus& s, int page) {
  if (s.captionticks < 1) return;
  --s.captionticks;
  if (s.captiondelay >= 1) {
    --s.captiondelay;
    return;
  }
  centerbox(160, 186, 310, 16, 1, page);
  printoutlined(s.caption, centertextx(s.caption, 160), 181, uicolor(uiText), page);
}

void drawmainmenu(const Battle& b, int hero, int page) {
  const BattleSlot& h = b.slots[static_cast<size_t>(hero)];
  const int last = std::clamp(h.menulast, 0, battlemenuentries - 1);
  centerbox(268, 13 + 4 * last, 88, 16 + 8 * last, 1, page);
  for (int i = 0; i <= last; ++i) {
    const bool disabled = b.menudisabled[static_cast<size_t>(hero)][static_cast<size_t>(i)] != 0;
    setentrycolours(!disabled, i == b.status.maincursor, b);
    printtext(h.menu[static_cast<size_t>(i)].caption, 228, 8 * i + 9, page);
  }
}

// The mark over the hero whose menu is open.
void drawherocursor(const Battle& b, int hero, int page) {
  const BattleSlot& h = b.slots[static_cast<size_t>(hero)];
  printoutlined(onecharacter(kCursorMark), roundhalfeven(h.x + h.w / 2.0 - 4), h.y - 5 + 2 * b.flash,
                flashing(uiSelectedItem, b), page);
}

void drawspellmenu(const Battle& b, int page) {
  const int cursor = b.status.spellcursor;
  const bool onspell = cursor >= 0 && cursor < kSpellMenuEntries;
  centerbox(160, 53, 310, 95, 1, page);
  if (onspell && !b.spelldescriptions[static_cast<size_t>(cursor)].empty())
    rectangle(5, 74, 311, 1, uicolor(uiBoxEdge), page);
  rectangle(5, 87, 310, 1, uicolor(uiBoxEdge), page);
  for (int i = 0; i < kSpellMenuEntries; ++i) {
    setentrycolours(b.spellusable[static_cast<size_t>(i)] != 0, i == cursor, b);
    printtext(b.spellnames[static_cast<size_t>(i)], (i % kSpellColumns) * kSpellColumnWidth + 16,
              (i / kSpellColumns) * 8 + 8, page);
  }
  setentrycolours(true, cursor == kCancelLine, b);
  printtext(b.canceltext, 9, 90, page);
  if (!onspell) return;
  setprintcolors(uicolor(uiInfoText), 0);
  printtext(b.spelldescriptions[static_cast<size_t>(cursor)], 9, 77, page);
  const std::string& cost = b.spellcosts[static_cast<size_t>(cursor)];
  printtext(cost, 308 - textwidth(cost), 90, page);
}

void drawitemmenu(const Battle& b, int page) {
  const BattleStatus& s = b.status;
  const int last = std::min(maxinventoryslot(), static_cast<int>(inventoryslots.size()) - 1);
  const int high = std::min(kItemBoxMaxHeight, (last + 1) / kItemMenuColumns * 8 + 8);
  edgeboxstyle(8, 4, 304, high, 0, page, false, false);
  MenuCursorState rows;
  rows.first = 0;
  rows.top = s.itemtop / kItemMenuColumns;
  rows.pt = s.itemcursor / kItemMenuColumns;
  rows.last = last / kItemMenuColumns;
  rows.size = kItemMenuRows - 1;
  countscrollbar(rows, RectType{20, 8, 292, high - 10}, rows.last, 0, page);
  const int end = std::min(s.itemtop + kItemMenuColumns * kItemMenuRows - 1, last);
  for (int i = std::max(s.itemtop, 0); i <= end; ++i) {
    setentrycolours(b.itemusable[static_cast<size_t>(i)] != 0, i == s.itemcursor, b);
    printtext(inventoryslots[static_cast<size_t>(i)].text, (i % kItemMenuColumns) * kItemColumnWidth + 20,
              (i - s.itemtop) / kItemMenuColumns * 8 + 8, page);
  }
  edgeboxstyle(8, high + 4, 304, 16, 0, page, false, false);
  setprintcolors(uicolor(uiInfoText), 0);
  printtext(s.itemdescription, 12, high + 8, page);
}

// A mark and the name over each chosen target and the one under the cursor.
void drawtargetcursors(const Battle& b, int page) {
  const int colour = flashing(uiSelectedItem, b);
  for (int i = 0; i < kCombatantCount; ++i) {
    if (b.status.chosen[static_cast<size_t>(i)] == 0 && i != b.status.targetcursor) continue;
    const BattleSlot& t = b.slots[static_cast<size_t>(i)];
    printoutlined(onecharacter(kCursorMark), t.x + t.cursorx - 4, t.y + t.cursory - 6, colour, page);
    printoutlined(t.name, centertextx(t.name, t.x + t.cursorx), t.y + t.cursory - 16, colour, page);
  }
}

void drawheromenus(const Battle& b, int hero, int page) {
  drawmainmenu(b, hero, page);
  if (b.status.targetstate == 0 && !genbit(kNoHeroCursorBit)) drawherocursor(b, hero, page);
  if (b.status.menustate == 1) drawspellmenu(b, page);
  if (b.status.menustate == 2) drawitemmenu(b, page);
  if (b.status.targetstate >= 1) drawtargetcursors(b, page);
}

}  // namespace

void drawbattle(Battle& b, int page) {
  drawbattlepictures(b, page);
  drawbattlepanels(b, page);
}

void drawbattlepictures(Battle& b, int page) {
  // A stable insertion sort by depth, on the stack: equal keys keep slot order.
  std::array<int, kBattleSlotCount> order;
  std::iota(order.begin(), order.end(), 0);
  const auto depth = [&b](int slot) {
    const BattleSlot& s = b.slots[static_cast<size_t>(slot)];
    return static_cast<int64_t>(s.y) + s.h;
  };
  for (size_t i = 1; i < order.size(); ++i) {
    const int slot = order[i];
    size_t j = i;
    for (; j > 0 && depth(order[j - 1]) > depth(slot); --j) order[j] = order[j - 1];
    order[j] = slot;
  }
  for (int slot : order) drawpicture(b, slot, page);
  drawharmtexts(b, page);
}

void drawbattlepanels(Battle& b, int page) {
  if (b.victory.state != 0) return;
  for (int q = 0; q < kHeroSlotCount; ++q)
    if (party[static_cast<size_t>(q)].hero > 0) drawheropanel(b, q, page);
  drawattackcaption(b.status, page);
  if (isheroslot(b.status.menuhero)) drawheromenus(b, b.status.menuhero, page);
}

void drawcaptiontimer(const Battle& b, int page) {
  centerboxtrans(160, 190, 100, 16, 3, page);
  printoutlined(b.captiontext, 160 - textwidth(b.captiontext) / 2, 185, flashing(uiSelectedItem, b), page);
}

void drawtimertext(int page) {
  const int string = battletimerstring();
  if (string < 0) return;
  const std::string& text = plotstrings[static_cast<size_t>(string)].s;
  printoutlined(text, 320 - 10 * static_cast<int>(text.size()), 185, uicolor(uiText), page);
}

void drawpause(const Battle& b) {
  const Frame* f = pageframe(visiblepage);
  if (!f) return;
  checkerrect(0, 0, f->w, f->h, uicolor(uiBoxFill), visiblepage);
  printoutlined(b.pausetext, centertextx(b.pausetext, 160), 95, uicolor(uiText), visiblepage);
}

void drawdebugview(const Battle& b, int page) {
  for (int i = 0; i < kCombatantCount; ++i) {
    const BattleSlot& s = b.slots[static_cast<size_t>(i)];
    const int y = kDebugFirstY + kDebugLineHeight * i;
    const int colour = uicolor(isheroslot(i) ? uiSelectedItem : uiSelectedDisabled);
    rectangle(0, y, std::max(0, b.readymeter[static_cast<size_t>(i)] / 10), 4, colour, page);
    setprintcolors(colour, 0);
    if (isenemyslot(i)) printtext(std::to_string(enemyword(b, i, ewSpawnOnNonElementalHit)), 0, y, page);
    std::string line = "v=" + std::to_string(s.visible) + " dly=" + std::to_string(s.pendingdelay) +
                       " tm=" + std::to_string(b.status.targetable[static_cast<size_t>(i)]) +
                       " hp=" + std::to_string(s.stat[0][bstatHP]) + " dis=" + std::to_string(s.dissolve);
    if (isenemyslot(i))
      line += " fm=" + std::to_string(b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * (i - kFirstEnemySlot))]);
    printtext(line, 20, y, page);
  }
}

void queuedebugview(const Battle& b, int page) {
  const Frame* f = pageframe(page);
  if (!f) return;
  setprintcolors(uicolor(uiText), 0);
  for (size_t i = 0; i < b.queue.size() && static_cast<long>(i) * kDebugLineHeight < f->h; ++i) {
    const QueuedAttack& q = b.queue[i];
    std::string line = std::to_string(i);
    if (q.used != 0) {
      const std::string attacker = q.attacker >= 0 && q.attacker < kBattleSlotCount
                                       ? b.slots[static_cast<size_t>(q.attacker)].name
                                       : std::string();
      // An entry of a slot with nothing pending has attack -1, and no name.
      const std::string attack = AttackCache::valid(q.attack) ? loadattackname(q.attack) : std::string();
      line += " " + attacker + "(" + std::to_string(q.attacker) + ") " + attack + "(" + std::to_string(q.attack) +
              ") " + (q.blocking != 0 ? "B" : "Q");
    }
    printtext(line, 0, static_cast<int>(i) * kDebugLineHeight, page);
  }
}
