// The nine sprite types (picture size, frames per record, lump, record count
// word) and the holder of one sprite record with its 16-colour palette.
#pragma once
#include <array>

#include "graphics/frame.h"

struct SpritePalette;

struct SpriteTypeInfo {
  const char* name;
  int wide;
  int high;
  int frames;  // frames per record
  int genmax;  // gen word holding the last valid record number
};

constexpr int SPRITETYPECOUNT = 9;
extern std::array<SpriteTypeInfo, SPRITETYPECOUNT> spritetypes;

// Fills the table (already filled before main; calling it again is harmless).
void initspritetypes();
// Bytes of one record of type t in its ".pt" lump; 0 for an unknown type.
int spriterecordbytes(int type);

// Owns one reference to each of its sprite and palette.
struct SpriteGraphic {
  FrameRef sprite;
  SpritePalette* pal = nullptr;
};

// Loads a record and its palette (-1: the record's default palette).
void loadspritegraphic(SpriteGraphic& holder, int type, int record, int palette);
void unloadspritegraphic(SpriteGraphic& holder);
