#include "world/mapsetup.h"

#include <algorithm>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/pagefiles.h"
#include "graphics/pages.h"
#include "graphics/tilemapdraw.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/doors.h"
#include "world/layertilesets.h"
#include "world/mapstate.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/tags.h"
#include "world/vehicles.h"
#include "world/walkabouts.h"
#include "world/walls.h"
#include "world/worldhooks.h"

std::vector<int> gmap(1, 0);
TileMap passmap;
int maptilewidth = 0, maptileheight = 0;

int gmapword(int word) {
  return word >= 0 && word < static_cast<int>(gmap.size()) ? gmap[static_cast<size_t>(word)] : 0;
}

void sizegmap() {
  gmap.assign(static_cast<size_t>(std::max(binsizewords(binmap), 0)) + 1, 0);
}

void switchsong(int song) {
  if (song == playingsong) {
    continuemusic();
    return;
  }
  playgamesong(song);
  playingsong = song;
}

void stopsong() {
  playingsong = -1;
  endmusic();
}

void loadmapheader(int map) {
  loadrecord(gmap, gameprefix + ".map", binsizewords(binmap), map, -1);
  if (gmap.size() > gmapFirstLayerAbove && gmap[gmapFirstLayerAbove] == 0) gmap[gmapFirstLayerAbove] = 2;
  loadalllayertilesets(layertilesets, gmap, true);
  refreshlayertilesets();
  loadbackdrop();
  setmapedge(gmapword(gmapEdgeMode) == edgedefaulttile ? gmapword(gmapEdgeTile) : -1);
}

void loadmapnpclocations(int map) {
  loadnpcinstances(maplumppath(map, 'l'), npcl);
  worldupdatenpcvisibility();
}

void loadmapnpcdefs(int map) {
  loadnpcdefs(maplumppath(map, 'n'), npcdefs);
  worldupdatenpcvisibility();
  reloadwalkabouts(party);
}

void loadmaplayers(int map) {
  readtilemaplayers(maplayers, maplumppath(map, 't'));
  maptilewidth = maplayers.empty() ? 0 : maplayers[0].wide;
  maptileheight = maplayers.empty() ? 0 : maplayers[0].high;
  bindmaplayerslices();
  clampmappos(trail[0].x, trail[0].y, kTileSize);
}

void loadmappassmap(int map) { readtilemap(passmap, maplumppath(map, 'p')); }

void bindmaplayerslices() {
  if (!slicelayers.maproot) return;
  slicelayers.maproot->Width = maptilewidth * 20;
  slicelayers.maproot->Height = maptileheight * 20;
  for (int i = 0; i < kMaxTileLayers; ++i) {
    Slice* sl = slicelayers.map_layer[static_cast<size_t>(i)];
    if (!sl) continue;
    if (i < static_cast<int>(maplayers.size())) {
      ChangeMapSlice(sl, &maplayers[static_cast<size_t>(i)], i > 0 ? 1 : 0, 0);
      sl->Fill = -1;
    } else {
      ChangeMapSlice(sl, nullptr, i > 0 ? 1 : 0, 0);
    }
  }
}

void refreshlayertilesets() {
  for (int i = 0; i < kMaxTileLayers; ++i) {
    Slice* sl = slicelayers.map_layer[static_cast<size_t>(i)];
    if (sl) ChangeMapSliceTileset(sl, layertilesets[static_cast<size_t>(i)].get());
  }
}

void loadbackdrop() {
  int backdrop = gen[genTextboxBackdrop] != 0 ? gen[genTextboxBackdrop] : gen[genScrBackdrop];
  // Backdrop + 1; scripts may leave any value in word 50.
  if (backdrop < 1) return;
  loadpageinto(gameprefix + ".mxs", backdrop - 1, pageframe(backdroppage));
}

void freemaptiles() {
  freetilemaplayers(maplayers);
  if (maplayers.empty()) maplayers.resize(1);
  freetilemap(passmap);
  maptilewidth = maptileheight = 0;
  bindmaplayerslices();
}

void reloadmapparts(int map, int mask) {
  if (mask & 1) loadmapheader(map);
  if (mask & 2) loadmapnpclocations(map);
  if (mask & 4) loadmapnpcdefs(map);
  if (mask & 8) loadmaplayers(map);
  if (mask & 16) loadmappassmap(map);
}

namespace {

// A vehicle speed stored as 3 means 10 pixels a tick.

bool suspended(int bit) {
  return readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, bit) != 0;
}

void mapmusic(int afterbattle) {
  if (suspended(suspendambientmusic)) return;
  const int music = gmapword(gmapMusic);
  if (music > 0)
    switchsong(music - 1);
  else if (music == 0)
    stopsong();
  else if (music == -1 && afterbattle) {
    if (gam.prebattlemusic > -1)
      switchsong(gam.prebattlemusic);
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
    if (script > 0 && worldstartscript(script, "map") == 1) worldstorescriptarg(0, gmapword(gmapAutorunArg));
  } else {
    const int script = gmapword(gmapAfterBattleScript);
    if (script > 0 && worldstartscript(script, "afterbattle") == 1) worldstorescriptarg(0, gam.lastbattleresult);
  }
}

}  // namespace

void setupmap(int afterbattle, int catmode) {
  // The map being left keeps its NPCs (word 17 at 1) and its tiles (word 18
  // at 1) in "map" state files; gmap still holds its record here.
  if (gam.prevmapnum >= 0) {
    if (gmapword(gmapNpcDataMode) == mapdataSave) {
      writenpcdefstate(gam.prevmapnum, "map");
      writenpclocationstate(gam.prevmapnum, "map");
    }
    if (gmapword(gmapTileDataMode) == mapdataSave) {
      writetilelayerstate(gam.prevmapnum, "map");
      writepassmapstate(gam.prevmapnum, "map");
    }
  }
  gam.prevmapnum = gam.mapnum;
  readmapheaderstate(gam.mapnum, "map", 0);
  mapmusic(afterbattle);
  gam.mapname = loadmapname(gam.mapnum);
  if (gmapword(gmapTileDataMode) >= mapdataReload) {
    loadmaplayers(gam.mapnum);
    loadmappassmap(gam.mapnum);
  } else {
    readtilelayerstate(gam.mapnum, "map", 0);
    readpassmapstate(gam.mapnum, "map", 0);
  }
  if (!afterbattle) {
    gam.mapnamecountdown = gmapword(gmapNameTicks);
    if (gmapword(gmapNpcDataMode) >= mapdataReload) {
      loadmapnpcdefs(gam.mapnum);
      loadmapnpclocations(gam.mapnum);
    } else {
      readnpcdefstate(gam.mapnum, "map", 0);
      readnpclocationstate(gam.mapnum, "map", 0);
    }
  }
  openfoemap(gam.mapnum);
  loadmapdoors(gam.mapnum);
  if (!afterbattle && gam.keepvehicle == 0) leavevehicle();
  if (!afterbattle && catmode == 0) collapsetrail();
  if (catmode == -1) {
    interpolatetrail();
    walkers[0].stepx = walkers[0].stepy = 0;
    walkers[0].speed = defaultherospeed;
  }
  if (vstate.active && gam.keepvehicle == -1) {
    // Every member's trail slot rises to the vehicle, not just the leader's.
    for (int m = 0; m < activeslots; ++m) trail[static_cast<size_t>(m * membertrailgap)].z = vstate.def.elevation;
    walkers[0].speed = vehiclespeed(vstate.def.speed);
  }
  activenpc = -1;
  updateherotags(party);
  updateitemtags();
  arrivalscripts(afterbattle);
  gam.keepvehicle = 0;
}
