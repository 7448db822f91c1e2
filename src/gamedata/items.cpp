/*
 * Loads and stores one item record as an array of words, checking the id before the record helpers
 * see it.
 */
#include "gamedata/items.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"

void loaditemdata(std::span<int> item, int id) {
  // Zeroing comes before the id check so that a rejected id also leaves zeros; elements beyond
  // word 99 keep their values.
  std::fill_n(item.begin(), std::min<size_t>(item.size(), kItemWords), 0);
  // Id -1 would be the record helpers' "current position", i.e. item 0.
  if (id < 0 || id > gen[genMaxItem]) {
    debug("loaditemdata:" + std::to_string(id) + " out of range");
    return;
  }
  if (loadrecord(item, gameprefix + ".itm", kItemWords, id) != 1)
    debug("loaditemdata:" + std::to_string(id) + " loadrecord failed");
}

void saveitemdata(std::span<const int> item, int id) {
  if (id < 0) {
    debug("saveitemdata:" + std::to_string(id) + " out of range");
    return;
  }
  storerecord(item, gameprefix + ".itm", kItemWords, id);
}
