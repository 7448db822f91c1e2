/*
 * Lets a hero cast spells from the menu, with a column of spell lists and a grid of cells for the
 * chosen list. buildspelllists fills the column and then calls buildspellentries, which works out
 * each cell's name, cost text and whether it can be cast now. spellscreeninput sends a frame's
 * input to the list or the cells by mode, and hands a castable cell to castspell. Castability is
 * stored in the cells, so the lists must be rebuilt after a hero change or a cast.
 */
#include "menus/spellscreen.h"

#include <algorithm>

#include "audio/music.h"
#include "base/utils.h"
#include "battle/resolution.h"
#include "gamedata/attacks.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/fieldattacks.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/screenloop.h"

namespace {

constexpr int kListNameChars = 10;
constexpr int kCellsPerRow = 3;       // a row of three cells is one spell level
constexpr int kMpList = 0, kLevelMpList = 1;
constexpr int kHideEmptyListsBit = 26;
constexpr int kFocusStat = 10;
constexpr int kPickerOffset = 36;
constexpr int kBitsPerWord = 16;

// UI colours, named by their use here.
constexpr int kColourPlain = 1, kColourGrey = 2, kColourHighlight = 3, kColourCellBack = 7;
constexpr int kColourRowBack = 8, kColourName = 13, kColourInfo = 15, kColourLine = 21;

PartySlot& heroof(const SpellScreenState& state) { return party[static_cast<size_t>(state.hero)]; }

bool herodefbit(const HeroDef& def, int bit) {
  // The bits are packed 16 to a word: bit 26 is bit 10 of word 1.
  return (def.bits[static_cast<size_t>(bit / kBitsPerWord)] >> (bit % kBitsPerWord) & 1) != 0;
}

const SpellListEntry& shownlist(const SpellScreenState& state) {
  return state.lists[static_cast<size_t>(std::clamp(state.listcursor, 0, kSpellListRows - 1))];
}

int spellcost(const AttackRecord& rec, const PartySlot& p) {
  return focusedmpcost(rec.v[atkMpCost], p.stats[0][kFocusStat]);
}

void castspell(SpellScreenState& state) {
  const SpellEntry& cell = state.spells[static_cast<size_t>(state.spellcursor)];
  AttackRecord rec;
  loadattackrecord(rec, cell.attack);
  // The cell's name is padded for the grid, so the trailing blanks come off for the picker. A
  // result other than -1 ends the cast before any MP or charge is spent.
  if (fieldtargetpicker(cell.attack, -1, trimtrailingspace(cell.name), kPickerOffset) != -1) {
    interfacesound(genCancelSFX);
    return;
  }
  PartySlot& p = heroof(state);
  int& mp = p.stats[0][statMP];
  // The MP cost comes off for both list types, and a level-MP list also uses a charge of the row's
  // level. Such a list isn't checked for enough MP beforehand, so the lower bound matters: 3 MP
  // with a cost of 5 leaves 0. The upper bound keeps MP within the hero's maximum.
  mp = std::min(std::max(mp - spellcost(rec, p), 0), p.stats[1][statMP]);
  if (shownlist(state).listtype == kLevelMpList) p.lmp[static_cast<size_t>(state.spellcursor / kCellsPerRow)] -= 1;
  buildspelllists(state);
  // Makes the next input call try the same cell again without a key press. The rebuild above has
  // already updated castable, so the repetition ends when MP or charges run out, or when the
  // picker is left without a cast.
  state.reuse = -1;
}

void listinput(SpellScreenState& state) {
  if (newlypressed(ccCancel)) state.quit = -1;
  for (const auto& [control, step] : {std::pair{ccLeft, -1}, std::pair{ccRight, 1}}) {
    if (!newlypressed(control)) continue;
    // A negative result means there is no slot to switch to, and the hero stays.
    const int next = steppartyslot(state.hero, step);
    if (next >= 0) state.hero = next;
    interfacesound(genCursorSFX);
    buildspelllists(state);
  }
  if (newlypressed(ccUp)) {
    state.listcursor = std::max(state.listcursor - 1, 0);
    interfacesound(genCursorSFX);
    buildspellentries(state);
  }
  if (newlypressed(ccDown)) {
    state.listcursor = std::min(state.listcursor + 1, state.listcount);
    interfacesound(genCursorSFX);
    buildspellentries(state);
  }
  if (!newlypressed(ccUse)) return;
  if (shownlist(state).list < 0) {
    state.quit = -1;
    return;
  }
  interfacesound(genAcceptSFX);
  state.mode = 1;
  state.spellcursor = 0;
}

void cellinput(SpellScreenState& state) {
  if (newlypressed(ccCancel)) {
    state.mode = 0;
    interfacesound(genCancelSFX);
  }
  if (newlypressed(ccUp)) {
    // Up from the top row goes to the cancel cell, and from there to 21, the first cell of the
    // last row. Down from 22 would give 25, which is cut to the cancel cell, 24, and down from
    // there goes to 0.
    state.spellcursor -= kCellsPerRow;
    if (state.spellcursor < 0) state.spellcursor = kSpellCancelCell;
    interfacesound(genCursorSFX);
  }
  if (newlypressed(ccDown)) {
    state.spellcursor = state.spellcursor == kSpellCancelCell ? 0 : std::min(state.spellcursor + kCellsPerRow, kSpellCancelCell);
    interfacesound(genCursorSFX);
  }
  if (state.spellcursor >= kSpellCancelCell) return;
  const int column = state.spellcursor % kCellsPerRow, rowstart = state.spellcursor - column;
  if (newlypressed(ccLeft)) {
    // Wraps within the row: left from cell 6 gives 8, and from 7 gives 6. The cancel cell has
    // returned above, as it has no row.
    state.spellcursor = rowstart + (column + kCellsPerRow - 1) % kCellsPerRow;
    interfacesound(genCursorSFX);
  }
  if (newlypressed(ccRight)) {
    state.spellcursor = rowstart + (column + 1) % kCellsPerRow;
    interfacesound(genCursorSFX);
  }
}

void drawcells(const SpellScreenState& state, const std::string& canceltext, int blink, int page) {
  for (int i = 0; i < kSpellCells; ++i) {
    const SpellEntry& cell = state.spells[static_cast<size_t>(i)];
    if (state.mode == 1 && i == state.spellcursor)
      setprintcolors(cell.castable ? blinkcolour(kColourHighlight, blink) : uicolor(kColourPlain), uicolor(kColourCellBack));
    else
      setprintcolors(uicolor(cell.castable ? kColourPlain : kColourGrey), 0);
    printtext(cell.name, 12 + 104 * (i % kCellsPerRow), 90 + 8 * (i / kCellsPerRow), page);
  }
  if (state.mode == 1 && state.spellcursor == kSpellCancelCell)
    setprintcolors(blinkcolour(kColourHighlight, blink), uicolor(kColourCellBack));
  else
    setprintcolors(uicolor(kColourPlain), 0);
  printtext(canceltext, 16, 171, page);
  if (state.mode != 1) return;
  // The cursor may be on cell 24 here, which is why the array has one element more than there are
  // spells. buildspellentries leaves that element at its defaults, so its empty description ends
  // the drawing.
  const SpellEntry& cell = state.spells[static_cast<size_t>(state.spellcursor)];
  if (cell.description.empty()) return;
  rectangle(6, 155, 308, 1, uicolor(kColourLine), page);
  setprintcolors(uicolor(kColourInfo), 0);
  printtext(cell.description, 9, 158, page);
  printtext(cell.costtext, 303 - 8 * static_cast<int>(cell.costtext.size()), 171, page);
}

void drawspellscreen(const SpellScreenState& state, const std::string& canceltext, const std::string& nospells,
                     int blink, int page) {
  centerboxtrans(160, 100, 312, 184, 1, page);
  centerbox(206, 36, 200, 17, 2, page);
  centerbox(56, 50, 84, 60, 2, page);
  centerbox(160, 134, 308, 96, 2, page);
  rectangle(6, 168, 308, 1, uicolor(kColourLine), page);
  for (int row = 0; row <= state.listcount && row < kSpellListRows; ++row) {
    if (row != state.listcursor)
      setprintcolors(uicolor(kColourPlain), 0);
    else if (state.mode == 1)
      setprintcolors(uicolor(kColourPlain), uicolor(kColourRowBack));
    else
      setprintcolors(blinkcolour(kColourHighlight, blink), uicolor(kColourRowBack));
    printtext(state.lists[static_cast<size_t>(row)].name, 16, 25 + 10 * row, page);
  }
  // On "Exit" the cells may still hold the list shown before, so they aren't drawn.
  if (shownlist(state).list >= 0) drawcells(state, canceltext, blink, page);
  const std::string& name = heroof(state).name;
  if (state.listcount == 0) printcentred(name + " " + nospells, 160, 120, uicolor(kColourName), page);
  printcentred(name, 206, 31, uicolor(kColourName), page);
}

}  // namespace

