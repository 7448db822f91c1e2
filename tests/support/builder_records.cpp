/*
 * Writes single records, or whole lumps, for several record kinds. The record setters patch fields
 * in place and leave other bytes as they were, so repeated calls can build up one record, whereas
 * the palette setters replace their lump. Sprite data is returned as bytes for the caller to
 * store.
 */
#include "builder_records.h"

#include "builder_general.h"

void setvehiclerecord(GameBuilder& game, int id, const VehicleDefinition& v, int namelength) {
  Bytes& veh = game.lump(game.lumpname(".veh"));
  growtorecord(veh, 80, id);
  // States the full name length even when it passes the 15 characters that fit, and `namelength`
  // can make it disagree with the text on purpose. Bytes after a shorter name are not cleared.
  putrecordbyte(veh, 80, id, 0, namelength >= 0 ? namelength : static_cast<int>(v.name.size()));
  for (size_t i = 0; i < v.name.size() && i < 15; ++i)
    putrecordbyte(veh, 80, id, 1 + i, static_cast<uint8_t>(v.name[i]));
  putrecordword(veh, 80, id, 8, v.speed);
  int bits = 0;
  for (int i = 0; i < 9; ++i)
    if (v.flags[i]) bits |= 1 << i;
  putrecordword(veh, 80, id, 9, bits);
  const int rules[11] = {v.random_battles, v.use_button,  v.menu_button,    v.riding_tag,
                         v.on_mount,       v.on_dismount, v.override_walls, v.blocked_by,
                         v.mount_from,     v.dismount_to, v.elevation};
  // Word 10 is skipped and keeps its value; the rules take words 11..21 in array order.
  for (size_t i = 0; i < 11; ++i) putrecordword(veh, 80, id, 11 + i, rules[i]);
}

void setuicolorset(GameBuilder& game, int n, const std::vector<int>& colors, size_t recordbytes) {
  Bytes& ui = game.lump("uicolors.bin");
  // Sets may be shorter than 63 words apart; write each word at its byte.
  for (size_t i = 0; i < colors.size(); ++i) {
    // With 126-byte sets, word 3 of set 2 lands at byte 252 + 6 = 258. The lump grows only as far
    // as the last word written, so it can end partway through a set.
    size_t at = recordbytes * n + 2 * i;
    if (ui.size() < at + 2) ui.resize(at + 2, 0);
    ui[at] = static_cast<uint8_t>(colors[i] & 0xFF);
    ui[at + 1] = static_cast<uint8_t>((colors[i] >> 8) & 0xFF);
  }
}

void settilepatternrecord(GameBuilder& game, int tileset, const std::array<int, 40>& words) {
  Bytes& tap = game.lump(game.lumpname(".tap"));
  for (size_t i = 0; i < words.size(); ++i) putrecordword(tap, 80, tileset, i, words[i]);
}

void setpal16lump(GameBuilder& game, const std::vector<Pal16>& pals, int last) {
  Bytes pal(16, 0);
  // 4444 is stored low byte first, as 92 and 17.
  pal[0] = 4444 & 0xFF;
  pal[1] = 4444 >> 8;
  // Two palettes give 1. An empty list with no `last` gives -1, stored as two 0xFF bytes, and a
  // given `last` need not match the data.
  int stated = last >= 0 ? last : static_cast<int>(pals.size()) - 1;
  pal[2] = static_cast<uint8_t>(stated & 0xFF);
  pal[3] = static_cast<uint8_t>((stated >> 8) & 0xFF);
  for (const Pal16& p : pals) pal.insert(pal.end(), p.begin(), p.end());
  game.setlump(game.lumpname(".pal"), pal);
}

// Unlike the current form, this one stores no palette number ahead of the colours.
void setoldpal16lump(GameBuilder& game, const std::vector<Pal16>& pals) {
  Bytes data;
  for (const Pal16& p : pals) data.insert(data.end(), p.begin(), p.end());
  game.setlump(game.lumpname(".pal"), bsaveblock(data));
}

void setitemword(GameBuilder& game, int id, int word, int value) {
  putrecordword(game.lump(game.lumpname(".itm")), 200, id, word, value);
}

void setenemyword(GameBuilder& game, int id, int word, int value) {
  putrecordword(game.lump(game.lumpname(".dt1")), 320, id, word, value);
}

Bytes spriterecords(int records, int frames, int w, int h,
                    const std::function<int(int record, int frame, int x, int y)>& pixel) {
  Bytes b;
  for (int r = 0; r < records; ++r)
    for (int f = 0; f < frames; ++f)
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; y += 2) {
          // Colours are masked to 4 bits; 3 above 12 packs to 0x3C. With an odd height the last
          // byte of a column has a zero low nibble, so a column takes (h + 1) / 2 bytes and a 20 x
          // 20 picture 200.
          const int hi = pixel(r, f, x, y) & 15;
          const int lo = y + 1 < h ? pixel(r, f, x, y + 1) & 15 : 0;
          b.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
  return b;
}

void setformationset(GameBuilder& game, int set, int steprate, const std::vector<int>& entries) {
  Bytes& efs = game.lump(game.lumpname(".efs"));
  growtorecord(efs, 50, static_cast<size_t>(set));
  putrecordword(efs, 50, static_cast<size_t>(set), 0, steprate);
  // Entries past the twentieth are dropped, and slots without a given entry keep their old value.
  for (size_t i = 0; i < entries.size() && i < 20; ++i)
    putrecordword(efs, 50, static_cast<size_t>(set), 1 + i, entries[i]);
}
