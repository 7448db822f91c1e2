/*
 * Lets the player pick two places in the party and swaps what they hold. The cursor and the picked
 * source are positions, the active slots first and then the rows of the reserve list, and are
 * turned into real slots when a swap is checked or made. A swap acts on the caller's party at
 * once, so leaving the menu undoes nothing, and the list, the hero count and the caption are
 * rebuilt after it. The screen loop feeds input to step() and paints with draw(), which changes no
 * menu state.
 */
#include "menus/partyorder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/party.h"
#include "world/screenloop.h"

namespace {

constexpr int kOrderMode = 0, kTeamMode = 1;
constexpr int kFirstReserve = activeslots, kLastReserve = partyslots - 1;
constexpr int kRowsShown = 8;
constexpr int kNarrowest = 7;
constexpr int kNoSource = -1, kActiveRow = -1;
constexpr int kNoSlot = -1;  // the "-REMOVE-" row when the reserve is full

// Places on the screen.
constexpr int kCentreX = 160, kPartyBoxY = 66, kPartyBoxW = 130, kPartyBoxH = 38, kBoxStyle = 1;
constexpr int kSquareX = 105, kSquareY = 60, kSquareStep = 30, kSquareSize = 20, kSquareColour = 18;
constexpr int kSourceHeroY = 54, kHeroFrame = 4;
constexpr int kPointerX = 111, kPointerY = 52;
constexpr char kPointerUp = 24;  // the font's upward arrow
constexpr int kListY = 100, kRowStep = 10;
constexpr int kInfoY = 44, kInfoTextY = 39, kInfoH = 14;
constexpr int kSourceColour = 5, kDimmedColour = 9, kDimmedBlinkColour = 8;

// The slot is kept with the text because a row's number does not tell its slot: locked and empty
// slots are left out of the list.
struct ReserveRow {
  int slot = kNoSlot;
  std::string text;
};

class PartyOrder {
 public:
  PartyOrder(int mode, Party& slots) : mode_(mode), slots_(slots) { rebuild(); }

  // One frame's input: true when the menu ends.
  bool step();
  void draw(int page) const;
  void toggleblink() { blink_ ^= 1; }

 private:
  bool filled(int slot) const { return slots_[static_cast<size_t>(slot)].hero > 0; }
  int last() const { return static_cast<int>(rows_.size()) - 1; }
  bool isremoverow(int row) const { return row == last(); }
  void rebuild();
  void updateinfo();
  void followcursor();
  void moveinreserve(int step);
  void use();
  bool refused(int target) const;
  // The party slot at a position: an active slot 0..3, or 4 + a reserve row.
  int slotat(int position) const {
    return position < kFirstReserve ? position : rows_[static_cast<size_t>(position - kFirstReserve)].slot;
  }
  bool rowdimmed(int row) const;

