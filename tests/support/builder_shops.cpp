/*
 * Stores shops and their stock as fixed-size records, each with its name first and numeric words
 * after it. Shops are found by id, stock entries by shop and entry together.
 */
#include "builder_shops.h"

#include "builder_general.h"

namespace {

constexpr size_t kShopRecordBytes = 40;
constexpr int kShopNameMax = 15, kStockNameMax = 16;
constexpr int kEntriesPerShop = 50;

}  // namespace

void setshoprecord(GameBuilder& game, int id, const ShopRecord& shop) {
  Bytes& lump = game.lump(game.lumpname(".sho"));
  const size_t record = static_cast<size_t>(id);
  putunpackedtext(lump, kShopRecordBytes, record, 0, 0, kShopNameMax, shop.name);
  putrecordword(lump, kShopRecordBytes, record, 16, shop.last_stock);
  putrecordword(lump, kShopRecordBytes, record, 17, shop.entries);
  putrecordword(lump, kShopRecordBytes, record, 18, shop.inn_price);
  putrecordword(lump, kShopRecordBytes, record, 19, shop.inn_script);
}

void setstockentry(GameBuilder& game, int shop, int entry, const std::string& name,
                   const std::vector<std::pair<int, int>>& words, int entrybytes) {
  Bytes& lump = game.lump(game.lumpname(".stf"));
  const size_t bytes = static_cast<size_t>(entrybytes);
  // Every shop owns 50 consecutive records, so entry 3 of shop 2 is record 103. An entry of 50 or
  // more would land in the next shop's stock.
  const size_t record = static_cast<size_t>(kEntriesPerShop * shop + entry);
  putunpackedtext(lump, bytes, record, 0, 0, kStockNameMax, name);
  // A word is written only if both its bytes fit: 84-byte records take words up to 41, 64-byte
  // records up to 31.
  for (const auto& [word, value] : words)
    if (static_cast<size_t>(word) * 2 + 1 < bytes) putrecordword(lump, bytes, record, static_cast<size_t>(word), value);
}
