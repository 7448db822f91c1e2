/*
 * Exercises lump indexes built from a packed archive or from a folder, by writing small games or
 * hand-made archives to a test folder and indexing them. Each test then finds lumps by name and
 * reads, streams, copies or removes them, comparing the bytes with the data that went in. Failures
 * are judged by the return value together with the exact log text; taking the captured log also
 * empties it, so each check covers just the messages since the one before. Archive lumps need the
 * archive kept open by their index, while folder lumps must be opened and closed by the caller.
 */
#include "base/lumpindex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "base/utils.h"
#include "gamebuilder.h"
#include "lumps_support.h"

namespace {

// Asks for 16 bytes more than the lump's length, so a read that ran on into the next lump would
// return extra bytes and fail the comparison. A negative result is clamped to an empty buffer. The
// lump must not be null, as its length is read first.
Bytes readall(Lump* lump) {
  Bytes b(static_cast<size_t>(lump->length) + 16);
  int64_t n = Lump_read(lump, 0, b.data(), static_cast<int64_t>(b.size()));
  b.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
  return b;
}

// Follows the links from the first lump, so the names come out in list order and exactly as
// stored.
std::vector<std::string> listnames(const LumpIndex& index) {
  std::vector<std::string> names;
  for (Lump* l = index.lumps.first; l; l = l->link.next) names.push_back(l->lumpname);
  return names;
}

// Takes the first buffer by value, so the caller's copy stays unchanged. Used to put a broken tail
// behind well-formed entries.
Bytes cat2(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Byte i is the last decimal digit of i, so the content at any offset can be worked out: offset
// 69995 holds '5'.
Bytes digits(size_t n) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>('0' + i % 10));
  return b;
}

}  // namespace

TEST(LumpIndexFile, IndexesAndReadsInPlace) {
  std::string dir = testfolder("lumpindex_file");
  GameBuilder game("demo");
  game.setlump("demo.gen", words({1, 2, 3}));
  game.setlump("Big.Bin", digits(70000));  // more than one copy chunk
  game.setlump("empty", Bytes{});
  std::string rpg = game.writerpg(dir + "demo.rpg");

  LogCapture log("lumpindex_file");
  // The true keeps the archive open in the index, which the reads below depend on.
  std::unique_ptr<LumpIndex> index = indexlumpfile(rpg, true);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(log.take(), "");
  // The list follows archive order. archinym.lmp leads it although the test never set it, and
  // Big.Bin has become lower case.
  EXPECT_EQ(listnames(*index),
            (std::vector<std::string>{"archinym.lmp", "demo.gen", "big.bin", "empty"}));
  EXPECT_EQ(index->lumps.numitems, 4);
  EXPECT_EQ(index->path, "");
  for (const BuiltLump& b : game.lumps()) {
    // The builder's names may have capitals, so they are lowered here to match the stored form.
    Lump* l = LumpIndex_findlump(*index, lowercase(b.name));
    ASSERT_NE(l, nullptr) << b.name;
    EXPECT_EQ(l->kind, LumpedFileLumpKind);
    EXPECT_EQ(l->index, index.get());
    EXPECT_EQ(l->length, static_cast<int64_t>(b.data.size()));
    EXPECT_EQ(readall(l), b.data) << b.name;
  }
  // The name is looked up exactly, as stored (lower case).
  EXPECT_EQ(LumpIndex_findlump(*index, "Big.Bin"), nullptr);
  // The first data byte lies after "ARCHINYM.LMP", its zero and its length.
  EXPECT_EQ(static_cast<LumpedFileLump*>(index->lumps.first)->offset, 12 + 1 + 4 + 1);

  // Reads at the edges of a lump.
  Lump* big = LumpIndex_findlump(*index, "big.bin");
  struct Case {
    int64_t position, count, got;
  };
  // A read is cut at the lump's end: 70000 - 69995 leaves 5 of the 10 bytes asked for. Positions
  // outside the lump and counts of zero or less give 0. The low 32 bits of 1 << 40 are all zero,
  // so a position cut to 32 bits would wrongly read from the start.
  const Case cases[] = {
      {0, 10, 10},         {69995, 10, 5}, {70000, 10, 0}, {70001, 10, 0},
      {-1, 10, 0},         {5, 0, 0},      {5, -3, 0},     {int64_t(1) << 40, 4, 0},
  };
  for (const Case& c : cases) {
    // The filler is not a digit, so a byte that was written can be told from one left alone.
    Bytes buf(16, 0xEE);
    EXPECT_EQ(Lump_read(big, c.position, buf.data(), c.count), c.got) << c.position;
    if (c.got > 0) {
      EXPECT_EQ(buf[0], '0' + c.position % 10);
    }
    // The byte just past the returned count must still be filler. When nothing was read, that is
    // the first byte.
    EXPECT_EQ(buf[static_cast<size_t>(std::max<int64_t>(c.got, 0))], 0xEE) << c.position;
  }
}

