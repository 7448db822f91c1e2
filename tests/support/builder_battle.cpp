/*
 * Writes the records that battles read into a test game's lumps, and puts together the small game
 * that the battle tests share. Each record setter takes a plain definition and spreads it over the
 * record's numbered words, growing the enemy and formation lumps first where needed. battlegame
 * starts from a one-map world, sets the last ids in the general data, and then adds heroes, items,
 * attacks, enemies, formations and pictures, all tied together by the ids in the header's enums.
 * References to enemies and attacks are mostly stored as id plus one, so that 0 can mean none.
 */
#include "builder_battle.h"

#include <algorithm>

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "graphics/spritetypes.h"

namespace {

constexpr size_t kEnemyBytes = 320, kFormationBytes = 80, kItemBytes = 200;
constexpr int kPageWide = 320, kPageHigh = 200, kPageBytes = 64000;
constexpr int kAttackBitsWord = 20, kAttackBits2Word = 65;

// The words of a bit set: bit b in word b / 16.
std::vector<int> bitwords(std::initializer_list<int> bits, size_t count) {
  std::vector<int> w(count, 0);
  // Bit 17 sets bit 1 of word 1, giving it the value 2. A bit beyond count words makes at() throw.
  for (int b : bits) w.at(static_cast<size_t>(b / 16)) |= 1 << (b % 16);
  return w;
}

void setenemywords(GameBuilder& game, int id, int first, const int* values, int count) {
  for (int i = 0; i < count; ++i) setenemyword(game, id, first + i, values[i]);
}

HeroDef battlehero(int h, const std::string& name, const std::string& list, int spell) {
  HeroDef hero;
  hero.name = name;
  hero.battle_pic = h;
  hero.walk_pic = h;
  hero.start_level = 1;
  hero.weapon = kSwordItem;
  const std::array<int, 12> stats = {kBattleGameHeroHP, 20, 30, 20, 20, 5, 20, 10, 30, 0, 0, 0};
  // The same stats serve for level 0 and level 99. Stat 0 is the HP.
  hero.lev0 = hero.lev99 = stats;
  hero.list_names[0] = list;
  hero.spells[0][0] = {spell + 1, 1};  // known from level 0
  return hero;
}

}  // namespace

void setenemyrecord(GameBuilder& game, int id, const EnemyDef& e) {
  // The record has to exist before its words are written, so the lump is grown to hold it first.
  growtorecord(game.lump(game.lumpname(".dt1")), kEnemyBytes, static_cast<size_t>(id));
  setenemynamerecord(game, id, e.name);
  // The array order is the word order, here words 17 to 26, so a field moved in the list lands in
  // another word of the record.
  const int steal[10] = {e.steal, e.stealitem, e.stealrate, e.rarestealitem, e.rarestealrate,
                         e.dissolve, e.dissolveticks, e.deathsound, e.cursorx, e.cursory};
  setenemywords(game, id, 17, steal, 10);
  const int picture[9] = {e.picture, e.palette, e.size, e.gold, e.exp, e.item, e.itemchance, e.rareitem, e.rarechance};
  setenemywords(game, id, 53, picture, 9);
  setenemywords(game, id, 62, e.stats.data(), 12);
  // Five words hold bits 0 to 79. Bit 20 lands in word 75 as the value 16.
  std::vector<int> bits(5, 0);
  for (int b : e.bits) bits.at(static_cast<size_t>(b / 16)) |= 1 << (b % 16);
  setenemywords(game, id, 74, bits.data(), 5);
  setenemywords(game, id, 79, e.spawns.data(), 12);
  setenemyword(game, id, 91, e.spawncount);
  setenemywords(game, id, 92, e.attacks.data(), 15);
}

