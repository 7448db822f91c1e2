// Bounded reading of game bytes: a position over a known length and a
// sticky first fault. The first read past the end, bad seek or refused count
// records a fault text; from then on every read gives 0 or nothing, so a
// reader of a whole structure reads on and checks ok() once at the end.
//
// A reader works over bytes in memory, which the caller keeps alive while
// the reader is used, or over a window of an open file. Multi-byte values
// are little-endian unless named otherwise. Counts and offsets taken from
// the data are checked against the bytes left before anything is allocated
// for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

struct ByteReader {
  // An empty reader: every read faults.
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes);
  // Over `length` bytes of an open file from its byte `start` (0-based).
  // The file stays the caller's; reading moves its position, and readers
  // of the same file may take turns. A negative start or length gives a
  // reader that has faulted.
  static ByteReader overfile(std::FILE* f, int64_t start, int64_t length);
  // Over a whole open file, or over its rest from the current position.
  static ByteReader wholefile(std::FILE* f);
  static ByteReader restoffile(std::FILE* f);

  ByteReader(ByteReader&&) = default;
  ByteReader& operator=(ByteReader&&) = default;
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  size_t size() const { return length_; }
  size_t position() const { return pos_; }
  // Bytes left to read; none once the reader has faulted.
  size_t remaining() const { return ok() ? length_ - pos_ : 0; }
  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }
  // Records `why` as the fault unless there already is one; always false.
  bool fail(const std::string& why);
  // True when `count` items of `each` bytes could still be read (no fault).
  bool fits(int64_t count, size_t each = 1) const;

  // Fixed-size values. `what` names the field for the fault text
  // ("cut-off " + what); without it the text gives position and length.
  uint8_t u8(const char* what = nullptr) {
    // Bytes in memory are taken directly: names and numbers are read a byte
    // at a time.
    if (!file_ && fault_.empty() && pos_ < length_) return bytes_[pos_++];
    return static_cast<uint8_t>(uint(1, what));
  }
  uint16_t u16(const char* what = nullptr);
  int s16(const char* what = nullptr);
  uint32_t u32(const char* what = nullptr);
  int32_t s32(const char* what = nullptr);
  uint64_t u64(const char* what = nullptr);
  // `width` (1..8) bytes, little-endian, zero- or sign-extended.
  uint64_t uint(int width, const char* what = nullptr);
  int64_t sint(int width, const char* what = nullptr);
  // A lumped archive's length field: the high 16-bit half first, each half
  // little-endian.
  uint32_t lumplength(const char* what = nullptr);

  // Exactly out.size() bytes; on a fault out is zeroed.
  bool read(std::span<uint8_t> out, const char* what = nullptr);
  // Up to out.size() bytes, as many as are left, without a fault for
  // fewer (only a file that fails to give them faults). The number read;
  // the rest of out is 0.
  size_t readsome(std::span<uint8_t> out);
  // n bytes as a new buffer or text; n beyond the bytes left is refused
  // before anything is allocated.
  std::vector<uint8_t> bytes(size_t n, const char* what = nullptr);
  std::string text(size_t n, const char* what = nullptr);
  // Bytes up to a 0 byte (which is consumed, not kept), at most `limit`
  // of them; stops at the end without a fault. ended tells whether the 0
  // byte was found.
  std::string zerotext(size_t limit, bool* ended = nullptr);

  bool skip(size_t n, const char* what = nullptr);
  // Moves to a position within 0..size(); anything else faults.
  bool seek(int64_t to);
  // A reader over the next n bytes, which this one moves past (it reads
  // the same memory or file). n beyond the bytes left faults both.
  ByteReader take(size_t n, const char* what = nullptr);

 private:
  bool need(size_t n, const char* what);
  // Copies up to n bytes (known to be within the length) from the position
  // to out and moves past them; fewer only when the file fails.
  size_t fetchsome(uint8_t* out, size_t n);
  // All n bytes, or a fault and out zeroed.
  bool fetch(uint8_t* out, size_t n);

  std::span<const uint8_t> bytes_;
  std::FILE* file_ = nullptr;
  int64_t filestart_ = 0;
  bool synced_ = false;  // the file has been put at a position of this reader
  size_t length_ = 0;
  size_t pos_ = 0;
  std::string fault_;
};