TEST(LumpIndexFile, DamagedArchives) {
  std::string dir = testfolder("lumpindex_damaged");
  std::string rpg = dir + "bad.rpg";
  auto entries = [](std::initializer_list<std::pair<std::string, Bytes>> list) {
    Bytes b;
    for (const auto& [name, data] : list) appendlumpentry(b, name, data);
    return b;
  };
  // Writes a length field that need not match the data following it, which the plain entry helper
  // cannot do.
  auto lying = [&](const Bytes& before, const std::string& name, uint32_t stated, const Bytes& data) {
    Bytes b = before;
    appendlumpentry(b, name, stated, data);
    return b;
  };
  // Each entry takes its name, a zero, 4 length bytes and its data: 8 bytes for A and 9 for B, 17
  // in all, with B's data ending on the last one.
  Bytes exact = entries({{"A", {1, 2}}, {"B", {3, 4, 5}}});
  struct Case {
    const char* what;
    Bytes archive;
    std::string log;  // "%" is the archive's path, "$" its size
    int lumps;        // -1: refused
  };
  // One bad entry refuses the whole archive, even when the entries before it are sound. The limits
  // are tested from both sides: 50 characters pass and 51 do not. In "one byte too long" B's data
  // starts after 14 bytes, so a stated 4 would end at 18 in a 17-byte archive. Rejected names are
  // logged in lower case.
  const Case cases[] = {
      {"data ends exactly at the end", exact, "", 2},
      {"50-character name", entries({{std::string(50, 'x'), {1}}}), "", 1},
      {"zero-length last lump", entries({{"A", {1}}, {"Z", {}}}), "", 2},
      {"empty archive", {}, "corrupt lump file % : garbage\r\n", -1},
      {"51-character name", entries({{std::string(51, 'x'), {1}}}),
       "corrupt lump file % : lump name too long\r\n", -1},
      {"one byte too long", lying(entries({{"A", {1, 2}}}), "B", 4, {3, 4, 5}),
       "%: corrupt lump size 4 exceeds source size $\r\n", -1},
      {"ends after the name", cat2(entries({{"A", {1}}}), {'B', 0}),
       "corrupt lump file % : garbage\r\n", -1},
      {"ends inside the name", cat2(entries({{"A", {1}}}), {'B', 'C'}),
       "corrupt lump file % : garbage\r\n", -1},
      {"cut in the length field", cat2(entries({{"A", {1}}}), {'B', 0, 0}),
       "corrupt lump file % : garbage\r\n", -1},
      {"parent folder", entries({{"..", {1}}}),
       "corrupt lump file % : unallowable lump name '..'\r\n", -1},
      {"path in the name", entries({{"A/../../B", {1}}}),
       "corrupt lump file % : unallowable lump name 'a/../../b'\r\n", -1},
      {"length beyond the archive", lying(entries({{"A", {}}}), "B", 1000000, {}),
       "%: corrupt lump size 1000000 exceeds source size $\r\n", -1},
  };
  LogCapture log("lumpindex_damaged");
  for (const Case& c : cases) {
    // All cases reuse one path. The index from the previous round has been destroyed by now, so it
    // no longer holds the file when it is rewritten.
    writefilebytes(rpg, c.archive);
    std::unique_ptr<LumpIndex> index = indexlumpfile(rpg, true);
    std::string expect = c.log;
    // Just the first of each mark is replaced, so an expected message can hold one path and one
    // size.
    if (size_t p = expect.find('%'); p != std::string::npos) expect.replace(p, 1, rpg);
    if (size_t p = expect.find('$'); p != std::string::npos)
      expect.replace(p, 1, std::to_string(c.archive.size()));
    EXPECT_EQ(log.take(), expect) << c.what;
    if (c.lumps < 0) {
      EXPECT_EQ(index, nullptr) << c.what;
    } else {
      ASSERT_NE(index, nullptr) << c.what;
      EXPECT_EQ(index->lumps.numitems, c.lumps) << c.what;
    }
  }
  // A file that cannot be read gives null like a corrupt one; only the message tells them apart.
  EXPECT_EQ(indexlumpfile(dir + "missing.rpg", false), nullptr);
  EXPECT_EQ(log.take(), "indexlumpfile: could not read " + dir + "missing.rpg\r\n");
}

