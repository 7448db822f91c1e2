// The suspension flags: each command sets or clears one bit of general word
// 44, which the map world reads every tick to switch a behaviour off.
#include <span>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "world/walkabouts.h"

namespace {

template <int Bit, int Value>
void setsuspendbit(const CommandCall&) {
  setbit(std::span<int>(gen.data(), gen.size()), genSuspendBits, Bit, Value);
}

// The followers follow again: their trail points are laid anew between the
// heroes, who stay where they stand.
void resumecaterpillar(const CommandCall& cmd) {
  setsuspendbit<suspendcaterpillar, 0>(cmd);
  interpolatecaterpillar();
}

constexpr CommandRow commands[] = {
    {cmdSuspendNpcs, "suspendnpcs", 0, setsuspendbit<suspendnpcs, 1>},
    {cmdResumeNpcs, "resumenpcs", 0, setsuspendbit<suspendnpcs, 0>},
    {cmdSuspendPlayer, "suspendplayer", 0, setsuspendbit<suspendplayer, 1>},
    {cmdResumePlayer, "resumeplayer", 0, setsuspendbit<suspendplayer, 0>},
    {cmdSuspendObstruction, "suspendobstruction", 0, setsuspendbit<suspendobstruction, 1>},
    {cmdResumeObstruction, "resumeobstruction", 0, setsuspendbit<suspendobstruction, 0>},
    {cmdSuspendHeroWalls, "suspendherowalls", 0, setsuspendbit<suspendherowalls, 1>},
    {cmdResumeHeroWalls, "resumeherowalls", 0, setsuspendbit<suspendherowalls, 0>},
    {cmdSuspendNpcWalls, "suspendnpcwalls", 0, setsuspendbit<suspendnpcwalls, 1>},
    {cmdResumeNpcWalls, "resumenpcwalls", 0, setsuspendbit<suspendnpcwalls, 0>},
    {cmdSuspendCatapillar, "suspendcatapillar", 0, setsuspendbit<suspendcaterpillar, 1>},
    {cmdSuspendCaterpillar, "suspendcaterpillar", 0, setsuspendbit<suspendcaterpillar, 1>},
    {cmdResumeCatapillar, "resumecatapillar", 0, resumecaterpillar},
    {cmdResumeCaterpillar, "resumecaterpillar", 0, resumecaterpillar},
    // Resuming random battles (63, 169) belongs to the main set.
    {cmdSuspendRandomEnemys, "suspendrandomenemys", 0, setsuspendbit<suspendrandomenemies, 1>},
    {cmdSuspendRandomEnemies, "suspendrandomenemies", 0, setsuspendbit<suspendrandomenemies, 1>},
    {cmdSuspendBoxAdvance, "suspendboxadvance", 0, setsuspendbit<suspendboxadvance, 1>},
    {cmdResumeBoxAdvance, "resumeboxadvance", 0, setsuspendbit<suspendboxadvance, 0>},
    {cmdSuspendOverlay, "suspendoverlay", 0, setsuspendbit<suspendoverlay, 1>},
    {cmdResumeOverlay, "resumeoverlay", 0, setsuspendbit<suspendoverlay, 0>},
    {cmdSuspendMapMusic, "suspendmapmusic", 0, setsuspendbit<suspendambientmusic, 1>},
    {cmdResumeMapMusic, "resumemapmusic", 0, setsuspendbit<suspendambientmusic, 0>},
};

}  // namespace

std::span<const CommandRow> suspendcommands() { return commands; }
