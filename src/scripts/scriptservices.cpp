#include "scripts/scriptservices.h"

#include <array>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "graphics/input.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/tags.h"

namespace {
constexpr int kWaitForKeyCommand = 9;
constexpr int kMouseClicks = 3;  // mousestate: the buttons clicked since the last read
}  // namespace

void init_script_services() { slice_scripterror_hook = script_cmd_error; }

void checkkeytrigger(int script) {
  bool down = false;
  for (int i = ccUp; i <= ccCancel && !down; ++i) down = controls[static_cast<size_t>(i)] != 0;
  for (int k = 1; k < kScanCodeCount && !down; ++k) down = keystatus(k, 0, 0) != 0;
  // Once a script has set the mouse up, a click counts as a key too.
  if (!down && gam.mouseused) down = mousestate[kMouseClicks] != 0;
  if (!down) return;
  // A script waiting for a key takes the press itself.
  if (currentscript >= 0 && topscript().state == stWait && topscript().value == kWaitForKeyCommand) return;
  startscript(script, currentscript + 1, -1, "on-key", 1);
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

void updatenpcvisibility() {
  const int count = std::min<int>(kNpcSlotCount, static_cast<int>(npcl.size()));
  for (int i = 0; i < count; ++i) {
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    if (n.id == 0) continue;
    const int def = std::abs(n.id) - 1;
    bool on = false;
    if (def >= 0 && def < static_cast<int>(npcdefs.size())) {
      const NpcDefinition& d = npcdefs[static_cast<size_t>(def)];
      on = tagcheck(d.tag1, -1) && tagcheck(d.tag2, -1) && (d.usetag <= 0 || !tagcheck(1000 + d.usetag, 0));
    } else {
      // A placement naming a definition that was never loaded stays hidden.
      debug("updatenpcvisibility: NPC " + std::to_string(i) + " has bad id " + std::to_string(n.id));
    }
    n.id = on ? std::abs(n.id) : -std::abs(n.id);
  }
}
