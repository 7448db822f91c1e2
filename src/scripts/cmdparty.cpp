// Who is in the party and where: the leader, ranks, slots of heroes, room
// in the active party, lock bits and the equipment the heroes carry or may
// carry.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/items.h"
#include "scripts/commandframe.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/textboxes.h"

namespace {

constexpr int kLastPartySlot = partyslots - 1;
constexpr int kLastActiveSlot = activeslots - 1;
constexpr int kItemEquipSlotWord = 49;  // the equipment slot the item goes in
constexpr int kItemEquipBitsWord = 66;  // from here, bit n: hero n may equip it

bool partyslotok(int slot) { return slot >= 0 && slot <= kLastPartySlot; }
const PartySlot& slotat(int slot) { return party[static_cast<size_t>(slot)]; }

void leader(const CommandCall& cmd) {
  const int slot = partyslotofhero(-1, 0, kLastActiveSlot, 1);
  if (slot >= 0) cmd.result = slotat(slot).hero - 1;
}

// The last matching slot gives the rank, should the hero stand twice.
void rankincaterpillar(const CommandCall& cmd) {
  const int64_t wanted = int64_t{cmd.arg(0)} + 1;
  int rank = -1, filled = 0;
  for (int slot = 0; slot <= kLastActiveSlot; ++slot) {
    const int hero = slotat(slot).hero;
    if (hero <= 0) continue;
    if (hero == wanted) rank = filled;
    ++filled;
  }
  cmd.result = rank;
}

void equipwhere(const CommandCall& cmd) {
  const int item = cmd.arg(1), slot = cmd.arg(0);
  if (!valid_item(item) || !valid_hero_party(slot) || !partyslotok(slot)) return;
  std::array<int, kItemWords> record{};
  loaditemdata(record, item);
  const int hero = slotat(slot).hero;
  if (hero <= 0) return;
  if (readbit(record, kItemEquipBitsWord, hero - 1)) cmd.result = record[kItemEquipSlotWord];
}

void roominactiveparty(const CommandCall& cmd) { cmd.result = activeslots - partyherocount(kLastActiveSlot); }

void setlock(const CommandCall& cmd, bool locked) {
  const int slot = partyslotofheroid(cmd.arg(0), 0, kLastPartySlot, 1);
  if (slot >= 0) setslotlocked(slot, locked);
}
void lockhero(const CommandCall& cmd) { setlock(cmd, true); }
void unlockhero(const CommandCall& cmd) { setlock(cmd, false); }

void findhero(const CommandCall& cmd) { cmd.result = partyslotofheroid(cmd.arg(0), 0, kLastPartySlot, 1); }

// Equipment slot 1..5; the item id, -1 for nothing; 0 for a slot outside the party.
void checkequipment(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (!partyslotok(slot)) return;
  const int where = static_cast<int>(std::clamp<int64_t>(int64_t{cmd.arg(1)} - 1, 0, equipslots - 1));
  cmd.result = saturate32(int64_t{slotat(slot).eqstuff[static_cast<size_t>(where)]} - 1);
}

void herobyslot(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  cmd.result = partyslotok(slot) && slotat(slot).hero > 0 ? slotat(slot).hero - 1 : -1;
}

void herobyrank(const CommandCall& cmd) { cmd.result = rankheroid(cmd.arg(0)); }

constexpr CommandRow commands[] = {
    {cmdLeader, "leader", 0, leader},
    {cmdRankInCaterpillar, "rankincaterpillar", 1, rankincaterpillar},
    {cmdEquipWhere, "equipwhere", 2, equipwhere},
    {cmdRoomInActiveParty, "roominactiveparty", 0, roominactiveparty},
    {cmdLockHero, "lockhero", 1, lockhero},
    {cmdUnlockHero, "unlockhero", 1, unlockhero},
    {cmdFindHero, "findhero", 1, findhero},
    {cmdCheckEquipment, "checkequipment", 2, checkequipment},
    {cmdHeroBySlot, "herobyslot", 1, herobyslot},
    {cmdHeroByRank, "herobyrank", 1, herobyrank},
};

}  // namespace

std::span<const CommandRow> partycommands() { return commands; }
