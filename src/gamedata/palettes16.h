// 16-colour palettes (".pal"): the current form (header word 4444) and the
// old BSAVE form.
#pragma once
#include <span>
#include <string>

constexpr int kPal16Magic = 4444;
constexpr int kPal16Words = 8;  // 16 colour indices, two per word

// Reads palette p into words 8 x slot .. 8 x slot + 7 of the table. p = -1
// with a sprite type >= 0 takes the default palette of that sprite record.
void loadpal16(std::span<int> table, int slot, int p, int spritetype, int record);
// Writes the slot's 8 words as palette p, growing the lump when needed.
// Refuses (and returns false) on an old-form lump.
bool savepal16(std::span<const int> table, int slot, int p);
// Called after palette p of the lump at path was written, so that palettes
// already loaded from it can be read again; set by the graphics layer.
extern void (*pal16savedhook)(const std::string& path, int p);
