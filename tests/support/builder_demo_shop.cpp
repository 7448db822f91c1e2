// The demo's shop and inn: a trader on the meadow whose text box opens the
// shop (buy a herb, a lamp or a potion, sell, hire Cy, stay at its inn) and an
// innkeeper whose text box offers a night's rest for its price. Cy asks for
// a name when hired.
#include "builder_demo.h"
#include "builder_demo_parts.h"

#include <cstdint>
#include <string>

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "builder_shops.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/npcs.h"
#include "gamedata/textboxes.h"

namespace {

constexpr int kMeadow = 0;
constexpr int kHerb = 0;
constexpr int kTraderDef = 8, kInnkeeperDef = 9;      // NPC definitions, and their slots
constexpr int kTraderBox = kDemoShopTextBox;             // text box opening the shop
constexpr int kTraderX = 9, kTraderY = 6, kInnkeeperX = 11, kInnkeeperY = 6;
constexpr int kInnPrice = 10, kStreetInnPrice = 15;
constexpr int kStockEntryBytes = 84;
constexpr int kAlways = -1;

// Fields of a stored NPC definition, and the placement lump's layout.
enum NpcField { fieldPic = 0, fieldPal = 1, fieldTextBox = 4 };
constexpr size_t kHeaderBytes = 7;
constexpr int kPlacementColumns = 5;  // tile x, tile y + 1, id, dir, wtog

void putlumpword(Bytes& lump, size_t word, int value) {
  const size_t at = kHeaderBytes + 2 * word;
  if (lump.size() < at + 2) lump.resize(at + 2, 0);
  lump[at] = static_cast<uint8_t>(value & 0xff);
  lump[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

int lumpword(const Bytes& lump, size_t word) {
  const size_t at = kHeaderBytes + 2 * word;
  if (at + 1 >= lump.size()) return 0;
  return static_cast<int16_t>(lump[at] | (lump[at + 1] << 8));
}

// A person standing still, dressed as the villager (definition 0), who shows
// the text box when used; placed in the slot of its definition's number.
void addperson(GameBuilder& game, int def, int textbox, int x, int y) {
  const Bytes& defs = game.lump(maplumpname(game, kMeadow, 'n'));
  const int pic = lumpword(defs, fieldPic), pal = lumpword(defs, fieldPal);
  setnpcdefword(game, kMeadow, def, fieldPic, pic);
  setnpcdefword(game, kMeadow, def, fieldPal, pal);
  setnpcdefword(game, kMeadow, def, fieldTextBox, textbox);
  Bytes& lump = game.lump(maplumpname(game, kMeadow, 'l'));
  const int columns[kPlacementColumns] = {x, y + 1, def + 1, 2, 0};
  for (int c = 0; c < kPlacementColumns; ++c) putlumpword(lump, static_cast<size_t>(c * kNpcSlotCount + def), columns[c]);
}

void addstock(GameBuilder& game) {
  setshoprecord(game, kDemoShop, {"Trader", 3, 0b1111, kInnPrice, 0});  // Buy, Sell, Hire, Inn
  setstockentry(game, kDemoShop, 0, "Herb", {{stockId, kHerb}, {stockStart, -1}, {stockPrice, 5}, {stockSellPrice, 2}},
                kStockEntryBytes);
  setstockentry(game, kDemoShop, 1, "Lamp", {{stockId, kDemoShopItem}, {stockStart, 3}, {stockPrice, 25}},
                kStockEntryBytes);
  setstockentry(game, kDemoShop, 2, "Cy",
                {{stockKind, 1}, {stockId, kDemoHireling}, {stockStart, 1}, {stockPrice, 40}, {stockRule, -1}},
                kStockEntryBytes);
  setstockentry(game, kDemoShop, 3, "Potion",
                {{stockId, kDemoPotion}, {stockStart, -1}, {stockPrice, 20}, {stockSellPrice, 8}}, kStockEntryBytes);
  raisegeneralword(game, genMaxShop, kDemoShop);
}

}  // namespace

void adddemoshop(GameBuilder& game) {
  setitemnamerecord(game, kDemoShopItem, "Lamp");
  setitemword(game, kDemoShopItem, 46, 30);  // sells back for 15
  raisegeneralword(game, genMaxItem, kDemoShopItem);
  HeroDef cy;
  cy.name = "Cy";
  cy.start_level = -1;  // joins at the party's level
  cy.lev0[0] = 30;
  cy.lev99[0] = 900;
  cy.bits[1] = 1 << kNameScreenBit;  // asks for a name when hired
  setherorecord(game, kDemoHireling, cy);
  raisegeneralword(game, genMaxHero, kDemoHireling);
  addstock(game);

  TextBox shop;
  shop.lines[0] = "Trader: Have a look!";
  shop.shop_tag = kAlways;
  shop.shop = kDemoShop + 1;
  settextboxrecord(game, kTraderBox, shop);
  TextBox inn;
  inn.lines[0] = "Innkeeper: A bed for";
  inn.lines[1] = "the night?";
  inn.shop_tag = kAlways;
  inn.shop = -kStreetInnPrice;
  settextboxrecord(game, kDemoInnTextBox, inn);
  raisegeneralword(game, genMaxTextbox, kDemoInnTextBox);
  addperson(game, kTraderDef, kTraderBox, kTraderX, kTraderY);
  addperson(game, kInnkeeperDef, kDemoInnTextBox, kInnkeeperX, kInnkeeperY);
}
