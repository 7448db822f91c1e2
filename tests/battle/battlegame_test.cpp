// The shared battle test game, read back through the player's own loaders,
// so that the battle tests stand on records that say what they claim.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/binfile.h"
#include "base/files.h"
#include "battle/battlerecords.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "gamedata/binsize.h"
#include "gamedata/enemies.h"
#include "gamedata/texts.h"
#include "graphics/frame.h"
#include "graphics/pagefiles.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

// Each test starts its own BattleRun on battlegame() with the formation kNobody, so no enemy
// stands in the way, and then reads the game by one route: the party, the record loaders, the
// battle's attack cache, or the picture and page loaders. The expectations use the same constants
// that the other battle tests pass as ids. Many records store an id plus 1, and the expected
// values add that 1 where it applies.
TEST(BattleGame, HeroesJoinWithTheirWeaponMenusAndSpells) {
  BattleRun run(battlegame(), "battlegame_heroes", kNobody);
  const struct {
    int slot;
    const char* name;
    int spell;
  } heroes[] = {{0, "Ana", kFireAttack}, {1, "Bo", kHealAttack}};
  for (const auto& h : heroes) {
    const PartySlot& p = party[static_cast<size_t>(h.slot)];
    EXPECT_EQ(p.name, h.name);
    // The whole array is compared, so a stray value in one of the three unused entries fails too.
    EXPECT_EQ(p.bmenu, (std::array<int, battlemenuentries>{kStrikeAttack + 1, -1, kBattleMenuItems, 0, 0, 0}));
    EXPECT_EQ(p.eqstuff[0], kSwordItem + 1);
    EXPECT_EQ(p.stats[0][statHP], kBattleGameHeroHP);
    EXPECT_EQ(p.stats[0][statPicture], h.slot);
    EXPECT_EQ(p.spelllists[0][0], h.spell + 1);
    // The counts back up the entry above: a second spell in list 0, or one in list 1, would fail
    // here.
    EXPECT_EQ(spellsinlist(h.slot, 0), 1);
    EXPECT_EQ(spellsinlist(h.slot, 1), 0);
  }
  // Battle tests rely on slot 2 being empty, for example when they expect no hero there to turn
  // round or get HP back.
  EXPECT_EQ(party[2].hero, 0);
}

TEST(BattleGame, EnemiesAndFormationsReadFromTheWorkingCopies) {
  BattleRun run(battlegame(), "battlegame_enemies", kNobody);
  std::array<int, kEnemyWords> wolf{}, moth{};
  loadenemyrecord(wolf, kWolfEnemy, 1);
  loadenemyrecord(moth, kMothEnemy, 1);
  EXPECT_EQ(readunpackedstring(wolf, 0, 16), "Wolf");
  EXPECT_EQ(wolf[55], 1);                 // a medium picture
  EXPECT_EQ(wolf[62], 8);                 // HP
  EXPECT_EQ(wolf[92], kBiteAttack + 1);   // its first normal attack
  EXPECT_EQ(wolf[17], -1);                // nothing to steal
  EXPECT_EQ(moth[53], 1);                 // its own small picture
  // The item is stored as its plain id, unlike the attack in word 92, which has 1 added.
  EXPECT_EQ(moth[58], kHerbItem);
  EXPECT_EQ(moth[59], 100);

  std::array<int, kFormationWordCount> words{};
  ASSERT_EQ(loadrecord(words, tempfolder + "for.tmp", kFormationWords, kThreeEnemies), 1);
  // Each formation slot takes four words: enemy id plus 1, x, y and a fourth that is 0 here. The
  // wolf in slot 1 therefore starts at word 4, with x 90 in word 5 and y 100 in word 6.
  const std::array<int, 12> slots = {kSlimeEnemy + 1, 40, 70, 0, kWolfEnemy + 1, 90, 100, 0, kMothEnemy + 1, 40, 130, 0};
  EXPECT_TRUE(std::equal(slots.begin(), slots.end(), words.begin()));
  ASSERT_EQ(loadrecord(words, tempfolder + "for.tmp", kFormationWords, kNobody), 1);
  // words still held the three enemies before this load, so all zeros also shows that the old
  // contents were overwritten.
  EXPECT_EQ(words, (std::array<int, kFormationWordCount>{}));
  // kNobody is the last formation; a read one past it must report 0.
  EXPECT_EQ(loadrecord(words, tempfolder + "for.tmp", kFormationWords, kNobody + 1), 0);
}

TEST(BattleGame, AttacksReachTheBattleThroughItsCache) {
  BattleRun run(battlegame(), "battlegame_attacks", kNobody);
  AttackCache& attacks = run.battle().attacks;
  const AttackRecord& fire = attacks.get(kFireAttack);
  EXPECT_EQ(fire.name, "Fire");
  EXPECT_EQ(fire.v[atkMpCost], 5);
  EXPECT_EQ(fire.v[atkBaseStat], 1);
  EXPECT_EQ(fire.v[atkAttackerAnim], 1);
  EXPECT_EQ(fire.v[atkAnimKind], 1);
  EXPECT_EQ(fire.v[atkAimMath], 3);
  EXPECT_EQ(fire.bits64[abitElement0], -1);
  const AttackRecord& heal = attacks.get(kHealAttack);
  EXPECT_EQ(heal.name, "Heal");
  EXPECT_EQ(heal.v[atkTargetClass], 1);
  EXPECT_EQ(heal.bits64[abitCure], -1);
  EXPECT_EQ(heal.bits64[abitElement0], 0);
  // Fetched again after Heal was loaded, Fire is still at the same address, so a reference from
  // get outlives the loading of another attack.
  EXPECT_EQ(&attacks.get(kFireAttack), &fire);
  EXPECT_FALSE(AttackCache::valid(kHealAttack + 1));
}

TEST(BattleGame, PicturesAndTheBackdropLoad) {
  BattleRun run(battlegame(), "battlegame_pictures", kNobody);
  const struct {
    int type, record, w, h, frames;
  } pictures[] = {{0, 1, 32, 40, 8}, {1, 1, 34, 34, 1}, {2, 0, 50, 50, 1}, {5, 0, 24, 24, 2}, {6, 0, 50, 50, 3}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.type);
    FrameRef f = frame_fetch(p.type, p.record);
    // f is dereferenced below, so a failed load has to end the test here.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->w, p.w);
    EXPECT_EQ(f->h, p.h);
    EXPECT_EQ(f->arraylen, p.frames);
    PaletteRef pal = PaletteRef::fetch(0, p.type, p.record);
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->colors[1], 0x21);
  }
  FrameRef backdrop = loadpage(gameprefix + ".mxs", 0);
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->img[0], 16);
  EXPECT_EQ(backdrop->img[45], 17);
  // A pixel is found at row times pitch plus column, so this is column 45 of row 45, while the
  // check before it reads column 45 of row 0.
  EXPECT_EQ(backdrop->img[45 * backdrop->pitch + 45], 18);
}

}  // namespace
