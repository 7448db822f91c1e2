/*
 * Feeds small ZUM command streams to zumtomidi and compares the resulting MIDI bytes exactly, then
 * checks zum2mid, which converts from file to file. A table row holds just a stream and its track
 * events; zum() and midi() add the fixed bytes around them, so a row shows only what its commands
 * change. Separate tests cover loops that never finish, delays beyond what MIDI can store, and
 * logged messages, which are read back through logfolder. The last test has timidity render a
 * converted song where it is installed.
 */
#include "audio/zum2mid.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audiotestfiles.h"
#include "base/debuglog.h"
#include "platform/process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A ZUM file image: the magic, then the command stream.
Bytes zum(const Bytes& stream) {
  Bytes b = {'Q', 'Z', 'U', 'M'};
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

// The MIDI file expected around the track events that follow the tempo.
Bytes midi(const Bytes& events) {
  // A set-tempo event at delta 0: 0x07A120 is 500000 microseconds per quarter note. These seven
  // bytes count toward the track length.
  Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  track.insert(track.end(), events.begin(), events.end());
  const uint32_t n = static_cast<uint32_t>(track.size());
  // The header chunk says format 0, one track and 37 ticks per quarter note. MIDI numbers are
  // big-endian, so the length goes out high byte first.
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 37, 'M', 'T', 'r', 'k',
             static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
             static_cast<uint8_t>(n)};
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The first byte is the delta, so a row with delay left over has to spell out its own end event
// instead of using this.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// Controller 111 on channel 0, expected where channel 0 sets a label; a label on channel 1 writes
// nothing.
const Bytes kLoopPoint = {0x00, 0xB0, 111, 127};
// What the stream 0x10, 60, 0x20 gives: note on at velocity 96, then note off at velocity 64.
const Bytes kNote60 = {0x00, 0x90, 60, 96, 0x00, 0x80, 60, 64};

// Instrument patches are 11 bytes long and are looked up as a whole. In the bank 1 rows used here
// the row number is the program, while bank 2 maps differently: row 2 gives program 1 and row 127
// gives 123.
const Bytes kBank1Row2 = {0x13, 0x11, 0xC6, 0x05, 0xF2, 0xF1, 0xF5, 0xF5, 0x01, 0x00, 0x00};
const Bytes kBank1Row127 = {0x06, 0x84, 0x00, 0x00, 0xA0, 0xC6, 0xF0, 0x75, 0x00, 0x00, 0x0E};
const Bytes kBank2Row0 = {0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06};
const Bytes kBank2Row2 = {0x01, 0x01, 0x4B, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06};
const Bytes kBank2Row127 = {0x24, 0x31, 0x54, 0x00, 0x55, 0x50, 0xFD, 0x2D, 0x00, 0x00, 0x0E};
const Bytes kUnknownPatch = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct ZumCase {
  const char* name;
  // Below 0x80 the high digit is the command and the low digit the channel: 0 ends, 1 is note on
  // with a note byte, 2 note off, 3 an instrument with its patch, 5 a label, 6 a jump with a
  // count, 7 a return. From 0x80 up the byte is a delay.
  Bytes stream;  // after the magic
  Bytes events;  // after the tempo event
};

// A delay byte b lasts (b - 0x80 + 1) * 4 ticks: 0xB1 gives 50 * 4 = 200, stored as 0x81 0x48
// because 1 * 128 + 72 = 200. A jump count is the number of extra passes, so 2 plays the body
// three times. A lone last byte is not run as a command, which is why most streams end in a spare
// 0x00. A note off before any note on its channel sends note 0.
const ZumCase kCases[] = {
    {"only the magic", {}, kEnd},
    {"delays add up before a note", {0x80, 0x81, 0x10, 60, 0x00}, concat({{0x0C, 0x90, 60, 96}, kEnd})},
    {"a 200-tick delta takes two bytes", {0xB1, 0x20, 0x00}, concat({{0x81, 0x48, 0x80, 0, 64}, kEnd})},
    {"the largest delay byte is 512 ticks", {0xFF, 0x10, 1, 0x00}, concat({{0x84, 0x00, 0x90, 1, 96}, kEnd})},
    {"the last byte is never interpreted", {0x10, 60, 0x20}, concat({{0x00, 0x90, 60, 96}, kEnd})},
    {"delay left pending goes on the end of track", {0x10, 60, 0x83, 0x00},
     concat({{0x00, 0x90, 60, 96}, {0x10, 0xFF, 0x2F, 0x00}})},
    {"an end command stops the stream", {0x10, 60, 0x05, 0x20, 0x00}, concat({{0x00, 0x90, 60, 96}, kEnd})},
    {"note off uses each channel's last note", {0x10, 60, 0x13, 70, 0x20, 0x23, 0x00},
     concat({{0x00, 0x90, 60, 96, 0x00, 0x93, 70, 96, 0x00, 0x80, 60, 64, 0x00, 0x83, 70, 64}, kEnd})},
    {"a note byte is kept to seven bits", {0x10, 0xBC, 0x00}, concat({{0x00, 0x90, 60, 96}, kEnd})},
    {"ignored command", {0x45, 0x10, 60, 0x00}, concat({{0x00, 0x90, 60, 96}, kEnd})},
    {"counted loop of 2 plays three times", {0x50, 0x10, 60, 0x20, 0x60, 2, 0x00},
     concat({kLoopPoint, repeat(kNote60, 3), kEnd})},
    {"counted loop of 0 plays once", {0x50, 0x10, 60, 0x20, 0x60, 0, 0x00}, concat({kLoopPoint, kNote60, kEnd})},
    {"a label on another channel writes no loop point", {0x51, 0x10, 60, 0x20, 0x61, 1, 0x00},
     concat({repeat(kNote60, 2), kEnd})},
    {"a jump on a channel without a label does nothing", {0x50, 0x10, 60, 0x20, 0x61, 3, 0x00},
     concat({kLoopPoint, kNote60, kEnd})},
    {"count 254 does nothing", {0x50, 0x10, 60, 0x20, 0x60, 254, 0x00}, concat({kLoopPoint, kNote60, kEnd})},
    {"an endless loop plays twice then returns", {0x50, 0x10, 60, 0x20, 0x60, 255, 0x70, 0x10, 61, 0x00},
     concat({kLoopPoint, repeat(kNote60, 2), {0x00, 0x90, 61, 96}, kEnd})},
    {"return without a return position does nothing", {0x70, 0x10, 60, 0x00}, concat({{0x00, 0x90, 60, 96}, kEnd})},
    {"a delay before the label lands on the loop point", {0x82, 0x50, 0x10, 60, 0x00},
     concat({{0x0C, 0xB0, 111, 127, 0x00, 0x90, 60, 96}, kEnd})},
    {"instrument from bank 1", concat({{0x31}, kBank1Row2, {0x00}}), concat({{0x00, 0xC1, 2}, kEnd})},
    {"instrument from bank 1 row 127", concat({{0x30}, kBank1Row127, {0x00}}), concat({{0x00, 0xC0, 127}, kEnd})},
    {"bank 2's identical rows 0 and 1 give row 0's program", concat({{0x30}, kBank2Row0, {0x00}}),
     concat({{0x00, 0xC0, 1}, kEnd})},
    {"instrument from bank 2 row 2", concat({{0x32}, kBank2Row2, {0x00}}), concat({{0x00, 0xC2, 1}, kEnd})},
    {"instrument from bank 2 row 127", concat({{0x3F}, kBank2Row127, {0x00}}), concat({{0x00, 0xCF, 123}, kEnd})},
    {"an unknown patch is program 0", concat({{0x30}, kUnknownPatch, {0x00}}), concat({{0x00, 0xC0, 0}, kEnd})},
    {"a patch that is the file's last bytes still counts", concat({{0x30}, kBank1Row2}),
     concat({{0x00, 0xC0, 2}, kEnd})},
    {"a patch cut short stops the song", {0x10, 60, 0x30, 1, 2, 3}, concat({{0x00, 0x90, 60, 96}, kEnd})},
};

class ZumBytes : public testing::TestWithParam<ZumCase> {};

TEST_P(ZumBytes, ConvertsToExactMidi) {
  const ZumCase& c = GetParam();
  EXPECT_EQ(zumtomidi(zum(c.stream), "test.zum"), midi(c.events));
}

INSTANTIATE_TEST_SUITE_P(Stream, ZumBytes, testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // GoogleTest allows only letters, digits and underscores here and needs unique names, so two
  // rows must not differ in punctuation alone.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Zum, WrongMagicGivesNothing) {
  EXPECT_TRUE(zumtomidi(Bytes{'Q', 'Z', 'U', 'X', 0x10, 60, 0}, "x").empty());
  // Input shorter than the magic must be refused as well.
  EXPECT_TRUE(zumtomidi(Bytes{'Q', 'Z'}, "x").empty());
}

TEST(Zum, OnlyTheMagicHasTrackLength11) {
  Bytes out = zumtomidi(zum({}), "x");
  // 22 is the 14-byte header chunk plus the track's 8-byte tag and length; 11 is the tempo event
  // plus the end of track.
  ASSERT_EQ(out.size(), 22u + 11u);
  EXPECT_EQ(Bytes(out.begin() + 18, out.begin() + 22), (Bytes{0, 0, 0, 11}));
}

// Two counted jumps on one channel share a counter and would loop forever.
TEST(Zum, EndlessCountedLoopsStopWithABoundedTrack) {
  const std::string dir = audioscratch("zum_endless");
  logfolder = dir;
  // The first jump goes back and uses up the counter, the next pass falls through to the second
  // jump, and that one arms it again, so the final 0x00 is never reached.
  Bytes out = zumtomidi(zum({0x50, 0x10, 60, 0x60, 1, 0x60, 1, 0x00}), "endless.zum");
  // Cleared before the assertions, because a failing ASSERT leaves the test at once and would keep
  // the setting.
  logfolder.clear();
  ASSERT_GT(out.size(), 26u);
  // With no delays an event takes at most 4 bytes, one for the delta and three for the message; 64
  // leaves room for the headers, tempo and end of track.
  EXPECT_LT(out.size(), static_cast<size_t>(kZumMaxCommands) * 4 + 64);
  EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{0xFF, 0x2F, 0x00}));
  const uint32_t len = out[18] << 24 | out[19] << 16 | out[20] << 8 | out[21];
  EXPECT_EQ(len, out.size() - 22);
  EXPECT_NE(readtext(dir + "g_debug.txt").find("endless.zum stopped after"), std::string::npos);
}

