/*
 * Reads and writes small binary formats made of little-endian 16-bit words, along with bit arrays
 * held in int spans. Record, field and string calls on an open FILE* go through seektoposition,
 * which turns 1-based positions into offsets; their path versions open the file first and hand it
 * on. Two pieces of state last between calls: the record buffer selection, which must be set
 * before loadrecordbuffer or storerecordbuffer has any effect, and the hook that receives fatal
 * errors. Short reads are mostly made up with zeros, while loadrecord refuses a record that is cut
 * off.
 */
#include "base/binfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/bytereader.h"
#include "base/debuglog.h"

// ---- Open files -----------------------------------------------------------

FileHandle openforread(const std::string& path) {
  if (path.empty()) return FileHandle();
  return platform::openfile(path, "rb");
}

FileHandle openforreadwrite(const std::string& path) {
  if (path.empty()) return FileHandle();
  FileHandle f = platform::openfile(path, "r+b");
  if (!f) {
    // Missing: create it. "w+b" truncates, so only use it when the file
    // really does not exist yet ("r+b" may also fail on permissions).
    FileHandle probe = platform::openfile(path, "rb");
    // If the probe opens, the file exists but cannot be opened for writing, so the handle stays
    // empty and the content is kept.
    if (!probe) f = platform::openfile(path, "w+b");
  }
  return f;
}

FileHandle openforcreate(const std::string& path) {
  if (path.empty()) return FileHandle();
  return platform::openfile(path, "wb");
}

FileHandle openforappend(const std::string& path) {
  if (path.empty()) return FileHandle();
  return platform::openfile(path, "ab");
}

int64_t filelength(std::FILE* f) {
  if (!f) return -1;
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end;
}

namespace {

// Moves to a 1-based position; -1 (and 0 when zeroiscurrent) keeps the
// current one. Always seeks, so that reads and writes may follow each other.
bool seektoposition(std::FILE* f, int64_t pos, bool zeroiscurrent) {
  if (!f) return false;
  if (pos == -1 || (pos == 0 && zeroiscurrent)) return std::fseek(f, 0, SEEK_CUR) == 0;
  // Positions below -1 fail here, and so does 0 unless the caller takes it as the current
  // position. Position 1 becomes offset 0.
  if (pos < 1) return false;
  return std::fseek(f, static_cast<long>(pos - 1), SEEK_SET) == 0;
}

// Reads up to n bytes at the current position; the rest of out stays 0.
size_t readbytes(std::FILE* f, std::vector<unsigned char>& out, size_t n) {
  // The buffer gets its full size before reading, so callers can decode it even at the end of the
  // file.
  out.assign(n, 0);
  if (n == 0) return 0;
  ByteReader r = ByteReader::restoffile(f);
  return r.readsome(out);
}

std::string elementrange(size_t size) { return std::to_string(static_cast<long long>(size) - 1); }

}  // namespace

// ---- Bit arrays -----------------------------------------------------------

void setbit(std::span<int> bits, int w, int b, int value) {
  // With w 2 and b 35 this is element 4, bit 3. The sum is taken in 64 bits so that a large w
  // cannot wrap, and a negative b is refused by itself because b / 16 would round -1 to 0.
  int64_t e = static_cast<int64_t>(w) + (b >= 0 ? b / 16 : -1);
  if (b < 0 || e < 0 || e >= static_cast<int64_t>(bits.size())) {
    debug("setbit overflow: ub " + elementrange(bits.size()) + ", w " + std::to_string(w) +
          ", b " + std::to_string(b) + ", v " + std::to_string(value));
    return;
  }
  int mask = 1 << (b % 16);
  if (value != 0)
    bits[e] |= mask;
  else
    bits[e] &= ~mask;
}

int readbit(std::span<const int> bits, int w, int b) {
  int64_t e = static_cast<int64_t>(w) + (b >= 0 ? b / 16 : -1);
  if (b < 0 || e < 0 || e >= static_cast<int64_t>(bits.size())) {
    debug("readbit overflow: ub " + elementrange(bits.size()) + ", w " + std::to_string(w) +
          ", b " + std::to_string(b));
    return 0;
  }
  // The final mask drops the sign bits, so bit 15 of a negative element reads as 1, not -1.
  return (bits[e] >> (b % 16)) & 1;
}

