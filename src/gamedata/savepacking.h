// Moving NPC instances and the inventory into and out of a save-game word
// buffer. Every packer advances the position past what it wrote or read;
// words outside the buffer are never touched (reads there give 0).
#pragma once
#include <span>
#include <string>

#include "gamedata/npcs.h"

constexpr int kInventorySlots = 600;      // slots 0..599
constexpr int kOldInventorySlots = 198;   // slots the 8-bit form holds
constexpr int kOldInventoryWords = 2639;  // words of the old form

struct InventoryEntry {
  int used = 0;  // -1 holds an item, 0 empty
  int id = 0;    // item id
  int num = 0;   // count
  std::string text;  // display text; 11 blanks when empty
  bool operator==(const InventoryEntry&) const = default;
};

void packnpcinstances(std::span<const NpcInstance> npcs, int& pos, std::span<int> buf,
                      int count, int xoffset, int yoffset);
void unpacknpcinstances(std::span<NpcInstance> npcs, int& pos, std::span<const int> buf,
                        int count, int xoffset, int yoffset);
// count -1 clears the whole array.
void clearnpcinstances(std::span<NpcInstance> npcs, int count);

void packoldinventory(std::span<InventoryEntry> inv, int& pos, std::span<int> buf);
void unpackoldinventory(std::span<InventoryEntry> inv, int& pos, std::span<const int> buf);
// Slots first..min(599, last); last -1 means the array's end.
void packinventory(std::span<const InventoryEntry> inv, int& pos, std::span<int> buf,
                   int first, int last);
void unpackinventory(std::span<InventoryEntry> inv, int& pos, std::span<const int> buf,
                     int first, int last);
void emptyinventory(std::span<InventoryEntry> inv);
int maxinventoryslot();
