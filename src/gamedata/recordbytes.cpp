/*
 * Gives byte-level access to lumps in three ways: direct reads and writes of a region, replacement
 * of a whole file through a side file, and a memory copy for work on many records. The replacement
 * functions meet in takeplace, which renames the finished side file over the lump or deletes it.
 * LumpInMemory reads once, changes its bytes in memory and passes them to replacefile on save.
 */
#include "gamedata/recordbytes.h"

#include <algorithm>
#include <utility>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"

std::vector<uint8_t> readfileregion(const std::string& path, int64_t offset, size_t count,
                                    bool* present) {
  std::vector<uint8_t> bytes(count, 0);
  FileHandle f = openforread(path);
  if (present) *present = static_cast<bool>(f);
  if (!f || offset < 0 || count == 0) return bytes;
  // The part of the region the file holds; the rest stays 0.
  ByteReader r = ByteReader::wholefile(f.get());
  if (r.seek(offset)) r.readsome(bytes);
  return bytes;
}

bool writefileregion(const std::string& path, int64_t offset, std::span<const uint8_t> bytes) {
  if (offset < 0) return false;
  FileHandle f = openforreadwrite(path);
  if (!f) return false;
  if (std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

int64_t filelengthof(const std::string& path) {
  FileHandle f = openforread(path);
  if (!f) return -1;
  return filelength(f.get());
}

int wordat(std::span<const uint8_t> bytes, size_t k) {
  // Both bytes of the word must lie inside: a 5-byte buffer has words 0 and 1, and its odd last
  // byte is not read as a word.
  if (2 * k + 1 >= bytes.size()) return 0;
  return readle16(&bytes[2 * k]);
}

void putwordat(std::span<uint8_t> bytes, size_t k, int v) {
  if (2 * k + 1 >= bytes.size()) return;
  writele16(&bytes[2 * k], v);
}

namespace {

std::string sidefile(const std::string& path) { return path + ".tmp"; }

// Puts the side file in the lump's place, or removes it and logs why not.
bool takeplace(const std::string& path, bool written, const char* what) {
  const std::string side = sidefile(path);
  if (written && renamefile(side, path)) return true;
  debug("could not " + std::string(what) + " " + path + (written ? ": rename failed" : ": write failed") +
        "; the old file is kept");
  deleteifexists(side);
  return false;
}

}  // namespace

bool replacefile(const std::string& path, const std::function<bool(const std::string&)>& write) {
  const std::string side = sidefile(path);
  // Removes a side file left by an earlier run, so that the callback starts with none.
  deleteifexists(side);
  return takeplace(path, write(side), "replace");
}

bool replacefile(const std::string& path, std::span<const uint8_t> bytes) {
  return replacefile(path, [&](const std::string& side) {
    FileHandle f = openforcreate(side);
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here. The close comes first
    // in the condition so that it happens after a short write too, and before the rename.
    // Releasing the handle keeps it from being closed twice.
    return std::fclose(f.release()) == 0 && wrote;
  });
}

bool editfilecopy(const std::string& path, const std::function<bool(const std::string&)>& edit) {
  const std::string side = sidefile(path);
  deleteifexists(side);
  const bool copied = copyfile(path, side) != 0;
  // The edit does not run on a failed copy, and takeplace then removes whatever was copied.
  return takeplace(path, copied && edit(side), "rewrite");
}

LumpInMemory::LumpInMemory(std::string path) : path_(std::move(path)) {
  present_ = readwholefile(path_, bytes_);
  if (!present_) bytes_.clear();
  // Both copies start out equal; save compares them to find out whether the content really
  // differs.
  read_ = bytes_;
}

bool LumpInMemory::load(std::span<int> buf, int words, int64_t r) const {
  if (words <= 0 || r < 0) return false;
  const int64_t at = r * words * 2;
  // The record's end must lie inside the lump: record 2 of 20 words starts at byte 80 and needs
  // 120 bytes.
  if (at + int64_t{words} * 2 > static_cast<int64_t>(bytes_.size())) return false;
  const size_t n = std::min(buf.size(), static_cast<size_t>(words));
  for (size_t i = 0; i < n; ++i) buf[i] = readle16(&bytes_[static_cast<size_t>(at) + i * 2]);
  return true;
}

void LumpInMemory::loadbytes(std::span<int> buf, int recordbytes, int64_t r) const {
  if (recordbytes <= 0 || r < 0) return;
  const size_t want = std::min(static_cast<size_t>(recordbytes), buf.size() * 2);
  std::vector<uint8_t> raw(want, 0);
  const int64_t at = r * recordbytes;
  if (at < static_cast<int64_t>(bytes_.size())) {
    const size_t have = std::min(want, bytes_.size() - static_cast<size_t>(at));
    std::copy_n(bytes_.begin() + at, have, raw.begin());
  }
  for (size_t i = 0; i + 1 < want; i += 2) buf[i / 2] = readle16(&raw[i]);
  // An odd record length leaves one byte over, which becomes a word of its own with high byte 0.
  // For 5 bytes, words 0 and 1 are pairs and word 2 holds byte 4.
  if (want % 2) buf[want / 2] = raw[want - 1];
}

void LumpInMemory::store(std::span<const int> buf, int words, int64_t r) {
  if (words <= 0 || r < 0) return;
  const size_t at = static_cast<size_t>(r * words * 2);
  const size_t end = at + static_cast<size_t>(words) * 2;
  // Grows the lump to the record's end; existing bytes stay, and a gap before the record reads as
  // 0.
  if (bytes_.size() < end) bytes_.resize(end, 0);
  for (size_t i = 0; i < static_cast<size_t>(words); ++i)
    writele16(&bytes_[at + i * 2], i < buf.size() ? buf[i] : 0);
  changed_ = true;
}

bool LumpInMemory::save() {
  if (!changed_) return true;
  changed_ = false;
  // A missing lump is made even when what was stored is empty of records.
  if (present_ && bytes_ == read_) return true;
  if (!replacefile(path_, bytes_)) return false;
  // The baseline moves only after a successful replacement, so it keeps matching the file on disk.
  read_ = bytes_;
  return true;
}
