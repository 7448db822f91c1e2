// Test-game builder: the shops (".sho" records) and their stock (".stf").
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "gamebuilder.h"

struct ShopRecord {
  std::string name;
  int last_stock = 0, entries = 0, inn_price = 0, inn_script = 0;
};
// Shop `id`'s 40-byte record.
void setshoprecord(GameBuilder& game, int id, const ShopRecord& shop);

// Words of a stock entry, by their place in the stored record.
enum StockEntryWord {
  stockKind = 17, stockId = 18, stockStart = 19, stockListTag = 20, stockSellTag = 21, stockBuyTag = 22,
  stockSoldTag = 23, stockPrice = 24, stockTrade0 = 25, stockRule = 26, stockSellPrice = 27,
  stockTradeItem = 28, stockTradeCount = 29, stockTrade0Count = 30, stockTrade1 = 31, stockTrade1Count = 32,
};
// Entry `entry` of shop `shop`'s stock in records of `entrybytes` bytes:
// its name and the given (word, value) pairs; words past the record are
// left out.
void setstockentry(GameBuilder& game, int shop, int entry, const std::string& name,
                   const std::vector<std::pair<int, int>>& words, int entrybytes = 84);
