/*
 * Pays out a won battle, then shows the winnings over many ticks. victorystart handles gold,
 * experience and level-ups in one go and sets the first stage; victorystep then runs one stage a
 * tick, and each stage moves VictoryDisplay::state on by itself. The stages share the display's
 * line, cursors and boxshown, so each has to leave them ready for the next. Items are not paid at
 * the start: they enter the inventory one entry at a time in the item stage. The texts must have
 * been loaded before the first tick is drawn.
 */
#include "battle/victory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "world/controls.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/mapparts.h"
#include "world/savegame.h"

namespace {

// The display's box (translucent, centred) and its lines (centred on x 160).
constexpr int kBoxX = 160, kBoxY = 30, kBoxW = 280, kBoxH = 50, kBoxStyle = 1;
constexpr int kLineColour = 13;  // UI colour
constexpr int kGoldLineY = 16, kExpLineY = 28, kLineY = 22;
constexpr int kLevelLineY = 12, kLevelLineGap = 10;  // one line per party slot

// Decides both who counts as a sharer and who is given the share in victorystart.
bool shareswithdead() {
  return readbit(std::span<const int>(gen.data(), gen.size()), genBits2, genbit2expfordead) != 0;
}

// A control value of 1 does not count as a press here; it has to be above 1.
bool confirmpressed() { return controls[ccUse] > 1 || controls[ccCancel] > 1; }

// The drawing of one tick: the box at most once, then lines over it.
class VictoryPage {
 public:
  explicit VictoryPage(int page) : page_(page) {}
  void box() {
    // The box is translucent, so a second draw in the same tick would blend over the first and
    // change its look. Both victorystep and a stage may ask for it.
    if (boxdrawn_) return;
    centerboxtrans(kBoxX, kBoxY, kBoxW, kBoxH, kBoxStyle, page_);
    boxdrawn_ = true;
  }
  // Does not draw the box itself: a caller that wants one behind the text must call box() first,
  // or the box would cover the line.
  void line(const std::string& text, int y) const {
    printoutlined(text, centertextx(text, kBoxX), y, uicolor(kLineColour), page_);
  }

 private:
  int page_;
  bool boxdrawn_ = false;
};

void goldstage(Battle& b, VictoryPage& out) {
  VictoryDisplay& v = b.victory;
  const BattleSpoils& s = b.spoils;
  // The experience tested and shown here is already the share of one hero, as victorystart
  // overwrites the total with it.
  const bool shown = s.gold > 0 || s.experience > 0;
  if (shown) {
    v.boxshown = -1;
    out.box();
  }
  if (s.gold > 0) out.line(v.foundtext + " " + std::to_string(s.gold) + " " + v.goldtext + "!", kGoldLineY);
  if (s.experience > 0)
    out.line(v.gainedtext + " " + std::to_string(s.experience) + " " + v.exptext + "!", kExpLineY);
  // With nothing to show the stage passes without a key, but the next stage still runs only on the
  // following tick.
  if (confirmpressed() || !shown) v.state = victorylevels;
}

void levelstage(Battle& b, VictoryPage& out) {
  VictoryDisplay& v = b.victory;
  bool anygained = false;
  for (int q = 0; q < kHeroSlotCount; ++q) {
    const PartySlot& p = party[static_cast<size_t>(q)];
    // Only a slot holding a hero: an emptied slot keeps its last hero's count.
    if (p.hero <= 0) continue;
    // The number of levels gained, not the level reached. It picks between the singular and the
    // plural text.
    const int n = p.stats[1][statLevel];
    if (n == 0) continue;
    v.boxshown = -1;
    out.box();
    // The line follows the party slot, not the order of the gains: slot 2 writes at 12 + 10 * 2 =
    // 32 even when slots 0 and 1 gained nothing.
    const int y = kLevelLineY + kLevelLineGap * q;
    if (n == 1) out.line(v.levelupfortext + " " + p.name, y);
    if (n > 1) out.line(std::to_string(n) + " " + v.levelsfortext + " " + p.name, y);
    anygained = anygained || n > 0;
  }
  if (confirmpressed() || !anygained) {
    v.state = victoryspells;
    v.waiting = 0;
    v.herocursor = v.listcursor = 0;
    // nextspellentry steps before the entry is looked at, so the search starts one before entry 0;
    // starting at 0 would skip the first spell of the first hero.
    v.slotcursor = -1;
  }
}

// Moves the spell search one entry on; false past the last hero.
bool nextspellentry(VictoryDisplay& v) {
  // Counts like an odometer: the slot runs fastest, then the list, then the hero, so one hero's
  // spells are all shown before the next hero's.
  if (++v.slotcursor >= spellsperlist) {
    v.slotcursor = 0;
    ++v.listcursor;
  }
  if (v.listcursor >= spelllistcount) {
    v.listcursor = 0;
    ++v.herocursor;
  }
  return v.herocursor < kHeroSlotCount;
}

void spellstage(Battle& b, VictoryPage& out) {
  VictoryDisplay& v = b.victory;
  // The line stays up until a key is pressed. The search goes on from the kept cursors on the tick
  // after that.
  if (v.waiting) {
    if (confirmpressed()) v.waiting = 0;
    out.line(v.line, kLineY);
    return;
  }
  while (nextspellentry(v)) {
    const PartySlot& p = party[static_cast<size_t>(v.herocursor)];
    if (!spelljustlearnt(p, v.listcursor, v.slotcursor)) continue;
    // Spell lists hold attack ids plus 1, so an entry of 5 is attack 4.
    const int spell = p.spelllists[static_cast<size_t>(v.listcursor)][static_cast<size_t>(v.slotcursor)];
    const AttackRecord& K = b.attacks.get(spell - 1);
    v.line = p.name + v.learnedtext + K.name;
    v.waiting = -1;
    v.boxshown = -1;
    if (K.v[atkLearnSound] > 0) startsfx(K.v[atkLearnSound] - 1, 0);
    // Leaves with the cursors on this entry. Its line is first drawn on the next tick, by the
    // waiting branch above.
    return;
  }
  v.state = victoryitems;
  v.line.clear();
  v.itemindex = 0;
  // Stops victorystep from drawing the box unasked: itemstage draws it only when it has a line, so
  // no empty box is left at the end.
  v.boxshown = 0;
}

void itemstage(Battle& b, VictoryPage& out) {
  VictoryDisplay& v = b.victory;
  // Ends the stage when every entry is in use and no entry with count 0 marks the end of the list.
  if (v.itemindex < 0 || v.itemindex >= kSpoilEntries) {
    v.state = victoryfinished;
    return;
  }
  const size_t at = static_cast<size_t>(v.itemindex);
  const SpoilItem& e = b.spoils.items[at];
  // An empty line means the entry at itemindex has not been set up yet; clearing it below is what
  // makes the next entry load.
  if (v.line.empty()) {
    if (e.count == 0) {
      v.state = victoryfinished;
      return;
    }
    v.line = loaditemname(e.item);
    // Once per entry: a nameless item leaves the line empty, which would
    // otherwise add it again on every tick until a key is pressed.
    if (!v.itemadded[at]) {
      // additems is given the item id plus 1, while the spoils and loaditemname use the id itself.
      additems(e.item + 1, e.count);
      v.itemadded[at] = true;
    }
  }
  if (!v.line.empty()) {
    out.box();
    out.line(e.count == 1 ? v.foundatext + " " + v.line
                          : v.foundnumbertext + " " + std::to_string(e.count) + " " + v.line,
             kLineY);
  }
  if (!confirmpressed()) return;
  if (e.count != 0) {
    ++v.itemindex;
    v.line.clear();
  } else {
    v.state = victoryfinished;
  }
}

}  // namespace