TEST(LumpIndexFile, BucketsAndDuplicates) {
  // Two different names that share a bucket.
  std::string first = "n0", second;
  // The bucket is the hash modulo 512. Counting starts at 1, so the name found always differs from
  // "n0".
  for (int i = 1; second.empty(); ++i) {
    std::string name = "n" + std::to_string(i);
    if (hashstring(name) % 512 == hashstring(first) % 512) second = name;
  }
  std::string dir = testfolder("lumpindex_buckets");
  // The first name is stored twice, with different data, so a lookup shows which of the two lumps
  // it found.
  Bytes archive;
  appendlumpentry(archive, first, {1});
  appendlumpentry(archive, second, {2});
  appendlumpentry(archive, first, {3});
  appendlumpentry(archive, "abc", {4});
  writefilebytes(dir + "g.rpg", archive);
  std::unique_ptr<LumpIndex> index = indexlumpfile(dir + "g.rpg", true);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(readall(LumpIndex_findlump(*index, first)), Bytes{1});  // the first added wins
  EXPECT_EQ(readall(LumpIndex_findlump(*index, second)), Bytes{2});
  // The string hash of "abc" puts it in bucket 303.
  ASSERT_NE(index->table[303], nullptr);
  EXPECT_EQ(index->table[303]->lumpname, "abc");

  // Removing the first lump of a chain leaves the rest findable.
  std::unique_ptr<Lump> removed = LumpIndex_removelump(*index, LumpIndex_findlump(*index, first));
  // Removal hands ownership to the caller and clears the lump's link to the index, so the lump
  // outlives its place in the list.
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->index, nullptr);
  EXPECT_EQ(readall(LumpIndex_findlump(*index, first)), Bytes{3});  // now the duplicate
  {
    // The inner block ends this capture before the next one starts further down.
    LogCapture nolog("lumpindex_buckets_removed");
    EXPECT_EQ(readall(removed.get()), Bytes{});  // out of its index, its archive is gone
    EXPECT_EQ(nolog.take(), "lumped file not open\r\n");
  }
  EXPECT_EQ(readall(LumpIndex_findlump(*index, second)), Bytes{2});
  EXPECT_EQ(index->lumps.numitems, 3);
  // The lump is still alive in the caller's hands, so passing it again is valid; it yields null
  // and changes nothing.
  EXPECT_EQ(LumpIndex_removelump(*index, removed.get()), nullptr);  // not in this index

  // Data offsets from the layout: name, zero byte and 4 length bytes before
  // each lump's data, counted from 1.
  int64_t start2 = int64_t(first.size() + 6) + int64_t(second.size() + 6);
  // Adds 5 here, not 6, because start2 already counts from 1; the other 1 steps over the second
  // lump's data byte. With a second name of four characters the starts would be 18, 26 and 35.
  int64_t start3 = start2 + 1 + int64_t(first.size() + 5);
  int64_t start4 = start3 + 1 + 3 + 5;
  LogCapture log("lumpindex_buckets");
  LumpIndex_debug(*index);
  // Lumps are listed in list order, and the offsets remain those in the archive: removing a lump
  // does not shift the others.
  EXPECT_EQ(log.take(), "===LumpIndex_debug===\r\n" + second + "\r\n  at " + std::to_string(start2) +
                            " len 1\r\n" + first + "\r\n  at " + std::to_string(start3) +
                            " len 1\r\nabc\r\n  at " + std::to_string(start4) +
                            " len 1\r\n=====================\r\n");
}

