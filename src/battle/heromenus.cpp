/*
 * Reads one tick of controls for the hero whose menu is open and turns it into a cursor move, a
 * change of menu or a chosen attack. The main menu can lead to a spell list (menustate 1) or the
 * items (menustate 2), and leaving either puts menustate back to 0. Every choice of an attack ends
 * in pickattack, which stores it for the hero and starts aiming. Opening a list fills the battle's
 * shared tables of names, costs and usable marks, which the list's own ticks then rely on.
 * Controls are cleared on most changes of state, so that one press is not read twice.
 */
#include "battle/heromenus.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/resolution.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "graphics/input.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

// Spell list types of a hero definition.
enum SpellListType { listMP = 0, listLevelMP = 1, listRandom = 2 };
// Menu kinds of attackusable.
constexpr int kPlainMenu = 0;

constexpr int kLastMenuControl = 7;  // controls 0-7 are cleared when a choice is made
constexpr int kSpellColumns = 3;     // the spell menu: 24 entries in 3 columns, then the cancel entry
constexpr int kSpellCancel = kSpellMenuEntries;
constexpr int kSpellNameWidth = 10;
constexpr int kRandomSpellSteps = 1000;  // bound of each step to the next filled entry
constexpr int kMPLabelText = 1;          // global text of the MP label
constexpr int kMPLabelLength = 10;
constexpr int kItemPageSlots = kItemMenuColumns * kItemMenuRows;  // the slots in view
// A page key moves the cursor by the rows in view and one row more.
constexpr int kItemPageStep = kItemPageSlots + kItemMenuColumns;

// Item record words read here.
constexpr int kItemDescriptionWord = 9;  // length, then the characters
constexpr int kItemDescriptionChars = 35;
constexpr int kItemConsumptionWord = 73;   // 1: used up by use
constexpr int kItemUsedUp = 1;

BattleSlot& slotof(Battle& b, int slot) { return b.slots[static_cast<size_t>(slot)]; }

// Only values above 1 count as a press. A control number outside the array counts as not pressed.
bool pressed(int control) {
  return control >= 0 && static_cast<size_t>(control) < controls.size() &&
         controls[static_cast<size_t>(control)] > 1;
}

bool keypressed(int code) { return keystate[code] > 1; }

// Clears the controls but not the key states, so the page keys, which are read from keystate, are
// untouched.
void clearmenucontrols() { fillarray(controls, kLastMenuControl, 0); }

// A spell list entry or menu word naming an attack the game has.
bool namesattack(int word) { return word > 0 && AttackCache::valid(word - 1); }

// The smaller of the two limits keeps the index inside the array; the result is -1 when there are
// no slots at all.
int lastinventoryslot() { return std::min(maxinventoryslot(), static_cast<int>(inventoryslots.size()) - 1); }

// Null for a slot out of range as well as for an unused one, so callers need a single test.
const InventoryEntry* inventoryentry(int slot) {
  if (slot < 0 || slot > lastinventoryslot()) return nullptr;
  const InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
  return e.used ? &e : nullptr;
}

std::array<int, kItemWords> itemrecord(int id) {
  std::array<int, kItemWords> record{};
  loaditemdata(record, id);
  return record;
}

// The description of the item in an inventory slot; empty for an empty slot.
std::string slotdescription(int slot) {
  const InventoryEntry* e = inventoryentry(slot);
  if (!e) return "";
  return readunpackedstring(itemrecord(e->id), kItemDescriptionWord, kItemDescriptionChars);
}

// The choice of an attack: the hero aims it next.
void pickattack(Battle& b, int hero, int attack) {
  BattleSlot& H = slotof(b, hero);
  // Stored as the attack id plus one, so attack 0 is kept as 1.
  H.pendingattack = attack + 1;
  // The delay is at least one tick, even when the record says 0.
  H.pendingdelay = std::max(b.attacks.get(attack).v[atkDelay], 1);
  b.status.targetstate = 1;
  clearmenucontrols();
}

int listtype(const Battle& b, int hero, int list) {
  return b.herodefs[static_cast<size_t>(hero)].list_types[static_cast<size_t>(list)];
}

