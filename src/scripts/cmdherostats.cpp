// Heroes joining, leaving and changing places in the party, and the stats,
// pictures and palettes each party slot keeps.
#include <algorithm>
#include <cstdint>

#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "scripts/commandframe.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/textboxactions.h"

namespace {

// Carries out script commands on the shared party array. A handler takes its numbers from the
// call, clamps or refuses them, then works on one stat word through statword or moves whole slots.
// A slot stores its hero's definition number plus one, so 0 marks an empty slot. For pictures and
// palettes, side 0 is battle and side 1 is walking. Handlers that move heroes or change their
// looks reload the walkabouts last, once the party has its final order.
constexpr int kLastPartySlot = partyslots - 1;
constexpr int kLastActiveSlot = activeslots - 1;
constexpr int kLastJoinSlot = 37;          // a joining hero never takes slots 38..40
constexpr int kLastScriptStat = statWeaponPic;  // words 0..13 are open to scripts
constexpr int kLastPalette = 32767;
constexpr int kDefaultPalette = -1;
constexpr int kStartingLevel = -1;  // a joining hero's level: its definition's, else the party's average

bool partyslotok(int slot) { return slot >= 0 && slot <= kLastPartySlot; }
int clampslot(int slot) { return std::clamp(slot, 0, kLastPartySlot); }
int clampside(int side) { return std::clamp(side, 0, 1); }
int clampword(int word) { return std::clamp(word, 0, kLastScriptStat); }
HeroStats& statsof(int slot) { return party[static_cast<size_t>(slot)].stats; }
// Does no range check of its own, so slot, side and word must be clamped or tested first. It
// returns a reference, which lets the setters assign through it.
int& statword(int slot, int side, int word) {
  return statsof(slot)[static_cast<size_t>(side)][static_cast<size_t>(word)];
}

void reloadifactive(int slot) {
  if (slot <= kLastActiveSlot) loadpartywalkabouts(party);
}

// The active party is never left empty while a hero is in the reserve.
void refillifempty() {
  // Counts the active slots as they stand now, so call it after the hero has left and before the
  // walkabouts are loaded.
  if (partyherocount(kLastActiveSlot) == 0) refillparty(party);
}

// Bad arguments are pulled into range, not refused: slot -5 reads slot 0.
void getherostat(const CommandCall& cmd) {
  cmd.result = statword(clampslot(cmd.arg(0)), clampside(cmd.arg(2)), clampword(cmd.arg(1)));
}

// The new value is argument 2, which moves the side to argument 3. The value is stored unclamped.
void setherostat(const CommandCall& cmd) {
  statword(clampslot(cmd.arg(0)), clampside(cmd.arg(3)), clampword(cmd.arg(1))) = cmd.arg(2);
}

void addhero(const CommandCall& cmd) {
  const int hero = cmd.arg(0);
  if (hero < 0 || hero > gen[genMaxHero]) return;
  // Looking for hero 0 finds the first empty slot from the front; with none up to slot 37 the
  // command does nothing.
  const int slot = partyslotofhero(0, 0, kLastJoinSlot, 1);
  if (slot < 0) return;
  // Definition 5 is stored as 6, since 0 means empty.
  newpartyhero(hero + 1, slot, party, kStartingLevel);
  loadpartywalkabouts(party);
}

void deletehero(const CommandCall& cmd) {
  // The last hero in the party cannot be deleted.
  if (partyherocount(kLastPartySlot) < 2) return;
  const int hero = std::clamp(cmd.arg(0), 0, herodefinitions - 1);
  const int slot = partyslotofhero(hero + 1, 0, kLastPartySlot, 1);
  if (slot >= 0) {
    // Only the hero leaves: the slot's other data stay for whoever comes next.
    party[static_cast<size_t>(slot)].hero = 0;
    // Must follow the clearing above, or the leaving hero would still be counted as active.
    refillifempty();
  }
  loadpartywalkabouts(party);
}

void swapouthero(const CommandCall& cmd) {
  const int slot = partyslotofheroid(cmd.arg(0), 0, kLastPartySlot, 1);
  if (slot < 0) return;
  // Searches backwards from the last slot, so the hero goes to the rearmost empty reserve slot. A
  // full reserve leaves the party unchanged.
  const int empty = partyslotofhero(0, kLastPartySlot, activeslots, -1);
  if (empty < 0) return;
  swappartyslots(slot, empty, party);
  refillifempty();
  loadpartywalkabouts(party);
}

void swapinhero(const CommandCall& cmd) {
  // Searches from the back, so when the same hero is in the party twice, a reserve copy is found
  // before an active one.
  const int slot = partyslotofheroid(cmd.arg(0), kLastPartySlot, 0, -1);
  if (slot < 0) return;
  const int empty = partyslotofhero(0, 0, kLastActiveSlot, 1);
  if (empty < 0) return;
  swappartyslots(slot, empty, party);
  loadpartywalkabouts(party);
}

void swapbyposition(const CommandCall& cmd) {
  swappartyslots(clampslot(cmd.arg(0)), clampslot(cmd.arg(1)), party);
  loadpartywalkabouts(party);
}

void setheropicture(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (!partyslotok(slot)) return;
  const int side = clampside(cmd.arg(2));
  // The last picture words are game data a script may rewrite: never below 0.
  const int last = std::max(gen[side == 0 ? genMaxHeroPic : genMaxNPCPic], 0);
  // With a last picture of 9, a request for 12 stores 9. An upper bound below 0 would make
  // std::clamp undefined.
  statword(slot, side, statPicture) = std::clamp(cmd.arg(1), 0, last);
  reloadifactive(slot);
}

void setheropalette(const CommandCall& cmd) {
  const int slot = cmd.arg(0);
  if (!partyslotok(slot)) return;
  // Any negative palette becomes -1, the default.
  statword(slot, clampside(cmd.arg(2)), statPalette) = std::clamp(cmd.arg(1), kDefaultPalette, kLastPalette);
  reloadifactive(slot);
}

void getheropicture(const CommandCall& cmd) {
  cmd.result = statword(clampslot(cmd.arg(0)), clampside(cmd.arg(1)), statPicture);
}

void getheropalette(const CommandCall& cmd) {
  cmd.result = statword(clampslot(cmd.arg(0)), clampside(cmd.arg(1)), statPalette);
}

// The slot's hero definition when the slot holds a hero and the side is 0
// or 1 (reported otherwise).
bool resetargsok(const CommandCall& cmd, HeroDef& def) {
  const int slot = cmd.arg(0);
  // The slot tests come before the party is indexed, and an empty slot is refused because hero - 1
  // would be -1.
  if (!valid_hero_party(slot) || !partyslotok(slot) || party[static_cast<size_t>(slot)].hero < 1) return false;
  if (!check_arg_bounds(cmd.arg(1), 0, 1, "in or out of battle", "", 1)) return false;
  loadherodef(def, party[static_cast<size_t>(slot)].hero - 1);
  return true;
}

void resetheropicture(const CommandCall& cmd) {
  HeroDef def;
  // Past this check the slot and side are known to be in range, so the raw arguments can be used
  // as indexes.
  if (!resetargsok(cmd, def)) return;
  const int side = cmd.arg(1);
  statword(cmd.arg(0), side, statPicture) = side == 0 ? def.battle_pic : def.walk_pic;
  reloadifactive(cmd.arg(0));
}

void resetheropalette(const CommandCall& cmd) {
  HeroDef def;
  if (!resetargsok(cmd, def)) return;
  const int side = cmd.arg(1);
  statword(cmd.arg(0), side, statPalette) = side == 0 ? def.battle_pal : def.walk_pal;
  reloadifactive(cmd.arg(0));
}

// The number in each row is how many arguments its handler reads, so change both together.
constexpr CommandRow commands[] = {
    {cmdGetHeroStat, "getherostat", 3, getherostat},
    {cmdAddHero, "addhero", 1, addhero},
    {cmdDeleteHero, "deletehero", 1, deletehero},
    {cmdSwapOutHero, "swapouthero", 1, swapouthero},
    {cmdSwapInHero, "swapinhero", 1, swapinhero},
    {cmdSetHeroStat, "setherostat", 4, setherostat},
    {cmdSwapByPosition, "swapbyposition", 2, swapbyposition},
    {cmdSetHeroPicture, "setheropicture", 3, setheropicture},
    {cmdSetHeroPalette, "setheropalette", 3, setheropalette},
    {cmdGetHeroPicture, "getheropicture", 2, getheropicture},
    {cmdGetHeroPalette, "getheropalette", 2, getheropalette},
    {cmdResetHeroPicture, "cmd449", 2, resetheropicture},
    {cmdResetHeroPalette, "cmd450", 2, resetheropalette},
};

}  // namespace

std::span<const CommandRow> herostatcommands() { return commands; }
