/*
 * Writes the lumps that belong to single maps: NPC definitions and placements, tile maps, doors
 * and door links. Apart from doors, which share one lump with a record per map, each kind has a
 * lump of its own per map, named by maplumpname. Definitions are stored record after record,
 * whereas placements, doors and links are stored as columns, one field for all entries before the
 * next field.
 */
#include "builder_maps.h"

#include <cstdio>

#include "builder_general.h"

namespace {

// A map lump of 7 header bytes and `words` zero words, made when missing.
Bytes& headedlump(GameBuilder& game, const std::string& name, size_t words) {
  if (!game.haslump(name)) game.setlump(name, bsaveblock(Bytes(words * 2, 0)));
  Bytes& lump = game.lump(name);
  if (lump.size() < 7 + words * 2) lump.resize(7 + words * 2, 0);
  return lump;
}

// The offset counts from the start of the vector, so callers writing into a finished lump add the
// 7 header bytes themselves.
void putword(Bytes& b, size_t byteoffset, int v) {
  if (b.size() < byteoffset + 2) b.resize(byteoffset + 2, 0);
  b[byteoffset] = static_cast<uint8_t>(v & 0xFF);
  b[byteoffset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// Map 7 with letter n gives the prefix and ".n07"; from 100 on the number moves to the front, as
// in "100.n".
std::string maplumpname(const GameBuilder& game, int map, char letter) {
  if (map >= 100) return std::to_string(map) + "." + letter;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", map);
  return game.prefix() + "." + letter + digits;
}

void setnpcdefword(GameBuilder& game, int map, int def, int field, int value) {
  Bytes& lump = headedlump(game, maplumpname(game, map, 'n'), 1500);
  // Definition 2, field 4 is word 34, at byte 7 + 68 = 75.
  putword(lump, 7 + 2 * static_cast<size_t>(def * 15 + field), value);
}

// Starts from a blank block, so definitions not in the list become zero, unlike setnpcdefword,
// which keeps the others.
void setnpcdefs(GameBuilder& game, int map, const std::vector<NpcDefinition>& defs) {
  game.setlump(maplumpname(game, map, 'n'), bsaveblock(Bytes(3000, 0)));
  for (size_t d = 0; d < defs.size(); ++d) {
    const NpcDefinition& n = defs[d];
    // The order is the stored word order of a definition, so it must not be rearranged.
    const int fields[15] = {n.pic,      n.pal,        n.movetype, n.speed, n.textbox,
                            n.facetype, n.item,       n.pushtype, n.activation, n.tag1,
                            n.tag2,     n.usetag,     n.script,   n.scriptarg,  n.vehicle};
    for (int f = 0; f < 15; ++f) setnpcdefword(game, map, static_cast<int>(d), f, fields[f]);
  }
}

void setnpcplacements(GameBuilder& game, int map, const std::vector<NpcPlacement>& npcs) {
  Bytes& lump = game.setlump(maplumpname(game, map, 'l'), bsaveblock(Bytes(3000, 0)));
  for (const NpcPlacement& p : npcs) {
    // The row is stored one higher than the tile: tiley 9 is written as 10.
    const int columns[5] = {p.tilex, p.tiley + 1, p.id, p.dir, p.wtog};
    // Columns are 300 words long, so slot 3 uses words 3, 303, 603, 903 and 1203. A slot must stay
    // below 300 or it would run into the next column.
    for (int c = 0; c < 5; ++c) putword(lump, 7 + 2 * static_cast<size_t>(c * 300 + p.slot), columns[c]);
  }
}

// The width follows the header at byte 7, the height at byte 9, and the layers are joined from
// byte 11 with nothing between them.
Bytes tilemapbytes(int wide, int high, const std::vector<Bytes>& layers) {
  Bytes b = bsaveblock(Bytes{});
  b.resize(7);
  appendword(b, wide);
  appendword(b, high);
  for (const Bytes& layer : layers) b.insert(b.end(), layer.begin(), layer.end());
  return b;
}

void settilemap(GameBuilder& game, int map, char letter, int wide, int high,
                const std::vector<Bytes>& layers) {
  game.setlump(maplumpname(game, map, letter), tilemapbytes(wide, high, layers));
}

// The record is grown but not cleared: an empty list still gives the map a record, and doors set
// earlier beyond the new list remain. Each column holds 100 doors.
void setdoors(GameBuilder& game, int map, const std::vector<Door>& doors) {
  Bytes& dox = game.lump(game.lumpname(".dox"));
  growtorecord(dox, 600, static_cast<size_t>(map));
  for (size_t i = 0; i < doors.size(); ++i) {
    putrecordword(dox, 600, map, i, doors[i].x);
    putrecordword(dox, 600, map, 100 + i, doors[i].y);
    putrecordword(dox, 600, map, 200 + i, doors[i].bits);
  }
}

void setdoorlinks(GameBuilder& game, int map, const std::vector<DoorLink>& links) {
  Bytes data(2000, 0);
  // Links not given are unused: source door -1, which no door matches.
  for (size_t i = links.size(); i < 200; ++i) putword(data, 2 * i, -1);
  for (size_t i = 0; i < links.size(); ++i) {
    const int columns[5] = {links[i].source, links[i].dest, links[i].destmap, links[i].tag1,
                            links[i].tag2};
    // Offsets start at 0 here because the header is only added at the end. Columns are 200 words,
    // so at most 200 links fit; link 3 has its source at word 3 and its dest at word 203.
    for (int c = 0; c < 5; ++c) putword(data, 2 * (c * 200 + i), columns[c]);
  }
  game.setlump(maplumpname(game, map, 'd'), bsaveblock(data));
}
