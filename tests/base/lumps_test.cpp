/*
 * Builds lump archives in memory, writes them to test folders, and checks that unpacking, mask
 * matching and packing give the expected bytes, file names and log lines. Well-formed archives
 * come from GameBuilder; duplicates and damage are made with appendlumpentry or raw bytes.
 * Extracted folders are mostly compared whole, so a stray file fails a test just as a missing one
 * does. Where messages matter, a LogCapture must be alive before the call, and its take() empties
 * the log so that the next check sees new lines alone.
 */
#include "base/lumps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/utils.h"
#include "gamebuilder.h"
#include "lumps_support.h"

namespace {

using Files = std::map<std::string, Bytes>;

// Reads the folder's own entries without descending, and keys them by bare file name, so maps
// taken from two different folders can be compared directly.
Files folderfiles(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = readfilebytes(entry.path().string());
  return files;
}

// Makes repeatable data in which neighbouring bytes differ. Because 31 is odd, all 256 byte values
// occur before the run repeats; seed 7 starts 7, 38, 69.
Bytes pattern(size_t n, int seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 31 + seed) & 0xFF);
  return b;
}

}  // namespace

TEST(LumpLength, MixedByteOrder) {
  struct Case {
    Bytes bytes;
    uint32_t value;
  };
  // The length is two 16-bit halves, high half first, each with its low byte first. Bytes b0 b1 b2
  // b3 therefore give b1<<24 | b0<<16 | b3<<8 | b2: 10 27 00 00 is 0x27100000, while 00 00 10 27
  // is 0x2710, or 10000.
  const Case cases[] = {
      {{0x00, 0x01, 0x00, 0x00}, 16777216u},
      {{0x10, 0x27, 0x00, 0x00}, 655360000u},
      {{0x00, 0x00, 0x10, 0x27}, 10000u},
      {{0x78, 0x56, 0x34, 0x12}, 0x56781234u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodelumplength(c.bytes.data()), c.value);
    // Left unset on purpose: the encoder has to fill all four bytes, zeros included, for the
    // comparison to hold.
    uint8_t out[4];
    encodelumplength(c.value, out);
    EXPECT_EQ(Bytes(out, out + 4), c.bytes) << c.value;
  }
}

TEST(Unlump, BuiltGameRoundTrip) {
  std::string dir = testfolder("unlump_roundtrip");
  GameBuilder game("demo");
  game.setlump("demo.gen", words({1, -1, 32767, -32768}));
  game.setlump("Mixed.Case", pattern(40000, 7));  // spans several copy chunks
  game.setlump("empty.bin", Bytes{});
  game.setlump("zeros.dat", Bytes(100, 0));
  std::string rpg = game.writerpg(dir + "demo.rpg");
  std::string out = testfolder("unlump_roundtrip_out");

  LogCapture log("unlump_roundtrip");
  EXPECT_TRUE(unlumpall(rpg, out));
  EXPECT_EQ(log.take(), "");

  // Extraction writes lower-case file names, so the expected keys are folded the same way:
  // "Mixed.Case" must come out as "mixed.case". The empty lump must still produce a file, or the
  // maps differ in size.
  Files expected;
  for (const BuiltLump& l : game.lumps()) {
    std::string lower = l.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    expected[lower] = l.data;
  }
  EXPECT_EQ(folderfiles(out), expected);
  // This test never sets archinym.lmp; the builder supplies it, with the name given to its
  // constructor on the first line.
  EXPECT_EQ(readfilebytes(out + "archinym.lmp"), textbytes("demo\r\nVELDRANE test build\r\n"));
}

TEST(Unlump, TargetFolderWithoutSlash) {
  std::string dir = testfolder("unlump_noslash");
  GameBuilder game;
  game.setlump("a.bin", Bytes{1, 2, 3});
  std::string rpg = game.writerpg(dir + "g.rpg");
  std::string out = testfolder("unlump_noslash_out");
  // testfolder() returns a path ending in a separator. With it removed, unlumpall has to put one
  // in itself, or the lump would land beside the folder under a joined-up name.
  out.pop_back();
  EXPECT_TRUE(unlumpall(rpg, out));
  EXPECT_EQ(readfilebytes(out + "/a.bin"), (Bytes{1, 2, 3}));
}