const std::array<int, spellsperlist>& spelllist(int hero, int list) {
  return party[static_cast<size_t>(hero)].spelllists[static_cast<size_t>(list)];
}

// A random list's pick: from a random start, a random number of steps to the
// next filled entry. The attack id, or -1 for a list with nothing in it.
int randomspell(int hero, int list) {
  const std::array<int, spellsperlist>& spells = spelllist(hero, list);
  const int filled = static_cast<int>(std::count_if(spells.begin(), spells.end(), namesattack));
  if (filled == 0) return -1;
  // With entries 2 and 5 filled, a start at 3 and k = 1, the first step stops at 5 and the second
  // wraps round to 2.
  int g = randomint(spellsperlist);
  const int k = randomint(filled);
  for (int n = 0; n <= k; ++n) {
    // The count above has shown that there is a filled entry, so one lap is enough and g rests on
    // a filled entry when the loops end.
    for (int step = 0; step < kRandomSpellSteps; ++step) {
      g = (g + 1) % spellsperlist;
      if (namesattack(spells[static_cast<size_t>(g)])) break;
    }
  }
  return spells[static_cast<size_t>(g)] - 1;
}

void recomputedisabled(Battle& b, int hero) {
  std::array<int, battlemenuentries>& disabled = b.menudisabled[static_cast<size_t>(hero)];
  disabled.fill(0);
  const BattleSlot& H = b.slots[static_cast<size_t>(hero)];
  for (size_t i = 0; i < disabled.size(); ++i) {
    const int attack = H.menu[i].attack;
    if (!AttackCache::valid(attack)) continue;
    const AttackRecord& K = b.attacks.get(attack);
    // Only attacks that ask for the check can be greyed out; the others stay open to choice even
    // when the hero could not pay for them.
    if (K.bits20[abit2MenuCheck] && !attackusable(K, hero, kPlainMenu, 0, b)) disabled[i] = -1;
  }
}

void openitems(Battle& b, int hero) {
  BattleStatus& st = b.status;
  st.menustate = 2;
  st.itemcursor = st.itemtop = 0;
  // The usable marks are worked out once, on opening; useitem reads them later without a new
  // check.
  usableitembits(b, hero);
  // The item menu renews the description only when the cursor moves, so the first one has to be
  // set here.
  st.itemdescription = slotdescription(0);
}

void usemainentry(Battle& b, int hero) {
  BattleStatus& st = b.status;
  const size_t at = static_cast<size_t>(st.maincursor);
  const BattleMenuEntry& entry = slotof(b, hero).menu[at];
  if (AttackCache::valid(entry.attack) && !b.menudisabled[static_cast<size_t>(hero)][at]) {
    pickattack(b, hero, entry.attack);
  } else if (entry.spelllist >= 0 && entry.spelllist < spelllistcount) {
    // Must be kept here, since openspelllist does not store it and spellmenu needs it to find the
    // list's type.
    st.spelllist = entry.spelllist;
    const int type = listtype(b, hero, entry.spelllist);
    if (type == listMP || type == listLevelMP) {
      openspelllist(b, hero, entry.spelllist);
    } else if (type == listRandom) {
      // A random list opens no menu: the pick goes straight to aiming, and an empty list leaves
      // the main menu as it was.
      const int attack = randomspell(hero, entry.spelllist);
      if (attack >= 0) pickattack(b, hero, attack);
    }
  } else if (entry.spelllist == kBattleMenuItems) {
    openitems(b, hero);
  }
}

std::string mpcostline(const BattleSlot& H, const AttackRecord& K) {
  const auto& current = H.stat[0];
  const auto& maximum = H.stat[1];
  // A cost of 10 with focus 20 and 35 of 60 MP reads " 8 MP 35/60" when the label is the fallback
  // text.
  return " " + std::to_string(focusedmpcost(K.v[atkMpCost], current[bstatFocus])) + " " +
         getglobaltext(kMPLabelText, "MP", kMPLabelLength) + " " + std::to_string(current[bstatMP]) + "/" +
         std::to_string(maximum[bstatMP]);
}