int isbitset(std::span<const int> bits, int b, int w) { return readbit(bits, w, b) ? -1 : 0; }

// ---- Fixed-size records ---------------------------------------------------

int loadrecord(std::span<int> buf, std::FILE* f, int length, int record) {
  if (length <= 0 || !f) return 0;
  if (buf.size() < static_cast<size_t>(length))
    debug("loadrecord: " + std::to_string(length) + " ints will not fit in " +
          std::to_string(buf.size()) + " element array");
  if (record != -1) {
    if (record < 0) return 0;
    // Record 3 of 40 words starts at position 241, byte offset 240; the product is formed in 64
    // bits.
    if (!seektoposition(f, static_cast<int64_t>(record) * length * 2 + 1, false)) return 0;
  } else if (!seektoposition(f, -1, false)) {
    return 0;
  }
  // The record must lie whole within the file.
  ByteReader r = ByteReader::restoffile(f);
  if (!r.fits(length, 2)) return 0;
  std::vector<unsigned char> raw = r.bytes(static_cast<size_t>(length) * 2);
  if (!r.ok()) return 0;
  size_t n = std::min(buf.size(), static_cast<size_t>(length));
  for (size_t i = 0; i < n; ++i) buf[i] = readle16(&raw[i * 2]);
  return 1;
}

int loadrecord(std::span<int> buf, const std::string& path, int length, int record, int warn) {
  if (length <= 0) return 0;
  FileHandle f = openforread(path);
  if (!f) {
    if (warn != 0)
      debug("File not found loading record " + std::to_string(record) + " from " + path);
    // Only a file that does not open clears the elements; one that opens but lacks the record
    // leaves them as they were.
    std::fill_n(buf.begin(), std::min(buf.size(), static_cast<size_t>(length)), 0);
    return 0;
  }
  return loadrecord(buf, f.get(), length, record);
}

bool storerecord(std::span<const int> buf, std::FILE* f, int length, int record) {
  if (!f || length <= 0) return false;
  if (buf.size() < static_cast<size_t>(length))
    debug("storerecord: array has only " + std::to_string(buf.size()) + " elements, record is " +
          std::to_string(length) + " ints");
  if (record != -1) {
    if (record < 0) return false;
    if (!seektoposition(f, static_cast<int64_t>(record) * length * 2 + 1, false)) return false;
  } else if (!seektoposition(f, -1, false)) {
    return false;
  }
  std::vector<unsigned char> raw(static_cast<size_t>(length) * 2, 0);
  size_t n = std::min(buf.size(), static_cast<size_t>(length));
  for (size_t i = 0; i < n; ++i) writele16(&raw[i * 2], buf[i]);
  return std::fwrite(raw.data(), 1, raw.size(), f) == raw.size();
}

bool storerecord(std::span<const int> buf, const std::string& path, int length, int record) {
  FileHandle f = openforreadwrite(path);
  if (!f) {
    debug("could not write record to " + path);
    return false;
  }
  bool ok = storerecord(buf, f.get(), length, record);
  // Flushing here brings write errors held back by buffering into the result, before the handle
  // closes the file.
  return std::fflush(f.get()) == 0 && ok;
}

// ---- Record buffer --------------------------------------------------------

namespace {
// Either buf or locate is in use. The setters replace the whole struct, so choosing one target
// drops the other.
struct RecordBufferSelection {
  std::span<int> buf;
  int bytes = 0;
  RecordPlaneLocator locate = nullptr;  // null: the int array is selected
  int plane = -1;
};
// Starts with a size of 0, with which loading and storing do nothing.
RecordBufferSelection recordbuffer;
}  // namespace

void setrecordbuffer(std::span<int> buf, int recordbytes) {
  recordbuffer = {buf, std::max(0, recordbytes), nullptr, -1};
}

void setrecordbufferplane(RecordPlaneLocator locate, int id, int recordbytes) {
  recordbuffer = {{}, std::max(0, recordbytes), locate, id};
}

