// Binary records, fields, strings, bit arrays and BSAVE blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "testfolder.h"

namespace fs = std::filesystem;
using Bytes = TestFolder::Bytes;

namespace {

class BinFileTest : public LoggedTestFolder {
 protected:
  BinFileTest() : LoggedTestFolder("binfile_") {}
};

}  // namespace

TEST_F(BinFileTest, BitArrays) {
  std::vector<int> a(2, 0);
  setbit(a, 0, 17, 1);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(readbit(a, 0, 17), 1);
  EXPECT_EQ(readbit(a, 1, 1), 1);  // same bit relative to element 1
  setbit(a, 0, 17, 0);
  EXPECT_EQ(a[1], 0);

  // Out of range: logged, nothing changed.
  setbit(a, 1, 16, 1);
  EXPECT_EQ(a, (std::vector<int>{0, 0}));
  EXPECT_NE(log().find("setbit overflow: ub 1, w 1, b 16, v 1"), std::string::npos);
  EXPECT_EQ(readbit(a, 2, 0), 0);
  EXPECT_NE(log().find("readbit overflow: ub 1, w 2, b 0"), std::string::npos);
  setbit(a, -1, 3, 1);
  EXPECT_EQ(readbit(a, -1, 3), 0);
  EXPECT_EQ(a, (std::vector<int>{0, 0}));

  // Bit 15 of a word holding 0x8000, and of a sign-extended -32768.
  for (int v : {0x8000, -32768}) {
    std::vector<int> b{v};
    EXPECT_EQ(readbit(b, 0, 15), 1);
    EXPECT_EQ(isbitset(b, 15, 0), -1);
    EXPECT_EQ(isbitset(b, 14, 0), 0);
  }
  // Setting other bits keeps the rest.
  std::vector<int> c{0x00F0};
  setbit(c, 0, 0, 7);
  setbit(c, 0, 4, 0);
  EXPECT_EQ(c[0], 0x00E1);
}

