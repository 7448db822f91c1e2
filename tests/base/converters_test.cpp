/*
 * Checks the conversions from MP3 to WAV, WAV to Ogg and MP3 to Ogg, which run external programs
 * looked up below a search folder. Shell scripts stand in for the tools to force failures; two
 * tests link the real tools and skip when one is not installed. The fixture points the global log
 * folder, temporary folder and search folder into a scratch folder, so outputs, leftovers and log
 * text can be checked exactly. Looked-up tool paths are remembered, so a tool added after a lookup
 * is seen only once setsupportsearchfolder is called again.
 */
#include "base/converters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audiotestfiles.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// A stand-in tool: a shell script with the given body.
void writetool(const std::string& path, const std::string& body) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before it is made executable and run.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  // Without the execute permission the script could not be started as a tool.
  fs::permissions(path, fs::perms::owner_all);
}

void linktool(const std::string& path, const std::string& target) {
  fs::create_directories(fs::path(path).parent_path());
  // create_symlink throws when the path exists already, so each link can be made only once in a
  // folder.
  fs::create_symlink(target, path);
}

class Converters : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the folder, so tests do not meet each other's files.
    dir = audioscratch(std::string("conv_") + info->name());
    logfolder = dir;
    tempfolder = dir + "tmp/";
    fs::create_directories(tempfolder);
    setsupportsearchfolder(dir + "prog");
  }
  // These settings are global and outlive the fixture, so they are cleared for whatever test runs
  // next in this process.
  void TearDown() override {
    setsupportsearchfolder("");
    logfolder.clear();
    tempfolder.clear();
  }
  std::string log() { return readtext(dir + "g_debug.txt"); }
  std::string prog() { return dir + "prog/"; }

  // Links the real tools into the support folder; false when one is missing.
  bool userealtools() {
    for (const char* tool : {"/usr/bin/madplay", "/usr/bin/oggenc"})
      if (!fs::exists(tool)) return false;
    linktool(prog() + "support/madplay", "/usr/bin/madplay");
    linktool(prog() + "support/oggenc", "/usr/bin/oggenc");
    return true;
  }
  // An MP3 of a tone, encoded from a generated WAV.
  bool makemp3(const std::string& mp3) {
    if (!fs::exists("/usr/bin/lame")) return false;
    writesinewav(dir + "tone.wav", 22050, 440, 0.5, 12000);
    // The encoder counts as successful only when it both exits with 0 and leaves the file.
    return runprocess({"/usr/bin/lame", "--quiet", dir + "tone.wav", mp3}).exitcode == 0 && fs::exists(mp3);
  }

  std::string dir;
};

struct SearchCase {
  const char* name;
  // A name that ends in a slash makes a folder instead of a script.
  std::vector<std::string> files;  // under the program's folder
  std::string madplay;             // expected, relative to it ("" none)
  std::string oggenc;
  // -1 only when madplay and an Ogg encoder are both found; one of the two gives 0.
  int havemp3tools;
};

// The support folder is searched before the program's own folder, but the encoder's name outranks
// its place: a plain oggenc beside the program wins over support/oggenc2.
const SearchCase kSearchCases[] = {
    {"nothing", {}, "", "", 0},
    {"madplay beside the program", {"madplay"}, "madplay", "", 0},
    {"support comes first", {"madplay", "support/madplay"}, "support/madplay", "", 0},
    {"oggenc2 when there is no oggenc", {"support/oggenc2"}, "", "support/oggenc2", 0},
    {"oggenc anywhere before oggenc2", {"oggenc", "support/oggenc2"}, "", "oggenc", 0},
    {"both tools", {"support/madplay", "oggenc2"}, "support/madplay", "oggenc2", -1},
    {"names with .exe are not the tools", {"madplay.exe", "support/oggenc.exe"}, "", "", 0},
    {"a folder is not a tool", {"support/madplay/"}, "", "", 0},
};

TEST_F(Converters, SearchOrder) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty program folder, as a tool left by the case before would
    // change what is found.
    fs::remove_all(prog());
    fs::create_directories(prog());
    for (const std::string& f : c.files) {
      if (f.back() == '/') {
        fs::create_directories(prog() + f);
      } else {
        writetool(prog() + f, "exit 0");
      }
    }
    // Makes the next lookup search again; otherwise the paths found for the previous case would be
    // returned.
    setsupportsearchfolder(prog());
    EXPECT_EQ(madplaypath(), c.madplay.empty() ? "" : prog() + c.madplay);
    EXPECT_EQ(oggencpath(), c.oggenc.empty() ? "" : prog() + c.oggenc);
    EXPECT_EQ(haveoggenc(), c.oggenc.empty() ? 0 : -1);
    EXPECT_EQ(havemp3tools(), c.havemp3tools);
  }
}

