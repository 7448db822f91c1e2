/*
 * Converts NPC definitions and placements between structs and two lumps of equal size, each a
 * 7-byte header followed by 3000 bytes of words. Definitions are stored one after another, while
 * placements are stored as columns, one per field. The file and in-memory routes for definitions
 * share one decoder and one encoder, so both apply the same speed conversion. Arrays may be
 * shorter or longer than the lump: extra elements are left alone on loading, and missing ones are
 * saved as zeros.
 */
#include "gamedata/npcs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/utils.h"
#include "base/debuglog.h"
#include "gamedata/recordbytes.h"
#include "gamedata/tilemaps.h"

namespace {

constexpr size_t kNpcLumpDataBytes = kNpcDefCount * kNpcDefFields * 2;  // also 5 x 300 words

// The case numbers are the word order within a stored definition, so they are part of the file
// format. Other numbers give null, which the accessors turn into a log line.
int* fieldptr(NpcDefinition& def, int field) {
  switch (field) {
    case 0: return &def.pic;
    case 1: return &def.pal;
    case 2: return &def.movetype;
    case 3: return &def.speed;
    case 4: return &def.textbox;
    case 5: return &def.facetype;
    case 6: return &def.item;
    case 7: return &def.pushtype;
    case 8: return &def.activation;
    case 9: return &def.tag1;
    case 10: return &def.tag2;
    case 11: return &def.usetag;
    case 12: return &def.script;
    case 13: return &def.scriptarg;
    case 14: return &def.vehicle;
    default: return nullptr;
  }
}

const int* fieldptr(const NpcDefinition& def, int field) {
  return fieldptr(const_cast<NpcDefinition&>(def), field);
}

}  // namespace

void setnpcdatafield(NpcDefinition& def, int field, int value) {
  if (int* p = fieldptr(def, field)) {
    *p = value;
    return;
  }
  debug("Attempt to write NPC data out-of-range. offset=" + std::to_string(field) +
        " value=" + std::to_string(value));
}

int getnpcdatafield(const NpcDefinition& def, int field) {
  if (const int* p = fieldptr(def, field)) return *p;
  debug("Attempt to read NPC data out-of-range. offset=" + std::to_string(field));
  return 0;
}

int read_npc_int(const NpcDefinition& def, int field) {
  if (const int* p = fieldptr(def, field)) return *p;
  debug("read_npc_int: " + std::to_string(field) + " is an invalid integer offset");
  return 0;
}

void write_npc_int(NpcDefinition& def, int field, int value) {
  if (int* p = fieldptr(def, field)) {
    *p = value;
    return;
  }
  debug("write_npc_int: " + std::to_string(field) + " is an invalid integer offset");
}

// A cleared definition is not all zero: pal becomes -1, the sprite set's default palette, since 0
// is a palette of its own.
void clearnpcdefs(std::span<NpcDefinition> defs) {
  size_t n = std::min<size_t>(defs.size(), kNpcDefCount);
  for (size_t d = 0; d < n; ++d) {
    for (int f = 0; f < kNpcDefFields; ++f) *fieldptr(defs[d], f) = 0;
    defs[d].pal = -1;
  }
}

namespace {

void decodenpcdefs(std::span<const uint8_t> data, std::span<NpcDefinition> defs) {
  size_t n = std::min<size_t>(defs.size(), kNpcDefCount);
  for (size_t d = 0; d < n; ++d) {
    // Definition d starts at word 15 * d, so field 3 (speed) of definition 2 is word 33.
    for (int f = 0; f < kNpcDefFields; ++f)
      setnpcdatafield(defs[d], f, wordat(data, d * kNpcDefFields + f));
    // Undone by encodenpcdefs, which writes 10 back as 3; the two must change together.
    if (defs[d].speed == 3) defs[d].speed = 10;
  }
}

std::vector<uint8_t> encodenpcdefs(std::span<const NpcDefinition> defs) {
  std::vector<uint8_t> bytes(kNpcLumpDataBytes, 0);
  size_t n = std::min<size_t>(defs.size(), kNpcDefCount);
  for (size_t d = 0; d < n; ++d) {
    for (int f = 0; f < kNpcDefFields; ++f) {
      int v = (f == 3 && defs[d].speed == 10) ? 3 : read_npc_int(defs[d], f);
      putwordat(bytes, d * kNpcDefFields + f, v);
    }
  }
  return bytes;
}

}  // namespace

void loadnpcdefs(const std::string& path, std::span<NpcDefinition> defs) {
  decodenpcdefs(readfileregion(path, kNpcHeaderBytes, kNpcLumpDataBytes), defs);
}

