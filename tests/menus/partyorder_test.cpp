// The order and team menus, driven with keys: which swaps are made and which
// refused (locks, the last active hero, a full reserve), the reserve list
// and its scrolling, cancel, and the dimmed rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gamedata/general.h"
#include "graphics/input.h"
#include "menus/partyorder.h"
#include "screentest.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

using Frames = std::vector<std::vector<int>>;

// The screen reads the keys once as it opens, before its first frame.
Frames afteropening(Frames frames) {
  frames.insert(frames.begin(), std::vector<int>{});
  return frames;
}

using Heroes = std::map<int, int>;  // party slot -> hero id + 1

constexpr int kOrder = 0, kTeam = 1;

class PartyOrder : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
  }
  static void place(const Heroes& heroes, const std::vector<int>& locked) {
    for (int s = 0; s < partyslots; ++s) {
      party[static_cast<size_t>(s)] = PartySlot{};
      setslotlocked(s, false);
    }
    for (const auto& [slot, hero] : heroes) puthero(slot, hero - 1, "H" + std::to_string(hero));
    for (int s : locked) setslotlocked(s, true);
  }
  static Heroes heroes() {
    Heroes h;
    for (int s = 0; s < partyslots; ++s)
      if (party[static_cast<size_t>(s)].hero > 0) h[s] = party[static_cast<size_t>(s)].hero;
    return h;
  }
};

