// Preparing a battle on the battle test game: the heroes from the party,
// the enemies from the formation's working copy, bad records answered with
// empty slots or clamped values, the order of the set-up's random draws.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/battlestack.h"
#include "battlegamefixture.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"

namespace {

using BattleSetup = BattleGameTest;

// Each hero stands 8 pixels to the right of and 20 below the slot before: Ana in slot 0 is at
// (240, 82), Bo in slot 1 at (248, 102). The current position starts equal to the home position.
// Name, place and the caption of the spell list are all that differs between the two.
TEST_F(BattleSetup, HeroesTakeTheirPlacesPicturesStatsAndMenus) {
  Battle& b = prepare(kOneSlime);
  EXPECT_EQ(lastformation, kOneSlime);
  const struct {
    int slot;
    const char* name;
    const char* list;
  } heroes[] = {{0, "Ana", "Magic     "}, {1, "Bo", "Prayer    "}};
  for (const auto& h : heroes) {
    SCOPED_TRACE(h.name);
    const BattleSlot& s = slot(h.slot);
    EXPECT_EQ(s.name, h.name);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(s.homex, 240 + 8 * h.slot);
    EXPECT_EQ(s.x, s.homex);
    EXPECT_EQ(s.homey, 82 + 20 * h.slot);
    EXPECT_EQ(s.y, s.homey);
    EXPECT_EQ(s.w, 32);
    EXPECT_EQ(s.h, 40);
    EXPECT_EQ(s.cursorx, 16);
    EXPECT_EQ(s.framecount, 8);
    EXPECT_EQ(s.deathsound, -1);
    ASSERT_TRUE(s.sprite);
    EXPECT_EQ(s.sprite->arraylen, 8);
    EXPECT_TRUE(s.spritepal);
    EXPECT_EQ(s.stat[0][bstatHP], kBattleGameHeroHP);
    EXPECT_EQ(s.stat[1][bstatSpeed], 30);
    // Row 0 of the stats holds current values and row 1 the maximums; the status registers start
    // full in both.
    EXPECT_EQ(s.stat[0][bstatStun], kStatusRegisterFull);
    EXPECT_EQ(s.stat[1][bstatMute], kStatusRegisterFull);
    // Captions are padded with spaces to ten characters, so an unused entry is ten blanks. An
    // entry that opens a list has attack -1. menulast is an index, so 2 means that entries 0 to 2
    // can be reached.
    EXPECT_EQ(s.menu[0].caption, "Strike    ");
    EXPECT_EQ(s.menu[0].attack, kStrikeAttack);
    EXPECT_EQ(s.menu[1].caption, h.list);
    EXPECT_EQ(s.menu[1].spelllist, 0);
    EXPECT_EQ(s.menu[1].attack, -1);
    EXPECT_EQ(s.menu[2].caption, "Item      ");
    EXPECT_EQ(s.menu[2].spelllist, kBattleMenuItems);
    EXPECT_EQ(s.menu[3].caption, "          ");
    EXPECT_EQ(s.menulast, 2);
    EXPECT_EQ(s.harmcolor, uicolor(uiText));
    EXPECT_EQ(b.hpbar[static_cast<size_t>(h.slot)], 88);
  }
  // Party slot 2 is empty: nothing to draw, no HP, so it never takes a turn.
  EXPECT_EQ(slot(2).visible, 0);
  EXPECT_FALSE(slot(2).sprite);
  EXPECT_EQ(slot(2).stat[0][bstatHP], 0);
  EXPECT_EQ(b.hpbar[2], 0);
  for (int i = kFirstAttackGraphic; i < kWeaponPictureSlot; ++i) EXPECT_EQ(slot(i).w, 50);
  EXPECT_EQ(slot(kWeaponPictureSlot).h, 24);
  EXPECT_EQ(b.canceltext, "(CANCEL)");
  EXPECT_EQ(b.cannotruntext, "CANNOT RUN!");
  EXPECT_EQ(b.victory.learnedtext, " learned ");
  EXPECT_EQ(b.status.lmptext, "Level MP");
  // Integer division makes this 199, the index of the last row and not a count of rows.
  EXPECT_EQ(b.itemmenustate.last, 599 / 3);
  EXPECT_EQ(b.itemmenustate.size + 1, 9);  // the rows the item box shows
  // The set-up leaves the mark at the top of the stack: anything pushed earlier stays below it,
  // and the battle starts with nothing above it.
  EXPECT_EQ(bstack_mark(), bstack_size());
}

// The victory display's texts are the game's own, read as the battle starts.
TEST(BattleSetupTexts, TheVictoryTextsComeFromTheGame) {
  // The texts have to be in the game before the BattleRun is built, since the battle copies them
  // into its victory display while it is being set up.
  GameBuilder game = battlegame();
  const struct {
    int id;
    const char* text;
  } texts[] = {{125, "Picked"}, {126, "Earned"}, {139, "Got a"}, {141, "Got"},  {32, "Coins"},
               {33, "XP"},      {149, "Up for"}, {151, "ups for"}, {124, "knows"}};
  for (const auto& t : texts) setglobaltext(game, t.id, t.text);
  BattleRun run(game, "setup_victorytexts", kNobody);
  const VictoryDisplay& v = run.battle().victory;
  const std::vector<std::string> got = {v.foundtext, v.gainedtext, v.foundatext, v.foundnumbertext, v.goldtext,
                                        v.exptext,   v.levelupfortext, v.levelsfortext, v.learnedtext};
  // The learned text alone gains a space on each side, so "knows" becomes " knows "; the other
  // eight arrive unchanged. The order here follows the list of ids above.
  EXPECT_EQ(got, (std::vector<std::string>{"Picked", "Earned", "Got a", "Got", "Coins", "XP", "Up for", "ups for",
                                           " knows "}));
}

// Bit 26 of a hero's definition leaves its empty spell lists out of the
// menu, the later codes moving up; without an Items code only entry 0 shows.
TEST_F(BattleSetup, MenuCodesAndTheLastEntryShown) {
  // A positive code is an attack number plus one. A negative one names a spell list counted from
  // -1, so -1 is list 0 and -2 is list 1. kBattleMenuItems opens the items and 0 is an unused
  // entry.
  const std::array<int, battlemenuentries> codes = {kStrikeAttack + 1, -2, -1, kBattleMenuItems, 0, 0};
  const struct {
    bool hideempty;
    std::array<int, battlemenuentries> menu;
    std::array<int, battlemenuentries> want;
    int wantlast;
  } cases[] = {
      {false, codes, codes, 3},
      {true, codes, {kStrikeAttack + 1, -1, kBattleMenuItems, 0, 0, 0}, 2},
      {true, {-3, kStrikeAttack + 1, -4, -1, 0, 0}, {kStrikeAttack + 1, -1, 0, 0, 0, 0}, 0},
  };
  // In the second case -2 is dropped and the rest closes up, which moves Items from index 3 to 2,
  // and menulast with it. In the third, -3 and -4 are dropped; no Items code is left, so menulast
  // is 0 although entry 1 holds a list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hideempty);
    HeroDef ana;
    loadherodef(ana, 0);
    // Each word of bits holds 16 flags, so bit 26 is bit 10 of word 1, the value 1024. The
    // definition is saved before prepare so that the set-up reads the changed one.
    ana.bits[1] = c.hideempty ? 1 << (26 - 16) : 0;
    saveherodef(ana, 0);
    party[0].bmenu = c.menu;
    prepare(kOneSlime);
    std::array<int, battlemenuentries> got{};
    for (size_t i = 0; i < got.size(); ++i) got[i] = slot(0).menu[i].code;
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(slot(0).menulast, c.wantlast);
  }
}

