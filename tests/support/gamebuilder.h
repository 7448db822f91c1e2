// Test-game builder: assembles a game lump by lump in memory and writes it
// as a lumped ".rpg" archive or as an ".rpgdir" folder. The byte layouts are
// written here field by field, independently of the player's own writers, so
// that tests check the player's readers against an outside picture of the
// formats. Other builder files add record-level helpers on top of this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// ---- byte helpers -------------------------------------------------------

// Bytes of a text, without a terminator.
Bytes textbytes(const std::string& text);
// 16-bit little-endian words (values are truncated to 16 bits, so -1 is FF FF).
Bytes words(std::initializer_list<int> values);
// Appends one 16-bit little-endian word.
void appendword(Bytes& bytes, int value);
// Stores a 16-bit little-endian word at word index i (byte 2i), growing the
// buffer with zero bytes when needed.
void setword(Bytes& bytes, size_t i, int value);
// Reads the 16-bit little-endian word at word index i, sign-extended; 0 past the end.
int getword(const Bytes& bytes, size_t i);
// Appends a 32-bit little-endian value.
void appendu32(Bytes& bytes, uint32_t value);

// ---- archive entries ------------------------------------------------------

// The 4 bytes of an archive length field: high 16-bit half first, each half
// little-endian (10000 gives 00 00 10 27).
Bytes lumplengthbytes(uint32_t length);
// Appends one archive entry: name, zero byte, length field, data.
void appendlumpentry(Bytes& archive, const std::string& name, const Bytes& data);
// Appends an entry whose length field states `statedlength` while only
// `data` follows (for lying or truncated archives).
void appendlumpentry(Bytes& archive, const std::string& name, uint32_t statedlength,
                     const Bytes& data);

// ---- files ----------------------------------------------------------------

// A fresh, empty folder VELD_TEST_TMP/<name>/ (removed first if present);
// the result ends with "/". Use a name unique to your test.
std::string testfolder(const std::string& name);
// Writes the bytes to a file (created or truncated); false on failure.
bool writefilebytes(const std::string& path, const Bytes& bytes);
// The whole content of a file; empty when it cannot be read.
Bytes readfilebytes(const std::string& path);

// ---- the game -------------------------------------------------------------

struct BuiltLump {
  std::string name;  // as given; ".rpg" stores it upper-cased, ".rpgdir" lower-cased
  Bytes data;
};

class GameBuilder {
 public:
  // A game whose lump prefix is `prefix`; "archinym.lmp" is written for it
  // (prefix line and version line, CR LF each) and kept as the first lump.
  explicit GameBuilder(const std::string& prefix = "test",
                       const std::string& versionline = "VELDRANE test build");

  // The game's prefix-named lump: prefix + extension, e.g. lumpname(".gen").
  std::string lumpname(const std::string& extension) const;
  const std::string& prefix() const { return prefix_; }

  // Adds a lump, or replaces the data of the lump of that name (names compare
  // without case). Returns the stored data for further edits.
  Bytes& setlump(const std::string& name, const Bytes& data);
  Bytes& setlump(const std::string& name, const std::string& text);
  // The data of a lump (created empty when missing).
  Bytes& lump(const std::string& name);
  bool haslump(const std::string& name) const;
  // The data of a lump, nullptr when missing.
  const Bytes* findlump(const std::string& name) const;
  void removelump(const std::string& name);
  // Rewrites "archinym.lmp" with a new prefix and version line.
  void setarchinym(const std::string& prefix, const std::string& versionline);

  // All lumps in the order they are written.
  const std::vector<BuiltLump>& lumps() const { return lumps_; }

  // The lumped form as bytes / written to a file. Returns the path.
  Bytes rpgbytes() const;
  std::string writerpg(const std::string& path) const;
  // The folder form: every lump a file of the folder (created when missing),
  // named in lower case. Returns the folder with a trailing "/".
  std::string writerpgdir(const std::string& folder) const;

 private:
  BuiltLump* find(const std::string& name);
  const BuiltLump* find(const std::string& name) const;

  std::string prefix_;
  std::vector<BuiltLump> lumps_;
};
