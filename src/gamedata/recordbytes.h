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

// Signed 16-bit little-endian word k of a byte buffer (0 past its end).
int wordat(std::span<const uint8_t> bytes, size_t k);
// Stores the low 16 bits of v as word k (the buffer must be large enough).
void putwordat(std::span<uint8_t> bytes, size_t k, int v);
