/*
 * Turns the word records of two lumps into shop structures: one definition record for a shop, and
 * a fixed block of stock entries found from the shop number. A negative shop number returns the
 * default values without reading a file. Stock records have a configurable size, so they are read
 * into a zeroed buffer of full length before their fields are picked out.
 */
#include "gamedata/shops.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/binfile.h"
#include "gamedata/binsize.h"
#include "gamedata/texts.h"

namespace {

constexpr int kShopRecordBytes = 40;
constexpr int kShopRecordWords = kShopRecordBytes / 2;
constexpr int kShopNameChars = 15;
constexpr int kStockNameChars = 16;
constexpr int kStockBinsize = 1;

// Word offsets of a stock entry.
enum StockWord {
  swName = 0, swKind = 17, swId = 18, swStart = 19, swListTag = 20, swSellTag = 21, swBuyTag = 22,
  swSoldTag = 23, swPrice = 24, swTrade0 = 25, swRule = 26, swSellPrice = 27, swTradeItem = 28,
  swTradeCount = 29, swTrade0Count = 30, swTrade1 = 31,
};

// Stored item id + 1 and count - 1 become an item id and a count.
TradeIn tradein(int storeditem, int storedcount) { return {storeditem - 1, storedcount + 1}; }

ShopStockEntry stockentry(std::span<const int> w) {
  ShopStockEntry e;
  e.name = readunpackedstring(w, swName, kStockNameChars);
  e.kind = w[swKind];
  e.id = w[swId];
  e.startstock = w[swStart];
  e.listtag = w[swListTag];
  e.selltag = w[swSellTag];
  e.buytag = w[swBuyTag];
  e.soldtag = w[swSoldTag];
  e.price = w[swPrice];
  e.rule = w[swRule];
  e.sellprice = w[swSellPrice];
  e.tradeitem = w[swTradeItem];
  e.tradecount = w[swTradeCount];
  e.tradeins[0] = tradein(w[swTrade0], w[swTrade0Count]);
  // The first trade-in has its item and count apart, at words 25 and 30. The later ones are pairs
  // from word 31 on, so k = 2 reads words 33 and 34.
  for (int k = 1; k < kTradeIns; ++k)
    e.tradeins[static_cast<size_t>(k)] = tradein(w[swTrade1 + 2 * (k - 1)], w[swTrade1 + 2 * (k - 1) + 1]);
  return e;
}

}  // namespace

ShopDefinition loadshopdefinition(int shop) {
  ShopDefinition d;
  if (shop < 0) return d;
  std::vector<int> w(kShopRecordWords, 0);
  if (!loadrecordbytes(w, prefixlump(".sho"), kShopRecordBytes, shop)) return d;
  d.name = readunpackedstring(w, 0, kShopNameChars);
  // Keeps the last stock index within the entries of a ShopStock, with -1 as its lowest value.
  d.last_stock = std::clamp(w[16], -1, kShopStockEntries - 1);
  d.entries = w[17];
  d.inn_price = w[18];
  d.inn_script = w[19];
  return d;
}

ShopStock loadshopstock(int shop) {
  ShopStock stock{};
  const int size = getbinsize(kStockBinsize);
  if (shop < 0 || size <= 0) return stock;
  // A larger record is cut to the known words; with a smaller one, the fields past its end stay 0.
  const int words = std::min(size / 2, kStockWords);
  const std::string path = prefixlump(".stf");
  for (int e = 0; e < kShopStockEntries; ++e) {
    std::vector<int> w(kStockWords, 0);
    // Shops follow one another in equal blocks, so entry e of shop 2 is record 2 *
    // kShopStockEntries + e.
    loadrecordbytes(std::span<int>(w.data(), static_cast<size_t>(words)), path, size,
                    kShopStockEntries * shop + e);
    stock[static_cast<size_t>(e)] = stockentry(w);
  }
  return stock;
}
