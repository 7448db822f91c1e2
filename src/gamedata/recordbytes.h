// Byte regions of game lumps: the shared reading and writing underneath the
// loaders whose records are not whole 16-bit records at record offsets
// (headers to skip, columns, tile bytes).
#pragma once
#include <cstdint>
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

// Signed 16-bit little-endian word k of a byte buffer (0 past its end).
int wordat(std::span<const uint8_t> bytes, size_t k);
// Stores the low 16 bits of v as word k (the buffer must be large enough).
void putwordat(std::span<uint8_t> bytes, size_t k, int v);
