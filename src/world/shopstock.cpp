/*
 * Keeps the shops' stock counters in one flat array, kShopStockEntries to a shop, and fills in the
 * unset ones.
 */
#include "world/shopstock.h"

#include "world/playstate.h"

bool shophascounters(int shop) { return shop >= 0 && shop < kShopCounterShops; }

int& stockcounter(int shop, int entry) {
  return gamerecord.shopstock[static_cast<size_t>(shop * kShopStockEntries + entry)];
}

void initshopstock(int shop, const ShopDefinition& definition, const ShopStock& stock) {
  if (!shophascounters(shop)) return;
  for (int e = 0; e <= definition.last_stock && e < kShopStockEntries; ++e) {
    int& counter = stockcounter(shop, e);
    if (counter != 0) continue;
    const int start = stock[static_cast<size_t>(e)].startstock;
    // 5 in stock is stored as 6 and none as 1, since 0 means unset.
    counter = start >= 0 ? start + 1 : start;
  }
}