void loadnpcdefsfrom(std::span<const uint8_t> lump, std::span<NpcDefinition> defs) {
  // A short lump is padded with zeros, so definitions it lacks load with every field 0, including
  // pal.
  std::vector<uint8_t> data(kNpcLumpDataBytes, 0);
  // The size test comes first because the unsigned subtraction would wrap to a huge count for a
  // lump shorter than its header.
  if (lump.size() > static_cast<size_t>(kNpcHeaderBytes))
    std::copy_n(lump.begin() + kNpcHeaderBytes, std::min(data.size(), lump.size() - kNpcHeaderBytes), data.begin());
  decodenpcdefs(data, defs);
}

void savenpcdefs(const std::string& path, std::span<const NpcDefinition> defs) {
  if (!writefileregion(path, kNpcHeaderBytes, encodenpcdefs(defs))) debug("savenpcdefs: could not write " + path);
}

void savenpcdefsinto(std::vector<uint8_t>& lump, std::span<const NpcDefinition> defs) {
  const std::vector<uint8_t> data = encodenpcdefs(defs);
  // Grows to at least 3007 bytes so the copy fits; a longer lump is not cut.
  if (lump.size() < kNpcHeaderBytes + data.size()) lump.resize(kNpcHeaderBytes + data.size(), 0);
  std::copy(data.begin(), data.end(), lump.begin() + kNpcHeaderBytes);
}

void checknpcplacement(NpcInstance& npc, int slot, const std::string& source) {
  // The id later indexes the 100 definitions and dir the facing tables.
  if (npc.id > kNpcDefCount || npc.id < -kNpcDefCount) {
    debug("npc " + std::to_string(slot) + " has bad id " + std::to_string(npc.id) + " in " +
          source);
    npc.id = 0;
  }
  if (npc.dir < 0 || npc.dir > 3) {
    debug("npc " + std::to_string(slot) + " has bad direction " + std::to_string(npc.dir) +
          " in " + source);
    // The % of a negative number is negative or zero in C++, so 4 is added before the second %: -1
    // becomes 3, and 6 becomes 2.
    npc.dir = ((npc.dir % 4) + 4) % 4;
  }
}

void loadnpcinstances(const std::string& path, std::span<NpcInstance> npcs) {
  std::vector<uint8_t> bytes = readfileregion(path, kNpcHeaderBytes, kNpcLumpDataBytes);
  size_t n = std::min<size_t>(npcs.size(), kNpcSlotCount);
  for (size_t i = 0; i < n; ++i) {
    NpcInstance& npc = npcs[i];
    // Five columns of 300 words hold x, y, id, dir and wtog, so slot 2 uses words 2, 302, 602, 902
    // and 1202.
    npc.x = wordat(bytes, i) * kTileSize;
    // The stored row is one more than the map row: a stored 5 places the NPC at 4 * kTileSize.
    npc.y = wordat(bytes, kNpcSlotCount + i) * kTileSize - kTileSize;
    npc.id = wordat(bytes, 2 * kNpcSlotCount + i);
    npc.dir = wordat(bytes, 3 * kNpcSlotCount + i);
    npc.wtog = wordat(bytes, 4 * kNpcSlotCount + i);
    // Must follow the reads of id and dir, which it may correct in place.
    checknpcplacement(npc, static_cast<int>(i), path);
    // Unfinished steps are not in the lump, so a loaded NPC stands still; its extra values are not
    // touched.
    npc.xgo = 0;
    npc.ygo = 0;
  }
}

void savenpcinstances(const std::string& path, std::span<const NpcInstance> npcs) {
  // Slots beyond the given array stay zero, and id 0 means empty.
  std::vector<uint8_t> bytes(kNpcLumpDataBytes, 0);
  size_t n = std::min<size_t>(npcs.size(), kNpcSlotCount);
  for (size_t i = 0; i < n; ++i) {
    const NpcInstance& npc = npcs[i];
    // Positions are stored in whole tiles, so an NPC caught between two tiles is rounded onto one
    // of them.
    putwordat(bytes, i, roundhalfeven(npc.x / static_cast<double>(kTileSize)));
    // The + 1 reverses the row shift of loadnpcinstances: 4 tiles down is stored as 5.
    putwordat(bytes, kNpcSlotCount + i, roundhalfeven(npc.y / static_cast<double>(kTileSize) + 1));
    putwordat(bytes, 2 * kNpcSlotCount + i, npc.id);
    putwordat(bytes, 3 * kNpcSlotCount + i, npc.dir);
    putwordat(bytes, 4 * kNpcSlotCount + i, npc.wtog);
  }
  if (!writefileregion(path, kNpcHeaderBytes, bytes))
    debug("savenpcinstances: could not write " + path);
}
