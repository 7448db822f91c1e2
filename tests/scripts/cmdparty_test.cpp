// Who is in the party and where, through scripts: the leader, ranks, hero
// slots, room in the active party, lock bits and equipment queries.
#include <climits>
#include <string>
#include <vector>

#include "builder_party.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

using namespace sc;
using namespace partygame;

struct Ask {
  int id;
  std::vector<int> args;
  int want;
};

class PartyCommands : public ScriptTest {
 protected:
  // Hero id h in the slot (-1 empties it).
  static void put(int slot, int h) { party[static_cast<size_t>(slot)].hero = h + 1; }
  void run(std::vector<ScriptNode> statements) {
    usescripts({mainscript(std::move(statements))}, addpartygame);
    runscript(1);
  }
  // Each command's result, in one script.
  void expectresults(const std::vector<Ask>& asks) {
    std::vector<ScriptNode> statements;
    for (size_t i = 0; i < asks.size(); ++i) {
      std::vector<ScriptNode> args;
      for (int a : asks[i].args) args.push_back(num(a));
      statements.push_back(setvar(gvar(static_cast<int>(i)), cmd(asks[i].id, args)));
    }
    run(statements);
    for (size_t i = 0; i < asks.size(); ++i) {
      std::string args;
      for (int a : asks[i].args) args += " " + std::to_string(a);
      EXPECT_EQ(g(static_cast<int>(i)), asks[i].want) << getcommandname(asks[i].id) << args;
    }
  }
  std::string err4(int id, const std::string& what, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

TEST_F(PartyCommands, LeaderRanksAndSlots) {
  // Slot 0 empty; hero 2 stands twice in the active party.
  put(1, 2);
  put(2, 0);
  put(3, 2);
  put(5, 1);
  put(40, 3);
  expectresults({
      {cmdLeader, {}, 2},
      {cmdRankInCaterpillar, {2}, 2},  // the last of its two places
      {cmdRankInCaterpillar, {0}, 1},
      {cmdRankInCaterpillar, {1}, -1},  // in the reserve
      {cmdRankInCaterpillar, {-1}, -1},  // an empty slot is no hero
      {cmdRankInCaterpillar, {INT_MAX}, -1},
      {cmdRankInCaterpillar, {INT_MIN}, -1},
      {cmdRoomInActiveParty, {}, 1},
      {cmdHeroByRank, {0}, 2},
      {cmdHeroByRank, {1}, 0},
      {cmdHeroByRank, {2}, 2},
      {cmdHeroByRank, {3}, -1},
      {cmdHeroByRank, {-1}, -1},
      {cmdHeroByRank, {INT_MAX}, -1},
      {cmdHeroByRank, {INT_MIN}, -1},
      {cmdHeroBySlot, {0}, -1},
      {cmdHeroBySlot, {1}, 2},
      {cmdHeroBySlot, {5}, 1},
      {cmdHeroBySlot, {40}, 3},
      {cmdHeroBySlot, {41}, -1},
      {cmdHeroBySlot, {-1}, -1},
      {cmdHeroBySlot, {INT_MIN}, -1},
      {cmdHeroBySlot, {INT_MAX}, -1},
      {cmdFindHero, {2}, 1},
      {cmdFindHero, {1}, 5},
      {cmdFindHero, {3}, 40},
      {cmdFindHero, {-1}, -1},  // not the first empty slot
      {cmdFindHero, {-2}, -1},  // not the first filled one
      {cmdFindHero, {INT_MAX}, -1},
      {cmdFindHero, {INT_MIN}, -1},
  });
}

TEST_F(PartyCommands, AnEmptyActiveParty) {
  put(7, 1);
  expectresults({{cmdLeader, {}, 0},
                 {cmdRoomInActiveParty, {}, 4},
                 {cmdHeroByRank, {0}, -1},
                 {cmdRankInCaterpillar, {1}, -1},
                 {cmdFindHero, {0}, -1}});
}

TEST_F(PartyCommands, LockBitsFollowTheHerosFirstSlot) {
  put(2, 1);
  put(9, 1);
  put(4, 3);
  setslotlocked(4, true);
  run({cmd(cmdLockHero, {num(1)}), cmd(cmdUnlockHero, {num(3)}), cmd(cmdLockHero, {num(0)}),
       cmd(cmdLockHero, {num(-1)}), cmd(cmdLockHero, {num(INT_MAX)}), cmd(cmdUnlockHero, {num(INT_MIN)})});
  for (int slot = 0; slot < partyslots; ++slot) EXPECT_EQ(slotlocked(slot), slot == 2) << slot;
  run({cmd(cmdUnlockHero, {num(1)}), cmd(cmdLockHero, {num(-2)})});
  for (int slot = 0; slot < partyslots; ++slot) EXPECT_FALSE(slotlocked(slot)) << slot;
}

TEST_F(PartyCommands, CheckingEquipment) {
  party[0].eqstuff = {3, 0, 5, 0, 8};
  party[40].eqstuff = {INT_MIN, 0, 0, 0, 0};  // as a bad save may hold
  expectresults({
      {cmdCheckEquipment, {0, 1}, 2},
      {cmdCheckEquipment, {0, 2}, -1},  // nothing there
      {cmdCheckEquipment, {0, 3}, 4},
      {cmdCheckEquipment, {0, 9}, 7},  // clamped to slot 5
      {cmdCheckEquipment, {0, INT_MAX}, 7},
      {cmdCheckEquipment, {0, 0}, 2},  // clamped to slot 1
      {cmdCheckEquipment, {0, INT_MIN}, 2},
      {cmdCheckEquipment, {40, 1}, INT_MIN},
      {cmdCheckEquipment, {41, 1}, 0},  // outside the party: item 0
      {cmdCheckEquipment, {-1, 1}, 0},
      {cmdCheckEquipment, {INT_MIN, 1}, 0},
  });
}

TEST_F(PartyCommands, WhereAHeroMayPutAnItem) {
  put(0, 0);
  put(1, 1);
  put(6, 2);
  expectresults({
      {cmdEquipWhere, {0, kSharedItem}, kSharedItemSlot},
      {cmdEquipWhere, {6, kSharedItem}, kSharedItemSlot},
      {cmdEquipWhere, {1, kSharedItem}, 0},  // not for this hero
      {cmdEquipWhere, {2, kSharedItem}, 0},  // an empty slot
      {cmdEquipWhere, {0, kNobodysItem}, 0},
      {cmdEquipWhere, {0, 0}, 0},
  });
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(PartyCommands, EquipWhereReportsItsArguments) {
  put(0, 0);
  const struct {
    int slot, item;
    std::string error;
  } cases[] = {
      {0, kLastItem + 1, err4(cmdEquipWhere, "item ID", kLastItem + 1)},
      {0, -1, err4(cmdEquipWhere, "item ID", -1)},
      {0, INT_MAX, err4(cmdEquipWhere, "item ID", INT_MAX)},
      {41, kSharedItem, err4(cmdEquipWhere, "hero party slot", 41)},
      {-1, kSharedItem, err4(cmdEquipWhere, "hero party slot", -1)},
      {INT_MIN, kSharedItem, err4(cmdEquipWhere, "hero party slot", INT_MIN)},
  };
  for (const auto& c : cases) {
    run({setvar(gvar(0), num(99)), setvar(gvar(0), cmd(cmdEquipWhere, {num(c.slot), num(c.item)}))});
    EXPECT_EQ(g(0), 0) << c.slot << " " << c.item;
    EXPECT_TRUE(logged(c.error)) << c.error;
  }
  // The item is checked first: a bad slot goes unreported with a bad item.
  run({cmd(cmdEquipWhere, {num(77), num(INT_MIN)})});
  EXPECT_TRUE(logged(err4(cmdEquipWhere, "item ID", INT_MIN)));
  EXPECT_FALSE(logged("hero party slot 77"));
}

}  // namespace
