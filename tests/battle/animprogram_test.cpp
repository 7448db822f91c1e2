// Attack programs run a tick at a time: each row a program, the ticks it
// runs and what it leaves in the slots and the executor's wait; then the
// inflict instruction with its costs, charges, tags and menus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/animops.h"
#include "battle/animprogram.h"
#include "battle/battlestack.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/tags.h"
#include "worldharness.h"

namespace {

constexpr int kAttack = 7;
// HP, MP, Atk, Aim, Def, Dog, Mag, Wil, Speed, Counter, Focus, HitX.
const FixtureCombatant kHero{{100, 50, 100, 100, 0, 0, 0, 0, 10, 0, 0, 0}, 240, 82, 32, 40};
// Def 40 against the hero's attack of 100 gives the 80 damage expected throughout, so an untouched
// enemy goes from 500 to 420 HP. The last four numbers are its home x and y, then its width and
// height.
const FixtureCombatant kEnemy{{500, 0, 100, 0, 40, 0, 0, 0, 10, 0, 0, 0}, 101, 50, 33, 41};
constexpr int kGraphic = kFirstAttackGraphic;

// Puts a battle in the state the loop runs a program in: hero 0 attacking,
// heroes 0 and 1 and enemies 0 and 1 present, attack graphics of their
// size, and the attack's program about to run.
std::unique_ptr<Battle> programbattle(const AttackRecord& K) {
  auto b = blankbattle();
  fixturehero(*b, 0, kHero);
  fixturehero(*b, 1, {kHero.stats, 248, 102, 32, 40});
  fixtureenemy(*b, 0, kEnemy);
  fixtureenemy(*b, 1, {kEnemy.stats, 30, 120, 34, 34});
  // The graphics need a size because align, center and attach work from both widths and heights.
  // 50 is larger than the enemy's 33 by 41, so the results also cover a graphic wider than its
  // target.
  for (int g = kFirstAttackGraphic; g < kWeaponPictureSlot; ++g) b->slots[g].w = b->slots[g].h = 50;
  b->slots[kWeaponPictureSlot].w = b->slots[kWeaponPictureSlot].h = 24;
  b->attacks.put(kAttack, K);
  b->status.acting = 0;
  // The executor runs only while animattack names an attack, and a program that ends sets it to
  // -1. The rows use this to tell a waiting program from a finished one.
  b->status.animattack = b->currentattack = kAttack;
  b->status.animready = -1;
  return b;
}

// What a row reads after its ticks, and its name.
struct Reading {
  const char* what;
  std::function<int(const Battle&)> read;
  int value;
};
// Taking a pointer to member lets one function read whichever integer field a row names. The slot
// and the pointer are captured by value, so the reading stays valid after this call returns.
Reading field(int slot, int BattleSlot::*f, const char* what, int value) {
  return {what, [slot, f](const Battle& b) { return b.slots[static_cast<size_t>(slot)].*f; }, value};
}
Reading x(int slot, int v) { return field(slot, &BattleSlot::x, "x", v); }
Reading y(int slot, int v) { return field(slot, &BattleSlot::y, "y", v); }
Reading visible(int slot, int v) { return field(slot, &BattleSlot::visible, "visible", v); }
Reading frame(int slot, int v) { return field(slot, &BattleSlot::frame, "frame", v); }
Reading walktoggle(int hero, int v) {
  return {"walktoggle", [hero](const Battle& b) { return b.walktoggle[static_cast<size_t>(hero)]; }, v};
}
Reading animwait(int v) {
  return {"animwait", [](const Battle& b) { return b.status.animwait; }, v};
}
Reading animattack(int v) {
  return {"animattack", [](const Battle& b) { return b.status.animattack; }, v};
}
// The stack counts in bytes and a word is two of them, hence the division. A result of 0 means the
// program was used up or dropped down to the mark.
Reading wordsabovemark(int v) {
  return {"words above the mark", [](const Battle&) { return (bstack_size() - bstack_mark()) / 2; }, v};
}
// Unlike the count above the mark, this one includes what lies below it, so a row can check that
// those words are still there.
Reading stackbytes(int v) {
  return {"stack bytes", [](const Battle&) { return bstack_size(); }, v};
}
Reading hp(int slot, int v) {
  return {"HP", [slot](const Battle& b) { return b.slots[static_cast<size_t>(slot)].stat[0][bstatHP]; }, v};
}

// A tick runs instructions until one of them waits or the program ends, which is why most rows
// finish with a wait: an end would send the combatants home and overwrite what is to be read. The
// executor only sets counters and steps and does not carry out the motion. For example, moveto
// from (10, 100) to (40, 60) in 6 and 4 ticks leaves steps (40 - 10) / 6 = 5 and (60 - 100) / 4 =
// -10, with both counters still full.
TEST(AttackProgram, ProgramsAsATableOfTicksAndTheSlotsTheyLeave) {
  using Emit = std::function<void()>;
  using Prepare = std::function<void(Battle&)>;
  // Builds a preparation that sets a single slot field, for rows that need no more than that.
  // Everything is captured by copy because the returned function runs later, in the loop.
  const auto set = [](int slot, int BattleSlot::*f, int v) {
    return [=](Battle& b) { b.slots[static_cast<size_t>(slot)].*f = v; };
  };
  const struct {
    const char* what;
    Emit program;
    // Null for rows that start from the plain battle, so the loop tests it before calling.
    Prepare prepare;
    // The tick that reaches a wait counts as the first. With wait 3 the counter reads 3, 2 and 1
    // after ticks one to three, and the fourth brings it to 0 and goes on in the same tick. A
    // motion wait reads -1 and first looks for moving slots in the following tick.
    int ticks;
    // Positions follow from the fixtures' homes and sizes. Center on the enemy gives x = 101 +
    // 16.5 - 25 + 1 = 93.5, rounded to 94, and y = 50 + 20.5 - 25 - 1 = 44.5, rounded to 44.
    // Attach to hero 0 at (240, 82) puts the weapon at the left and top edges, 240 + 5 and 82 +
    // 16. Slot 23 goes to the right and bottom edges: 240 + 32 - 50 - 1 = 221 and 82 + 40 - 50 + 2
    // = 74.
    std::vector<Reading> want;
  } cases[] = {
      {"wait 3 still waits on the third tick", [] { anim_wait(3), anim_show(kGraphic), anim_end(); }, nullptr, 3,
       {visible(kGraphic, 0), animwait(1), animattack(kAttack)}},
      {"wait 3 goes on in the fourth", [] { anim_wait(3), anim_show(kGraphic), anim_end(); }, nullptr, 4,
       {visible(kGraphic, 1), animwait(0), animattack(-1)}},
      {"wait 0 does not stop", [] { anim_wait(0), anim_show(kGraphic), anim_wait(5); }, nullptr, 1,
       {visible(kGraphic, 1), animwait(5), animattack(kAttack)}},
      {"a motion wait with nothing moving holds for its tick", [] { anim_waitmove(), anim_show(kGraphic), anim_wait(9); },
       nullptr, 1, {visible(kGraphic, 0), animwait(-1)}},
      {"and goes on in the next", [] { anim_waitmove(), anim_show(kGraphic), anim_wait(9); }, nullptr, 2,
       {visible(kGraphic, 1), animwait(9)}},
      {"a moving slot 23 holds a motion wait", [] { anim_waitmove(), anim_show(kGraphic), anim_wait(9); },
       set(23, &BattleSlot::movez, -1), 3, {visible(kGraphic, 0), animwait(-1)}},
      {"a moving weapon does not", [] { anim_waitmove(), anim_show(kGraphic), anim_wait(9); },
       set(kWeaponPictureSlot, &BattleSlot::movex, 4), 2, {visible(kGraphic, 1)}},
      {"setmove sets the counters and steps", [] { anim_setmove(3, -5, 0, 4, 0), anim_wait(1); }, nullptr, 1,
       {field(3, &BattleSlot::movex, "movex", -5), field(3, &BattleSlot::movey, "movey", 0),
        field(3, &BattleSlot::stepx, "stepx", 4), field(3, &BattleSlot::stepy, "stepy", 0)}},
      {"moveto: steps that cover the distance from where it is", [] { anim_moveto(kGraphic, 40, 60, 6, 4), anim_wait(1); },
       [](Battle& b) { b.slots[kGraphic].x = 10, b.slots[kGraphic].y = 100; }, 1,
       {field(kGraphic, &BattleSlot::stepx, "stepx", 5), field(kGraphic, &BattleSlot::stepy, "stepy", -10),
        field(kGraphic, &BattleSlot::movex, "movex", 6), field(kGraphic, &BattleSlot::movey, "movey", 4)}},
      {"moveto rounds its steps halves to even", [] { anim_moveto(kGraphic, 5, 7, 2, 2), anim_wait(1); }, nullptr, 1,
       {field(kGraphic, &BattleSlot::stepx, "stepx", 2), field(kGraphic, &BattleSlot::stepy, "stepy", 4)}},
      {"moveto in 0 ticks keeps that step", [] { anim_moveto(kGraphic, 40, 60, 0, 4), anim_wait(1); },
       set(kGraphic, &BattleSlot::stepx, 3), 1,
       {field(kGraphic, &BattleSlot::stepx, "stepx", 3), field(kGraphic, &BattleSlot::movex, "movex", 0),
        field(kGraphic, &BattleSlot::stepy, "stepy", 15)}},
      {"moveby", [] { anim_moveby(0, -40, 0, 7, 0), anim_wait(1); }, set(0, &BattleSlot::stepy, 2), 1,
       {field(0, &BattleSlot::stepx, "stepx", -6), field(0, &BattleSlot::stepy, "stepy", 2),
        field(0, &BattleSlot::movex, "movex", 7), field(0, &BattleSlot::movey, "movey", 0)}},
      {"place and flip", [] { anim_place(kGraphic, 270, 52, 1), anim_flip(kGraphic + 1, 1), anim_wait(1); }, nullptr, 1,
       {x(kGraphic, 270), y(kGraphic, 52), field(kGraphic, &BattleSlot::flipped, "flipped", 1),
        field(kGraphic + 1, &BattleSlot::flipped, "flipped", 1)}},
      {"show and hide", [] { anim_show(kGraphic), anim_hide(1), anim_wait(1); }, nullptr, 1,
       {visible(kGraphic, 1), visible(1, 0)}},
      {"a hero's frame stops its walk", [] { anim_frame(1, 3), anim_frame(kGraphic, 2), anim_wait(1); },
       [](Battle& b) { b.walktoggle[1] = 1; }, 1, {frame(1, 3), walktoggle(1, 0), frame(kGraphic, 2)}},
      {"walk: frame 0, and a hero's walk toggles", [] { anim_walk(1), anim_walk(0), anim_walk(0), anim_wait(1); },
       set(1, &BattleSlot::frame, 5), 1, {frame(1, 0), walktoggle(1, 1), walktoggle(0, 0)}},
      {"height", [] { anim_setz(kGraphic, 180), anim_movez(kGraphic, -10, 20), anim_wait(1); }, nullptr, 1,
       {field(kGraphic, &BattleSlot::z, "z", 180), field(kGraphic, &BattleSlot::movez, "movez", -10),
        field(kGraphic, &BattleSlot::stepz, "stepz", 20)}},
      {"align by its four modes, and none other",
       [] {
         // The modes match up the top, right, bottom and left edges, in that order, and then add
         // the offset: y = 50 + 3 = 53, x = 101 + 33 - 50 = 84, y = 50 + 41 - 50 - 2 = 39 and x =
         // 101 + 4 = 105. Mode 7 must leave its slot at 0, 0. Each mode sets one axis only.
         anim_align(kGraphic, 4, 0, 3), anim_align(kGraphic + 1, 4, 1, 0), anim_align(kGraphic + 2, 4, 2, -2),
             anim_align(kGraphic + 3, 4, 3, 4), anim_align(kGraphic + 4, 4, 7, 9), anim_wait(1);
       },
       nullptr, 1,
       {y(kGraphic, 53), x(kGraphic + 1, 84), y(kGraphic + 2, 39), x(kGraphic + 3, 105), x(kGraphic + 4, 0),
        y(kGraphic + 4, 0)}},
      {"center rounds halves to even", [] { anim_center(kGraphic, 4, 1, -1), anim_wait(1); }, nullptr, 1,
       {x(kGraphic, 94), y(kGraphic, 44)}},
      {"attach to either edge",
       [] { anim_attach(kWeaponPictureSlot, 0, 0, 0, 5, 16), anim_attach(23, 0, 1, 1, -1, 2), anim_wait(1); },
       nullptr, 1, {x(kWeaponPictureSlot, 245), y(kWeaponPictureSlot, 98), x(23, 221), y(23, 74)}},
      {"the end sends everyone home but a fleeing enemy, and keeps a jumping hero hidden", [] { anim_end(); },
       [](Battle& b) {
         // Hero 0 is put back at its home x of 240 but stays hidden, since the end of a program
         // must not reveal a hero who is in the middle of a jump.
         b.slots[0].x = 100, b.slots[0].visible = 0;
         b.slots[1].y = 7;
         b.slots[4].x = 10;
         // A fleeing enemy keeps x 20 instead of returning to 30, so the end of an attack does not
         // undo its escape.
         b.slots[5].x = 20, b.slots[5].fleeing = 1;
       },
       1,
       {x(0, 240), visible(0, 0), y(1, 102), x(4, 101), x(5, 20), animattack(-1)}},
      {"the end gives a hero below a fifth of its HP its hurt pose", [] { anim_end(); },
       [](Battle& b) {
         // The limit is exclusive. With 100 HP a fifth is 20, so hero 0 at 20 keeps frame 2 while
         // hero 1 at 19 takes the hurt pose.
         b.slots[0].stat[0][bstatHP] = 20, b.slots[0].frame = 2;
         b.slots[1].stat[0][bstatHP] = 19;
       },
       1, {frame(0, 2), frame(1, kHurtFrame)}},
      {"the end drops the rest of the program", [] { anim_end(), anim_show(kGraphic), anim_wait(4); }, nullptr, 1,
       {visible(kGraphic, 0), animwait(0), wordsabovemark(0)}},
      {"what lies below the mark never runs", [] {},
       [](Battle&) {
         // Emptying the stack first makes the final size exact: two words, 4 bytes. The second
         // mark is set above them, so the row's empty program must end at once. An executor that
         // ignored the mark would pop the show instruction and reveal the graphic.
         bstack_discardabovemark();
         bstack_setmark();
         bstack_push16(kGraphic), bstack_push16(opShow);  // a show instruction, opcode on top
         bstack_setmark();
       },
       1, {visible(kGraphic, 0), animattack(-1), stackbytes(4)}},
      {"a slot outside the 25 is skipped", [] { anim_place(30, 1, 2, 1), anim_show(-1), anim_show(kGraphic), anim_wait(3); },
       nullptr, 1, {visible(kGraphic, 1), animwait(3)}},
      {"codes no emitter writes do nothing",
       [] { bstack_push16(4), bstack_push16(12), bstack_push16(1), anim_show(kGraphic), anim_wait(2); }, nullptr, 1,
       {visible(kGraphic, 1), animwait(2)}},
      {"an inflict applies the attack", [] { anim_inflict(4, 0), anim_wait(1); }, nullptr, 1, {hp(4, 420), animwait(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = programbattle(attackwith({{6, 3}}, {61}));  // never misses, no variance: 80 damage
    // Preparation comes before the program is emitted because one row moves the mark, and
    // anim_reverse works on what lies above it.
    if (c.prepare) c.prepare(*b);
    c.program();
    anim_reverse();
    // Nothing else runs between ticks, so counters set in a slot stay as they are. That is why
    // slot 23 still holds its motion wait on the third tick.
    for (int t = 0; t < c.ticks; ++t) runattackanim(*b);
    for (const Reading& r : c.want) EXPECT_EQ(r.read(*b), r.value) << r.what;
  }
}

TEST(AttackProgram, AnEndedProgramRunsNoMore) {
  auto b = programbattle(attackwith({}));
  anim_end();
  anim_reverse();
  runattackanim(*b);
  // The rest of the test means something only if the program has really ended, so a failure here
  // stops it.
  ASSERT_EQ(b->status.animattack, -1);
  anim_show(kGraphic);  // words a later program would leave
  runattackanim(*b);
  EXPECT_EQ(b->slots[kGraphic].visible, 0);
  EXPECT_EQ(b->status.animattack, -1);
}

// ---- The inflict instruction ----

constexpr int kHerbSlot = 5;

class Inflict : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world gets a name made from the running test's own name, which keeps the tests in this
    // fixture from sharing one.
    startworld(battlegame(), std::string("animprogram_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    globaltexts.clear();
    // This is the number of ticks the cost texts are expected to stay up, read back below as
    // harmticks.
    gen[genDamageDisplayTicks] = 20;
    // With an empty inventory the item totals count only what a test puts in or an attack gives,
    // and the stolen herb is sure to land in slot 0.
    for (InventoryEntry& e : inventoryslots) e = InventoryEntry{};
    std::fill(tags.begin(), tags.end(), 0);
    money = 100;
  }
  void TearDown() override {
    // The battle is destroyed while the world it was built in still exists. Left to the fixture's
    // destructor, it would go only after stopworld.
    b_.reset();
    stopworld();
  }
  // The attack on enemy slot 4 by hero 0 (as the program's attack).
  void with(const AttackRecord& K) { b_ = programbattle(K); }
  // Goes straight to the inflict instruction without a program or ticks. Calling it twice stands
  // for an attack with several targets or hits, which is how the tests check that a cost is
  // charged once.
  void hit(int target = kFirstEnemySlot) { inflict(*b_, target, 0); }
  BattleSlot& slot(int s) { return b_->slots[static_cast<size_t>(s)]; }
  std::unique_ptr<Battle> b_;
};

// Joined words: 6 aim math, 8 MP, 9 HP and 10 money cost, 18 target stat,
// 59-64 the tag records, 93-98 the item costs.
TEST_F(Inflict, CostsArePaidOncePerAttack) {
  // Word 8 takes 5 of 50 MP and word 9 takes 7 of 100 HP. Charging per hit would leave 40 and 86
  // after the two calls instead of 45 and 93.
  with(attackwith({{6, 3}, {8, 5}, {9, 7}}, {61}));
  hit();
  hit(kFirstEnemySlot + 1);
  EXPECT_EQ(slot(0).stat[0][bstatMP], 45);
  EXPECT_EQ(slot(0).stat[0][bstatHP], 93);
  EXPECT_EQ(slot(0).harmtext, "7");
  EXPECT_EQ(slot(0).harmticks, 20);
  // The cost text is placed at the middle of the attacker: 240 + 32 / 2 = 256 across and 82 + 40 /
  // 2 = 102 down.
  EXPECT_EQ(slot(0).harmx, 256);
  EXPECT_EQ(slot(0).harmy, 102);
  EXPECT_EQ(b_->status.costspaid, -1);
  // Paying only once must not stop the second hit from doing damage, so both enemies lose 80.
  EXPECT_EQ(slot(4).stat[0][bstatHP], 420);
  EXPECT_EQ(slot(5).stat[0][bstatHP], 420);
}

TEST_F(Inflict, TheFocusLowersTheMpPaidAndAnHpCostStopsAtZero) {
  with(attackwith({{6, 3}, {8, 10}, {9, 150}}, {61}));
  slot(0).stat[0][bstatFocus] = 200;  // more than all of it: nothing is paid, nothing gained
  hit();
  EXPECT_EQ(slot(0).stat[0][bstatMP], 50);
  // A cost of 150 against 100 HP would leave -50, but the HP stops at 0.
  EXPECT_EQ(slot(0).stat[0][bstatHP], 0);
}

TEST_F(Inflict, MoneyCostsAndGains) {
  const struct {
    // A negative cost is a gain and its text ends in a plus sign. The text shows the full amount
    // even when less changes hands: 10 money against a cost of 25 ends at 0 but reads 25$. The
    // total is held between 0 and 2,000,000,000, so 1,999,999,990 + 32,768 is cut to the upper
    // limit.
    int money, cost, after;
    const char* text;
  } cases[] = {
      {100, 30, 70, "30$"},
      {10, 25, 0, "25$"},
      {100, -5, 105, "5$+"},
      {1'999'999'990, -32768, 2'000'000'000, "32768$+"},
      {2'100'000'000, 1, 2'000'000'000, "1$"},  // a save holding more is brought back in range
  };
  for (const auto& c : cases) {
    // Each row needs a new battle, because the costs of the previous one are already marked as
    // paid.
    with(attackwith({{6, 3}, {10, c.cost}}, {61}));
    money = c.money;
    hit();
    EXPECT_EQ(money, c.after) << c.cost;
    EXPECT_EQ(slot(0).harmtext, c.text) << c.cost;
    EXPECT_EQ(slot(0).harmticks, 20) << c.cost;
  }
}

TEST_F(Inflict, ItemCostsTakeAndGiveItems) {
  // The entry holds the used flag, the item's id, its count and its text. Ids start at 0 here,
  // while the attack's words and itemtotal take the id plus one.
  inventoryslots[0] = {-1, kHerbItem, 3, ""};
  // The words go in pairs of item and amount, where a positive amount takes and a negative one
  // gives. Three herbs less 2 leaves 1, and no swords plus 4 makes 4. The last pair names the id
  // just past the final item.
  with(attackwith({{6, 3}, {93, kHerbItem + 1}, {94, 2}, {95, kSwordItem + 1}, {96, -4},
                   {97, kBlankBattleLastId + 2}, {98, -1}},
                  {61}));
  hit();
  EXPECT_EQ(itemtotal(kHerbItem + 1), 1);
  EXPECT_EQ(itemtotal(kSwordItem + 1), 4);
  EXPECT_EQ(itemtotal(kBlankBattleLastId + 2), 0);  // no such item: nothing given
}

TEST_F(Inflict, AnItemUsedFromASlotIsUsedUpOnce) {
  with(attackwith({{6, 3}}, {61}));
  inventoryslots[kHerbSlot] = {-1, kHerbItem, 1, ""};
  // This ties hero 0's attack to the inventory slot it came from. Once the item is used up the
  // link goes back to -1, so the second hit has nothing left to consume.
  b_->itemslot[0] = kHerbSlot;
  b_->itemusable[kHerbSlot] = -1;
  hit();
  hit(kFirstEnemySlot + 1);
  EXPECT_EQ(inventoryslots[kHerbSlot].used, 0);
  EXPECT_EQ(b_->itemusable[kHerbSlot], 0);
  EXPECT_EQ(b_->itemslot[0], -1);

  // With two herbs in the slot only the count drops, from 2 to 1, and the slot has to remain
  // usable.
  with(attackwith({{6, 3}}, {61}));
  inventoryslots[kHerbSlot] = {-1, kHerbItem, 2, ""};
  b_->itemslot[0] = kHerbSlot;
  b_->itemusable[kHerbSlot] = -1;
  hit();
  EXPECT_EQ(inventoryslots[kHerbSlot].num, 1);
  EXPECT_EQ(b_->itemusable[kHerbSlot], -1);
}

TEST_F(Inflict, ALevelMpChargeIsSpentOnce) {
  with(attackwith({{6, 3}}, {61}));
  // The charges are indexed from 0 but lmplevel counts from 1, so level 3 spends from lmp[2]. A
  // level of 0 means no charge is owed, and resetting to it keeps the second hit from spending
  // another.
  party[0].lmp[2] = 2;
  b_->lmplevel[0] = 3;
  hit();
  hit(kFirstEnemySlot + 1);
  EXPECT_EQ(party[0].lmp[2], 1);
  EXPECT_EQ(b_->lmplevel[0], 0);
}

TEST_F(Inflict, TagRecordsActWhenUsedHitMissedAndKilled) {
  const struct {
    const char* what;
    // Words 59 and 60 hold the first tag and its event, 62 and 63 the second pair. A killing blow
    // also counts as a hit, so the third row expects both of its tags.
    std::vector<std::pair<int, int>> words;  // the two tag records and the aim
    int hp;
    std::vector<int> set, clear;
  } cases[] = {
      {"used and hit", {{59, 30}, {60, tageventUsed}, {62, 31}, {63, tageventHit}, {6, 3}}, 500, {30, 31}, {}},
      {"missed", {{59, 32}, {60, tageventMissed}, {62, 31}, {63, tageventHit}, {6, 6}}, 500, {32}, {31}},
      {"killed", {{59, 33}, {60, tageventKilled}, {62, 34}, {63, tageventHit}, {6, 3}}, 80, {33, 34}, {}},
      {"hit but not killed", {{59, 33}, {60, tageventKilled}, {6, 3}}, 500, {}, {33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Tags are global and would carry over from row to row, which could make a tag look set when
    // this row did not set it.
    std::fill(tags.begin(), tags.end(), 0);
    AttackRecord K;
    std::vector<int> w(121, 0);
    for (auto [word, value] : c.words) w[static_cast<size_t>(word)] = value;
    // The attack's bits are packed 16 to a word starting at word 20. Bit 61 is therefore bit 13 of
    // word 23, since 61 / 16 = 3 with 13 left over.
    w[20 + 61 / 16] |= 1 << (61 % 16);  // no variance
    unpackattack(w, K);
    with(K);
    slot(0).stat[0][bstatAim] = 0;  // aim math 6 misses
    // With 80 HP the fixed 80 damage brings the target to exactly 0, which has to count as a kill.
    // At 500 it survives.
    slot(4).stat[0][bstatHP] = c.hp;
    hit();
    // A tag that is on reads as -1 and one that is off as 0.
    for (int t : c.set) EXPECT_EQ(tagcheck(t, 0), -1) << t;
    for (int t : c.clear) EXPECT_EQ(tagcheck(t, 0), 0) << t;
  }
}

TEST_F(Inflict, AStunningHitClosesTheTargetsMenu) {
  // Word 18 chooses the stat that is hit. The MP pass is the control: a hit that does not stun
  // must leave the open menu and the pending choices as they were.
  for (const int targetstat : {bstatStun, bstatMP}) {
    with(attackwith({{6, 3}, {18, targetstat}}, {61}));
    b_->status.acting = kFirstEnemySlot;
    b_->status.menuhero = 1;
    b_->status.targetstate = 2;
    // The hero has chosen an attack but not yet launched it. If the stun cleared only the menu,
    // the item slot and MP level would stay behind and be charged to whatever that hero does next.
    slot(1).pendingattack = 3;
    b_->itemslot[1] = kHerbSlot;  // the hero was aiming an item's attack
    b_->lmplevel[1] = 2;
    inflict(*b_, 1, 0);
    const bool stunned = targetstat == bstatStun;
    EXPECT_EQ(b_->status.menuhero, stunned ? -1 : 1) << targetstat;
    EXPECT_EQ(b_->status.targetstate, stunned ? 0 : 2) << targetstat;
    EXPECT_EQ(slot(1).pendingattack, stunned ? 0 : 3) << targetstat;
    EXPECT_EQ(b_->itemslot[1], stunned ? -1 : kHerbSlot) << "its next attack uses up no item";
    EXPECT_EQ(b_->lmplevel[1], stunned ? 0 : 2) << targetstat;
  }
}

TEST_F(Inflict, ALivingTargetIsShownAgainHitOrMissed) {
  for (const int aim : {3, 6}) {  // 6 with Aim 0 misses
    with(attackwith({{6, aim}}, {61}));
    slot(0).stat[0][bstatAim] = 0;
    // The target starts out hidden and partly dissolved, as a program might have left it. It
    // survives both passes, so it has to be visible and whole again even when the attack misses.
    slot(4).visible = 0;
    slot(4).dissolve = 4;
    hit();
    EXPECT_EQ(slot(4).visible, 1) << aim;
    EXPECT_EQ(slot(4).dissolve, 0) << aim;
  }
}

TEST_F(Inflict, TheProgramEndsWhenTheLastHeroFalls) {
  with(attackwith({{6, 3}}, {61}));
  b_->status.acting = kFirstEnemySlot;
  // Hero 1 is already down, so hero 0 is the last one standing. An attack of 100 against Def 0 is
  // more than enough for its 50 HP, and the running program must then be ended.
  slot(1).stat[0][bstatHP] = 0;
  slot(0).stat[0][bstatHP] = 50;
  inflict(*b_, 0, 0);
  EXPECT_EQ(slot(0).stat[0][bstatHP], 0);
  EXPECT_EQ(b_->status.animattack, -1);

  with(attackwith({{6, 3}}, {61}));
  b_->status.acting = kFirstEnemySlot;
  // The blow is the same, but the new battle has hero 1 at full HP, so the program must carry on.
  slot(0).stat[0][bstatHP] = 50;  // hero 1 still stands
  inflict(*b_, 0, 0);
  EXPECT_EQ(b_->status.animattack, kAttack);
}

TEST_F(Inflict, AStealWhileAMenuIsOpenRebuildsItsUsableItems) {
  with(attackwith({{6, 3}}, {abitSteal, 61}));
  // These words of the enemy's data turn stealing on, then name the item by its id from 0 and give
  // a chance of 100. The one scripted draw of 0.0 makes the outcome repeatable.
  b_->enemydata[0][17] = 1;  // always has something
  b_->enemydata[0][18] = kHerbItem;
  b_->enemydata[0][19] = 100;
  // The usable items are worked out for the hero whose menu is open, so a menu must be open for
  // the new herb to be marked.
  b_->status.menuhero = 1;
  ScriptedDraws draws({0.0});
  hit();
  EXPECT_EQ(itemtotal(kHerbItem + 1), 1);
  EXPECT_EQ(b_->status.caption, "Stole Herb");
  EXPECT_EQ(b_->itemusable[0], -1);  // the herb landed in slot 0 and heals in battle
}

TEST_F(Inflict, SlotsOutsideTheCombatantsAreRefused) {
  BattleLog log("animprogram_inflictrange");
  with(attackwith({{6, 3}, {8, 5}}, {61}));
  // Two separate refusals are tried: first a target that is an attack graphic rather than a
  // combatant, then a valid target with nobody acting. Both must return before any cost is paid,
  // leaving MP at 50 and the enemy at 500 HP.
  inflict(*b_, kFirstAttackGraphic, 0);
  b_->status.acting = -1;
  hit();
  EXPECT_EQ(slot(0).stat[0][bstatMP], 50);
  EXPECT_EQ(b_->status.costspaid, 0);
  EXPECT_EQ(slot(4).stat[0][bstatHP], 500);
  EXPECT_NE(log.take().find("out of range"), std::string::npos);
}

}  // namespace
