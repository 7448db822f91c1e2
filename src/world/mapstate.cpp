/*
 * Saves the current map's header, NPC placements, NPC definitions, tile layers and pass map as
 * separate files in the temp folder, and reads them back over the same global state. A file name
 * joins a prefix, an id and a suffix for the part. Header and NPC files are plain lists of 32-bit
 * ints, checked by exact length; tile and pass map files are checked by their size against the
 * current map. After a successful read the same dependent updates follow as when loading from the
 * game's lumps, and the keep argument decides what happens when no state can be read.
 */
#include "world/mapstate.h"

#include <cstdint>
#include <vector>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"
#include "graphics/tilemapdraw.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/mapparts.h"
#include "world/npcs.h"
#include "world/playstate.h"
#include "world/walkabouts.h"
#include "world/walls.h"

namespace {

constexpr int kNpcInstanceFields = 10;
constexpr int kTileSizeWordsAt = 7;  // width and height words of a tile-map file
constexpr int kTileHeaderBytes = 11;

struct PartFile {
  int bit;
  const char* suffix;
};
// Ties each mask bit to its file suffix; writing, reading and deleting all take the names from
// here.
constexpr PartFile kParts[] = {{mapstateHeader, "_map.tmp"}, {mapstateNpcs, "_l.tmp"}, {mapstateNpcDefs, "_n.tmp"},
                               {mapstateTiles, "_t.tmp"},    {mapstatePassmap, "_p.tmp"}};

std::string partpath(int id, const std::string& prefix, int bit) {
  for (const PartFile& p : kParts)
    if (p.bit == bit) return mapstatepath(id, prefix) + p.suffix;
  return {};
}

// Appends the four bytes lowest first, whatever the machine's byte order: 258 becomes 2, 1, 0, 0.
void put32(std::string& out, int v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void writeints(const std::string& path, const std::string& data) {
  // The old file goes first, so if the write fails a later read finds no outdated state under that
  // name.
  deleteifexists(path);
  if (!writewholefile(path, data)) debug("Could not write map state " + path);
}

// The file's bytes when it holds exactly `count` ints; a file of another
// length would give a half-read state, so it counts as missing (logged).
bool readints(const std::string& path, size_t count, std::vector<uint8_t>& bytes) {
  if (!filepresent(path)) return false;
  if (!readwholefile(path, bytes)) return false;
  if (bytes.size() == count * 4) return true;
  debug("Map state " + path + " is " + std::to_string(bytes.size()) + " bytes, not " +
        std::to_string(count * 4) + "; it is not read");
  return false;
}

NpcInstance readinstance(ByteReader& r) {
  NpcInstance n;
  // The order must match the list in writenpclocationstate, field for field, and the count must be
  // kNpcInstanceFields; the file has no field names to catch a mismatch.
  for (int* f : {&n.x, &n.y, &n.xgo, &n.ygo, &n.id, &n.dir, &n.wtog, &n.extra[0], &n.extra[1], &n.extra[2]})
    *f = r.s32();
  return n;
}

// Width and height words of a tile-map file; false when it has no header.
bool tilemapsize(const std::string& path, int& wide, int& high) {
  std::vector<uint8_t> bytes;
  if (!readwholefile(path, bytes) || bytes.size() < kTileHeaderBytes) return false;
  ByteReader r(bytes);
  // The two 16-bit words fill bytes 7 to 10, the end of the 11-byte header, which is why a shorter
  // file is refused above.
  r.seek(kTileSizeWordsAt);
  wide = r.u16();
  high = r.u16();
  return r.ok();
}

// The state file fits the current map's own lump of that letter.
bool fitscurrentmap(const std::string& path, char letter) {
  int sw = 0, sh = 0, mw = 0, mh = 0;
  if (!tilemapsize(path, sw, sh)) return false;
  // The comparison is with the map in gamerecord.mapnum, not with the id in the state file's name,
  // because the state is about to become part of that map.
  if (!tilemapsize(maplumppath(gamerecord.mapnum, letter), mw, mh)) return false;
  return sw == mw && sh == mh;
}

}  // namespace

std::string mapstatepath(int id, const std::string& prefix) { return tempfolder + prefix + std::to_string(id); }

void writemapheaderstate(int id, const std::string& prefix) {
  std::string data;
  // Writes exactly gmap.size() ints, the length readmapheaderstate insists on.
  for (int v : gmap) put32(data, v);
  writeints(partpath(id, prefix, mapstateHeader), data);
}

void writenpclocationstate(int id, const std::string& prefix) {
  std::string data;
  for (const NpcInstance& n : npcl)
    for (int v : {n.x, n.y, n.xgo, n.ygo, n.id, n.dir, n.wtog, n.extra[0], n.extra[1], n.extra[2]}) put32(data, v);
  writeints(partpath(id, prefix, mapstateNpcs), data);
}

void writenpcdefstate(int id, const std::string& prefix) {
  std::string data;
  // Goes through the numbered field access rather than the struct's memory, so the file depends
  // only on the field numbers, which readnpcdefstate walks in the same order.
  for (const NpcDefinition& d : npcdefs)
    for (int f = 0; f < kNpcDefFields; ++f) put32(data, read_npc_int(d, f));
  writeints(partpath(id, prefix, mapstateNpcDefs), data);
}

void writetilelayerstate(int id, const std::string& prefix) {
  const std::string path = partpath(id, prefix, mapstateTiles);
  deleteifexists(path);
  if (!writetilemaplayers(maplayers, path)) debug("Could not write map state " + path);
}

void writepassmapstate(int id, const std::string& prefix) {
  const std::string path = partpath(id, prefix, mapstatePassmap);
  deleteifexists(path);
  if (!writetilemap(passmap, path)) debug("Could not write map state " + path);
}

// With keep 0 a missing or wrongly sized file makes the map's own header load instead; with
// another value the header in memory stays. The other read functions treat keep the same way.
void readmapheaderstate(int id, const std::string& prefix, int keep) {
  std::vector<uint8_t> bytes;
  if (readints(partpath(id, prefix, mapstateHeader), gmap.size(), bytes)) {
    ByteReader r(bytes);
    for (int& v : gmap) v = r.s32();
    if (gmap.size() > gmapFirstLayerAbove && gmap[gmapFirstLayerAbove] == 0) gmap[gmapFirstLayerAbove] = 2;
    // The tilesets come from header words, so they are loaded after the words are in place, and
    // the slices are pointed at the records after that.
    loadalllayertilesets(layertilesets, gmap, true);
    refreshlayertilesets();
    loadbackdrop();
    const int edge = gmapword(gmapEdgeMode);
    if (edge == edgecrop || edge == edgewrap)
      setmapedge(-1);
    else if (edge == edgedefaulttile)
      setmapedge(gmapword(gmapEdgeTile));
  } else if (keep == 0) {
    loadmapheader(id);
  }
}

void readnpclocationstate(int id, const std::string& prefix, int keep) {
  const std::string path = partpath(id, prefix, mapstateNpcs);
  std::vector<uint8_t> bytes;
  // The file must hold ten ints for each entry of npcl, unused ones included, so a state written
  // with another array size is not read.
  if (readints(path, npcl.size() * kNpcInstanceFields, bytes)) {
    ByteReader r(bytes);
    for (size_t i = 0; i < npcl.size(); ++i) {
      npcl[i] = readinstance(r);
      checknpcplacement(npcl[i], static_cast<int>(i), path);
    }
    updatenpcvisibility();
  } else if (keep == 0) {
    loadmapnpclocations(id);
  }
}

void readnpcdefstate(int id, const std::string& prefix, int keep) {
  std::vector<uint8_t> bytes;
  if (readints(partpath(id, prefix, mapstateNpcDefs), npcdefs.size() * kNpcDefFields, bytes)) {
    ByteReader r(bytes);
    for (NpcDefinition& d : npcdefs)
      for (int f = 0; f < kNpcDefFields; ++f) write_npc_int(d, f, r.s32());
    updatenpcvisibility();
    // The definitions just read may call for other walkabout graphics than those loaded.
    reloadwalkabouts(party);
  } else if (keep == 0) {
    loadmapnpcdefs(id);
  }
}

void readtilelayerstate(int id, const std::string& prefix, int keep) {
  const std::string path = partpath(id, prefix, mapstateTiles);
  if (filepresent(path) && fitscurrentmap(path, 't')) {
    readcurrentmaplayers(path);
    // The leader's position may come from elsewhere, so it is kept within the layers just read.
    clampmappos(trail[0].x, trail[0].y, kTileSize);
  } else if (keep == 0) {
    loadmaplayers(id);
  }
}

void readpassmapstate(int id, const std::string& prefix, int keep) {
  const std::string path = partpath(id, prefix, mapstatePassmap);
  if (filepresent(path) && fitscurrentmap(path, 'p'))
    readtilemap(passmap, path);
  else if (keep == 0)
    loadmappassmap(id);
}

void writemapstatefiles(int id, int mask, const std::string& prefix) {
  if (mask & mapstateHeader) writemapheaderstate(id, prefix);
  if (mask & mapstateNpcs) writenpclocationstate(id, prefix);
  if (mask & mapstateNpcDefs) writenpcdefstate(id, prefix);
  if (mask & mapstateTiles) writetilelayerstate(id, prefix);
  if (mask & mapstatePassmap) writepassmapstate(id, prefix);
}

// The mask picks the parts, and each is read independently: one missing file does not stop the
// others.
void readmapstatefiles(int id, int mask, const std::string& prefix, int keep) {
  if (mask & mapstateHeader) readmapheaderstate(id, prefix, keep);
  if (mask & mapstateNpcs) readnpclocationstate(id, prefix, keep);
  if (mask & mapstateNpcDefs) readnpcdefstate(id, prefix, keep);
  if (mask & mapstateTiles) readtilelayerstate(id, prefix, keep);
  if (mask & mapstatePassmap) readpassmapstate(id, prefix, keep);
}

// Deletes only files with the "map" prefix; states written under another prefix stay.
void deletemapstatefiles(int id, int mask) {
  for (const PartFile& p : kParts)
    if (mask & p.bit) deleteifexists(mapstatepath(id, "map") + p.suffix);
}

void deleteallmapstatefiles() {
  // With an empty folder name the pattern below would search the current directory and delete
  // matching files there.
  if (tempfolder.empty()) return;
  for (const std::string& name : findfiles(tempfolder + "*.*", 0)) {
    // The test ignores case, but the deletion uses the name as found, which matters where file
    // names are case-sensitive. A name such as "map12_l.tmp" qualifies; "map12.txt" does not.
    const std::string lower = lowercase(name);
    const bool ours = lower.starts_with("map") || lower.starts_with("state");
    if (ours && lower.ends_with(".tmp")) deleteifexists(tempfolder + name);
  }
}