TEST_F(BattleSetup, HurtDeadAndOverfullHeroes) {
  // The bar is 88 * HP / maximum, rounded to nearest and not capped: 19 of 100 gives 16.72, so 17,
  // and 150 of 100 gives 132. A maximum of 0 counts as 1, so 5 HP gives 440. The hurt frame needs
  // less than a fifth of the maximum: 19 of 100 has it, 20 does not. At 0 HP the hero starts in
  // the dead frame with dissolve already at 1.
  const struct {
    int hp, maxhp, wantframe, wantdissolve, wantbar;
  } cases[] = {
      {19, 100, kHurtFrame, 0, 17}, {20, 100, 0, 0, 18}, {0, 100, kDeadFrame, 1, 0},
      {1, 3, 0, 0, 29},             {150, 100, 0, 0, 132}, {5, 0, 0, 0, 440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.maxhp));
    party[1].stats[0][statHP] = c.hp;
    party[1].stats[1][statHP] = c.maxhp;
    Battle& b = prepare(kOneSlime);
    EXPECT_EQ(slot(1).frame, c.wantframe);
    EXPECT_EQ(slot(1).dissolve, c.wantdissolve);
    EXPECT_EQ(b.hpbar[1], c.wantbar);
  }
}

// Formation entry k fills slot kFirstEnemySlot + k. The pictures are square, 34 or 50 pixels here,
// and the cursor points at the middle, 17 or 25. Current and maximum HP start equal.
TEST_F(BattleSetup, EnemiesFromTheFormation) {
  Battle& b = prepare(kThreeEnemies);
  const struct {
    int k;
    const char* name;
    int x, y, w, hp;
  } enemies[] = {{0, "Slime", 40, 70, 34, 6}, {1, "Wolf", 90, 100, 50, 8}, {2, "Moth", 40, 130, 34, 4}};
  for (const auto& e : enemies) {
    SCOPED_TRACE(e.name);
    const BattleSlot& s = slot(kFirstEnemySlot + e.k);
    EXPECT_EQ(s.name, e.name);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(s.x, e.x);
    EXPECT_EQ(s.homey, e.y);
    EXPECT_EQ(s.w, e.w);
    EXPECT_EQ(s.h, e.w);
    EXPECT_EQ(s.framecount, 1);
    EXPECT_TRUE(s.sprite);
    EXPECT_EQ(s.stat[0][bstatHP], e.hp);
    EXPECT_EQ(s.stat[1][bstatHP], e.hp);
    EXPECT_EQ(s.stat[0][bstatStun], kStatusRegisterFull);
    EXPECT_EQ(s.cursorx, e.w / 2);
    // The record stores the attack number plus one, as hero menu codes do.
    EXPECT_EQ(enemyword(b, kFirstEnemySlot + e.k, 92), kBiteAttack + 1);
  }
  for (int k = 3; k < kEnemySlotCount; ++k) {
    EXPECT_EQ(slot(kFirstEnemySlot + k).visible, 0);
    EXPECT_FALSE(slot(kFirstEnemySlot + k).sprite);
  }
  // Each picture is its own record: the Moth's is the second small one.
  EXPECT_NE(slot(4).sprite.get(), slot(6).sprite.get());
}

