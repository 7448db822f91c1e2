// Byte regions of game lumps: the shared reading and writing underneath the
// loaders whose records are not whole 16-bit records at record offsets
// (headers to skip, columns, tile bytes).
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// `count` bytes from byte `offset` of the file; bytes past its end (or of a
// missing file) are 0. `present` is set false when the file cannot be read.
std::vector<uint8_t> readfileregion(const std::string& path, int64_t offset, size_t count,
                                    bool* present = nullptr);
// Writes the bytes at byte `offset`, creating the file when missing and
// keeping everything else. False when the file cannot be written.
bool writefileregion(const std::string& path, int64_t offset, std::span<const uint8_t> bytes);
// Length of a file in bytes, -1 when it cannot be read.
int64_t filelengthof(const std::string& path);

// Whole-file replacement that never leaves a half-written lump: the new
// form is written into a side file beside the lump (its path + ".tmp"),
// which then takes the lump's place by a rename. When the side file cannot
// be written or renamed, the lump stays as it was, the side file is removed
// and the reason is logged; the result is false then.
// `write` fills the side file (a new file) and says whether it succeeded.
bool replacefile(const std::string& path, const std::function<bool(const std::string&)>& write);
bool replacefile(const std::string& path, std::span<const uint8_t> bytes);
// The same for changes made in place: the lump is first copied to the side
// file, `edit` changes the copy, and the copy takes the lump's place.
bool editfilecopy(const std::string& path, const std::function<bool(const std::string&)>& edit);

// A lump read whole into memory while its records are rewritten one after
// another, then written whole once in the lump's place (replacefile): for
// work that visits every record of a lump. Records are as the record
// routines of the binary files keep them: word records (load/store) are read
// only when the lump holds them whole, byte records (loadbytes) are read as
// far as the lump holds them with zeros past its end, and a record stored
// makes the lump hold it whole, zeros filling any gap before it.
class LumpInMemory {
 public:
  // Reads the lump; a lump that cannot be read is not present and holds nothing.
  explicit LumpInMemory(std::string path);
  bool present() const { return present_; }
  // Record r of `words` 16-bit words into buf's first words (sign-extended);
  // false, buf untouched, when the lump does not hold the record whole.
  bool load(std::span<int> buf, int words, int64_t r) const;
  // Record r of `recordbytes` bytes into buf as words, bytes past the end 0.
  void loadbytes(std::span<int> buf, int recordbytes, int64_t r) const;
  // The low 16 bits of buf's first words as record r (0 past buf's end).
  void store(std::span<const int> buf, int words, int64_t r);
  // Writes the lump back when a stored record changed it; false when it could
  // not be replaced (the lump on disk then stays as it was). A lump whose
  // records were all stored as they were is left alone.
  bool save();

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> read_;  // the bytes as read, to tell a change
  bool present_ = false;
  bool changed_ = false;
};

// Signed 16-bit little-endian word k of a byte buffer (0 past its end).
int wordat(std::span<const uint8_t> bytes, size_t k);
// Stores the low 16 bits of v as word k (the buffer must be large enough).
void putwordat(std::span<uint8_t> bytes, size_t k, int v);
