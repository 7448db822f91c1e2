// The bounded byte reader, over memory and over a window of an open file.
#include "base/bytereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "base/binfile.h"
#include "gamebuilder.h"

namespace {

// Runs the check on a reader over the bytes in memory and on one over the
// same bytes in a file, so both sources keep the same rules.
void onbothsources(const std::string& name, const Bytes& data,
                   const std::function<void(ByteReader&, const std::string&)>& check) {
  ByteReader memory(data);
  check(memory, name + " (memory)");
  const std::string path = testfolder("bytereader_" + name) + "data.bin";
  ASSERT_TRUE(writefilebytes(path, data));
  FileHandle f = openforread(path);
  ASSERT_TRUE(f);
  ByteReader file = ByteReader::wholefile(f.get());
  check(file, name + " (file)");
}

using Op = std::function<int64_t(ByteReader&)>;

}  // namespace

TEST(ByteReader, ReadsValuesInRange) {
  const Bytes data = {0x80, 0xFF, 0x7F, 0x00, 0x10, 0x27, 0x00, 0x00, 0xFF, 0xFF,
                      0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  struct Case {
    const char* what;
    size_t at;
    Op op;
    int64_t value;
    size_t after;
  };
  const Case cases[] = {
      {"u8", 0, [](ByteReader& r) { return r.u8(); }, 0x80, 1},
      {"s16 negative", 0, [](ByteReader& r) { return r.s16(); }, -128, 2},
      {"s16 positive", 1, [](ByteReader& r) { return r.s16(); }, 32767, 3},
      {"u16", 0, [](ByteReader& r) { return r.u16(); }, 0xFF80, 2},
      {"u32", 4, [](ByteReader& r) { return r.u32(); }, 10000, 8},
      {"s32", 8, [](ByteReader& r) { return r.s32(); }, -1, 12},
      {"u32 all ones", 8, [](ByteReader& r) { return r.u32(); }, 0xFFFFFFFFll, 12},
      {"sint 3 bytes", 1, [](ByteReader& r) { return r.sint(3); }, 0x7FFF, 4},
      {"sint 3 bytes negative", 8, [](ByteReader& r) { return r.sint(3); }, -1, 11},
      {"u64", 12, [](ByteReader& r) { return static_cast<int64_t>(r.u64()); }, 0x0807060504030201ll, 20},
      {"last byte", 19, [](ByteReader& r) { return r.u8(); }, 8, 20},
  };
  onbothsources("inrange", data, [&](ByteReader& r, const std::string& source) {
    for (const Case& c : cases) {
      ASSERT_TRUE(r.seek(static_cast<int64_t>(c.at))) << source << ": " << c.what;
      EXPECT_EQ(c.op(r), c.value) << source << ": " << c.what;
      EXPECT_EQ(r.position(), c.after) << source << ": " << c.what;
      EXPECT_TRUE(r.ok()) << source << ": " << c.what << ": " << r.fault();
    }
    ASSERT_TRUE(r.seek(14));
    EXPECT_EQ(r.bytes(3), (Bytes{0x03, 0x04, 0x05})) << source;
    EXPECT_EQ(r.text(2), "\x06\x07") << source;
    EXPECT_EQ(r.remaining(), 1u) << source;
  });
}

// The archive's length field: the high 16-bit half first, each half
// little-endian.
TEST(ByteReader, MixedOrderLength) {
  struct Case {
    Bytes bytes;
    uint32_t value;
    bool ok;
  };
  const Case cases[] = {
      {{0x00, 0x01, 0x00, 0x00}, 16777216u, true},
      {{0x00, 0x00, 0x10, 0x27}, 10000u, true},
      {{0x78, 0x56, 0x34, 0x12}, 0x56781234u, true},
      {{0x78, 0x56, 0x34}, 0, false},  // cut off: no half-read value
  };
  for (const Case& c : cases) {
    ByteReader r(c.bytes);
    EXPECT_EQ(r.lumplength("lump length"), c.value);
    EXPECT_EQ(r.ok(), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(r.fault(), "cut-off lump length");
    }
  }
}

// The first read past the end or bad seek faults; the fault text stays the
// first one and every later read gives 0 or nothing, even one that would fit.
TEST(ByteReader, FirstFaultSticks) {
  const Bytes data = {1, 2, 3, 4};
  struct Case {
    const char* what;
    std::function<void(ByteReader&)> first;
  };
  const Case cases[] = {
      {"u32 across the end", [](ByteReader& r) { r.u32(); }},
      {"fixed run across the end", [](ByteReader& r) {
         uint8_t out[3] = {9, 9, 9};
         EXPECT_FALSE(r.read(out));
         EXPECT_EQ(out[0] + out[1] + out[2], 0);  // zeroed, not half filled
       }},
      {"skip past the end", [](ByteReader& r) { EXPECT_FALSE(r.skip(3)); }},
      {"seek past the end", [](ByteReader& r) { EXPECT_FALSE(r.seek(5)); }},
      {"seek before the start", [](ByteReader& r) { EXPECT_FALSE(r.seek(-1)); }},
      {"part longer than the rest", [](ByteReader& r) {
         ByteReader part = r.take(3);
         EXPECT_FALSE(part.ok());
         EXPECT_EQ(part.u8(), 0);
       }},
      {"text longer than the rest", [](ByteReader& r) { EXPECT_EQ(r.text(3), ""); }},
      {"fault the caller found", [](ByteReader& r) { r.fail("colour count 900 does not fit"); }},
  };
  onbothsources("sticky", data, [&](ByteReader& r0, const std::string& source) {
    for (const Case& c : cases) {
      // A fresh reader per case, over the same source.
      ByteReader r = r0.take(r0.size());
      ASSERT_TRUE(r.seek(2));
      c.first(r);
      ASSERT_FALSE(r.ok()) << source << ": " << c.what;
      const std::string fault = r.fault();
      EXPECT_FALSE(fault.empty()) << source << ": " << c.what;
      EXPECT_FALSE(r.seek(0)) << source << ": " << c.what;
      EXPECT_EQ(r.u8(), 0) << source << ": " << c.what;
      EXPECT_EQ(r.s16(), 0) << source << ": " << c.what;
      EXPECT_TRUE(r.bytes(1).empty()) << source << ": " << c.what;
      uint8_t some[2] = {9, 9};
      EXPECT_EQ(r.readsome(some), 0u) << source << ": " << c.what;
      EXPECT_EQ(some[0] + some[1], 0) << source << ": " << c.what;
      EXPECT_FALSE(r.fits(0)) << source << ": " << c.what;
      r.fail("a later problem");
      EXPECT_EQ(r.fault(), fault) << source << ": " << c.what;
      ASSERT_TRUE(r0.seek(0));
    }
  });
  ByteReader named(data);
  named.skip(3);
  named.u16("colour count");
  EXPECT_EQ(named.fault(), "cut-off colour count");
}

// A count taken from the data is judged against the bytes left; one that
// does not fit is refused before a buffer of that size is made.
TEST(ByteReader, CountsBeyondTheRestAreRefusedBeforeAllocating) {
  const Bytes data(10, 0xAB);
  struct Case {
    int64_t count;
    size_t each;
    bool fits;
  };
  const Case cases[] = {
      {10, 1, true}, {11, 1, false}, {5, 2, true},   {6, 2, false},
      {0, 7, true},  {-1, 1, false}, {INT64_MAX, 7, false}, {3, 0, true},
  };
  ByteReader r(data);
  for (const Case& c : cases) EXPECT_EQ(r.fits(c.count, c.each), c.fits) << c.count << " x " << c.each;
  EXPECT_TRUE(r.ok());

  onbothsources("huge", data, [](ByteReader& reader, const std::string& source) {
    // Sizes no allocation could give: they must never reach one.
    std::vector<uint8_t> got;
    EXPECT_NO_THROW(got = reader.bytes(SIZE_MAX / 2)) << source;
    EXPECT_TRUE(got.empty()) << source;
    EXPECT_FALSE(reader.ok()) << source;
    ASSERT_TRUE(reader.fault().find("runs past the end") != std::string::npos) << reader.fault();
  });
  ByteReader t(data);
  std::string text;
  EXPECT_NO_THROW(text = t.text(size_t(1) << 62));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(t.ok());
}

// Reads that take what there is: a short read is no fault.
TEST(ByteReader, ReadsomeAndZeroText) {
  onbothsources("some", {'A', 'B', 0, 'C', 'D'}, [](ByteReader& r, const std::string& source) {
    bool ended = false;
    EXPECT_EQ(r.zerotext(10, &ended), "AB") << source;
    EXPECT_TRUE(ended) << source;
    EXPECT_EQ(r.position(), 3u) << source;  // the 0 byte is consumed
    EXPECT_EQ(r.zerotext(1, &ended), "C") << source;
    EXPECT_FALSE(ended) << source;
    EXPECT_EQ(r.zerotext(10, &ended), "D") << source;  // the end, not a 0 byte
    EXPECT_FALSE(ended) << source;
    ASSERT_TRUE(r.seek(3));
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(r.readsome(out), 2u) << source;
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{'C', 'D', 0, 0})) << source;
    EXPECT_TRUE(r.ok()) << source;
  });
}

