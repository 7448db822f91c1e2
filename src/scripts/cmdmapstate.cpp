// Commands that keep the current map's state in the map-state files and
// bring it back: its header, NPC instances, NPC definitions, tile layers
// and pass map, as the part bits choose. Ids 0..31 are the scripts' own
// "state" files; id 255 the current map's "map" files.
#include <span>

#include "scripts/commandframe.h"
#include "world/mapparts.h"
#include "world/mapstate.h"
#include "world/playstate.h"

namespace {

constexpr int kLastStateId = 31;
constexpr int kCurrentMapState = 255;
constexpr int kKeepMissing = 1, kReloadMissing = 0;

bool stateid(int id) { return id >= 0 && id <= kLastStateId; }

void savemapstate(const CommandCall& cmd) {
  const int parts = cmd.arg(0), id = cmd.arg(1);
  if (stateid(id))
    writemapstatefiles(id, parts, "state");
  else if (id == kCurrentMapState)
    writemapstatefiles(gamerecord.mapnum, parts, "map");
}

// A part without a "state" file stays as it is; one without a "map" file
// comes from the game's own map.
void loadmapstate(const CommandCall& cmd) {
  const int parts = cmd.arg(0), id = cmd.arg(1);
  if (stateid(id))
    readmapstatefiles(id, parts, "state", kKeepMissing);
  else if (id == kCurrentMapState)
    readmapstatefiles(gamerecord.mapnum, parts, "map", kReloadMissing);
}

void resetmapstate(const CommandCall& cmd) { reloadmapparts(gamerecord.mapnum, cmd.arg(0)); }

void deletemapstate(const CommandCall& cmd) { deletemapstatefiles(gamerecord.mapnum, cmd.arg(0)); }

constexpr CommandRow commands[] = {
    {cmdSaveMapState, "savemapstate", 2, savemapstate},
    {cmdLoadMapState, "loadmapstate", 2, loadmapstate},
    {cmdResetMapState, "resetmapstate", 1, resetmapstate},
    {cmdDeleteMapState, "deletemapstate", 1, deletemapstate},
};

}  // namespace

std::span<const CommandRow> mapstatecommands() { return commands; }