namespace {

// Reads `bytes` bytes of record n; bytes past the end of the file are 0.
bool readrecordraw(const std::string& path, int64_t offset, size_t bytes,
                   std::vector<unsigned char>& raw) {
  FileHandle f = openforread(path);
  if (!f) return false;
  raw.assign(bytes, 0);
  ByteReader r = ByteReader::wholefile(f.get());
  // If the seek fails, raw keeps its zeros and the call still succeeds; only a file that does not
  // open counts as a failure.
  if (r.seek(offset)) r.readsome(raw);
  return true;
}

bool writerecordraw(const std::string& path, int64_t offset, const std::vector<unsigned char>& raw) {
  FileHandle f = openforreadwrite(path);
  if (!f || std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fwrite(raw.data(), 1, raw.size(), f.get()) == raw.size();
}

// Byte k of a plane record lies in row firstrow + k / width; rows outside the
// plane are skipped, so no record size or first row reaches past the plane.
uint8_t* planebyte(const RecordPlane& p, int firstrow, size_t k) {
  // With width 320 and first row 5, byte 650 lands in row 7, column 10. Rows are pitch bytes apart
  // in memory but width bytes apart in the record. The width must be positive, which selectedplane
  // has checked.
  int64_t row = firstrow + static_cast<int64_t>(k / static_cast<size_t>(p.width));
  if (row < 0 || row >= p.height) return nullptr;
  return p.bytes + row * p.pitch + static_cast<int64_t>(k % static_cast<size_t>(p.width));
}

// The selected plane, or an empty one when it is gone or unusable.
RecordPlane selectedplane(const RecordBufferSelection& sel) {
  // The locator is called without a test, so callers must have made sure that locate is not null.
  // Height is not checked, since planebyte refuses rows outside it.
  RecordPlane p = sel.locate(sel.plane);
  if (!p.bytes || p.width <= 0) return {};
  return p;
}

}  // namespace

bool loadrecordbytes(std::span<int> buf, const std::string& path, int recordbytes, int record) {
  if (record < 0 || recordbytes <= 0) return false;
  // Never more than the array holds, so a size from a file cannot drive an
  // allocation or a write past the array.
  size_t want = std::min(static_cast<size_t>(recordbytes), buf.size() * 2);
  std::vector<unsigned char> raw;
  // The offset uses the full record size, not the part that fits, so a short array still gets the
  // start of the right record.
  if (!readrecordraw(path, static_cast<int64_t>(record) * recordbytes, want, raw)) return false;
  for (size_t i = 0; i + 1 < want; i += 2) buf[i / 2] = readle16(&raw[i]);
  // For 5 bytes, elements 0 and 1 take whole words and element 2 takes the last byte, unsigned.
  if (want % 2) buf[want / 2] = raw[want - 1];
  return true;
}

void loadrecordbuffer(const std::string& path, int record, int firstrow) {
  const RecordBufferSelection& sel = recordbuffer;
  if (!sel.locate) {
    loadrecordbytes(sel.buf, path, sel.bytes, record);
    return;
  }
  const RecordPlane plane = selectedplane(sel);
  if (!plane.bytes || record < 0 || sel.bytes <= 0) return;
  std::vector<unsigned char> raw;
  if (!readrecordraw(path, static_cast<int64_t>(record) * sel.bytes, static_cast<size_t>(sel.bytes), raw))
    return;
  for (size_t k = 0; k < raw.size(); ++k)
    if (uint8_t* p = planebyte(plane, firstrow, k)) *p = raw[k];
}

void storerecordbuffer(const std::string& path, int record, int firstrow) {
  const RecordBufferSelection& sel = recordbuffer;
  if (record < 0 || sel.bytes <= 0) return;
  std::vector<unsigned char> raw(static_cast<size_t>(sel.bytes), 0);
  if (!sel.locate) {
    size_t have = std::min(raw.size(), sel.buf.size() * 2);
    for (size_t i = 0; i < have; ++i)
      raw[i] = static_cast<unsigned char>((sel.buf[i / 2] >> (8 * (i % 2))) & 0xFF);
  } else {
    const RecordPlane plane = selectedplane(sel);
    // With no plane to read, the file is left alone instead of getting a record of zeros.
    if (!plane.bytes) return;
    for (size_t k = 0; k < raw.size(); ++k)
      if (const uint8_t* p = planebyte(plane, firstrow, k)) raw[k] = *p;
  }
  writerecordraw(path, static_cast<int64_t>(record) * sel.bytes, raw);
}

// ---- Fields and strings ---------------------------------------------------

int getfileshort(std::FILE* f, int64_t pos) {
  if (!seektoposition(f, pos, true)) return 0;
  std::vector<unsigned char> raw;
  // If one byte is left, it becomes the low half and the high half is 0.
  readbytes(f, raw, 2);
  return readle16(raw.data());
}

int getfilebyte(std::FILE* f, int64_t pos) {
  if (!seektoposition(f, pos, true)) return 0;
  std::vector<unsigned char> raw;
  readbytes(f, raw, 1);
  return raw[0];
}

void putfileshort(std::FILE* f, int64_t pos, int value) {
  if (!seektoposition(f, pos, true)) return;
  unsigned char raw[2];
  writele16(raw, value);
  std::fwrite(raw, 1, 2, f);
}

// The value comes before the position here, the reverse of putfileshort.
void putfilebyte(std::FILE* f, int byte, int64_t pos) {
  if (!seektoposition(f, pos, true)) return;
  std::fputc(byte & 0xFF, f);
}

namespace {
// Reads the count and the m fixed slots of a length-prefixed string; each
// slot is `width` bytes and gives its low byte as a character.
std::string readfixedstring(std::FILE* f, int m, int width) {
  if (!seektoposition(f, -1, false)) return "";
  ByteReader r = ByteReader::restoffile(f);
  unsigned char count[2];
  r.readsome(count);
  int n = std::clamp(readle16(count), 0, std::max(0, m));
  if (m <= 0) return "";
  std::vector<unsigned char> raw(static_cast<size_t>(m) * width, 0);
  size_t got = r.readsome(raw);
  // The division drops a slot that was only partly read: with width 2, a count of 5 and 7 bytes
  // read, the text has 3 characters.
  size_t have = std::min(static_cast<size_t>(n), got / width);
  std::string text(have, '\0');
  for (size_t i = 0; i < have; ++i) text[i] = static_cast<char>(raw[i * width]);
  return text;
}

void writefixedstring(std::FILE* f, int m, const std::string& text, int width) {
  if (!seektoposition(f, -1, false)) return;
  m = std::max(0, m);
  int n = static_cast<int>(std::min(text.size(), static_cast<size_t>(m)));
  // All m slots are written whatever the text length, which keeps the field size fixed. "AB" with
  // m 4 and width 2 gives a count of 2, four slots and 10 bytes in total; longer text is cut to m.
  std::vector<unsigned char> raw(2 + static_cast<size_t>(m) * width, 0);
  writele16(raw.data(), n);
  for (int i = 0; i < n; ++i) raw[2 + static_cast<size_t>(i) * width] = static_cast<unsigned char>(text[i]);
  std::fwrite(raw.data(), 1, raw.size(), f);
}
}  // namespace

std::string readwordstring(std::FILE* f, int m) { return readfixedstring(f, m, 2); }
void writewordstring(std::FILE* f, int m, const std::string& text) { writefixedstring(f, m, text, 2); }
std::string readbytestring(std::FILE* f, int m) { return readfixedstring(f, m, 1); }
void writebytestring(std::FILE* f, int m, const std::string& text) { writefixedstring(f, m, text, 1); }

// The file has just been opened, so -1 and 0 both mean its first byte.
int readshortfromfile(const std::string& path, int64_t pos) {
  FileHandle f = openforread(path);
  return f ? getfileshort(f.get(), pos) : 0;
}

void writeshorttofile(const std::string& path, int64_t pos, int value) {
  FileHandle f = openforreadwrite(path);
  if (f) putfileshort(f.get(), pos, value);
}

// ---- BSAVE blocks ---------------------------------------------------------

namespace {
void logfatalerror(const std::string& message) { debug("fatal error:" + message); }
}  // namespace

void (*fatalerrorhook)(const std::string& message) = logfatalerror;

// Returns if the hook returns, so a caller still has to give up by itself, as loadbsave does.
void reportfatalerror(const std::string& message) {
  if (fatalerrorhook)
    fatalerrorhook(message);
  else
    logfatalerror(message);
}

bool loadbsave(const std::string& path, std::span<int> buf, const std::string& message) {
  FileHandle f = openforread(path);
  if (!f) {
    reportfatalerror(message);
    return false;
  }
  ByteReader r = ByteReader::wholefile(f.get());
  // One tag byte, then segment, offset and length as 16-bit words, so the length sits at byte 5.
  std::array<unsigned char, 7> header{};
  if (!r.read(header) || header[0] != 0xFD) {
    // Not a BSAVE block: its bytes would be garbage, so nothing is loaded.
    reportfatalerror(message);
    return false;
  }
  int length = readle16(&header[5]);
  if (length < 0) {
    debug("loadbsave: " + path + " has a negative data length " + std::to_string(length));
    return false;
  }
  // Word count: L / 2 - 1 rounded half to even, plus one.
  int last = static_cast<int>(std::nearbyint(length / 2.0 - 1.0));
  // Only a length of 0 gives -1. Length 5 rounds 1.5 up to 2 and gives 3 words; length 7 rounds
  // 2.5 down to 2 and gives 3 as well.
  if (last < 0) return true;
  size_t words = std::min(static_cast<size_t>(last) + 1, buf.size());
  // A block shorter than its stated length gives 0 for the missing words.
  std::vector<unsigned char> raw(words * 2, 0);
  r.readsome(raw);
  for (size_t i = 0; i < words; ++i) buf[i] = readle16(&raw[i * 2]);
  return true;
}

bool savebsave(const std::string& path, std::span<const int> buf, int length) {
  FileHandle f = openforcreate(path);
  if (!f) {
    debug("savebsave: could not write " + path);
    return false;
  }
  length = std::clamp(length, 0, 0xFFFF);
  std::vector<unsigned char> raw(7 + static_cast<size_t>(length), 0);
  raw[0] = 0xFD;
  writele16(&raw[1], 0x9999);
  writele16(&raw[3], 0);
  writele16(&raw[5], length);
  size_t words = static_cast<size_t>(length) / 2;
  for (size_t i = 0; i < words && i < buf.size(); ++i) writele16(&raw[7 + i * 2], buf[i]);
  // An odd length ends in one low byte: for length 5 it is that of element 2, or of the last
  // element when the array is shorter.
  if (length % 2 && !buf.empty()) raw[7 + words * 2] = static_cast<unsigned char>(buf[std::min(words, buf.size() - 1)] & 0xFF);
  bool ok = std::fwrite(raw.data(), 1, raw.size(), f.get()) == raw.size();
  // The file is closed by hand because fclose can report a failed final write; release keeps the
  // handle from closing it again.
  return std::fclose(f.release()) == 0 && ok;
}

// ---- Packed words ---------------------------------------------------------

void convertpackedwords(std::vector<int>& arr, int w, int h) {
  int64_t count = static_cast<int64_t>(w) * h / 4;
  if (count < 0) count = 0;
  // The input is copied first because the output starts two elements later in the same array and
  // would overwrite words not yet read. For w 8 and h 4 there are 8 words.
  std::vector<int> words(static_cast<size_t>(count), 0);
  for (int64_t i = 0; i < count && i < static_cast<int64_t>(arr.size()); ++i) words[i] = arr[i];
  if (arr.size() < static_cast<size_t>(count) + 2) arr.resize(static_cast<size_t>(count) + 2, 0);
  arr[0] = w;
  arr[1] = h;
  for (int64_t i = 0; i < count; ++i) {
    // Masking first keeps the sign out of the high byte. 0x1234 becomes 0x3412, and 0x0080 becomes
    // 0x8000, stored as -32768.
    int v = words[i] & 0xFFFF;
    arr[i + 2] = signextend16(((v & 0xFF) << 8) | (v >> 8));
  }
}