void loadvictorytexts(VictoryDisplay& v) {
  v.foundtext = getglobaltext(125, "Found", 10);
  v.gainedtext = getglobaltext(126, "Gained", 10);
  v.foundatext = getglobaltext(139, "Found a", 20);
  v.foundnumbertext = getglobaltext(141, "Found", 20);
  v.goldtext = getglobaltext(32, "Gold", 10);
  v.exptext = getglobaltext(33, "Exp", 10);
  v.levelupfortext = getglobaltext(149, "Level up for", 20);
  v.levelsfortext = getglobaltext(151, "levels for", 20);
  // The spaces belong to the text because spellstage joins hero name, text and attack name without
  // adding its own.
  v.learnedtext = " " + getglobaltext(124, "learned", 10) + " ";
}

void victorystart(Battle& b) {
  if (gen[genVictoryMusic] > 0) switchsong(gen[genVictoryMusic] - 1);
  // Added in 64 bits, so a large sum cannot overflow before it is clamped.
  money = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(money) + b.spoils.gold, 0, kMaxMoney));
  const bool todead = shareswithdead();
  int sharers = 0;
  if (todead) {
    for (int q = 0; q < kHeroSlotCount; ++q) sharers += party[static_cast<size_t>(q)].hero > 0;
  } else {
    sharers = livingbattleheroes(b);
  }
  // A reference: the division below replaces the total in the spoils by the share, which is then
  // given out and displayed.
  int& exp = b.spoils.experience;
  // Without sharers the amount stays whole and no division by 0 happens. Halves go to the even
  // number: 5 points for 2 heroes give 2 each, 7 give 4.
  if (sharers >= 1) exp = roundhalfeven(static_cast<double>(exp) / sharers);
  for (int q = 0; q < kHeroSlotCount; ++q)
    if (todead || b.slots[static_cast<size_t>(q)].stat[0][bstatHP] > 0) addheroexp(party[static_cast<size_t>(q)], exp);
  // Runs after the experience has been given. Party slot q and battle slot q are the same hero, so
  // the battle stats passed along belong to the one levelling up.
  for (int q = 0; q < kHeroSlotCount; ++q)
    levelupstats(party[static_cast<size_t>(q)], &b.slots[static_cast<size_t>(q)].stat, false);
  b.victory.state = victorygold;
}

void victorystep(Battle& b, int page) {
  VictoryPage out(page);
  // Keeps a box once shown on screen from stage to stage, also on ticks where the stage itself
  // draws nothing.
  if (b.victory.boxshown) out.box();
  switch (b.victory.state) {
    case victorygold: goldstage(b, out); break;
    case victorylevels: levelstage(b, out); break;
    case victoryspells: spellstage(b, out); break;
    case victoryitems: itemstage(b, out); break;
    default: break;
  }
}

// Both tests are needed: HP in a battle slot counts only when the party slot holds a hero.
int livingbattleheroes(const Battle& b) {
  int n = 0;
  for (int q = 0; q < kHeroSlotCount; ++q)
    n += party[static_cast<size_t>(q)].hero > 0 && b.slots[static_cast<size_t>(q)].stat[0][bstatHP] > 0;
  return n;
}
