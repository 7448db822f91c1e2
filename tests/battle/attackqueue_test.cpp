// The delayed-attack queue: entries taken from the front, the table growing
// by 16 cleared entries when full, and the entry of a slot's pending attack.
#include <gtest/gtest.h>

#include <array>

#include "battle/attackqueue.h"
#include "battle/battlerecords.h"
#include "battleharness.h"

namespace {

const std::array<int, kQueueTargets> kNoTargets = filledints<kQueueTargets>(-1);

void expectfree(const QueuedAttack& e) {
  EXPECT_EQ(e.used, 0);
  EXPECT_EQ(e.attack, -1);
  EXPECT_EQ(e.attacker, -1);
  EXPECT_EQ(e.targets, kNoTargets);
  EXPECT_EQ(e.blocking, -1);
}

TEST(AttackQueue, TheSeventeenthEntryGrowsTheTableTo32) {
  auto b = blankbattle();
  ASSERT_EQ(b->queue.size(), 16u);
  std::array<int, kQueueTargets> targets = kNoTargets;
  targets[0] = 5;
  for (int i = 0; i < 16; ++i) {
    const int at = queueaddentry(*b);
    EXPECT_EQ(at, i);
    queuefillentry(*b, at, i, 4, targets, -1);
  }
  EXPECT_EQ(queueaddentry(*b), 16);
  ASSERT_EQ(b->queue.size(), 32u);
  for (size_t i = 16; i < 32; ++i) expectfree(b->queue[i]);
  // What the first sixteen held is kept.
  for (int i = 0; i < 16; ++i) {
    const QueuedAttack& e = b->queue[static_cast<size_t>(i)];
    EXPECT_EQ(e.used, -1);
    EXPECT_EQ(e.attack, i);
    EXPECT_EQ(e.attacker, 4);
    EXPECT_EQ(e.targets, targets);
  }
}

TEST(AttackQueue, AClearedEntryIsTheFirstTakenAgain) {
  auto b = blankbattle();
  for (int i = 0; i < 3; ++i) queuefillentry(*b, queueaddentry(*b), 7, 1, kNoTargets, -1);
  queueclearentry(*b, 1);
  expectfree(b->queue[1]);
  EXPECT_EQ(queueaddentry(*b), 1);
  // Entries past the table are neither filled nor cleared.
  BattleLog log("attackqueue_bounds");
  queuefillentry(*b, 16, 7, 1, kNoTargets, -1);
  queueclearentry(*b, -1);
  EXPECT_EQ(b->queue.size(), 16u);
  EXPECT_NE(log.take().find("queuefillentry: no entry 16"), std::string::npos);
}

TEST(AttackQueue, APendingAttackIsEnteredWithTheSlotsTargets) {
  auto b = blankbattle();
  BattleSlot& hero = b->slots[2];
  hero.pendingattack = 8;
  hero.targets = {5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  queuedelayedattack(*b, 2);
  b->slots[9].pendingattack = 0;  // re-aimed with nothing pending
  queuedelayedattack(*b, 9);

  const QueuedAttack& e = b->queue[0];
  EXPECT_EQ(e.used, -1);
  EXPECT_EQ(e.attack, 7);
  EXPECT_EQ(e.attacker, 2);
  EXPECT_EQ(e.targets, (std::array<int, kQueueTargets>{5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(e.blocking, -1);
  EXPECT_EQ(b->queue[1].attack, -1);
  EXPECT_EQ(b->queue[1].attacker, 9);
  EXPECT_EQ(b->queue[1].used, -1);

  queuedelayedattack(*b, kCombatantCount);  // not a combatant: nothing entered
  expectfree(b->queue[2]);
}

TEST(AttackQueue, ClearingFreesEveryEntryAndLeavesRoomToGrowWithoutMoving) {
  auto b = blankbattle();
  for (int i = 0; i < 20; ++i) queuefillentry(*b, queueaddentry(*b), i, 0, kNoTargets, -1);
  queueclear(*b);
  ASSERT_EQ(b->queue.size(), 32u);
  for (const QueuedAttack& e : b->queue) expectfree(e);
  const QueuedAttack* storage = b->queue.data();
  for (int i = 0; i < 256; ++i) queuefillentry(*b, queueaddentry(*b), i, 0, kNoTargets, -1);
  EXPECT_EQ(b->queue.size(), 256u);
  EXPECT_EQ(b->queue.data(), storage);  // a battle's growth allocates nothing in its ticks
}

}  // namespace