TEST(LumpIndexFolder, ListsFilesWithTheirSizes) {
  std::string dir = testfolder("lumpindex_folder");
  GameBuilder game("demo");
  game.setlump("demo.gen", words({7, 8}));
  game.setlump("data.bin", digits(1000));
  std::string rpgdir = game.writerpgdir(dir + "demo.rpgdir");
  std::filesystem::create_directories(rpgdir + "subfolder");
  // Unlike archive names, folder names keep their case, so the lookup below must use this exact
  // spelling.
  writefilebytes(rpgdir + "Mixed Case.TXT", textbytes("kept as on disk"));

  std::string cwd = std::filesystem::current_path().string() + "/";
  // The file may be there already, so the test compares before and after instead of demanding that
  // it is absent.
  bool hadlist = std::filesystem::exists(cwd + "filelist.tmp");
  // The index must put the slash back, as its path is compared with the form that has one.
  std::string nodir = rpgdir.substr(0, rpgdir.size() - 1);  // also without the "/"
  std::unique_ptr<LumpIndex> index = indexlumpfolder(nodir);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->path, rpgdir);
  EXPECT_EQ(std::filesystem::exists(cwd + "filelist.tmp"), hadlist);
  EXPECT_EQ(index->lumps.numitems, 4);  // files only
  EXPECT_EQ(LumpIndex_findlump(*index, "subfolder"), nullptr);

  Lump* mixed = LumpIndex_findlump(*index, "Mixed Case.TXT");
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->kind, FileLumpKind);
  EXPECT_EQ(mixed->length, 15);

  // Reading needs an open; the file stays open until the last close.
  Lump* data = LumpIndex_findlump(*index, "data.bin");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->length, 1000);
  LogCapture log("lumpindex_folder");
  uint8_t buf[8];
  EXPECT_EQ(Lump_read(data, 0, buf, 8), 0);
  EXPECT_EQ(log.take(), "open FileLump before read\r\n");
  Lump_open(data);
  Lump_open(data);
  EXPECT_EQ(data->opencount, 2);
  // Only 5 bytes remain from 995 to the length of 1000.
  EXPECT_EQ(Lump_read(data, 995, buf, 8), 5);
  EXPECT_EQ(buf[0], '5');
  Lump_close(data);
  // One of the two opens is still outstanding, so the read works. After the second close it fails
  // again.
  EXPECT_EQ(Lump_read(data, 0, buf, 1), 1);
  Lump_close(data);
  EXPECT_EQ(data->opencount, 0);
  EXPECT_EQ(Lump_read(data, 0, buf, 1), 0);
  // Drops the message from the failed read just above.
  log.take();

  // A stream over a folder lump moves through the file.
  Lump_open(data);
  std::unique_ptr<LumpStream> s = openlumpstream(data);
  Bytes got;
  // Holds exactly 3 items of 100 bytes. The 1000 bytes arrive as 3, 3, 3 and 1 items, then 0 ends
  // the loop. Counting by items loses nothing because 1000 is a multiple of 100.
  uint8_t chunk[300];
  int64_t items;
  while ((items = readlumpstream(*s, chunk, 100, 3)) > 0) got.insert(got.end(), chunk, chunk + 100 * items);
  EXPECT_EQ(got, digits(1000));
  EXPECT_EQ(s->position, 1000);
  // Takes the pointer by reference and leaves it null. The stream is closed before the lump it
  // reads.
  closelumpstream(s);
  EXPECT_EQ(s, nullptr);
  Lump_close(data);
}

