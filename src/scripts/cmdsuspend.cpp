// The suspension flags: each command sets or clears one bit of general word
// 44, which the map world reads every tick to switch a behaviour off.
#include <span>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "world/walkabouts.h"

namespace {

template <int Bit, int Value>
void setsuspendbit() {
  setbit(std::span<int>(gen.data(), gen.size()), genSuspendBits, Bit, Value);
}

// The followers follow again: their trail points are laid anew between the
// heroes, who stay where they stand.
void resumecaterpillar() {
  setsuspendbit<suspendcaterpillar, 0>();
  interpolatecaterpillar();
}

constexpr CommandEntry commands[] = {
    {5, setsuspendbit<suspendnpcs, 1>},
    {7, setsuspendbit<suspendnpcs, 0>},
    {6, setsuspendbit<suspendplayer, 1>},
    {8, setsuspendbit<suspendplayer, 0>},
    {47, setsuspendbit<suspendobstruction, 1>},
    {48, setsuspendbit<suspendobstruction, 0>},
    {49, setsuspendbit<suspendherowalls, 1>},
    {51, setsuspendbit<suspendherowalls, 0>},
    {50, setsuspendbit<suspendnpcwalls, 1>},
    {95, setsuspendbit<suspendnpcwalls, 0>},
    {57, setsuspendbit<suspendcaterpillar, 1>},
    {118, setsuspendbit<suspendcaterpillar, 1>},
    {58, resumecaterpillar},
    {119, resumecaterpillar},
    // Resuming random battles (63, 169) belongs to the main set.
    {62, setsuspendbit<suspendrandomenemies, 1>},
    {168, setsuspendbit<suspendrandomenemies, 1>},
    {84, setsuspendbit<suspendboxadvance, 1>},
    {85, setsuspendbit<suspendboxadvance, 0>},
    {27, setsuspendbit<suspendoverlay, 1>},
    {65, setsuspendbit<suspendoverlay, 0>},
    {256, setsuspendbit<suspendambientmusic, 1>},
    {257, setsuspendbit<suspendambientmusic, 0>},
};

}  // namespace

std::span<const CommandEntry> suspendcommands() { return commands; }
