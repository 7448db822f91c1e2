/*
 * Serves typed, bounded reads from a memory span or a file window through one route: need checks
 * the length, fetch or fetchsome copies the bytes, and the value is assembled from them. pos_
 * counts from the start of the window, so a file offset is filestart_ plus pos_. A non-empty
 * fault_ is the whole error state, and remaining drops to 0 with it, which stops later reads
 * before they touch the source.
 */
#include "base/bytereader.h"

#include <algorithm>
#include <cstring>

#include "base/binfile.h"

ByteReader::ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes), length_(bytes.size()) {}


ByteReader ByteReader::overfile(std::FILE* f, int64_t start, int64_t length) {
  ByteReader r;
  if (!f) {
    r.fail("no open file");
  } else if (start < 0 || length < 0) {
    r.fail("no file window at byte " + std::to_string(start) + " of " + std::to_string(length) +
           " bytes");
  } else {
    r.file_ = f;
    r.filestart_ = start;
    r.length_ = static_cast<size_t>(length);
  }
  return r;
}

ByteReader ByteReader::wholefile(std::FILE* f) { return overfile(f, 0, filelength(f)); }

ByteReader ByteReader::restoffile(std::FILE* f) {
  // ftell gives -1 on failure; the -1, -1 call below turns that into a faulted reader. A position
  // beyond the end, say 120 in a file of 100 bytes, becomes an empty window instead.
  int64_t here = f ? std::ftell(f) : -1;
  int64_t length = filelength(f);
  if (here < 0 || length < 0) return overfile(f, -1, -1);
  return overfile(f, here, std::max<int64_t>(length - here, 0));
}

bool ByteReader::fail(const std::string& why) {
  // An empty reason is replaced because an empty fault_ means ok.
  if (fault_.empty()) fault_ = why.empty() ? "bad data" : why;
  return false;
}

bool ByteReader::fits(int64_t count, size_t each) const {
  if (!ok() || count < 0) return false;
  if (each == 0) return true;
  // Dividing avoids the overflow that count * each could have: with 10 bytes left and items of 4,
  // 10 / 4 = 2, so a count of 3 is refused.
  return static_cast<uint64_t>(count) <= remaining() / each;
}

bool ByteReader::need(size_t n, const char* what) {
  if (!ok()) return false;
  if (n <= remaining()) return true;
  if (what) return fail(std::string("cut-off ") + what);
  return fail("read of " + std::to_string(n) + " bytes at byte " + std::to_string(pos_) +
              " runs past the end (" + std::to_string(length_) + " bytes)");
}

size_t ByteReader::fetchsome(uint8_t* out, size_t n) {
  // Leaves before memcpy sees a possibly null pointer, and before the file is touched for a reader
  // that has faulted.
  if (n == 0) return 0;
  if (!file_) {
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  const int64_t at = filestart_ + static_cast<int64_t>(pos_);
  // The first read always seeks, which also lets a read follow a write;
  // after that only when something else has moved the file.
  if (!synced_ || std::ftell(file_) != at) {
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) {
      fail("cannot seek to byte " + std::to_string(at));
      return 0;
    }
    synced_ = true;
  }
  size_t got = std::fread(out, 1, n, file_);
  // Counts only the bytes that arrived, even when the read falls short.
  pos_ += got;
  if (got != n)
    fail("could not read " + std::to_string(n) + " bytes at byte " + std::to_string(at));
  return got;
}

bool ByteReader::fetch(uint8_t* out, size_t n) {
  if (fetchsome(out, n) == n) return true;
  std::fill(out, out + n, 0);
  return false;
}

uint64_t ByteReader::uint(int width, const char* what) {
  // Keeps raw within its 8 bytes and the shifts below 64.
  width = std::clamp(width, 1, 8);
  uint8_t raw[8] = {};
  if (!need(static_cast<size_t>(width), what) || !fetch(raw, static_cast<size_t>(width))) return 0;
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(raw[i]) << (8 * i);
  return v;
}