// A part bounds its own reads; its parent goes on after it, also when both
// read the same file in turn.
TEST(ByteReader, PartsAndFileWindows) {
  onbothsources("parts", {1, 2, 3, 4, 5, 6}, [](ByteReader& r, const std::string& source) {
    EXPECT_EQ(r.u8(), 1) << source;
    ByteReader part = r.take(3);
    EXPECT_EQ(r.position(), 4u) << source;
    EXPECT_EQ(part.size(), 3u) << source;
    EXPECT_EQ(part.u8(), 2) << source;
    EXPECT_EQ(r.u8(), 5) << source;
    EXPECT_EQ(part.u16(), 0x0403) << source;
    EXPECT_EQ(part.u8(), 0) << source;  // past the part, though the parent has more
    EXPECT_FALSE(part.ok()) << source;
    EXPECT_EQ(r.u8(), 6) << source;
    EXPECT_TRUE(r.ok()) << source;
  });

  const std::string path = testfolder("bytereader_window") + "w.bin";
  ASSERT_TRUE(writefilebytes(path, {'0', '1', '2', '3', '4', '5', '6'}));
  FileHandle f = openforread(path);
  ASSERT_TRUE(f);
  ByteReader window = ByteReader::overfile(f.get(), 2, 3);
  EXPECT_EQ(window.text(3), "234");
  EXPECT_EQ(window.u8(), 0);
  EXPECT_FALSE(window.ok());
  ASSERT_EQ(std::fseek(f.get(), 5, SEEK_SET), 0);
  ByteReader rest = ByteReader::restoffile(f.get());
  EXPECT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest.text(2), "56");
  EXPECT_FALSE(ByteReader::overfile(f.get(), -1, 3).ok());
  EXPECT_FALSE(ByteReader::wholefile(nullptr).ok());
}