  int mode_;
  Party& slots_;
  // reserve_ is kActiveRow while the cursor is among the active slots; active_ keeps its value
  // while the cursor is in the list. source_ holds a position, not a slot.
  int active_ = 0, reserve_ = kActiveRow, top_ = 0, source_ = kNoSource, blink_ = 0;
  std::vector<ReserveRow> rows_;
  int widest_ = 0, activecount_ = 0;
  std::string info_;
};

// Has to run after a change to slots_, since rows_, widest_ and activecount_ are derived from it.
// The removal row is added even to an empty reserve, so last() is at least 0 afterwards.
void PartyOrder::rebuild() {
  rows_.clear();
  widest_ = 0;
  for (int slot = kFirstReserve; slot <= kLastReserve; ++slot) {
    if (!filled(slot) || slotlocked(slot)) continue;
    rows_.push_back({slot, slots_[static_cast<size_t>(slot)].name});
    widest_ = std::max(widest_, static_cast<int>(rows_.back().text.size()));
  }
  // The last row stands for the lowest empty reserve slot; with none, it is
  // listed without a slot and every swap with it is refused.
  ReserveRow remove{kNoSlot, screentext(kTextTeamRemove)};
  // Counting down leaves the lowest empty slot in place: with 5 and 7 empty, 7 is stored first and
  // then overwritten by 5.
  for (int slot = kLastReserve; slot >= kFirstReserve; --slot)
    if (!filled(slot)) remove.slot = slot;
  rows_.push_back(remove);
  widest_ = std::max({widest_, kNarrowest, static_cast<int>(remove.text.size())});
  activecount_ = partyherocount(activeslots - 1);
  // A rebuild may shorten the list under the reserve cursor.
  reserve_ = std::min(reserve_, last());
  followcursor();
  updateinfo();
}

void PartyOrder::updateinfo() {
  info_ = reserve_ == kActiveRow && filled(active_) ? slots_[static_cast<size_t>(active_)].name : std::string();
}

void PartyOrder::followcursor() {
  if (reserve_ == kActiveRow) return;
  if (reserve_ < top_) top_ = reserve_;
  // Puts the cursor on the bottom row shown: row 9 with top_ 0 gives top_ 2, so rows 2 to 9 are
  // visible.
  if (reserve_ > top_ + kRowsShown - 1) top_ = reserve_ - (kRowsShown - 1);
}

// The wrapped range starts at kActiveRow, so a step up from row 0 leads back to the active slots.
void PartyOrder::moveinreserve(int step) {
  interfacesound(genCursorSFX);
  if (reserve_ == kActiveRow)
    reserve_ = step < 0 ? last() : 0;
  else
    reserve_ = wraprange(reserve_, kActiveRow, last(), step);
  followcursor();
  updateinfo();
}

// Keeps three rules: both places need a real slot, the active party may not be emptied, and a
// locked active slot may not trade with the reserve. Two active slots can always be swapped,
// locked or not.
bool PartyOrder::refused(int target) const {
  if (slotat(source_) == kNoSlot || slotat(target) == kNoSlot) return true;
  const bool targetremove = target >= kFirstReserve && isremoverow(target - kFirstReserve);
  if (source_ < kFirstReserve)
    return (targetremove && activecount_ < 2) || (slotlocked(source_) && target >= kFirstReserve);
  const bool sourceremove = isremoverow(source_ - kFirstReserve);
  // Picking the removal row first and an active slot second is the same move in reverse, so the
  // hero count is tested here too.
  return (sourceremove && target < kFirstReserve && activecount_ < 2) ||
         (target < kFirstReserve && slotlocked(target));
}

void PartyOrder::use() {
  interfacesound(genAcceptSFX);
  const int here = reserve_ == kActiveRow ? active_ : kFirstReserve + reserve_;
  if (source_ == kNoSource) {
    source_ = here;
    return;
  }
  // A refusal keeps the source picked, so another target can be tried.
  if (refused(here)) return;
  // Both positions must be translated before rebuild() renumbers the rows.
  swappartyslots(slotat(source_), slotat(here), slots_);
  source_ = kNoSource;
  rebuild();
}

bool PartyOrder::step() {
  // With a source picked, cancel only drops it and the rest of the input is still handled this
  // frame; without one, it ends the menu.
  if (newlypressed(ccCancel)) {
    if (source_ == kNoSource) return true;
    source_ = kNoSource;
    interfacesound(genCancelSFX);
  }
  if (mode_ == kTeamMode) {
    if (newlypressed(ccUp)) moveinreserve(-1);
    if (newlypressed(ccDown)) moveinreserve(1);
  }
  if (reserve_ == kActiveRow) {
    for (const auto& [control, step] : {std::pair{ccLeft, -1}, std::pair{ccRight, 1}}) {
      if (!newlypressed(control)) continue;
      interfacesound(genCursorSFX);
      active_ = wraprange(active_, 0, activeslots - 1, step);
      updateinfo();
    }
  }
  if (newlypressed(ccUse)) use();
  return false;
}

// While an active hero is the source, the rows that cannot take it.
bool PartyOrder::rowdimmed(int row) const {
  // Past this test source_ is an active position and equals its slot number, which slotlocked()
  // needs.
  if (source_ == kNoSource || source_ >= kFirstReserve) return false;
  return (isremoverow(row) && activecount_ < 2) || slotlocked(source_) || rows_[static_cast<size_t>(row)].slot == kNoSlot;
}

void PartyOrder::draw(int page) const {
  centerbox(kCentreX, kPartyBoxY, kPartyBoxW, kPartyBoxH, kBoxStyle, page);
  for (int s = 0; s < activeslots; ++s) {
    const int x = kSquareX + kSquareStep * s;
    if (filled(s) || source_ == s) rectangle(x, kSquareY, kSquareSize, kSquareSize, uicolor(kSquareColour), page);
    // The walkabout is looked up in the global party, not in slots_, so both must describe the
    // same heroes.
    drawpartywalkabout(s, kHeroFrame, x, source_ == s ? kSourceHeroY : kSquareY, page);
  }
  if (reserve_ == kActiveRow)
    printoutlined(std::string(1, kPointerUp), kPointerX + kSquareStep * active_, kPointerY,
                  blinkcolour(uiSelectedItem, blink_), page);
  if (mode_ == kTeamMode) {
    const int shown = std::min(last() + 1, kRowsShown);
    // The top edge stays at 95 whatever the length: 3 rows give centre 115 and height 40, so the
    // box spans 95 to 135.
    centerbox(kCentreX, kListY + 5 * shown, 8 * widest_ + 16, kRowStep * shown + 10, kBoxStyle, page);
    for (int row = top_; row <= std::min(top_ + kRowsShown - 1, last()); ++row) {
      const bool cursor = row == reserve_, source = kFirstReserve + row == source_;
      int colour = uicolor(uiMenuItem);
      // Later tests override earlier ones: dimming wins over the cursor, and the cursor over the
      // source.
      if (source) colour = uicolor(kSourceColour);
      if (cursor) colour = blinkcolour(source ? kSourceColour : uiSelectedItem, blink_);
      if (rowdimmed(row)) colour = uicolor(cursor && blink_ ? kDimmedBlinkColour : kDimmedColour);
      printcentred(rows_[static_cast<size_t>(row)].text, kCentreX, kListY + kRowStep * (row - top_), colour, page);
    }
  }
  if (!info_.empty()) {
    centerbox(kCentreX, kInfoY, 8 * static_cast<int>(info_.size()) + 16, kInfoH, kBoxStyle, page);
    printcentred(info_, kCentreX, kInfoTextY, uicolor(uiText), page);
  }
}

}  // namespace

void partyordermenu(int mode, Party& slots) {
  PartyOrder menu(mode, slots);
  interfacesound(genAcceptSFX);
  refreshkeys();
  ModalScreen screen = gamescreen(ScreenShow::overlay, ScreenExit::clearusecancel);
  screen.afterkeys = [&] { menu.toggleblink(); };
  screen.step = [&] { return menu.step(); };
  screen.draw = [&](int page) { menu.draw(page); };
  runscreen(screen);
  interfacesound(genCancelSFX);
}