// The set-up's draws, in their order: both status clocks of each combatant
// slot, then each ready meter.
TEST_F(BattleSetup, RandomDrawsInTheirOrder) {
  // 36 draws cover twelve combatant slots: two clocks each, then one meter each. Every draw is a
  // different multiple of 1/64, which a double holds exactly, so a value taken out of order shows
  // up in the results.
  std::vector<double> draws;
  for (int j = 0; j < 36; ++j) draws.push_back((j + 1) / 64.0);
  ScriptedDraws scripted(draws);
  Battle& b = prepare(kThreeEnemies);
  // Exactly 36 also means that slots with nobody in them draw too. Skipping them would shift every
  // later draw.
  EXPECT_EQ(scripted.used(), 36);
  EXPECT_FALSE(scripted.overran());
  for (int i = 0; i < kCombatantCount; ++i) {
    SCOPED_TRACE(i);
    const size_t at = static_cast<size_t>(i);
    // Slot 0 takes draws 1/64 and 2/64 of 2000, giving 31 and 62 after truncation. The meters
    // begin with the 25th draw, after all 24 clocks: 25/64 of 500 gives 195.
    EXPECT_EQ(b.statusclock[at][0], static_cast<int>((2 * i + 1) / 64.0 * 2000));
    EXPECT_EQ(b.statusclock[at][1], static_cast<int>((2 * i + 2) / 64.0 * 2000));
    EXPECT_EQ(b.readymeter[at], static_cast<int>((25 + i) / 64.0 * 500));
    EXPECT_EQ(b.slots[at].targetsend, -1);
  }
}

