/*
 * Makes gamerecord.mapnum the current map, so the caller sets that number first. The old map's
 * state is saved while its header is still loaded; then the new header arrives, and its words
 * decide the music and whether tiles and NPCs come from the game's lumps or from saved state. The
 * party's trail, vehicle and tags are settled before the arrival script starts.
 */
#include "world/mapsetup.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/mapstate.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/vehicles.h"
#include "world/walkabouts.h"
#include "world/worldhooks.h"

namespace {

// A vehicle speed stored as 3 means 10 pixels a tick.

bool suspended(int bit) {
  return readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, bit) != 0;
}

void mapmusic(int afterbattle) {
  // With ambient music suspended, whatever is playing goes on across the map change.
  if (suspended(suspendambientmusic)) return;
  const int music = gmapword(gmapMusic);
  // The word holds the song plus 1, so 4 plays song 3, and 0 is silence. At -1 the map keeps the
  // current music, except that after a battle the song from before it returns.
  if (music > 0)
    switchsong(music - 1);
  else if (music == 0)
    stopsong();
  else if (music == -1 && afterbattle) {
    if (gamerecord.prebattlemusic > -1)
      switchsong(gamerecord.prebattlemusic);
    else
      stopsong();
  }
}

// The whole party trail on the leader, on the ground.
void collapsetrail() {
  for (size_t i = 1; i < trail.size(); ++i) {
    trail[i].x = trail[0].x;
    trail[i].y = trail[0].y;
    trail[i].dir = trail[0].dir;
  }
  for (TrailPoint& t : trail) t.z = 0;
}

void arrivalscripts(int afterbattle) {
  if (!afterbattle) {
    const int script = gmapword(gmapAutorunScript);
    // The argument is stored only when the start returns 1.
    if (script > 0 && worldstartscript(script, "map") == 1) worldstorescriptarg(0, gmapword(gmapAutorunArg));
  } else {
    const int script = gmapword(gmapAfterBattleScript);
    if (script > 0 && worldstartscript(script, "afterbattle") == 1) worldstorescriptarg(0, gamerecord.lastbattleresult);
  }
}

}  // namespace

void setupmap(int afterbattle, int catmode) {
  // The map being left keeps its NPCs (word 17 at 1) and its tiles (word 18
  // at 1) in "map" state files; gmap still holds its record here.
  if (gamerecord.prevmapnum >= 0) {
    if (gmapword(gmapNpcDataMode) == mapdataSave) {
      writenpcdefstate(gamerecord.prevmapnum, "map");
      writenpclocationstate(gamerecord.prevmapnum, "map");
    }
    if (gmapword(gmapTileDataMode) == mapdataSave) {
      writetilelayerstate(gamerecord.prevmapnum, "map");
      writepassmapstate(gamerecord.prevmapnum, "map");
    }
  }
  // From here on the new map is the one whose state the next call saves.
  gamerecord.prevmapnum = gamerecord.mapnum;
  readmapheaderstate(gamerecord.mapnum, "map", 0);
  mapmusic(afterbattle);
  gamerecord.mapname = loadmapname(gamerecord.mapnum);
  if (gmapword(gmapTileDataMode) >= mapdataReload) {
    loadmaplayers(gamerecord.mapnum);
    loadmappassmap(gamerecord.mapnum);
  } else {
    // With 0 as the last argument, a missing or unfitting state file falls back to the game's
    // lumps.
    readtilelayerstate(gamerecord.mapnum, "map", 0);
    readpassmapstate(gamerecord.mapnum, "map", 0);
  }
  if (!afterbattle) {
    gamerecord.mapnamecountdown = gmapword(gmapNameTicks);
    if (gmapword(gmapNpcDataMode) >= mapdataReload) {
      loadmapnpcdefs(gamerecord.mapnum);
      loadmapnpclocations(gamerecord.mapnum);
    } else {
      readnpcdefstate(gamerecord.mapnum, "map", 0);
      readnpclocationstate(gamerecord.mapnum, "map", 0);
    }
  }
  openfoemap(gamerecord.mapnum);
  loadmapdoors(gamerecord.mapnum);
  if (!afterbattle && gamerecord.keepvehicle == 0) leavevehicle();
  if (!afterbattle && catmode == 0) collapsetrail();
  if (catmode == -1) {
    interpolatetrail();
    // The leader must not finish a step begun before the trail was rebuilt.
    walkers[0].stepx = walkers[0].stepy = 0;
    walkers[0].speed = defaultherospeed;
  }
  if (vehiclestate.active && gamerecord.keepvehicle == -1) {
    // Every member's trail slot rises to the vehicle, not just the leader's.
    for (int m = 0; m < activeslots; ++m) trail[static_cast<size_t>(m * membertrailgap)].z = vehiclestate.def.elevation;
    // Comes after the default speed set above, which would otherwise replace the vehicle's.
    walkers[0].speed = vehiclespeed(vehiclestate.def.speed);
  }
  activenpc = -1;
  updateherotags(party);
  updateitemtags();
  arrivalscripts(afterbattle);
  // Keeping the vehicle holds for one map change; the next one leaves it unless this is set again.
  gamerecord.keepvehicle = 0;
}