TEST_F(PartyOrder, SwapsAndRefusals) {
  Heroes fullreserve{{0, 1}, {1, 2}};
  for (int s = 4; s < partyslots; ++s) fullreserve[s] = 3;
  const struct {
    const char* what;
    int mode;
    Heroes start;
    std::vector<int> locked;
    Frames keys;
    Heroes want;
  } cases[] = {
      {"order: a hero to an empty slot", kOrder, {{0, 1}, {1, 2}}, {},
       {{scRight}, {scEnter}, {scRight}, {scRight}, {scEnter}, {scEsc}}, {{0, 1}, {3, 2}}},
      {"order: a locked hero moves", kOrder, {{0, 1}, {2, 2}}, {0},
       {{scEnter}, {scRight}, {scRight}, {scEnter}, {scEsc}}, {{0, 2}, {2, 1}}},
      {"order: no reserve rows", kOrder, {{0, 1}, {5, 2}}, {},
       {{scEnter}, {scDown}, {scEnter}, {scEsc}}, {{0, 1}, {5, 2}}},
      {"team: an active hero for a reserve hero", kTeam, {{0, 1}, {5, 2}}, {},
       {{scEnter}, {scDown}, {scEnter}, {scEsc}}, {{0, 2}, {5, 1}}},
      {"team: a reserve hero into an empty slot", kTeam, {{0, 1}, {5, 2}}, {},
       {{scDown}, {scEnter}, {scUp}, {scRight}, {scEnter}, {scEsc}}, {{0, 1}, {1, 2}}},
      {"team: a locked hero stays", kTeam, {{0, 1}, {5, 2}}, {0},
       {{scEnter}, {scDown}, {scEnter}, {scEsc}, {scEsc}}, {{0, 1}, {5, 2}}},
      {"team: nobody replaces a locked hero", kTeam, {{0, 1}, {1, 3}, {5, 2}}, {0},
       {{scDown}, {scEnter}, {scUp}, {scEnter}, {scEsc}, {scEsc}}, {{0, 1}, {1, 3}, {5, 2}}},
      {"team: a locked reserve hero is not listed", kTeam, {{0, 1}, {5, 2}, {6, 3}}, {5},
       {{scEnter}, {scDown}, {scEnter}, {scEsc}}, {{0, 3}, {5, 2}, {6, 1}}},
      {"team: the last active hero is not removed", kTeam, {{0, 1}}, {},
       {{scEnter}, {scUp}, {scEnter}, {scEsc}, {scEsc}}, {{0, 1}}},
      {"team: removing into the lowest empty slot", kTeam, {{0, 1}, {1, 2}, {4, 3}, {6, 4}}, {},
       {{scEnter}, {scUp}, {scEnter}, {scEsc}}, {{1, 2}, {4, 3}, {5, 1}, {6, 4}}},
      {"team: the empty row does not join alone", kTeam, {{0, 1}}, {},
       {{scUp}, {scEnter}, {scDown}, {scEnter}, {scEsc}, {scEsc}}, {{0, 1}}},
      {"team: reordering the reserve", kTeam, {{0, 1}, {5, 2}, {7, 3}}, {},
       {{scDown}, {scEnter}, {scDown}, {scEnter}, {scEsc}}, {{0, 1}, {5, 3}, {7, 2}}},
      {"team: a full reserve has no empty row", kTeam, fullreserve, {},
       {{scEnter}, {scUp}, {scEnter}, {scEsc}, {scEsc}}, fullreserve},
      {"team: cancel drops the pick, then closes", kTeam, {{0, 1}, {5, 2}}, {},
       {{scEnter}, {scEsc}, {scEsc}}, {{0, 1}, {5, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.start, c.locked);
    KeyScript keys(afteropening(c.keys));
    partyordermenu(c.mode, party);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(heroes(), c.want);
    EXPECT_EQ(controls[ccUse], 0);
    EXPECT_EQ(controls[ccCancel], 0);
  }
}

// Cancel with a pick only drops it (cancel sound); a refused swap still
// plays the accept sound.
TEST_F(PartyOrder, Sounds) {
  place({{0, 1}}, {});
  const int accept = soundof(genAcceptSFX), cancel = soundof(genCancelSFX), cursor = soundof(genCursorSFX);
  sounds.clear();
  KeyScript keys(afteropening({{scEnter}, {scUp}, {scEnter}, {scEnter}, {scEsc}, {scEsc}}));
  partyordermenu(kTeam, party);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(sounds.effects(), (std::vector<int>{accept, accept, cursor, accept, accept, cancel, cancel}));
}

// Twelve reserve heroes: eight rows show and the top follows the cursor;
// up from the party jumps to the last row.
TEST_F(PartyOrder, ReserveScrolls) {
  Heroes start{{0, 1}};
  for (int i = 0; i < 12; ++i) start[4 + i] = 10 + i;
  place(start, {});
  KeyScript keys(afteropening({{}, {scUp}, {scEsc}}));
  partyordermenu(kTeam, party);
  EXPECT_FALSE(keys.overran());
  const ShownFrame& opening = shown.at(shown.count() - 2);
  const ShownFrame& atlast = shown.at(-1);
  const int menuitem = uicolourof(uiMenuItem);
  // Rows centred on 160 at y 100 + 10 x (row - top).
  EXPECT_TRUE(textshown(opening, "H10", 160 - 12, 100, menuitem));
  EXPECT_TRUE(textshown(opening, "H17", 160 - 12, 170, menuitem));
  EXPECT_FALSE(textshown(opening, "H18", 160 - 12, 180, menuitem));
  // On the "-REMOVE-" row (row 12) the top is row 5.
  EXPECT_TRUE(textshown(atlast, "H15", 160 - 12, 100, menuitem));
  EXPECT_TRUE(textshown(atlast, "-REMOVE-", 160 - 32, 170, uicolourof(uiSelectedItem)) ||
              textshown(atlast, "-REMOVE-", 160 - 32, 170, uicolourof(uiSelectedItem2)));
}

// While a locked active hero is the source, every reserve row is dimmed;
// with one active hero only the "-REMOVE-" row is.
TEST_F(PartyOrder, RowsThatCannotTakeTheSourceAreDimmed) {
  const int dim = uicolourof(9), plain = uicolourof(uiMenuItem);
  const struct {
    const char* what;
    Heroes start;
    std::vector<int> locked;
    bool herodimmed, removedimmed;
  } cases[] = {
      {"a locked source", {{0, 1}, {1, 2}, {4, 3}}, {0}, true, true},
      {"the last active hero", {{0, 1}, {4, 3}}, {}, false, true},
      {"two free heroes", {{0, 1}, {1, 2}, {4, 3}}, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.start, c.locked);
    KeyScript keys(afteropening({{scEnter}, {scEsc}, {scEsc}}));
    partyordermenu(kTeam, party);
    const ShownFrame& picked = shown.at(shown.count() - 2);
    EXPECT_TRUE(textshown(picked, "H3", 160 - 8, 100, c.herodimmed ? dim : plain));
    EXPECT_TRUE(textshown(picked, "-REMOVE-", 160 - 32, 110, c.removedimmed ? dim : plain));
  }
}

}  // namespace
