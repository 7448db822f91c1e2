#include "world/tags.h"

#include <algorithm>
#include <cstdlib>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"

namespace {

// The four bound tags of a hero and of an item.
enum HeroTag { herotagHas = 0, herotagAlive = 1, herotagLeads = 2, herotagActive = 3 };
enum ItemTag { itemtagHave = 0, itemtagCarried = 1, itemtagEquipped = 2, itemtagActiveEquipped = 3 };
constexpr int kLastBoundItem = 32000;

// A binding is used only when it names a tag above 1.
void setbound(const std::array<int, 4>& binding, int which, int value) {
  const int t = binding[static_cast<size_t>(which)];
  if (t > 1) settag(t, value);
}

void clearbound(const std::array<int, 4>& binding) {
  for (int t : binding)
    if (t > 1) settag(t, 0);
}

// The bindings of an item id; null for an id outside the table (ids come
// from saves and scripts).
const std::array<int, 4>* itembinding(int id) {
  if (id < 0 || id > kLastBoundItem || id >= static_cast<int>(itemtagbindings.size())) return nullptr;
  return &itemtagbindings[static_cast<size_t>(id)];
}

}  // namespace

int tagcheck(int t, int defaultvalue) {
  if (t == 0) return defaultvalue;
  if (t == 1) return 0;
  if (t == -1) return -1;
  if (std::abs(static_cast<long long>(t)) >= kTagCount) return defaultvalue;
  if (t > 0) return readbit(tags, 0, t) ? -1 : 0;
  return readbit(tags, 0, -t) ? 0 : -1;
}

void settag(int n, int value) {
  if (n < 0 || n >= kTagCount) return;
  setbit(tags, 0, n, value);
}

void settag(int t) {
  if (t > 1) settag(t, 1);
  else if (t < -1) settag(-t, 0);
}

void updateherotags(const Party& slots) {
  int leader = -1;
  for (int slot = 0; slot < activeslots && leader < 0; ++slot)
    if (slots[static_cast<size_t>(slot)].hero > 0) leader = slots[static_cast<size_t>(slot)].hero - 1;
  const int last = std::min({gen[genMaxHero], herodefinitions - 1, static_cast<int>(herotagbindings.size()) - 1});
  for (int hero = 0; hero <= last; ++hero) {
    const std::array<int, 4>& binding = herotagbindings[static_cast<size_t>(hero)];
    clearbound(binding);
    for (int slot = 0; slot < partyslots; ++slot) {
      const PartySlot& p = slots[static_cast<size_t>(slot)];
      if (p.hero != hero + 1) continue;
      setbound(binding, herotagHas, 1);
      if (p.stats[0][0] != 0) setbound(binding, herotagAlive, 1);
      if (hero == leader) setbound(binding, herotagLeads, 1);
      if (slot < activeslots) setbound(binding, herotagActive, 1);
    }
  }
}

void updateitemtags() {
  const int last = std::min(kLastBoundItem, static_cast<int>(itemtagbindings.size()) - 1);
  for (int id = 0; id <= last; ++id) clearbound(itemtagbindings[static_cast<size_t>(id)]);
  const int lastslot = maxinventoryslot();
  for (int slot = 0; slot <= lastslot; ++slot) {
    const InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    if (!e.used) continue;
    if (const auto* b = itembinding(e.id)) {
      setbound(*b, itemtagHave, 1);
      setbound(*b, itemtagCarried, 1);
    }
  }
  for (int slot = 0; slot < partyslots; ++slot)
    for (int item : party[static_cast<size_t>(slot)].eqstuff) {
      const auto* b = itembinding(item - 1);
      if (item <= 0 || !b) continue;
      setbound(*b, itemtagHave, 1);
      setbound(*b, itemtagEquipped, 1);
      if (slot < activeslots) setbound(*b, itemtagActiveEquipped, 1);
    }
}

void refreshtagbindings() {
  const int heroes = std::min(gen[genMaxHero], herodefinitions - 1);
  for (auto& b : herotagbindings) b = {};
  for (int h = 0; h <= heroes && h < static_cast<int>(herotagbindings.size()); ++h) {
    HeroDef hero;
    loadherodef(hero, h);
    herotagbindings[static_cast<size_t>(h)] = hero.tags;
  }
  // Sized from the game's own item count, so a large count never writes past the table.
  const int items = std::max(gen[genMaxItem], 0);
  if (static_cast<int>(itemtagbindings.size()) < items + 1) itemtagbindings.resize(static_cast<size_t>(items) + 1);
  for (auto& b : itemtagbindings) b = {};
  // One read of the whole lump: a playthrough may bind tens of thousands of items.
  std::vector<uint8_t> data;
  if (!readwholefile(gameprefix + ".itm", data)) return;
  ByteReader r(data);
  // Words 74..77 of each item record; the positions only grow, so once one
  // lies past the end of the lump the reader has faulted and the rest are 0.
  for (int i = 0; i <= items; ++i)
    for (int t = 0; t < 4; ++t) {
      r.seek(static_cast<int64_t>(i) * kItemWords * 2 + (74 + t) * 2);
      itemtagbindings[static_cast<size_t>(i)][static_cast<size_t>(t)] = r.s16();
    }
}