void buildspelllists(SpellScreenState& state) {
  const PartySlot& p = heroof(state);
  HeroDef def;
  loadherodef(def, p.hero - 1);
  state.lists.fill(SpellListEntry{});
  const bool hideempty = herodefbit(def, kHideEmptyListsBit);
  int rows = 0;
  for (const int entry : p.bmenu) {
    // Four list rows at most: "Exit" takes the fifth.
    if (rows >= kSpellListRows - 1) break;
    // Menu entries from -1 down to -spelllistcount name the hero's spell lists, and others are
    // skipped. Entry -3 becomes list 2.
    if (entry > -1 || entry < -spelllistcount) continue;
    const int list = -entry - 1;
    const int type = def.list_types[static_cast<size_t>(list)];
    if (type != kMpList && type != kLevelMpList) continue;
    if (hideempty && spellsinlist(state.hero, list) == 0) continue;
    const std::string& name = def.list_names[static_cast<size_t>(list)];
    if (name.empty()) continue;
    state.lists[static_cast<size_t>(rows)] = SpellListEntry{padright(name, " ", kListNameChars), list, type};
    ++rows;
  }
  state.lists[static_cast<size_t>(rows)] = SpellListEntry{padright(screentext(kTextSpellsExit), " ", kListNameChars), -1, -1};
  state.listcount = rows;
  // A hero with fewer lists may follow one with more: a cursor on row 3 with listcount 1 moves to
  // row 1, "Exit". This has to come before buildspellentries, which reads the row under the
  // cursor.
  state.listcursor = std::min(state.listcursor, state.listcount);
  buildspellentries(state);
}