TEST_F(BattleSetup, FormationsPastTheEndOfTheWorkingCopyAreEmpty) {
  // A full formation is prepared first, so that words or enemies left over from it would be
  // noticed in the empty ones below.
  prepare(kThreeEnemies);
  for (int formation : {kNobody + 1, 500, -1}) {
    SCOPED_TRACE(formation);
    Battle& b = prepare(formation);
    EXPECT_EQ(b.formationwords, (std::array<int, kFormationWordCount>{}));
    for (int i = kFirstEnemySlot; i < kCombatantCount; ++i) EXPECT_EQ(slot(i).visible, 0);
    // The number is recorded as it was asked for, even when no such formation exists.
    EXPECT_EQ(lastformation, formation);
  }
}

// Enemy records from the working copy: a record past its end reads as
// zeros, never as the record read before it.
TEST_F(BattleSetup, EnemyRecordsPastTheEndReadAsZeros) {
  // Raising the game's enemy count lets enemy 9 pass the check against the last enemy, so that its
  // record is really looked up beyond the working copy.
  gen[genMaxEnemy] = 9;
  FormationDef f;
  f.slots[0] = {kWolfEnemy + 1, 40, 70};
  f.slots[1] = {9 + 1, 90, 100};
  setformation(kNobody, f);
  Battle& b = prepare(kNobody);
  // The Wolf in slot 4 is read first; its HP of 8 in word 62 is what a reused buffer would carry
  // over into slot 5.
  EXPECT_EQ(enemyword(b, 4, 62), 8);
  for (int w = 0; w < kEnemyWords; ++w) ASSERT_EQ(enemyword(b, 5, w), 0) << w;
  EXPECT_EQ(slot(5).name, "");
}

// Bad values in enemy records are answered with an empty slot, a clamped
// size, a cut name or no picture; each is logged.
TEST_F(BattleSetup, BadEnemyValues) {
  BattleLog log("setup_badenemies");
  // Each case changes the data, prepares the battle and checks the first enemy slot. A null logged
  // text leaves the log unchecked for that case.
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void(const BattleSlot&, const Battle&)> check;
    const char* logged;
  } cases[] = {
      {"an enemy past the last", [] { setformation(kNobody, oneenemy(kMothEnemy + 1)); },
       [](const BattleSlot& s, const Battle& b) {
         EXPECT_EQ(s.visible, 0);
         EXPECT_FALSE(s.sprite);
         // The entry is cleared in the battle's own copy of the formation too, so later readers of
         // those words find no enemy there.
         EXPECT_EQ(b.formationwords[0], 0);
       },
       "names enemy 3, past the last enemy"},
      {"size 7", [] { changeenemy(kSlimeEnemy, [](auto& w) { w[55] = 7; }); },
       [](const BattleSlot& s, const Battle&) {
         // A size above the range becomes the largest, 80 pixels, and one below it the smallest,
         // 34. The dissolve time follows the clamped width: half of 80 is 40.
         EXPECT_EQ(s.w, 80);
         EXPECT_EQ(s.h, 80);
         EXPECT_EQ(s.dissolvetime, 40);
       },
       "enemy picture size 7 out of range"},
      {"size -1", [] { changeenemy(kSlimeEnemy, [](auto& w) { w[55] = -1; }); },
       [](const BattleSlot& s, const Battle&) { EXPECT_EQ(s.w, 34); }, "enemy picture size -1 out of range"},
      {"a name 999 long", [] { changeenemy(kSlimeEnemy, [](auto& w) { w[0] = 999; }); },
       [](const BattleSlot& s, const Battle&) {
         // Word 0 is the length of the name. It is cut to 16 characters, of which the first five
         // are the real name.
         EXPECT_EQ(s.name.size(), 16u);
         EXPECT_EQ(s.name.substr(0, 5), "Slime");
       },
       nullptr},
      {"a picture past the game's last", [] {
         gen[genMaxEnemy1Pic] = 0;  // the lump holds two, the game counts one
         changeenemy(kSlimeEnemy, [](auto& w) { w[53] = 1; });
       },
       [](const BattleSlot& s, const Battle&) {
         // An enemy without a picture still takes part: the slot stays visible, with no sprite or
         // palette.
         EXPECT_EQ(s.visible, 1);
         EXPECT_FALSE(s.sprite);
         EXPECT_FALSE(s.spritepal);
       },
       "Small Enemy picture 1 out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setformation(kNobody, oneenemy(kSlimeEnemy));
    c.change();
    // Emptying the log here ties the text found below to this case's prepare.
    log.take();
    Battle& b = prepare(kNobody);
    c.check(slot(kFirstEnemySlot), b);
    if (c.logged) {
      EXPECT_NE(log.take().find(c.logged), std::string::npos) << c.logged;
    }
    // The cases share one Slime record, so the words they change go back to a name length of 5,
    // picture 0 and size 0.
    changeenemy(kSlimeEnemy, [](auto& w) {
      w[0] = 5;
      w[53] = w[55] = 0;
    });
    gen[genMaxEnemy1Pic] = 1;
  }
}

