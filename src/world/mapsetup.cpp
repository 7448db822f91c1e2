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
#include "world/layertilesets.h"
#include "world/playstate.h"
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

void loadmaplayers(int map) {
  readtilemaplayers(maplayers, maplumppath(map, 't'));
  maptilewidth = maplayers.empty() ? 0 : maplayers[0].wide;
  maptileheight = maplayers.empty() ? 0 : maplayers[0].high;
  bindmaplayerslices();
  // Keep the leader on the map.
  if (!trailx.empty() && maptilewidth > 0)
    trailx[0] = std::clamp(trailx[0], 0, (maptilewidth - 1) * 20);
  if (!traily.empty() && maptileheight > 0)
    traily[0] = std::clamp(traily[0], 0, (maptileheight - 1) * 20);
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
  if (backdrop == 0) return;
  loadpageinto(gameprefix + ".mxs", backdrop - 1, pageframe(backdroppage));
}

void freemaptiles() {
  freetilemaplayers(maplayers);
  if (maplayers.empty()) maplayers.resize(1);
  freetilemap(passmap);
  maptilewidth = maptileheight = 0;
  bindmaplayerslices();
}

namespace {

// The map's autorun script on arrival, or its after-battle script with the
// battle's result.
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
  // Saving the state of the map being left belongs to the map-state files.
  gam.prevmapnum = gam.mapnum;
  loadmapheader(gam.mapnum);
  if (!readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, suspendambientmusic)) {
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
  gam.mapname = loadmapname(gam.mapnum);
  loadmaplayers(gam.mapnum);
  loadmappassmap(gam.mapnum);
  if (!afterbattle) gam.mapnamecountdown = gmapword(gmapNameTicks);
  // NPCs, the foemap, doors and vehicles are loaded here by the map world's
  // later modules.
  if (!afterbattle && catmode == 0) {
    for (int i = 1; i < trailsize && i < static_cast<int>(trailx.size()); ++i) {
      trailx[static_cast<size_t>(i)] = trailx[0];
      traily[static_cast<size_t>(i)] = traily[0];
      traildir[static_cast<size_t>(i)] = traildir[0];
    }
    for (int& z : trailz) z = 0;
  }
  activenpc = -1;
  gam.keepvehicle = 0;
  arrivalscripts(afterbattle);
}