void buildspellentries(SpellScreenState& state) {
  const SpellListEntry& row = shownlist(state);
  if (row.list < 0) return;
  const PartySlot& p = heroof(state);
  for (int i = 0; i < kSpellCells; ++i) {
    SpellEntry& cell = state.spells[static_cast<size_t>(i)];
    cell = SpellEntry{};
    const int level = i / kCellsPerRow;
    const int entry = p.spelllists[static_cast<size_t>(row.list)][static_cast<size_t>(i)];
    AttackRecord rec;
    int cost = 0;
    // An entry of 0 or a failed load leaves the cell without an attack and not castable, with a
    // cost of 0. The cost text below is still built for it.
    if (entry > 0 && loadattackrecord(rec, entry - 1)) {
      cell.attack = entry - 1;
      // The 1 is added so that target class 0 still counts as castable. The tests below set it
      // back to 0 for too little MP, no charge left at this level, or a hero at 0 HP.
      if (rec.bits64[abitOutsideBattle]) cell.castable = rec.v[atkTargetClass] + 1;
      cost = spellcost(rec, p);
      if ((row.listtype == kMpList && p.stats[0][statMP] < cost) ||
          (row.listtype == kLevelMpList && p.lmp[static_cast<size_t>(level)] == 0) || p.stats[0][statHP] == 0)
        cell.castable = 0;
      cell.name = rec.name;
      cell.description = rec.text_b;
    }
    if (row.listtype == kMpList)
      cell.costtext = std::to_string(cost) + " " + (static_cast<size_t>(statMP) < statnames.size() ? statnames[statMP] : std::string()) + " " + std::to_string(p.stats[0][statMP]) + "/" +
                      std::to_string(p.stats[1][statMP]);
    else
      cell.costtext = screentext(kTextLevelMp) + " " + std::to_string(level + 1) + ":  " +
                      std::to_string(p.lmp[static_cast<size_t>(level)]);
    // Blank cells are padded too, so the cursor's background has something to show on.
    cell.name = padright(cell.name, " ", kListNameChars);
  }
}

void spellscreeninput(SpellScreenState& state) {
  if (state.mode == 0) {
    listinput(state);
    return;
  }
  if (!state.reuse) cellinput(state);
  // Goes on for a repeated cast, or for Use while still choosing a spell. The mode is tested after
  // cellinput, so Cancel and Use in the same frame return to the lists without casting.
  if (!state.reuse && !(state.mode == 1 && newlypressed(ccUse))) return;
  // Cleared before the cast because castspell sets it again on success. Any other way out of this
  // function leaves it 0, which ends the repetition.
  state.reuse = 0;
  if (state.spellcursor == kSpellCancelCell) state.mode = 0;
  // The cancel cell also ends here, since its castable stays 0: the mode has just been set back,
  // and the cancel sound plays.
  if (!state.spells[static_cast<size_t>(state.spellcursor)].castable) {
    interfacesound(genCancelSFX);
    return;
  }
  castspell(state);
}

void spellscreen(int slot) {
  if (slot < 0 || slot >= activeslots || party[static_cast<size_t>(slot)].hero <= 0) return;
  SpellScreenState state;
  state.hero = slot;
  const std::string canceltext = screentext(kTextSpellsCancel);
  const std::string nospells = screentext(kTextHasNoSpells);
  buildspelllists(state);
  interfacesound(genAcceptSFX);
  refreshkeys();

  int blink = 0;
  ModalScreen screen = gamescreen(ScreenShow::overlay, ScreenExit::clearcontrols);
  screen.refreshonexit = true;
  screen.step = [&] {
    blink ^= 1;
    spellscreeninput(state);
    return state.quit != 0;
  };
  screen.draw = [&](int page) { drawspellscreen(state, canceltext, nospells, blink, page); };
  // A repeated cast does not wait a frame.
  screen.waitframe = [&] { return !state.reuse; };
  runscreen(screen);
  interfacesound(genCancelSFX);
}