void setformationrecord(GameBuilder& game, int id, const FormationDef& f) {
  Bytes& lump = game.lump(game.lumpname(".for"));
  growtorecord(lump, kFormationBytes, static_cast<size_t>(id));
  // Each slot takes four words, of which the first three are written: slot 2 fills words 8 to 10
  // and leaves word 11 as it was. Eight slots end at word 31, just before the tail.
  for (size_t k = 0; k < f.slots.size(); ++k)
    for (size_t i = 0; i < 3; ++i) putrecordword(lump, kFormationBytes, static_cast<size_t>(id), 4 * k + i, f.slots[k][i]);
  const int tail[4] = {f.backdrop, f.song, f.frames, f.delay};
  for (size_t i = 0; i < 4; ++i) putrecordword(lump, kFormationBytes, static_cast<size_t>(id), 32 + i, tail[i]);
}

void setattackwords(GameBuilder& game, int id, std::initializer_list<std::pair<int, int>> words,
                    std::initializer_list<int> bits, std::initializer_list<int> bits2, const std::string& name) {
  for (auto [word, value] : words) setattackword(game, id, word, value);
  // All flag words are written, even for empty lists, so a value passed in words for 20 to 23, 65
  // or 66 is replaced. Other words not named keep what they held.
  const std::vector<int> b = bitwords(bits, 4), b2 = bitwords(bits2, 2);
  for (size_t i = 0; i < b.size(); ++i) setattackword(game, id, kAttackBitsWord + static_cast<int>(i), b[i]);
  for (size_t i = 0; i < b2.size(); ++i) setattackword(game, id, kAttackBits2Word + static_cast<int>(i), b2[i]);
  setattackname(game, id, name);
}

void setbattlesprites(GameBuilder& game, int type, int records, const PixelFn& pixel) {
  const SpriteTypeInfo& t = spritetypes[static_cast<size_t>(type)];
  game.setlump(game.lumpname(".pt" + std::to_string(type)), spriterecords(records, t.frames, t.wide, t.high, pixel));
  // The general data holds the last record's number, not the count: two records give 1.
  setgeneralword(game, t.genmax, records - 1);
}

void setbackdrop(GameBuilder& game, int screen, const std::function<int(int x, int y)>& pixel) {
  Bytes& mxs = game.lump(game.lumpname(".mxs"));
  const size_t at = static_cast<size_t>(screen) * kPageBytes;
  // Pages skipped below this one are filled with zeros, and later pages are kept. As an example of
  // the plane order, the pixel at x 5, y 1 is in plane 1 with i = 1, so it goes to byte 16000 + 80
  // + 1 = 16081 of the page.
  if (mxs.size() < at + kPageBytes) mxs.resize(at + kPageBytes, 0);
  // Four planes of 16000 bytes: plane k holds the pixels at x = 4i + k.
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < kPageHigh; ++y)
      for (int i = 0; i < kPageWide / 4; ++i)
        mxs[at + static_cast<size_t>(k * (kPageBytes / 4) + y * (kPageWide / 4) + i)] =
            static_cast<uint8_t>(pixel(4 * i + k, y));
  // The count follows the last call, not the lump's size, so several screens should be set in
  // rising order.
  setgeneralword(game, genNumBackdrops, screen + 1);
}

HeroDef battlegamehero(int hero) {
  return hero == 0 ? battlehero(0, "Ana", "Magic", kFireAttack) : battlehero(1, "Bo", "Prayer", kHealAttack);
}