TEST(Unlump, ByMask) {
  std::string dir = testfolder("unlump_mask");
  // Built by hand because the test needs two lumps called FOO.GEN and one whose name is nothing
  // but an extension.
  Bytes archive;
  appendlumpentry(archive, "FOO.GEN", Bytes{1});
  appendlumpentry(archive, "BAR.GEN", Bytes{2});
  appendlumpentry(archive, "FOO.GEN", Bytes{3});
  appendlumpentry(archive, ".GEN", Bytes{4});
  appendlumpentry(archive, "X.MAP", Bytes{5});
  std::string rpg = dir + "g.rpg";
  writefilebytes(rpg, archive);

  struct Case {
    const char* mask;
    Files files;
  };
  const Case cases[] = {
      // A plain name extracts only the first lump of that name.
      {"foo.gen", {{"foo.gen", {1}}}},
      {"FOO.GEN", {{"foo.gen", {1}}}},
      // "*" needs at least one character before the dot; later lumps overwrite.
      {"*.gen", {{"foo.gen", {3}}, {"bar.gen", {2}}}},
      {"?ar.*", {{"bar.gen", {2}}}},
      {"nothing", {}},
      {"", {{"foo.gen", {3}}, {"bar.gen", {2}}, {".gen", {4}}, {"x.map", {5}}}},
  };
  for (const Case& c : cases) {
    // The folder has to start empty for each mask, since its whole contents are compared and files
    // from the previous mask would count as extra.
    std::string out = testfolder("unlump_mask_out");
    EXPECT_TRUE(unlumpmatching(rpg, c.mask, out)) << c.mask;
    EXPECT_EQ(folderfiles(out), c.files) << c.mask;
  }
  // A match is reported as -1 and anything else as 0. The missing archive is asked with the empty
  // mask, which matches every lump, so the 0 there can come only from the failure to read it.
  EXPECT_EQ(haslumpmatching(rpg, "x.map"), -1);
  EXPECT_EQ(haslumpmatching(rpg, "*.MAP"), -1);
  EXPECT_EQ(haslumpmatching(rpg, "y.map"), 0);
  EXPECT_EQ(haslumpmatching(dir + "missing.rpg", ""), 0);
}