int64_t ByteReader::sint(int width, const char* what) {
  width = std::clamp(width, 1, 8);
  const int shift = 64 - 8 * width;
  // Moves the value's top bit to bit 63, then shifts back with the sign: two bytes holding 0xFFFE
  // go up by 48 and come back as -2.
  return static_cast<int64_t>(uint(width, what) << shift) >> shift;
}

uint16_t ByteReader::u16(const char* what) { return static_cast<uint16_t>(uint(2, what)); }
int ByteReader::s16(const char* what) { return static_cast<int>(sint(2, what)); }
uint32_t ByteReader::u32(const char* what) { return static_cast<uint32_t>(uint(4, what)); }
int32_t ByteReader::s32(const char* what) { return static_cast<int32_t>(sint(4, what)); }
uint64_t ByteReader::u64(const char* what) { return uint(8, what); }

uint32_t ByteReader::lumplength(const char* what) {
  // Checks both halves at once, so a field with only 2 bytes left faults without consuming them.
  // Bytes 01 00 02 00 give 0x00010002.
  if (!need(4, what)) return 0;
  const uint32_t high = u16(what);
  const uint32_t low = u16(what);
  return ok() ? (high << 16) | low : 0;
}

bool ByteReader::read(std::span<uint8_t> out, const char* what) {
  if (need(out.size(), what) && fetch(out.data(), out.size())) return true;
  std::fill(out.begin(), out.end(), 0);
  return false;
}

size_t ByteReader::readsome(std::span<uint8_t> out) {
  const size_t want = ok() ? std::min(out.size(), remaining()) : 0;
  const size_t n = fetchsome(out.data(), want);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0);
  return n;
}

std::vector<uint8_t> ByteReader::bytes(size_t n, const char* what) {
  if (!need(n, what)) return {};
  std::vector<uint8_t> out(n);
  if (!fetch(out.data(), n)) return {};
  return out;
}

std::string ByteReader::text(size_t n, const char* what) {
  if (!need(n, what)) return {};
  std::string out(n, '\0');
  if (!fetch(reinterpret_cast<uint8_t*>(out.data()), n)) return {};
  return out;
}

std::string ByteReader::zerotext(size_t limit, bool* ended) {
  if (ended) *ended = false;
  std::string out;
  // Testing remaining first ends the text without a fault. When limit is reached, a 0 byte right
  // after the text stays unread and ended stays false.
  while (out.size() < limit && remaining() > 0) {
    uint8_t c = u8();
    // A failed file read also returns 0, which must not pass for the terminator.
    if (!ok()) break;
    if (c == 0) {
      if (ended) *ended = true;
      break;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

bool ByteReader::skip(size_t n, const char* what) {
  if (!need(n, what)) return false;
  // The file itself is not moved; the next fetchsome sees the different position and seeks.
  pos_ += n;
  return true;
}

bool ByteReader::seek(int64_t to) {
  if (!ok()) return false;
  if (to < 0 || static_cast<uint64_t>(to) > length_)
    return fail("seek to byte " + std::to_string(to) + " outside the " + std::to_string(length_) +
                " bytes");
  pos_ = static_cast<size_t>(to);
  return true;
}

ByteReader ByteReader::take(size_t n, const char* what) {
  ByteReader sub;
  if (!need(n, what)) {
    // Hands the fault text on, so the sub-reader reports the same cause.
    sub.fail(fault_);
    return sub;
  }
  if (file_) {
    sub = overfile(file_, filestart_ + static_cast<int64_t>(pos_), static_cast<int64_t>(n));
  } else {
    sub = ByteReader(bytes_.subspan(pos_, n));
  }
  // Moves past all n bytes at once, however few the sub-reader goes on to read; a later fault in
  // it does not reach this reader.
  pos_ += n;
  return sub;
}