TEST(Zum, HugeDelaysClampToTheLargestValidDelta) {
  Bytes stream(600000, 0xFF);  // 600000 x 512 ticks, past 2^28
  stream.insert(stream.end(), {0x10, 60, 0x00});
  Bytes out = zumtomidi(zum(stream), "long.zum");
  // Offset 29 skips the 22 header bytes and the 7-byte tempo event. The delta is the four-byte
  // maximum, 2^28 - 1, in place of the true 307200000 ticks.
  EXPECT_EQ(Bytes(out.begin() + 29, out.end()), concat({{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 96}, kEnd}));
}

TEST(Zum, TruncatedPatchIsLogged) {
  const std::string dir = audioscratch("zum_truncated");
  logfolder = dir;
  // Only three of the eleven patch bytes are present.
  zumtomidi(zum({0x30, 1, 2, 3}), "cut.zum");
  logfolder.clear();
  EXPECT_NE(readtext(dir + "g_debug.txt").find("zum2mid: cut.zum ends inside a instrument command"),
            std::string::npos);
}

TEST(Zum2Mid, WritesTheFileAndDefaultsTheName) {
  const std::string dir = audioscratch("zum_file");
  writeallbytes(dir + "a.zum", zum({0x10, 60, 0x00}));
  zum2mid(dir + "a.zum", dir + "out.mid");
  EXPECT_EQ(readallbytes(dir + "out.mid"), midi(concat({{0x00, 0x90, 60, 96}, kEnd})));
  // With no output name, ".mid" is added to the whole input name, giving a.zum.mid and not a.mid.
  zum2mid(dir + "a.zum", "");
  EXPECT_EQ(readallbytes(dir + "a.zum.mid"), midi(concat({{0x00, 0x90, 60, 96}, kEnd})));
}

