// Doors (one ".dox" record per map) and door links (lump "d" of a map).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kDoorCount = 100;
constexpr int kDoorRecordBytes = 600;
constexpr int kDoorLinkCount = 200;
constexpr int kDoorLinkLumpBytes = 7 + kDoorLinkCount * 5 * 2;

struct Door {
  int x = 0;     // tile column
  int y = 0;     // tile row + 1
  int bits = 0;  // bit 0: the door exists
  bool operator==(const Door&) const = default;
};

struct DoorLink {
  int source = 0;   // door on this map
  int dest = 0;     // door on the destination map
  int destmap = 0;
  int tag1 = 0;
  int tag2 = 0;
  bool operator==(const DoorLink&) const = default;
};

void loaddoors(const std::string& path, std::span<Door> doors, int map);
void savedoors(const std::string& path, std::span<const Door> doors, int map);
void cleardoors(std::span<Door> doors);
void loaddoorlinks(const std::string& path, std::span<DoorLink> links);
void savedoorlinks(const std::string& path, std::span<const DoorLink> links, bool writeheader);
// The same on a lump's bytes held in memory: the links the file reader gives
// for a file of those bytes, and the bytes the writer writes.
void loaddoorlinksfrom(std::span<const uint8_t> lump, std::span<DoorLink> links);
std::vector<uint8_t> doorlinkbytes(std::span<const DoorLink> links, bool writeheader);
void cleardoorlinks(std::span<DoorLink> links);