// A failed lookup is remembered as well: the script written after the first call stays unseen
// until the search folder is set again.
TEST_F(Converters, ToolsAreLookedUpOnce) {
  EXPECT_EQ(madplaypath(), "");
  writetool(prog() + "support/madplay", "exit 0");
  EXPECT_EQ(madplaypath(), "");
  setsupportsearchfolder(prog());
  EXPECT_EQ(madplaypath(), prog() + "support/madplay");
}

TEST_F(Converters, RealFilesConvert) {
  if (!userealtools()) GTEST_SKIP() << "madplay or oggenc is not installed";
  if (!makemp3(dir + "in.mp3")) GTEST_SKIP() << "no MP3 encoder (lame) is installed";

  mp3_to_wav(dir + "in.mp3", dir + "out.wav");
  std::vector<int16_t> samples = readwavsamples(dir + "out.wav");
  // Half a second at 22050 samples a second is 11025 samples, so the bound leaves some room for
  // what the MP3 steps add or drop.
  ASSERT_GT(samples.size(), 10000u);
  // The tone is generated with a peak of 12000; half of that shows that sound came through, while
  // allowing for lossy coding.
  EXPECT_GT(peak(samples), 6000);

  wav_to_ogg(dir + "out.wav", dir + "out.ogg", 4);
  mp3_to_ogg(dir + "in.mp3", dir + "direct.ogg", 2);
  for (const char* ogg : {"out.ogg", "direct.ogg"}) {
    SCOPED_TRACE(ogg);
    std::vector<uint8_t> head = readallbytes(dir + ogg);
    ASSERT_GT(head.size(), 4u);
    // Every Ogg page starts with these four letters.
    EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "OggS");
    // Decoding back is an extra check, made only where oggdec is installed.
    if (fs::exists("/usr/bin/oggdec")) {
      ASSERT_EQ(runprocess({"/usr/bin/oggdec", "-Q", "-o", dir + "back.wav", dir + ogg}).exitcode, 0);
      EXPECT_GT(peak(readwavsamples(dir + "back.wav")), 6000);
    }
  }
  // The WAV between the two steps of mp3_to_ogg is gone.
  EXPECT_TRUE(fs::is_empty(tempfolder));
  // A conversion that succeeds writes nothing to the log.
  EXPECT_EQ(log(), "");
}

// File names reach the tools as they are: no character in them runs anything.
TEST_F(Converters, ShellCharactersInNamesAreJustCharacters) {
  if (!userealtools()) GTEST_SKIP() << "madplay or oggenc is not installed";
  // Quotes, $( ) and backticks would each mean something to a shell. If one ever read this name,
  // the touch commands inside would create pwned1 or pwned2.
  const std::string odd = dir + "a \"b\" $(touch pwned1) `touch pwned2` 'c'";
  if (!makemp3(odd + ".mp3")) GTEST_SKIP() << "no MP3 encoder (lame) is installed";
  mp3_to_wav(odd + ".mp3", odd + ".wav");
  wav_to_ogg(odd + ".wav", odd + ".ogg", 3);
  EXPECT_GT(peak(readwavsamples(odd + ".wav")), 6000);
  EXPECT_TRUE(fs::exists(odd + ".ogg"));
  EXPECT_FALSE(fs::exists(dir + "pwned1"));
  EXPECT_FALSE(fs::exists(dir + "pwned2"));
  // touch with a bare name writes to the current folder of the process, so that place is looked at
  // as well as the scratch folder.
  EXPECT_FALSE(fs::exists("pwned1"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_EQ(log(), "");
}

struct FailureCase {
  const char* name;
  // A script finds the output as its second argument, written wave:path; ${2#wave:} in a body
  // strips that prefix to get the path.
  const char* toolbody;  // "" = no tool
  bool inputpresent;
  // DIR/ stands for the scratch folder, whose path is known only at run time.
  const char* message;
  bool started;  // the tool ran: an older output must not pass for its result
};

// Each conversion that fails logs why. One that ran leaves no output, not
// even an older file of the output's name; one that could not start (no
// input, no tool) leaves that file alone.
const FailureCase kFailures[] = {
    {"missing input", "exit 0", false, "mp3_to_wav: DIR/in.mp3 does not exist", false},
    {"no tool", "", true, "mp3_to_wav: failed to find madplay", false},
    {"tool fails after writing", "echo partial > \"${2#wave:}\"; exit 1", true, "mp3_to_wav: failed to create DIR/out.wav", true},
    {"tool succeeds without output", "exit 0", true, "mp3_to_wav: failed to create DIR/out.wav", true},
};

TEST_F(Converters, FailuresLeaveNoOutput) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    fs::remove_all(prog());
    // The whole log is compared below, so lines from the case before must be gone.
    fs::remove(dir + "g_debug.txt");
    fs::remove(dir + "in.mp3");
    if (*c.toolbody) writetool(prog() + "support/madplay", c.toolbody);
    setsupportsearchfolder(prog());
    if (c.inputpresent) std::ofstream(dir + "in.mp3") << "mp3";
    // The older output tells the two outcomes apart: it is deleted once a tool has run and
    // untouched when none was started.
    std::ofstream(dir + "out.wav") << "stale";
    mp3_to_wav(dir + "in.mp3", dir + "out.wav");
    if (c.started) {
      EXPECT_FALSE(fs::exists(dir + "out.wav"));
    } else {
      EXPECT_EQ(readtext(dir + "out.wav"), "stale");
    }
    std::string expected = c.message;
    // Replaces the four characters DIR/ once, which is enough because no message holds it twice.
    if (auto at = expected.find("DIR/"); at != std::string::npos) expected.replace(at, 4, dir);
    EXPECT_EQ(log(), expected + "\r\n");
  }
}

