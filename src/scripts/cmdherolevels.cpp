// Levels and experience of the party's heroes: setting a level or a total,
// giving experience to one hero or sharing it among the active party, and
// what the last level change brought.
#include <algorithm>
#include <cstdint>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "world/experience.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

constexpr int kLastPartySlot = partyslots - 1;
constexpr int kWholeActiveParty = -1;  // giveexperience: share among slots 0..3
constexpr int kCountLearnt = -1;       // spellslearnt: how many were learnt
constexpr int kLearntBitsPerSlot = spelllistcount * spellsperlist;

bool partyslotok(int slot) { return slot >= 0 && slot <= kLastPartySlot; }
PartySlot& slotat(int slot) { return party[static_cast<size_t>(slot)]; }

bool expfordead() {
  return readbit(std::span<const int>(gen.data(), gen.size()), genBits2, genbit2expfordead) != 0;
}

// The levels gained may be negative: the level change is applied either way.
void setherolevel(const CommandCall& cmd) {
  const int slot = cmd.arg(0), newlevel = cmd.arg(1);
  if (!partyslotok(slot) || newlevel < 0) return;
  PartySlot& p = slotat(slot);
  p.stats[1][statLevel] = saturate32(int64_t{newlevel} - p.stats[0][statLevel]);
  p.stats[0][statLevel] = newlevel;
  p.exlev = {0, expneeded(newlevel)};
  levelupstats(p, nullptr, cmd.arg(2) != 0);
}

// Each sharer gets the amount divided among them; a dead hero gets nothing
// unless the game shares with the dead too, but every active slot's level
// change is applied.
void shareexperience(int amount) {
  const bool all = expfordead();
  const int sharers = all ? partyherocount(activeslots - 1) : livingpartycount(party);
  if (sharers > 0) amount = roundhalfeven(static_cast<double>(amount) / sharers);
  for (int slot = 0; slot < activeslots; ++slot) {
    PartySlot& p = slotat(slot);
    p.stats[1][statLevel] = 0;
    if (all || p.stats[0][statHP] > 0) addheroexp(p, amount);
    levelupstats(p, nullptr, false);
  }
}

void giveexperience(const CommandCall& cmd) {
  const int slot = cmd.arg(0), amount = cmd.arg(1);
  if (slot == kWholeActiveParty) {
    shareexperience(amount);
  } else if (partyslotok(slot)) {
    addheroexp(slotat(slot), amount);
    levelupstats(slotat(slot), nullptr, false);
  }
}

void herolevelled(const CommandCall& cmd) {
  cmd.result = slotat(std::clamp(cmd.arg(0), 0, kLastPartySlot)).stats[1][statLevel];
}

// The n-th spell the last level change taught (its attack id), or for n = -1
// how many it taught.
void spellslearnt(const CommandCall& cmd) {
  const int slot = cmd.arg(0), n = cmd.arg(1);
  if (!partyslotok(slot)) return;
  const PartySlot& p = slotat(slot);
  int count = 0;
  for (int bit = 0; bit < kLearntBitsPerSlot; ++bit) {
    if (!readbit(p.learnmask, 0, bit)) continue;
    if (count == n) {
      const int entry = p.spelllists[static_cast<size_t>(bit / spellsperlist)][static_cast<size_t>(bit % spellsperlist)];
      cmd.result = saturate32(int64_t{entry} - 1);
      return;
    }
    ++count;
  }
  if (n == kCountLearnt) cmd.result = count;
}

void totalexperiencecmd(const CommandCall& cmd) {
  if (partyslotok(cmd.arg(0))) cmd.result = totalexperience(slotat(cmd.arg(0)));
}

void experiencetolevelcmd(const CommandCall& cmd) { cmd.result = experiencetolevel(cmd.arg(0)); }

void experiencetonextlevel(const CommandCall& cmd) {
  if (!partyslotok(cmd.arg(0))) return;
  const PartySlot& p = slotat(cmd.arg(0));
  cmd.result = saturate32(int64_t{p.exlev[1]} - p.exlev[0]);
}

void setexperience(const CommandCall& cmd) {
  const int slot = cmd.arg(0), total = cmd.arg(1);
  if (partyslotok(slot) && total >= 0) settotalexp(slotat(slot), total, cmd.arg(2) != 0);
}

void learnlevelspellscmd(const CommandCall& cmd) {
  if (partyslotok(cmd.arg(0))) learnlevelspells(slotat(cmd.arg(0)), cmd.arg(1) != 0);
}

constexpr CommandRow commands[] = {
    {cmdSetHeroLevel, "setherolevel", 3, setherolevel},
    {cmdGiveExperience, "giveexperience", 2, giveexperience},
    {cmdHeroLevelled, "herolevelled", 1, herolevelled},
    {cmdSpellsLearnt, "spellslearnt", 2, spellslearnt},
    {cmdTotalExperience, "totalexperience", 1, totalexperiencecmd},
    {cmdExperienceToLevel, "experiencetolevel", 1, experiencetolevelcmd},
    {cmdExperienceToNextLevel, "experiencetonextlevel", 1, experiencetonextlevel},
    {cmdSetExperience, "setexperience", 3, setexperience},
    {cmdLearnLevelSpells, "cmd445", 2, learnlevelspellscmd},
};

}  // namespace

std::span<const CommandRow> herolevelcommands() { return commands; }