// Every bad archive stops with its message, keeps the lumps before the
// fault, writes nothing at or after it, and reports failure.
TEST(Unlump, DamagedArchives) {
  std::string dir = testfolder("unlump_damaged");
  std::string rpg = dir + "bad.rpg";
  // One name on each side of the length limit: 50 characters are accepted and 51 refused. They are
  // lower-case already, so the extracted file has the same name.
  const std::string name50(50, 'n'), name51(51, 'n');
  // This sound entry takes 15 bytes: 8 for the name, 1 for its zero byte, 4 for the length and 2
  // of data. The sizes in the expected messages below build on that.
  const Bytes good = [] {
    Bytes b;
    appendlumpentry(b, "GOOD.BIN", Bytes{9, 9});
    return b;
  }();
  // Appends the damage to a copy of the sound entry, so each case starts from the same archive and
  // shows that the lump ahead of the fault survives.
  auto with = [&](auto add) {
    Bytes b = good;
    add(b);
    return b;
  };
  struct Case {
    const char* what;
    Bytes archive;
    bool ok;
    std::string log;  // expected log, "%" standing for the archive path
    Files files;
  };
  const Files goodonly = {{"good.bin", {9, 9}}};
  // The size messages quote the whole archive, not what is left of it. BIG adds 3+1+4+2 bytes to
  // the 15, giving 25. CUT adds 3+1+4+3, giving 26; its length of 10 is below that total, but only
  // 3 bytes follow, so it is refused as well.
  const Case cases[] = {
      {"empty archive", {}, true, "", {}},
      {"ends right after an entry's data", good, true, "", goodonly},
      {"50-character name", with([&](Bytes& b) { appendlumpentry(b, name50, {1}); }), true, "",
       {{"good.bin", {9, 9}}, {name50, {1}}}},
      {"51-character name", with([&](Bytes& b) { appendlumpentry(b, name51, {1}); }), false,
       "corrupt lump file % : lump name too long\r\n", goodonly},
      {"name of 64 bytes without end", with([&](Bytes& b) { b.insert(b.end(), 70, 'x'); }), false,
       "corrupt lump file % : lump name too long\r\n", goodonly},
      {"blank in name", with([&](Bytes& b) { appendlumpentry(b, "A B", {1}); }), false,
       "corrupt lump file % : unallowable lump name 'a b'\r\n", goodonly},
      {"parent folder", with([&](Bytes& b) { appendlumpentry(b, "..", {1}); }), false,
       "corrupt lump file % : unallowable lump name '..'\r\n", goodonly},
      {"current folder", with([&](Bytes& b) { appendlumpentry(b, ".", {1}); }), false,
       "corrupt lump file % : unallowable lump name '.'\r\n", goodonly},
      {"empty name", with([&](Bytes& b) { appendlumpentry(b, "", {1}); }), false,
       "corrupt lump file % : unallowable lump name ''\r\n", goodonly},
      {"slash", with([&](Bytes& b) { appendlumpentry(b, "../x", {1}); }), false,
       "corrupt lump file % : unallowable lump name '../x'\r\n", goodonly},
      {"backslash", with([&](Bytes& b) { appendlumpentry(b, "..\\x", {1}); }), false,
       "corrupt lump file % : unallowable lump name '..\\x'\r\n", goodonly},
      // The name is logged on one line: it cannot forge a line of its own.
      {"line break in name", with([&](Bytes& b) { appendlumpentry(b, "A\r\nFORGED", {1}); }), false,
       "corrupt lump file % : unallowable lump name 'a\\r\\nforged'\r\n", goodonly},
      {"length beyond archive", with([&](Bytes& b) { appendlumpentry(b, "BIG", 1000, {1, 2}); }),
       false, "%: corrupt lump size 1000 exceeds source size 25\r\n", goodonly},
      {"data runs past end", with([&](Bytes& b) { appendlumpentry(b, "CUT", 10, {1, 2, 3}); }),
       false, "%: corrupt lump size 10 exceeds source size 26\r\n", goodonly},
      {"cut in the length field", with([&](Bytes& b) { b.insert(b.end(), {'C', 0, 0, 0}); }),
       false, "corrupt lump file % : garbage\r\n", goodonly},
      // A file cut anywhere inside an entry's header is damaged, not ended.
      {"cut after the name", with([&](Bytes& b) { b.insert(b.end(), {'C', 'U', 'T', 0}); }), false,
       "corrupt lump file % : garbage\r\n", goodonly},
      {"cut inside the name", with([&](Bytes& b) { b.insert(b.end(), {'C', 'U'}); }), false,
       "corrupt lump file % : garbage\r\n", goodonly},
      {"cut inside a bad name", with([&](Bytes& b) { b.insert(b.end(), {'A', ' '}); }), false,
       "corrupt lump file % : garbage\r\n", goodonly},
      {"only a name cut off", Bytes{'G', 'O'}, false, "corrupt lump file % : garbage\r\n", {}},
      {"zero length", with([&](Bytes& b) { appendlumpentry(b, "NONE", {}); }), true, "",
       {{"good.bin", {9, 9}}, {"none", {}}}},
  };
  for (const Case& c : cases) {
    writefilebytes(rpg, c.archive);
    std::string out = testfolder("unlump_damaged_out");
    // Created inside the loop, so each case begins with a log of its own and the previous log
    // folder is restored before the next one.
    LogCapture log("unlump_damaged");
    std::string problem;
    EXPECT_EQ(unlumpall(rpg, out, &problem), c.ok) << c.what;
    std::string expectlog = c.log;
    // Only the first "%" is replaced, which is enough as no expected line holds two. The cases
    // that expect silence have none and stay empty.
    if (size_t p = expectlog.find('%'); p != std::string::npos) expectlog.replace(p, 1, rpg);
    EXPECT_EQ(log.take(), expectlog) << c.what;
    // The caller is told the same: the archive and what is wrong with it.
    EXPECT_EQ(problem.empty() ? "" : escapecontrols(problem) + "\r\n", expectlog) << c.what;
    EXPECT_EQ(folderfiles(out), c.files) << c.what;
    // The matching test walks the same way and stops with the same message.
    EXPECT_EQ(haslumpmatching(rpg, "no.match"), 0) << c.what;
    // The take() above emptied the log, so this text comes from the matching walk alone. The mask
    // fits no lump, which forces that walk on to the fault.
    EXPECT_EQ(log.take(), expectlog) << c.what;
    if (c.files.contains("good.bin")) {
      // A match that lies before the damage is still found, even though the archive as a whole is
      // refused.
      EXPECT_EQ(haslumpmatching(rpg, "good.bin"), -1) << c.what;
    }
    // Nothing escapes the target folder.
    EXPECT_FALSE(std::filesystem::exists(out + "../x")) << c.what;
  }
}