// Goes through three failures in order: no input, input but no encoder, and an encoder that exits
// with 3. Only the last one starts a tool, so only it removes the old out.ogg.
TEST_F(Converters, OggFailuresAreLogged) {
  std::ofstream(dir + "out.ogg") << "stale";
  wav_to_ogg(dir + "none.wav", dir + "out.ogg", 3);
  writesinewav(dir + "in.wav", 8000, 440, 0.1, 1000);
  wav_to_ogg(dir + "in.wav", dir + "out.ogg", 3);
  EXPECT_EQ(readtext(dir + "out.ogg"), "stale");  // neither conversion started
  writetool(prog() + "oggenc", "exit 3");
  // The call before has already remembered that there is no encoder, so the new script needs a
  // fresh search.
  setsupportsearchfolder(prog());
  wav_to_ogg(dir + "in.wav", dir + "out.ogg", 3);
  EXPECT_FALSE(fs::exists(dir + "out.ogg"));
  EXPECT_EQ(log(), "wav_to_ogg: " + dir + "none.wav does not exist\r\n" +
                       "wav_to_mp3: failed to find oggenc\r\n" + "wav_to_ogg: " + dir + "out.ogg does not exist\r\n");
}

TEST_F(Converters, Mp3ToOggStopsWhenDecodingFails) {
  writetool(prog() + "support/madplay", "exit 1");
  // This encoder leaves a file behind if it is ever started, which shows that a failed decoding
  // ends the conversion before the second step.
  writetool(prog() + "support/oggenc", "touch '" + dir + "ran-encoder'; exit 0");
  std::ofstream(dir + "in.mp3") << "mp3";
  std::ofstream(dir + "out.ogg") << "stale";
  mp3_to_ogg(dir + "in.mp3", dir + "out.ogg", 3);
  // The decoder did run, so the older Ogg must not pass for its result.
  EXPECT_FALSE(fs::exists(dir + "out.ogg"));
  EXPECT_FALSE(fs::exists(dir + "ran-encoder"));
  EXPECT_TRUE(fs::is_empty(tempfolder));
}

// A missing MP3 converts nothing, so an Ogg or WAV of the target's name stays.
TEST_F(Converters, Mp3ToOggOfAMissingMp3KeepsTheTarget) {
  writetool(prog() + "support/madplay", "exit 0");
  writetool(prog() + "support/oggenc", "exit 0");
  std::ofstream(dir + "song.ogg") << "earlier";
  std::ofstream(dir + "song.wav") << "earlier";
  mp3_to_ogg(dir + "song.mp3", dir + "song.ogg", 3);
  mp3_to_wav(dir + "song.mp3", dir + "song.wav");
  EXPECT_EQ(readtext(dir + "song.ogg"), "earlier");
  EXPECT_EQ(readtext(dir + "song.wav"), "earlier");
  EXPECT_TRUE(fs::is_empty(tempfolder));
  // Looks for the message anywhere in the log, since two conversions have written to it by now.
  EXPECT_NE(log().find("mp3_to_wav: " + dir + "song.mp3 does not exist"), std::string::npos);
}

// A failed or empty conversion deletes its output; with input and output being one file, that
// would delete the source. The refusal therefore has to come before the tool runs.
TEST_F(Converters, OutputOverItsOwnInputIsRefused) {
  writetool(prog() + "support/madplay", "exit 0");
  std::ofstream(dir + "song.mp3") << "precious";
  mp3_to_wav(dir + "song.mp3", dir + "song.mp3");
  EXPECT_EQ(readtext(dir + "song.mp3"), "precious");
  EXPECT_NE(log().find("would overwrite its own input"), std::string::npos);
}

}  // namespace