TEST(LumpIndexStream, SeekAndRead) {
  std::string dir = testfolder("lumpindex_stream");
  Bytes archive;
  appendlumpentry(archive, "four", {1, 2, 3, 4});
  // The byte at position p is p + 1, which the read checks below rely on.
  appendlumpentry(archive, "nine", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  writefilebytes(dir + "s.rpg", archive);
  std::unique_ptr<LumpIndex> index = indexlumpfile(dir + "s.rpg", true);
  ASSERT_NE(index, nullptr);

  std::unique_ptr<LumpStream> four = openlumpstream(LumpIndex_findlump(*index, "four"));
  struct Seek {
    int64_t start, offset;
    int whence;
    int64_t result;
  };
  // Whence 0 counts from the start, 1 from the current position and 2 from the end; another value
  // leaves the position alone. Results are clamped to 0 through the length: 4 - 10 gives 0, and 3
  // + 5 gives 4, which is a valid position at the end.
  const Seek seeks[] = {
      {0, -10, 2, 0}, {0, 100, 0, 4}, {0, -1, 2, 3}, {3, 5, 1, 4},
      {3, -2, 1, 1},  {2, 1, 7, 2},   {0, -5, 0, 0}, {2, INT64_MAX / 2, 1, 4},
  };
  for (const Seek& c : seeks) {
    // Set directly, so no case depends on where the one before it ended.
    four->position = c.start;
    EXPECT_EQ(seeklumpstream(*four, c.offset, c.whence), c.result)
        << c.start << " " << c.offset << " " << c.whence;
    EXPECT_EQ(four->position, c.result);
  }

  std::unique_ptr<LumpStream> nine = openlumpstream(LumpIndex_findlump(*index, "nine"));
  struct Read {
    int64_t start, size, count, items, end;
  };
  // Only whole items are counted, but the position also moves past a partial one: from 2, 12 bytes
  // are asked for and 7 are left, giving one item of 4 and an end at 9. A size or count of zero or
  // less moves nothing.
  const Read reads[] = {
      {2, 4, 3, 1, 9},  // 7 bytes read: one whole item
      {0, 3, 3, 3, 9},  {0, 0, 3, 0, 0},  {0, 3, 0, 0, 0},  {0, -1, 3, 0, 0},
      {9, 1, 1, 0, 9},  {8, 2, 1, 0, 9},  // one byte is not a whole item
      {0, int64_t(1) << 40, int64_t(1) << 40, 0, 9},  // size x count past 64 bits
  };
  for (const Read& c : reads) {
    nine->position = c.start;
    uint8_t buf[16] = {};
    EXPECT_EQ(readlumpstream(*nine, buf, c.size, c.count), c.items) << c.start << " " << c.size;
    EXPECT_EQ(nine->position, c.end) << c.start << " " << c.size;
    // Tests for movement, not for items, since a partial item also puts bytes in the buffer.
    if (c.end > c.start) {
      EXPECT_EQ(buf[0], c.start + 1);
    }
  }
  // Lets the result of a failed lookup be passed straight in.
  EXPECT_EQ(openlumpstream(nullptr), nullptr);
}

TEST(LumpIndexWrite, WritesLumpsOut) {
  std::string dir = testfolder("lumpindex_write");
  GameBuilder game;
  game.setlump("a.bin", digits(40000));
  std::string rpg = game.writerpg(dir + "g.rpg");
  std::string out = testfolder("lumpindex_write_out");
  LogCapture log("lumpindex_write");

  std::unique_ptr<LumpIndex> open = indexlumpfile(rpg, true);
  ASSERT_NE(open, nullptr);
  // Success is -1 and failure is 0. The target is the given text with the lump name joined on, so
  // a folder must end in a slash.
  EXPECT_EQ(Lump_writetofile(LumpIndex_findlump(*open, "a.bin"), out), -1);
  EXPECT_EQ(readfilebytes(out + "a.bin"), digits(40000));

  // Without the archive open nothing can be copied: failure, and no empty
  // file left behind.
  std::unique_ptr<LumpIndex> closed = indexlumpfile(rpg, false);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(Lump_writetofile(LumpIndex_findlump(*closed, "a.bin"), out + "x"), 0);
  EXPECT_FALSE(std::filesystem::exists(out + "xa.bin"));
  EXPECT_EQ(log.take(), "lumped file not open\r\nCould not unlump to " + out + "xa.bin\r\n");

  // A lump added with an unsafe name is never joined into a path.
  auto evil = std::make_unique<LumpedFileLump>();
  evil->lumpname = "../escaped.bin";
  // Length and offset point at the archive's real first byte, so the name is the only reason to
  // refuse.
  evil->length = 1;
  evil->offset = 1;
  Lump* e = LumpIndex_addlump(*open, std::move(evil));
  EXPECT_EQ(Lump_writetofile(e, out), 0);
  EXPECT_FALSE(std::filesystem::exists(out + "../escaped.bin"));
  EXPECT_EQ(log.take(), "Could not unlump ../escaped.bin: not a usable file name\r\n");

  // A folder lump writes its file's data.
  std::string src = game.writerpgdir(dir + "g.rpgdir");
  std::unique_ptr<LumpIndex> folder = indexlumpfolder(src);
  std::string out2 = testfolder("lumpindex_write_out2");
  // The caller has not opened this folder lump; writing it out does not need that, unlike reading
  // it.
  EXPECT_EQ(Lump_writetofile(LumpIndex_findlump(*folder, "a.bin"), out2), -1);
  EXPECT_EQ(readfilebytes(out2 + "a.bin"), digits(40000));
  // ... and written into its own folder it keeps its data.
  EXPECT_EQ(Lump_writetofile(LumpIndex_findlump(*folder, "a.bin"), src), -1);
  // Source and target are the same file here, so truncating the target first would have lost the
  // data.
  EXPECT_EQ(readfilebytes(src + "a.bin"), digits(40000));

  EXPECT_EQ(Lump_writetofile(nullptr, out), 0);
  EXPECT_EQ(Lump_read(nullptr, 0, nullptr, 1), 0);
  EXPECT_EQ(log.take(), "Null lump error\r\nNull lump error\r\n");
}

// A lump named like its own archive, written into the archive's folder,
// must not truncate (and then delete) the archive it is read from.
TEST(LumpIndexWrite, NeverOverwritesItsArchive) {
  std::string dir = testfolder("lumpindex_self");
  GameBuilder game;
  game.setlump("g.rpg", digits(100));
  std::string rpg = game.writerpg(dir + "g.rpg");
  Bytes before = readfilebytes(rpg);
  LogCapture log("lumpindex_self");

  std::unique_ptr<LumpIndex> index = indexlumpfile(rpg, true);
  ASSERT_NE(index, nullptr);
  Lump* lump = LumpIndex_findlump(*index, "g.rpg");
  ASSERT_NE(lump, nullptr);
  // The folder joined with the lump name gives the archive's own path, so the write must be
  // refused before the target is opened for writing.
  EXPECT_EQ(Lump_writetofile(lump, dir), 0);
  EXPECT_EQ(readfilebytes(rpg), before);
  EXPECT_EQ(log.take(), "Could not unlump to " + dir + "g.rpg: it is the archive itself\r\n");
  EXPECT_EQ(readall(lump), digits(100));  // the index still reads it
}

TEST(LumpIndexWrite, TemporaryFileLumps) {
  std::string dir = testfolder("lumpindex_temp");
  // This setting is shared outside the test, so the old value is kept and put back at the end.
  std::string savedtemp = tempfolder;
  tempfolder = testfolder("lumpindex_temp_tmp");
  GameBuilder game;
  game.setlump("pic.bin", digits(123));
  std::unique_ptr<LumpIndex> index = indexlumpfile(game.writerpg(dir + "g.rpg"), true);
  ASSERT_NE(index, nullptr);

  // An archive lump has no file of its own, so its data is copied to a temporary file behind a new
  // lump that belongs to no index. It arrives already opened once, and the caller owes it a close.
  Lump* temp = Lump_asfilelump(LumpIndex_findlump(*index, "pic.bin"));
  ASSERT_NE(temp, nullptr);
  auto* f = static_cast<FileLump*>(temp);
  EXPECT_EQ(temp->kind, FileLumpKind);
  EXPECT_EQ(temp->index, nullptr);
  EXPECT_EQ(temp->opencount, 1);
  EXPECT_EQ(temp->length, 123);
  EXPECT_EQ(f->istemp, 1);
  // A copy of the name, because the lump holding it is freed before the last check on the file.
  std::string file = f->filename;
  // A match at position 0 means the name starts with the temporary folder.
  EXPECT_EQ(file.rfind(tempfolder, 0), 0u);
  EXPECT_EQ(file.substr(file.size() - 8), "_pic.bin");
  EXPECT_FALSE(std::filesystem::exists(tempfolder + "pic.bin"));
  EXPECT_EQ(readfilebytes(file), digits(123));

  Lump_open(temp);
  uint8_t buf[4];
  // The lump has 123 bytes, so 3 are left from 120.
  EXPECT_EQ(Lump_read(temp, 120, buf, 4), 3);
  Lump_close(temp);
  EXPECT_TRUE(std::filesystem::exists(file));
  Lump_close(temp);  // the last close deletes the file and frees the lump
  EXPECT_FALSE(std::filesystem::exists(file));

  // A FileLump is its own file lump, with one more open and a filename.
  std::unique_ptr<LumpIndex> folder = indexlumpfolder(game.writerpgdir(dir + "g.rpgdir"));
  Lump* pic = LumpIndex_findlump(*folder, "pic.bin");
  // The same pointer comes back and no copy is made. The open it adds must still be balanced by a
  // close.
  EXPECT_EQ(Lump_asfilelump(pic), pic);
  EXPECT_EQ(pic->opencount, 1);
  EXPECT_EQ(static_cast<FileLump*>(pic)->filename, dir + "g.rpgdir/pic.bin");
  Lump_close(pic);

  // Destroying an index with a lump still open says so.
  Lump_open(LumpIndex_findlump(*index, "pic.bin"));
  LogCapture log("lumpindex_temp");
  // The count is 1, from the open just above: making the temporary copy left no open on the
  // original lump.
  index.reset();
  EXPECT_EQ(log.take(), "pic.bin at destruction had nonzero opencount 1\r\n");
  tempfolder = savedtemp;
}