TEST(Zum2Mid, ReplacesAnOldFileAndWritesNothingForBadInput) {
  const std::string dir = audioscratch("zum_bad");
  // Far longer than the 33-byte result, so any old bytes left behind would make the comparison
  // fail.
  writeallbytes(dir + "old.mid", Bytes(5000, 0xAA));
  writeallbytes(dir + "a.zum", zum({0x00}));
  zum2mid(dir + "a.zum", dir + "old.mid");
  EXPECT_EQ(readallbytes(dir + "old.mid"), midi(kEnd));

  writeallbytes(dir + "bad.zum", {'N', 'O', 'P', 'E', 0x10});
  zum2mid(dir + "bad.zum", dir + "bad.mid");
  zum2mid(dir + "missing.zum", dir + "missing.mid");
  EXPECT_FALSE(std::filesystem::exists(dir + "bad.mid"));
  EXPECT_FALSE(std::filesystem::exists(dir + "missing.mid"));
}

// A real MIDI reader takes the converted song: timidity renders it to sound.
TEST(Zum2Mid, TimidityRendersTheConvertedSong) {
  const std::string timidity = "/usr/bin/timidity";
  const std::string config = "/etc/timidity/timgm6mb.cfg";
  if (!std::filesystem::exists(timidity) || !std::filesystem::exists(config))
    GTEST_SKIP() << "timidity or its sound font is not installed";
  const std::string dir = audioscratch("zum_timidity");
  Bytes stream = concat({{0x30}, kBank1Row2, {0x50}});
  // Each note is held for 0x88, which is 9 * 4 = 36 ticks, about a quarter note.
  for (int note : {60, 64, 67, 72}) stream.insert(stream.end(), {0x10, static_cast<uint8_t>(note), 0x88, 0x20});
  // One jump back to the label plays the four notes twice.
  stream.insert(stream.end(), {0x60, 1, 0x00});
  writeallbytes(dir + "song.zum", zum(stream));
  zum2mid(dir + "song.zum", dir + "song.mid");
  ASSERT_TRUE(std::filesystem::exists(dir + "song.mid"));
  ASSERT_EQ(runprocess({timidity, "-c", config, "-idq", "-Ow", "-o", dir + "song.wav", dir + "song.mid"}).exitcode, 0);
  std::vector<int16_t> samples = readwavsamples(dir + "song.wav");
  ASSERT_FALSE(samples.empty());
  // A peak above 500 shows that the notes are audible, as a silent file would also have samples.
  EXPECT_GT(peak(samples), 500);
}

}  // namespace
