/*
 * Converts doors and door links between structs and words stored column by column: one field for
 * all entries, then the next field. Doors sit in 600-byte records indexed by map, while links fill
 * a block behind a 7-byte header. Both link readers share parselinks, and savedoorlinks writes
 * what doorlinkbytes builds, so file and memory keep one layout. The file readers leave the
 * caller's array as it was when the data is not present.
 */
#include "gamedata/doors.h"

#include <algorithm>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/recordbytes.h"

void loaddoors(const std::string& path, std::span<Door> doors, int map) {
  if (map < 0) {
    debug("loaddoors: bad map number " + std::to_string(map));
    return;
  }
  bool present = false;
  std::vector<uint8_t> bytes =
      readfileregion(path, static_cast<int64_t>(map) * kDoorRecordBytes, kDoorRecordBytes, &present);
  if (!present) return;
  size_t n = std::min<size_t>(doors.size(), kDoorCount);
  for (size_t i = 0; i < n; ++i) {
    // Door 5 takes its x from word 5, its y from word 105 and its bits from word 205.
    doors[i].x = wordat(bytes, i);
    doors[i].y = wordat(bytes, kDoorCount + i);
    doors[i].bits = wordat(bytes, 2 * kDoorCount + i);
  }
}

void savedoors(const std::string& path, std::span<const Door> doors, int map) {
  if (map < 0) {
    debug("savedoors: bad map number " + std::to_string(map));
    return;
  }
  // Zeroed at full record size, so a span of fewer than 100 doors still overwrites the map's whole
  // record, the rest as nonexistent doors.
  std::vector<uint8_t> bytes(kDoorRecordBytes, 0);
  size_t n = std::min<size_t>(doors.size(), kDoorCount);
  for (size_t i = 0; i < n; ++i) {
    putwordat(bytes, i, doors[i].x);
    putwordat(bytes, kDoorCount + i, doors[i].y);
    putwordat(bytes, 2 * kDoorCount + i, doors[i].bits);
  }
  // Map 3's record starts at byte 1800; the cast keeps the product from overflowing int.
  writefileregion(path, static_cast<int64_t>(map) * kDoorRecordBytes, bytes);
}

void cleardoors(std::span<Door> doors) {
  for (Door& d : doors) d = Door{};
}

namespace {

constexpr int kLinkColumns = 5;
constexpr size_t kLinkHeaderBytes = 7;
constexpr size_t kLinkBlockBytes = kDoorLinkCount * kLinkColumns * 2;

// The links from the block of columns that follows the lump's header.
void parselinks(std::span<const uint8_t> block, std::span<DoorLink> links) {
  size_t n = std::min<size_t>(links.size(), kDoorLinkCount);
  for (size_t i = 0; i < n; ++i) {
    links[i].source = wordat(block, i);
    links[i].dest = wordat(block, kDoorLinkCount + i);
    links[i].destmap = wordat(block, 2 * kDoorLinkCount + i);
    links[i].tag1 = wordat(block, 3 * kDoorLinkCount + i);
    links[i].tag2 = wordat(block, 4 * kDoorLinkCount + i);
  }
}

}  // namespace

void loaddoorlinks(const std::string& path, std::span<DoorLink> links) {
  bool present = false;
  std::vector<uint8_t> bytes = readfileregion(path, kLinkHeaderBytes, kLinkBlockBytes, &present);
  if (!present) {
    debug("couldn't load " + path);
    return;
  }
  parselinks(bytes, links);
}

void loaddoorlinksfrom(std::span<const uint8_t> lump, std::span<DoorLink> links) {
  // Bytes past the lump's end read as 0, as from the file.
  std::vector<uint8_t> block(kLinkBlockBytes, 0);
  // Without this test the unsigned subtraction below would wrap for a lump shorter than the
  // header; such a lump gives all-zero links.
  if (lump.size() > kLinkHeaderBytes)
    std::copy_n(lump.begin() + kLinkHeaderBytes, std::min(kLinkBlockBytes, lump.size() - kLinkHeaderBytes),
                block.begin());
  parselinks(block, links);
}

std::vector<uint8_t> doorlinkbytes(std::span<const DoorLink> links, bool writeheader) {
  std::vector<uint8_t> out;
  // The last two bytes are the block length, low byte first: 0x07D0 = 2000, which must match
  // kLinkBlockBytes.
  if (writeheader) out = {0xFD, 0x99, 0x99, 0x00, 0x00, 0xD0, 0x07};  // length 2000
  size_t base = out.size();
  out.resize(base + kLinkBlockBytes, 0);
  // Taken only after the resize, which may move the buffer; word indices then count from the
  // block, with or without a header.
  std::span<uint8_t> data = std::span(out).subspan(base);
  size_t n = std::min<size_t>(links.size(), kDoorLinkCount);
  for (size_t i = 0; i < n; ++i) {
    putwordat(data, i, links[i].source);
    putwordat(data, kDoorLinkCount + i, links[i].dest);
    putwordat(data, 2 * kDoorLinkCount + i, links[i].destmap);
    putwordat(data, 3 * kDoorLinkCount + i, links[i].tag1);
    putwordat(data, 4 * kDoorLinkCount + i, links[i].tag2);
  }
  return out;
}

void savedoorlinks(const std::string& path, std::span<const DoorLink> links, bool writeheader) {
  const std::vector<uint8_t> out = doorlinkbytes(links, writeheader);
  FileHandle f = openforcreate(path);
  if (!f || std::fwrite(out.data(), 1, out.size(), f.get()) != out.size())
    debug("savedoorlinks: could not write " + path);
}

void cleardoorlinks(std::span<DoorLink> links) {
  // Source -1 marks an unused link; a default DoorLink has source 0, which would name door 0.
  for (DoorLink& l : links) l = DoorLink{-1, 0, 0, 0, 0};
}