GameBuilder battlegame() {
  WorldMapSpec map;
  map.pass = std::vector<std::string>(10, std::string(16, '.'));
  GameBuilder game = worldgame({map}, 5, 5, 2);
  // These words hold last ids, not counts, so an id added to one of the enums needs its word here
  // raised too.
  setgeneralword(game, genMaxAttack, kHealAttack);
  setgeneralword(game, genMaxEnemy, kMothEnemy);
  setgeneralword(game, genMaxFormation, kNobody);
  setgeneralword(game, genMaxItem, kHerbItem);

  setherorecord(game, 0, battlegamehero(0));
  setherorecord(game, 1, battlegamehero(1));

  // Room for both items is made before their words are set, and words not set below stay 0.
  game.setlump(game.lumpname(".itm"), Bytes(2 * kItemBytes, 0));
  setitemnamerecord(game, kSwordItem, "Sword");
  // Strike is attack 0, so the word holds 1; a 0 here would mean no attack.
  setitemword(game, kSwordItem, 48, kStrikeAttack + 1);  // the weapon's attack
  setitemword(game, kSwordItem, 49, 1);                  // equipped as the weapon
  setitemnamerecord(game, kHerbItem, "Herb");
  setitemword(game, kHerbItem, 47, kHealAttack + 1);     // used in battle
  setitemword(game, kHerbItem, 73, 1);                   // used up by use

  // Joined words: 3 target class, 4 setting, 5 damage math, 6 aim math (3
  // never misses), 7 base stat (1 Mag), 8 MP cost, 14 attacker animation,
  // 15 animation kind, 17 hits, 18 target stat.
  setattackwords(game, kStrikeAttack, {{3, 0}, {6, 3}, {15, 0}, {17, 1}}, {}, {}, "Strike");
  setattackwords(game, kBiteAttack, {{3, 0}, {6, 3}, {15, 0}, {17, 1}}, {}, {}, "Bite");
  setattackwords(game, kFireAttack, {{3, 0}, {6, 3}, {7, 1}, {8, 5}, {14, 1}, {15, 1}, {17, 1}}, {5}, {}, "Fire");
  setattackwords(game, kHealAttack, {{3, 1}, {6, 3}, {7, 1}, {14, 1}, {15, 0}, {17, 1}}, {0}, {}, "Heal");

  const std::array<int, 12> weak = {6, 0, 1, 1, 0, 0, 1, 0, 10, 0, 0, 0};
  EnemyDef slime;
  slime.name = "Slime";
  slime.stats = weak;
  slime.gold = 5;
  slime.exp = 10;
  slime.attacks[0] = kBiteAttack + 1;
  // Wolf and Moth are copies of the finished Slime and keep its Bite and all stats but HP, so a
  // change to slime above reaches them too.
  EnemyDef wolf = slime;
  wolf.name = "Wolf";
  wolf.size = 1;
  wolf.stats[0] = 8;
  wolf.gold = 8;
  wolf.exp = 15;
  EnemyDef moth = slime;
  moth.name = "Moth";
  // Picture 1 of the small enemies, which is why two small records are made below. Wolf keeps
  // picture 0, but among the medium ones.
  moth.picture = 1;
  moth.stats[0] = 4;
  // The item id is stored as it is, without the added one that attacks and formation slots use.
  moth.item = kHerbItem;
  moth.itemchance = 100;
  setenemyrecord(game, kSlimeEnemy, slime);
  setenemyrecord(game, kWolfEnemy, wolf);
  setenemyrecord(game, kMothEnemy, moth);

  FormationDef one, two, three, none;
  one.slots[0] = {kSlimeEnemy + 1, 40, 100};
  two.slots[0] = {kSlimeEnemy + 1, 40, 70};
  two.slots[1] = {kWolfEnemy + 1, 90, 100};
  // Copied after both slots of two are filled, so the third formation is the second plus the Moth.
  three.slots = two.slots;
  three.slots[2] = {kMothEnemy + 1, 40, 130};
  setformationrecord(game, kOneSlime, one);
  setformationrecord(game, kSlimeAndWolf, two);
  setformationrecord(game, kThreeEnemies, three);
  setformationrecord(game, kNobody, none);

  // Pictures: every record and frame its own colour, a clear column at the left.
  const PixelFn colours = [](int record, int frame, int x, int) { return x == 0 ? 0 : 1 + (record * 8 + frame) % 15; };
  // Beyond the clear column the colours run from 1 to 15: record 1, frame 2 gives 1 + 10 % 15 =
  // 11.
  setbattlesprites(game, 0, 2, colours);  // heroes
  setbattlesprites(game, 1, 2, colours);  // small enemies
  setbattlesprites(game, 2, 1, colours);  // medium enemies
  setbattlesprites(game, 5, 1, colours);  // weapons
  setbattlesprites(game, 6, 1, colours);  // attack graphics
  // Squares of 40 pixels in colours 16 to 19, which no sprite above uses: x 100, y 50 gives 16 +
  // (2 + 1) % 4 = 19.
  setbackdrop(game, 0, [](int x, int y) { return 16 + (x / 40 + y / 40) % 4; });
  return game;
}
