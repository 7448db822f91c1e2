/*
 * Fills a game with four heroes and their items, deriving each hero's values from the hero number.
 * It relies on the general-word, hero and item setters of the other builders, and sizes the item
 * lump before single words are put into it.
 */
#include "builder_party.h"

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"

namespace {

constexpr int kItemRecordBytes = 200;
constexpr int kItemEquipSlotWord = 49;
constexpr int kItemEquipBitsWord = 66;

}  // namespace

void addpartygame(GameBuilder& game) {
  using namespace partygame;
  setgeneralword(game, genMaxHero, kHeroes - 1);
  setgeneralword(game, genMaxHeroPic, kLastBattlePicture);
  setgeneralword(game, genMaxNPCPic, kLastWalkPicture);
  setgeneralword(game, genMaxItem, kLastItem);
  for (int h = 0; h < kHeroes; ++h) {
    HeroDef def;
    def.name = "Hero" + std::to_string(h);
    def.battle_pic = battlepicture(h);
    def.battle_pal = battlepalette(h);
    def.walk_pic = walkpicture(h);
    def.walk_pal = walkpalette(h);
    def.start_level = startlevel(h);
    // Stats grow tenfold from level 0 to level 99: stat 2 runs from 30 to 300.
    for (int k = 0; k < kHeroStatCount; ++k) {
      def.lev0[static_cast<size_t>(k)] = 10 * (k + 1);
      def.lev99[static_cast<size_t>(k)] = 100 * (k + 1);
    }
    if (h == 0) {
      // The second number is the learning level plus one, so 1 means level 0 and 3 means level 2.
      def.spells[0][0] = {kFirstSpell, 1};
      def.spells[0][1] = {kSecondSpell, 3};
      def.spells[2][4] = {kThirdSpell, 4};
    }
    setherorecord(game, h, def);
  }
  // Makes zeroed records for items 0..3, so item 3 exists although no word of it is set.
  game.lump(game.lumpname(".itm")).resize(static_cast<size_t>(kLastItem + 1) * kItemRecordBytes, 0);
  setitemword(game, kSharedItem, kItemEquipSlotWord, kSharedItemSlot);
  setitemword(game, kSharedItem, kItemEquipBitsWord, 1 << 0 | 1 << 2);
  // Has an equipment slot but no hero bits, unlike the shared item, whose bits are 1 + 4 = 5.
  setitemword(game, kNobodysItem, kItemEquipSlotWord, 1);
}
