// Finding a game's songs and effects, and telling music formats apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/music.h"
#include "audiotestfiles.h"
#include "base/converters.h"
#include "base/debuglog.h"

namespace fs = std::filesystem;

namespace {

struct FormatCase {
  std::string file;  // "DIR/" stands for a scratch folder
  int format;
  std::string logged;  // the extension named in the message, "-" for none
};

const FormatCase kFormats[] = {
    {"SONG3.MID", FORMAT_MIDI, "-"},
    {"a/b/song.ogg", FORMAT_OGG, "-"},
    {"x.Mp3", FORMAT_MP3, "-"},
    {"x.mod", FORMAT_MOD, "-"},
    {"x.xm", FORMAT_XM, "-"},
    {"x.IT", FORMAT_IT, "-"},
    {"x.s3m", FORMAT_S3M, "-"},
    {"x.wav", FORMAT_WAV, "-"},
    {"x.zum", FORMAT_ZUM, "-"},
    {"demo.12", FORMAT_ZUM, "-"},
    {"demo.0", FORMAT_ZUM, "-"},
    {"demo.012", 0, "012"},
    {"demo.1a", 0, "1a"},
    {"demo.flac", 0, "flac"},
    {"noextension", 0, ""},
    {"a.b/noextension", 0, ""},
    {"", 0, "-"},
    {"folder/", 0, "-"},
    {"DIR/song9.mid", 0, "-"},  // an existing folder
};

TEST(MusicFileFormat, ByExtension) {
  const std::string dir = audioscratch("formats");
  fs::create_directories(dir + "song9.mid");
  logfolder = dir;
  for (const FormatCase& c : kFormats) {
    std::string file = c.file;
    if (file.starts_with("DIR/")) file = dir + file.substr(4);
    SCOPED_TRACE(file);
    // Starting each case without a log keeps the comparison to this case's own message. Where
    // nothing is logged, readtext has to give an empty string for the missing file.
    fs::remove(dir + "g_debug.txt");
    EXPECT_EQ(musicfileformat(file), c.format);
    EXPECT_EQ(readtext(dir + "g_debug.txt"),
              c.logged == "-" ? "" : "unknown format: " + file + " - " + c.logged + "\r\n");
  }
  logfolder.clear();
}

struct SearchCase {
  const char* name;
  std::vector<std::string> files;  // in the work folder; "PREFIX" stands for the game prefix
  int number;
  std::string song;  // expected file, "" none
};

// From mod down to the numbered lump, each format is set against the next in the order. The number
// must match exactly, so song30.ogg and PREFIX.30 do not serve song 3, and -1 finds nothing even
// though song-1.ogg exists.
const SearchCase kSongs[] = {
    {"mp3 first", {"song3.mid", "song3.ogg", "song3.mp3"}, 3, "song3.mp3"},
    {"ogg before mid", {"song3.ogg", "song3.mid"}, 3, "song3.ogg"},
    {"mod before xm", {"song3.xm", "song3.mod"}, 3, "song3.mod"},
    {"xm before s3m", {"song3.s3m", "song3.xm"}, 3, "song3.xm"},
    {"s3m before it", {"song3.it", "song3.s3m"}, 3, "song3.s3m"},
    {"it before mid", {"song3.mid", "song3.it"}, 3, "song3.it"},
    {"mid before zum", {"song3.zum", "song3.mid"}, 3, "song3.mid"},
    {"zum before the numbered lump", {"PREFIX.3", "song3.zum"}, 3, "song3.zum"},
    {"the numbered lump last", {"PREFIX.3", "song3.wav"}, 3, "PREFIX.3"},
    {"no wav songs", {"song3.wav"}, 3, ""},
    {"another number's files", {"song30.ogg", "song4.ogg", "PREFIX.30"}, 3, ""},
    {"song 0", {"song0.ogg"}, 0, "song0.ogg"},
    {"a negative number finds nothing", {"song-1.ogg"}, -1, ""},
    {"a folder is no song", {"song3.ogg/", "song3.mid"}, 3, "song3.mid"},
};

// Effects have their own order of ogg, mp3, wav, whereas songs take mp3 ahead of ogg and do not
// look for wav.
const SearchCase kEffects[] = {
    {"ogg first", {"sfx2.wav", "sfx2.mp3", "sfx2.ogg"}, 2, "sfx2.ogg"},
    {"mp3 before wav", {"sfx2.wav", "sfx2.mp3"}, 2, "sfx2.mp3"},
    {"wav last", {"sfx2.wav"}, 2, "sfx2.wav"},
    {"no other formats", {"sfx2.mid", "sfx2.mod"}, 2, ""},
    {"none", {}, 2, ""},
};

class GameFiles : public testing::Test {
 protected:
  // Rebuilds the work folder from nothing, since a file left from an earlier row could win the
  // next search.
  void lay(const SearchCase& c) {
    fs::remove_all(work);
    fs::create_directories(work);
    for (std::string f : c.files) {
      // PREFIX is six characters long, so substr(6) keeps the rest: PREFIX.3 becomes demo.3.
      if (f.starts_with("PREFIX")) f = "demo" + f.substr(6);
      if (f.back() == '/') {
        fs::create_directories(work + "/" + f);
      } else {
        std::ofstream(work + "/" + f) << "x";
      }
    }
  }
  std::string expected(const SearchCase& c) {
    if (c.song.empty()) return "";
    if (c.song.starts_with("PREFIX")) return work + "/demo" + c.song.substr(6);
    return work + "/" + c.song;
  }
  // A new fixture is built for each test, so this runs per test and the test's name keeps the
  // folders apart. The path has no trailing slash; the joins add it.
  std::string work =
      audioscratch(std::string("search_") + testing::UnitTest::GetInstance()->current_test_info()->name()) + "game";
};

TEST_F(GameFiles, SongSearchOrder) {
  for (const SearchCase& c : kSongs) {
    SCOPED_TRACE(c.name);
    lay(c);
    EXPECT_EQ(gamesongfile(c.number, work, work + "/demo"), expected(c));
  }
}

TEST_F(GameFiles, EffectSearchOrder) {
  for (const SearchCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    lay(c);
    EXPECT_EQ(gamesfxfile(c.number, work), expected(c));
  }
}

struct ValidCase {
  std::string file;
  std::string content;
  // Bit set of accepted formats. For example 239 is 255 without 16, which rejects mp3, and 264
  // includes 256, which wav needs.
  int mask;
  int tools;  // 1: the MP3 tools are present
  // Expected return value; -1 is for an mp3 that the mask accepts while the tools are present.
  int valid;
};

// zum, mid and xm must also start with their signature: QZU is too short, and "Extended Module:"
// fails without the text after it. The mod, ogg, it and s3m rows pass on the mask alone, even with
// an empty file.
const ValidCase kValid[] = {
    {"a.zum", "QZUM\x50", 1, 0, 1},
    {"a.ZUM", "QZUM", 255, 0, 1},
    {"a.zum", "QZU", 1, 0, 0},
    {"a.zum", "MThd", 1, 0, 0},
    {"a.zum", "QZUM", 254, 0, 0},
    {"a.mid", "MThd\x06", 2, 0, 1},
    {"a.mid", "RIFF", 2, 0, 0},
    {"a.xm", "Extended Module: song", 32, 0, 1},
    {"a.xm", "Extended Module:", 32, 0, 0},
    {"a.mod", "", 4, 0, 1},
    {"a.ogg", "anything", 239, 0, 1},
    {"a.it", "x", 64, 0, 1},
    {"a.s3m", "x", 128, 0, 1},
    {"a.wav", "x", 255, 0, 0},
    {"a.wav", "x", 264, 0, 1},
    {"a.mp3", "x", 255, 0, 0},
    {"a.mp3", "x", 255, 1, -1},
    {"a.mp3", "x", 239, 1, 0},
    {"a.txt", "QZUM", 511, 0, 0},
    {"missing.mid", "-", 2, 0, 0},
};

TEST(ValidMusicFile, FormatInMaskAndSignature) {
  const std::string dir = audioscratch("valid");
  fs::create_directories(dir + "tools");
  // Stub files are enough, because the expected results depend on the tools being present and not
  // on running them.
  std::ofstream(dir + "tools/madplay") << "x";
  std::ofstream(dir + "tools/oggenc") << "x";
  fs::create_directories(dir + "none");
  logfolder = dir;  // the unknown extension is logged
  for (const ValidCase& c : kValid) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.mask));
    // A dash leaves the file uncreated, while an empty string creates an empty file.
    if (c.content != "-") std::ofstream(dir + c.file, std::ios::binary) << c.content;
    setsupportsearchfolder(dir + (c.tools ? "tools" : "none"));
    EXPECT_EQ(validmusicfile(dir + c.file, c.mask), c.valid);
    fs::remove(dir + c.file);
  }
  // Both settings outlive the test, so they are reset for the tests that follow.
  setsupportsearchfolder("");
  logfolder.clear();
}

}  // namespace