TEST_F(BattleSetup, EnemyDyingCursorAndSoundSettings) {
  // This is the game's own dissolve style, used by an enemy whose word 22 is 0. Any other value
  // there is a style plus one, so 5 means style 4.
  gen[genEnemyDissolve] = 3;
  const struct {
    int dissolve, ticks, size, cursorx, sound;
    int wantstyle, wanttime, wantcursorx;
  } cases[] = {
      {0, 0, 0, 0, 0, 3, 17, 17},  {5, 0, 0, 3, 2, 4, 7, 14},  {7, 0, 1, -2, 0, 6, 10, 27},
      {8, 0, 2, 0, 0, 7, 16, 40},  {2, 9, 0, 0, 0, 1, 9, 17},  {1, 0, 2, 0, 0, 0, 40, 40},
  };
  // With no ticks given, the time comes from the width: half of it for styles 0 and 3, a fifth
  // rounded to nearest for 4, 6 and 7, so 34 pixels give 17 or 7. Given ticks win, as the 9 does.
  // The cursor offset is subtracted from the middle: 17 - 3 is 14, and 25 - (-2) is 27.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dissolve) + " size " + std::to_string(c.size));
    changeenemy(kSlimeEnemy, [&](auto& w) {
      w[22] = c.dissolve;
      w[23] = c.ticks;
      w[24] = c.sound;
      w[25] = c.cursorx;
      w[26] = -7;
      w[55] = c.size;
    });
    prepare(kOneSlime);
    const BattleSlot& s = slot(kFirstEnemySlot);
    EXPECT_EQ(s.dissolvestyle, c.wantstyle);
    EXPECT_EQ(s.dissolvetime, c.wanttime);
    EXPECT_EQ(s.cursorx, c.wantcursorx);
    EXPECT_EQ(s.cursory, -7);
    EXPECT_EQ(s.deathsound, c.sound);
  }
}