TEST_F(BinFileTest, LoadRecordByNumberAndPosition) {
  // Three records of 2 words: (1, -1), (0x1234, -32768), (7, 8).
  writefile("r.bin", {1, 0, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 7, 0, 8, 0});
  struct Case {
    int record;
    int length;
    int result;
    std::vector<int> words;
  } cases[] = {
      {0, 2, 1, {1, -1}},
      {1, 2, 1, {0x1234, -32768}},
      {2, 2, 1, {7, 8}},
      {3, 2, 0, {99, 99}},   // past the end: unchanged
      {1, 4, 0, {99, 99}},   // bytes 8..15 of a 12-byte file
      {0, 6, 1, {1, -1}},    // longer than the array: only what fits
      {-2, 2, 0, {99, 99}},  // no access
      {0, 0, 0, {99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("record " + std::to_string(c.record) + " length " + std::to_string(c.length));
    std::vector<int> buf{99, 99};
    EXPECT_EQ(loadrecord(buf, path("r.bin"), c.length, c.record), c.result);
    EXPECT_EQ(buf, c.words);
  }
  EXPECT_NE(log().find("loadrecord: 6 ints will not fit in 2 element array"), std::string::npos);
}

TEST_F(BinFileTest, LoadRecordAtCurrentPositionAdvances) {
  writefile("r.bin", {1, 0, 2, 0, 3, 0});
  FileHandle f = openforread(path("r.bin"));
  ASSERT_TRUE(f);
  std::vector<int> buf(1);
  std::vector<int> got;
  while (loadrecord(buf, f.get(), 1, -1)) got.push_back(buf[0]);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(BinFileTest, LoadRecordFromMissingFile) {
  std::vector<int> buf{5, 5, 5};
  EXPECT_EQ(loadrecord(buf, path("none.bin"), 2, 4, -1), 0);
  EXPECT_EQ(buf, (std::vector<int>{0, 0, 5}));
  EXPECT_NE(log().find("File not found loading record 4 from " + path("none.bin")), std::string::npos);

  // No warning, and a length past the array zeroes only the array.
  std::vector<int> small{5};
  EXPECT_EQ(loadrecord(small, path("none2.bin"), 9, 0, 0), 0);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(log().find("none2.bin"), std::string::npos);
}

TEST_F(BinFileTest, StoreRecordKeepsTheRestOfTheFile) {
  writefile("s.bin", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 0xEE});
  std::vector<int> rec{70000, -1};
  EXPECT_TRUE(storerecord(rec, path("s.bin"), 2, 1));
  EXPECT_EQ(readfile("s.bin"), (Bytes{1, 1, 2, 2, 0x70, 0x11, 0xFF, 0xFF, 5, 5, 6, 6, 0xEE}));

  // Missing file: created; a short array writes zeros for the rest; the gap
  // before a far record reads as zeros.
  std::vector<int> one{0x0102};
  EXPECT_TRUE(storerecord(one, path("new.bin"), 2, 1));
  EXPECT_EQ(readfile("new.bin"), (Bytes{0, 0, 0, 0, 2, 1, 0, 0}));
  EXPECT_NE(log().find("storerecord: array has only 1 elements, record is 2 ints"), std::string::npos);

  // Round trip through loadrecord with sign extension.
  std::vector<int> back(2);
  EXPECT_EQ(loadrecord(back, path("s.bin"), 2, 1), 1);
  EXPECT_EQ(back, (std::vector<int>{0x1170, -1}));

  EXPECT_FALSE(storerecord(rec, path("s.bin"), 2, -5));
  EXPECT_FALSE(storerecord(rec, path("nofolder/x.bin"), 2, 0));
  EXPECT_NE(log().find("could not write record to " + path("nofolder/x.bin")), std::string::npos);
}

TEST_F(BinFileTest, FieldHelpersAtPositions) {
  writefile("f.bin", {0x10, 0xFF, 0x7F, 0x20});
  FileHandle f = openforreadwrite(path("f.bin"));
  ASSERT_TRUE(f);
  struct Case {
    int64_t pos;
    int shortvalue;
  } cases[] = {
      {1, signextend16(0xFF10)},
      {2, 0x7FFF},
      {3, 0x207F},
      {4, 0x20},  // one byte left: the missing byte is 0
      {5, 0},
      {-2, 0},
      {-100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(getfileshort(f.get(), c.pos), c.shortvalue);
  }
  EXPECT_EQ(getfilebyte(f.get(), 2), 0xFF);
  // 0 and -1 continue from the current position.
  EXPECT_EQ(getfilebyte(f.get(), 0), 0x7F);
  EXPECT_EQ(getfilebyte(f.get(), -1), 0x20);
  EXPECT_EQ(getfilebyte(f.get(), -1), 0);

  putfileshort(f.get(), 2, 0x12345);
  putfilebyte(f.get(), 0x1AB, 0);
  putfileshort(f.get(), -2, 7);  // no access
  putfilebyte(f.get(), 9, -3);
  f.reset();
  EXPECT_EQ(readfile("f.bin"), (Bytes{0x10, 0x45, 0x23, 0xAB}));

  writeshorttofile(path("w.bin"), 3, -2);
  EXPECT_EQ(readfile("w.bin"), (Bytes{0, 0, 0xFE, 0xFF}));
  EXPECT_EQ(readshortfromfile(path("w.bin"), 3), -2);
  EXPECT_EQ(readshortfromfile(path("missing.bin"), 1), 0);
}

TEST_F(BinFileTest, LengthPrefixedStrings) {
  {
    FileHandle f = openforcreate(path("s.bin"));
    writewordstring(f.get(), 3, "ab");
    writebytestring(f.get(), 4, "hello");
  }
  EXPECT_EQ(readfile("s.bin"), (Bytes{2, 0, 0x61, 0, 0x62, 0, 0, 0, 4, 0, 'h', 'e', 'l', 'l'}));
  FileHandle f = openforread(path("s.bin"));
  EXPECT_EQ(readwordstring(f.get(), 3), "ab");
  EXPECT_EQ(std::ftell(f.get()), 8);
  EXPECT_EQ(readbytestring(f.get(), 4), "hell");
  EXPECT_EQ(std::ftell(f.get()), 14);

  // Stored counts that lie: clamped to 0..m, never past what the file holds.
  struct Case {
    Bytes file;
    int m;
    bool words;
    std::string text;
  } cases[] = {
      {{9, 0, 'x', 0, 'y', 0}, 2, true, "xy"},
      {{0xFF, 0xFF, 'x', 0}, 1, true, ""},
      {{0x00, 0x80, 'x'}, 1, false, ""},
      {{50, 0, 'a', 'b', 'c'}, 3, false, "abc"},
      {{3, 0, 'a'}, 3, false, "a"},  // file ends early
      {{3, 0, 'a', 'b', 'c'}, 0, false, ""},
  };
  for (const Case& c : cases) {
    writefile("lie.bin", c.file);
    FileHandle g = openforread(path("lie.bin"));
    EXPECT_EQ(c.words ? readwordstring(g.get(), c.m) : readbytestring(g.get(), c.m), c.text);
  }
}

TEST_F(BinFileTest, SaveBsaveLayout) {
  std::vector<int> a{0x0102, 0x0304, 0x0506};
  ASSERT_TRUE(savebsave(path("b.bin"), a, 5));
  EXPECT_EQ(readfile("b.bin"), (Bytes{0xFD, 0x99, 0x99, 0, 0, 5, 0, 2, 1, 4, 3, 6}));
  // Past the array: zero words; the odd byte comes from the last element.
  std::vector<int> b{-1};
  ASSERT_TRUE(savebsave(path("c.bin"), b, 5));
  EXPECT_EQ(readfile("c.bin"), (Bytes{0xFD, 0x99, 0x99, 0, 0, 5, 0, 0xFF, 0xFF, 0, 0, 0xFF}));
  // Saving truncates an older, longer file.
  ASSERT_TRUE(savebsave(path("b.bin"), a, 2));
  EXPECT_EQ(readfile("b.bin"), (Bytes{0xFD, 0x99, 0x99, 0, 0, 2, 0, 2, 1}));
}

TEST_F(BinFileTest, LoadBsaveWordCounts) {
  // Words read for a stored length L: L / 2 - 1 rounded half to even, + 1.
  struct Case {
    int length;
    int words;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 5}};
  std::vector<int> data{0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_TRUE(savebsave(path("k.bin"), data, c.length));
    std::vector<int> got(6, -7);
    EXPECT_TRUE(loadbsave(path("k.bin"), got, "m"));
    for (int i = 0; i < 6; ++i) {
      int expect = -7;
      if (i < c.words) {
        // Bytes the file does not hold read as 0.
        int lo = 2 * i < c.length ? (data[i] & 0xFF) : 0;
        int hi = 2 * i + 1 < c.length ? (data[i] >> 8) : 0;
        expect = lo | (hi << 8);
      }
      EXPECT_EQ(got[i], expect) << "element " << i;
    }
  }
  // The worked example: L = 5 gives 0x0102, 0x0304, 0x0006.
  ASSERT_TRUE(savebsave(path("k.bin"), data, 5));
  std::vector<int> got(3);
  loadbsave(path("k.bin"), got, "m");
  EXPECT_EQ(got, (std::vector<int>{0x0102, 0x0304, 0x0006}));
  // L = 7 loads only three words: the seventh byte is not read back.
  ASSERT_TRUE(savebsave(path("k.bin"), data, 7));
  std::vector<int> seven(4, -7);
  loadbsave(path("k.bin"), seven, "m");
  EXPECT_EQ(seven, (std::vector<int>{0x0102, 0x0304, 0x0506, -7}));
}

TEST_F(BinFileTest, LoadBsaveSignExtendsAndStopsAtTheArray) {
  writefile("b.bin", {0xFD, 0, 0, 0, 0, 8, 0, 0xFF, 0xFF, 1, 0, 2, 0, 3, 0});
  std::vector<int> two(2);
  EXPECT_TRUE(loadbsave(path("b.bin"), two, "m"));
  EXPECT_EQ(two, (std::vector<int>{-1, 1}));
}

namespace {
std::vector<std::string> bsavereports;
void recordbsave(const std::string& m) { bsavereports.push_back(m); }
}  // namespace

TEST_F(BinFileTest, LoadBsaveRefusesBadBlocks) {
  auto old = fatalerrorhook;
  fatalerrorhook = recordbsave;
  struct Case {
    const char* name;
    Bytes file;  // empty name: file left missing
    bool reported;
  } cases[] = {
      {"", {}, true},
      {"empty.bin", {}, true},
      {"short.bin", {0xFD, 0x99, 0x99, 0, 0, 4}, true},
      {"magic.bin", {0xFE, 0x99, 0x99, 0, 0, 4, 0, 1, 0, 2, 0}, true},
      {"negative.bin", {0xFD, 0x99, 0x99, 0, 0, 0x00, 0x80, 1, 0, 2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bsavereports.clear();
    std::string p = path(*c.name ? c.name : "missing.bin");
    if (*c.name) writefile(c.name, c.file);
    std::vector<int> buf{5, 5};
    EXPECT_FALSE(loadbsave(p, buf, "font missing"));
    EXPECT_EQ(buf, (std::vector<int>{5, 5}));
    EXPECT_EQ(bsavereports, c.reported ? std::vector<std::string>{"font missing"} : std::vector<std::string>{});
  }
  EXPECT_NE(log().find("negative data length"), std::string::npos);
  fatalerrorhook = old;
  // The default handler logs the message.
  std::vector<int> buf(1);
  loadbsave(path("missing.bin"), buf, "No doors");
  EXPECT_NE(log().find("fatal error:No doors"), std::string::npos);
}

TEST_F(BinFileTest, RecordBufferIntArray) {
  // Record 1 of 3-byte records: bytes 3..5.
  writefile("rb.bin", {0, 0, 0, 0xFE, 0xFF, 0x80, 9});
  std::vector<int> buf(4, 77);
  setrecordbuffer(buf, 3);
  loadrecordbuffer(path("rb.bin"), 1);
  // The odd last byte gives a low byte only, not sign-extended.
  EXPECT_EQ(buf, (std::vector<int>{-2, 0x80, 77, 77}));
  // Past the end: bytes the file lacks read as 0.
  loadrecordbuffer(path("rb.bin"), 2);
  EXPECT_EQ(buf, (std::vector<int>{9, 0, 77, 77}));
  // Missing file: nothing at all.
  loadrecordbuffer(path("none.bin"), 0);
  EXPECT_EQ(buf, (std::vector<int>{9, 0, 77, 77}));

  std::vector<int> out{0x4142, 0x43};
  setrecordbuffer(out, 3);
  storerecordbuffer(path("rb.bin"), 0);
  storerecordbuffer(path("new.bin"), 1);
  EXPECT_EQ(readfile("rb.bin"), (Bytes{0x42, 0x41, 0x43, 0xFE, 0xFF, 0x80, 9}));
  EXPECT_EQ(readfile("new.bin"), (Bytes{0, 0, 0, 0x42, 0x41, 0x43}));

  // A record size beyond the array reads and writes only what it holds.
  std::vector<int> tiny{1};
  setrecordbuffer(tiny, 400);
  loadrecordbuffer(path("rb.bin"), 0);
  EXPECT_EQ(tiny[0], 0x4142);
  storerecordbuffer(path("big.bin"), 0);
  Bytes big = readfile("big.bin");
  ASSERT_EQ(big.size(), 400u);
  EXPECT_EQ(big[0], 0x42);
  EXPECT_EQ(big[1], 0x41);
  EXPECT_EQ(big[2], 0);
}

TEST(BinFileWords, ConvertPackedWords) {
  std::vector<int> a{0x0102, 0x0304, 0x7F80, 99};
  convertpackedwords(a, 4, 3);  // 3 words
  EXPECT_EQ(a, (std::vector<int>{4, 3, 0x0201, 0x0403, signextend16(0x807F)}));
}