std::string levelmpcostline(const Battle& b, int hero, int level) {
  // Levels are shown from 1, so level index 0 prints as 1. The points left come from the party's
  // record, not from the battle slot.
  return b.status.lmptext + " " + std::to_string(level + 1) + ":  " +
         std::to_string(party[static_cast<size_t>(hero)].lmp[static_cast<size_t>(level)]);
}

void movespellcursor(int& cursor) {
  // The cancel entry is number 24, just past the grid. Up from the top row goes to it, and up from
  // it lands on 21, the first entry of the last row.
  if (pressed(ccUp)) cursor = cursor < kSpellColumns ? kSpellCancel : cursor - kSpellColumns;
  // From the last row, 21 to 23, the limit turns every step down into 24, the cancel entry.
  if (pressed(ccDown)) cursor = cursor == kSpellCancel ? 0 : std::min(cursor + kSpellColumns, kSpellCancel);
  if (pressed(ccLeft) && cursor >= 1 && cursor < kSpellCancel) --cursor;
  if (pressed(ccRight) && cursor < kSpellCancel) ++cursor;
}

void moveitemcursor(int& cursor, int last) {
  if (pressed(ccUp) && cursor > kItemMenuColumns - 1) cursor -= kItemMenuColumns;
  if (pressed(ccDown) && cursor + kItemMenuColumns <= last) cursor += kItemMenuColumns;
  if (keypressed(scPageUp)) {
    cursor -= kItemPageStep;
    while (cursor < 0) cursor += kItemMenuColumns;
  }
  if (keypressed(scPageDown)) {
    // With a last slot of 40, page down from 20 gives 50, which comes back row by row to 38, still
    // in the third column.
    cursor += kItemPageStep;
    while (cursor > last) cursor -= kItemMenuColumns;
  }
  if (pressed(ccLeft) && cursor > 0) --cursor;
  if (pressed(ccRight) && cursor < last) ++cursor;
}

// The top moves by whole rows, so it stays at the start of a row. With the top at 0 and the cursor
// on 27, which is past slot 26, the top becomes 3.
void scrolltoitem(BattleStatus& st) {
  while (st.itemcursor < st.itemtop) st.itemtop -= kItemMenuColumns;
  while (st.itemcursor > st.itemtop + kItemPageSlots - 1) st.itemtop += kItemMenuColumns;
}

void useitem(Battle& b, int hero, int slot) {
  // The range test comes first because it guards the index into the usable marks.
  if (slot < 0 || slot >= kUsableItemBits || !b.itemusable[static_cast<size_t>(slot)]) return;
  const InventoryEntry* e = inventoryentry(slot);
  if (!e) return;
  const std::array<int, kItemWords> item = itemrecord(e->id);
  const int attack = item[kItemBattleAttackWord] - 1;
  if (!AttackCache::valid(attack)) {
    if (attack >= 0)
      debug("battle: item " + std::to_string(e->id) + " has attack " + std::to_string(attack) + ", out of range");
    return;
  }
  // The slot is remembered only for an item that is used up; -1 also wipes out what an earlier
  // choice left here.
  b.itemslot[static_cast<size_t>(hero)] = item[kItemConsumptionWord] == kItemUsedUp ? slot : -1;
  pickattack(b, hero, attack);
  b.status.menustate = 0;
}

}  // namespace

void heromainmenu(Battle& b) {
  BattleStatus& st = b.status;
  const int hero = st.menuhero;
  if (!isheroslot(hero)) return;
  // Done anew each tick before any input, so a change in MP or in a register shows at once and the
  // choice below is made on fresh marks.
  recomputedisabled(b, hero);
  if (pressed(ccCancel)) {
    // Closes this hero's menu but names the hero as the next one to open.
    st.nextmenuhero = hero;
    st.menuhero = -1;
    return;
  }
  const int last = std::clamp(slotof(b, hero).menulast, 0, battlemenuentries - 1);
  // The cursor may come from another hero with a longer menu, so it is brought into range before
  // it moves.
  st.maincursor = std::clamp(st.maincursor, 0, last);
  if (pressed(ccUp)) st.maincursor = st.maincursor == 0 ? last : st.maincursor - 1;
  if (pressed(ccDown)) st.maincursor = st.maincursor == last ? 0 : st.maincursor + 1;
  if (pressed(ccUse)) usemainentry(b, hero);
}