// The bit set of words 74-78: element rows from bits 0, 8, 16 and 24, the
// enemy flags from bit 54 on.
TEST_F(BattleSetup, EnemyFlagsAndElementRows) {
  const struct {
    int bit;
    std::function<int(const BattleSlot&)> field;
  } cases[] = {
      {0, [](const BattleSlot& s) { return s.weak[0]; }},      {15, [](const BattleSlot& s) { return s.strong[7]; }},
      {18, [](const BattleSlot& s) { return s.absorb[2]; }},   {31, [](const BattleSlot& s) { return s.enemytype[7]; }},
      {54, [](const BattleSlot& s) { return s.harmedbycure; }}, {55, [](const BattleSlot& s) { return s.givesup; }},
      {56, [](const BattleSlot& s) { return s.isboss; }},       {57, [](const BattleSlot& s) { return s.cannotrun; }},
      {58, [](const BattleSlot& s) { return s.dieswithoutboss; }}, {59, [](const BattleSlot& s) { return s.fleeinstead; }},
      {60, [](const BattleSlot& s) { return s.untargetablebyenemies; }},
      {61, [](const BattleSlot& s) { return s.untargetablebyheroes; }},
      {62, [](const BattleSlot& s) { return s.notforvictory; }}, {63, [](const BattleSlot& s) { return s.noflinch; }},
      {64, [](const BattleSlot& s) { return s.ignoredwhenalone; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bit);
    changeenemy(kSlimeEnemy, [&](auto& w) {
      // Clearing all five words keeps the flag of the case before from staying set.
      for (int i = 74; i <= 78; ++i) w[static_cast<size_t>(i)] = 0;
      // Bit 54, for example, is in word 74 + 54 / 16 = 77, as bit 54 % 16 = 6, the value 64.
      w[static_cast<size_t>(74 + c.bit / 16)] = 1 << (c.bit % 16);
    });
    prepare(kOneSlime);
    // A set flag reads as -1 and a clear one as 0, so code comparing with 1 would miss it.
    EXPECT_EQ(c.field(slot(kFirstEnemySlot)), -1);
    EXPECT_EQ(c.field(slot(kFirstEnemySlot + 1)), 0);  // nobody there
  }
}

TEST_F(BattleSetup, SongBackdropAndStatusMarks) {
  FormationDef f = oneenemy(kSlimeEnemy);
  // The song word is the song number plus one, so 3 plays song 2.
  f.song = 3;
  setformation(kNobody, f);
  playingsong = -1;
  // The 9 must be overwritten by the song playing before the battle, here -1 for none.
  gamerecord.prebattlemusic = 9;
  gen[61] = 0;
  gen[62] = -4;
  gen[64] = 7;
  prepare(kNobody);
  EXPECT_EQ(gamerecord.prebattlemusic, -1) << "the song playing before";
  EXPECT_EQ(playingsong, 2);
  // Marks of zero or less are replaced by defaults, 161 and 159; the positive 7 is kept.
  EXPECT_EQ(gen[61], 161);
  EXPECT_EQ(gen[62], 159);
  EXPECT_EQ(gen[64], 7);
  // Page 2 holds backdrop 0, copied to the draw page.
  const Frame* backdrop = pageframe(2);
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->img[0], 16);
  EXPECT_EQ(backdrop->img[45 * backdrop->pitch + 45], 18);
  EXPECT_EQ(pageframe(drawpage)->img[45 * backdrop->pitch + 45], 18);
  // A song word of 0 keeps what plays; a backdrop past the lump leaves the background.
  f.song = 0;
  f.backdrop = 4;
  setformation(kNobody, f);
  Battle& b = prepare(kNobody);
  EXPECT_EQ(playingsong, 2);
  EXPECT_EQ(gamerecord.prebattlemusic, 2);
  // The frame number stays as the formation gave it; only the page falls back to the background
  // colour.
  EXPECT_EQ(b.status.backdropframe, 4);
  EXPECT_EQ(pageframe(2)->img[45 * backdrop->pitch + 45], uicolor(uiBackground));
}

TEST_F(BattleSetup, LearntSpellsAndLevelsGainedAreCleared) {
  // The party keeps these fields between battles, so without the reset the last battle's spells
  // and levels would count again.
  party[0].learnmask.fill(-1);
  party[0].stats[1][statLevel] = 3;
  party[5] = party[0];  // a reserve slot keeps its own
  prepare(kOneSlime);
  EXPECT_EQ(party[0].learnmask, (std::array<int, learnmaskwords>{}));
  EXPECT_EQ(party[0].stats[1][statLevel], 0);
  EXPECT_EQ(party[5].learnmask[0], -1);
  EXPECT_EQ(party[5].stats[1][statLevel], 3);
}

}  // namespace