TEST(Unlump, MissingArchiveOrUnwritableTarget) {
  std::string dir = testfolder("unlump_missing");
  std::string problem;
  EXPECT_FALSE(unlumpall(dir + "none.rpg", dir, &problem));
  EXPECT_EQ(problem, "could not read " + dir + "none.rpg");
  GameBuilder game;
  std::string rpg = game.writerpg(dir + "g.rpg");
  // Cleared so that the next comparison sees what the second call reports and not the text of the
  // first.
  problem.clear();
  // The archive is fine here and the target is not. The message names both, along with the file
  // that could not be created.
  EXPECT_FALSE(unlumpall(rpg, dir + "no/such/folder/", &problem));
  EXPECT_EQ(problem, "unlumping " + rpg + ": could not write " + dir + "no/such/folder/archinym.lmp");
}

// Names are lower-cased on extraction, so SELF.RPG unpacked into the archive's own folder would
// land on self.rpg itself. The call fails there, keeps a.bin from the lump before it, and leaves
// the archive's bytes unchanged.
TEST(Unlump, NeverOverwritesTheArchive) {
  std::string dir = testfolder("unlump_self");
  Bytes archive;
  appendlumpentry(archive, "A.BIN", {1});
  appendlumpentry(archive, "SELF.RPG", {2});
  appendlumpentry(archive, "B.BIN", {3});
  writefilebytes(dir + "self.rpg", archive);
  LogCapture log("unlump_self");
  EXPECT_FALSE(unlumpall(dir + "self.rpg", dir));
  EXPECT_EQ(log.take(), "unlumping " + dir + "self.rpg: lump self.rpg would overwrite the archive\r\n");
  EXPECT_EQ(readfilebytes(dir + "self.rpg"), archive);
  EXPECT_EQ(readfilebytes(dir + "a.bin"), Bytes{1});
}

TEST(LumpFiles, WritesTheArchiveLayoutAndRoundTrips) {
  std::string src = testfolder("lumpfiles_src");
  GameBuilder game("demo");
  game.setlump("demo.gen", words({5, 6, 7}));
  game.setlump("big.bin", pattern(50000, 3));
  game.setlump("e.txt", Bytes{});
  // Writes the same game as loose files, so that packing them can be compared with the archive the
  // builder makes directly.
  game.writerpgdir(src);
  // Unusable names are logged and skipped; missing files silently skipped.
  std::string list = src + "../lumpfiles_list.txt";
  // The list mixes both line endings. It is kept outside the source folder because that folder's
  // contents are compared with the unpacked result at the end, where an extra file would fail the
  // test.
  writefilebytes(list, textbytes("archinym.lmp\r\ndemo.gen\nbad name\nmissing.bin\n" +
                                 std::string(51, 'q') + "\nbig.bin\ne.txt\n"));
  std::string rpg = testfolder("lumpfiles_out") + "demo.rpg";

  LogCapture log("lumpfiles");
  // Skipped entries do not make the call fail. The two bad names are logged in upper case, the
  // form names take inside the archive, and missing.bin adds no line.
  EXPECT_TRUE(lumpfiles(list, rpg, src));
  EXPECT_EQ(log.take(), "lumpfiles: bad lump name 'BAD NAME'\r\nlumpfiles: bad lump name '" +
                            std::string(51, 'Q') + "'\r\n");
  // Byte for byte what the builder writes: upper-case names in list order.
  EXPECT_EQ(readfilebytes(rpg), game.rpgbytes());

  std::string back = testfolder("lumpfiles_back");
  EXPECT_TRUE(unlumpall(rpg, back));
  EXPECT_EQ(folderfiles(back), folderfiles(src));
}

// Without a list the call fails before it creates the archive, so no empty file is left behind.
TEST(LumpFiles, MissingList) {
  std::string dir = testfolder("lumpfiles_nolist");
  EXPECT_FALSE(lumpfiles(dir + "none.txt", dir + "x.rpg", dir));
  EXPECT_FALSE(std::filesystem::exists(dir + "x.rpg"));
}