void openspelllist(Battle& b, int hero, int list) {
  if (!isheroslot(hero) || list < 0 || list >= spelllistcount) return;
  BattleStatus& st = b.status;
  st.menustate = 1;
  st.spellcursor = 0;
  const int type = listtype(b, hero, list);
  const BattleSlot& H = b.slots[static_cast<size_t>(hero)];
  const std::array<int, spellsperlist>& spells = spelllist(hero, list);
  for (size_t e = 0; e < spells.size(); ++e) {
    // Each entry is emptied before any test, so nothing of the list shown before remains behind an
    // empty or bad entry.
    b.spellnames[e].clear();
    b.spelldescriptions[e].clear();
    b.spellcosts[e].clear();
    b.spellattacks[e] = -1;
    b.spellusable[e] = 0;
    if (spells[e] <= 0) continue;
    if (!namesattack(spells[e])) {
      debug("battle: spell list attack " + std::to_string(spells[e] - 1) + " out of range");
      continue;
    }
    const int attack = spells[e] - 1;
    // Each row of three is one level: entry 7 belongs to level index 2.
    const int level = static_cast<int>(e) / kSpellColumns;
    const AttackRecord& K = b.attacks.get(attack);
    b.spellattacks[e] = attack;
    b.spellnames[e] = padright(K.name, " ", kSpellNameWidth);
    b.spelldescriptions[e] = K.text_b;
    if (type == listMP) b.spellcosts[e] = mpcostline(H, K);
    else if (type == listLevelMP) b.spellcosts[e] = levelmpcostline(b, hero, level);
    // An attack that cannot be used is still listed with its name and cost; only its mark is 0.
    b.spellusable[e] = attackusable(K, hero, type, level, b) ? -1 : 0;
  }
}

void spellmenu(Battle& b) {
  BattleStatus& st = b.status;
  const int hero = st.menuhero;
  if (!isheroslot(hero)) return;
  if (pressed(ccCancel)) {
    st.menustate = 0;
    clearmenucontrols();
    return;
  }
  st.spellcursor = std::clamp(st.spellcursor, 0, kSpellCancel);
  movespellcursor(st.spellcursor);
  if (!pressed(ccUse)) return;
  if (st.spellcursor == kSpellCancel) {
    // As the cancel key: the same press must not choose in the main menu.
    st.menustate = 0;
    clearmenucontrols();
    return;
  }
  const int attack = b.spellattacks[static_cast<size_t>(st.spellcursor)];
  // Empty entries hold -1 and are refused here, so pressing use on them does nothing.
  if (!AttackCache::valid(attack) || st.spelllist < 0 || st.spelllist >= spelllistcount) return;
  const int type = listtype(b, hero, st.spelllist);
  const int level = st.spellcursor / kSpellColumns;
  // Asked again at the moment of choice, not taken from the marks made when the list was opened.
  if (!attackusable(b.attacks.get(attack), hero, type, level, b)) return;
  // Kept as the level plus one, and written only for level-MP lists.
  if (type == listLevelMP) b.lmplevel[static_cast<size_t>(hero)] = level + 1;
  pickattack(b, hero, attack);
  st.menustate = 0;
}

void itemmenu(Battle& b) {
  BattleStatus& st = b.status;
  const int hero = st.menuhero;
  if (!isheroslot(hero)) return;
  if (pressed(ccCancel)) {
    st.menustate = 0;
    clearmenucontrols();
    // Backing out forgets any item chosen before, so it is not tied to the hero's next attack.
    b.itemslot[static_cast<size_t>(hero)] = -1;
    return;
  }
  const int last = lastinventoryslot();
  if (last < 0) return;
  const int before = st.itemcursor;
  moveitemcursor(st.itemcursor, last);
  scrolltoitem(st);
  // The description is read from the item's record, so it is fetched only when the cursor has
  // really moved.
  if (st.itemcursor != before) st.itemdescription = slotdescription(st.itemcursor);
  if (pressed(ccUse)) useitem(b, hero, st.itemcursor);
}
