// The shops of a game: the ".sho" records (name, entries of the shop menu,
// the inn) and the ".stf" stock of each shop (what it sells, hires and
// buys back, at what price and on what conditions).
#pragma once
#include <array>
#include <string>

constexpr int kShopStockEntries = 50;   // stock entries per shop
constexpr int kStockWords = 42;         // words of a stock entry this program keeps
constexpr int kShopCounterShops = 100;  // shops that have stock counters
constexpr int kTradeIns = 4;            // trade-in items of a stock entry

// One ".sho" record.
struct ShopDefinition {
  std::string name;
  int last_stock = -1;  // last stock entry used, -1..49 (-1: none)
  int entries = 0;      // bit k: menu entry k is offered
  int inn_price = 0;
  int inn_script = 0;   // trigger started after an inn stay, 0 or less none
};

// An item the buyer hands in with the price: item id (-1 none) and count.
struct TradeIn {
  int item = -1;
  int count = 0;
};

enum class StockKind { item = 0, hero = 1 };

// One entry of a shop's stock.
struct ShopStockEntry {
  std::string name;
  int kind = 0;         // StockKind, or another value from the file
  int id = 0;           // item id or hero id
  int startstock = 0;   // n in stock at first, negative unlimited
  int listtag = 0;      // tag condition for being listed
  int selltag = 0;      // tag asked for before selling the item here
  int buytag = 0;       // set-or-clear tag on purchase
  int soldtag = 0;      // set-or-clear tag when sold here
  int price = 0;
  int rule = 0;         // items: sell rule (StockRule); heroes: joining level
  int sellprice = 0;    // money paid when the item is sold here
  int tradeitem = 0;    // item id + 1 given when the item is sold here, 0 none
  int tradecount = 0;   // how many of it, minus 1
  std::array<TradeIn, kTradeIns> tradeins;
};

// Sell rules of an item entry.
enum StockRule { stockplain = 0, stockunlimitedonsale = 1, stockgrowsonsale = 2, stockcannotsell = 3 };

using ShopStock = std::array<ShopStockEntry, kShopStockEntries>;

// Shop `shop`'s record; the default (nothing offered) when unreadable.
// last_stock is kept within -1..49.
ShopDefinition loadshopdefinition(int shop);
// Shop `shop`'s stock: entry e of S bytes (binsize record 1) at byte
// S x (50 x shop + e), its first min(S / 2, 42) words read, the rest 0.
// All empty when unreadable or when S is not positive.
ShopStock loadshopstock(int shop);
