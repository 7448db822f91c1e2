/*
 * Checks the debug log on disk: escaping, moving the log into a size-limited archive, the cap on
 * its growth, the flag that decides whether closing keeps it, and the colour table dump. The
 * fixture points the global logfolder at a folder of the test's own and closes the log first,
 * because the keep flag lives on between tests of one process. Table tests call SetUp again for
 * each case to get an empty folder. Expected files are built from an archive budget of 131072
 * bytes, a 23-byte separator and a log cap of 2097152 bytes.
 */
#include "base/debuglog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

std::string readfile(const fs::path& p) {
  // Binary mode keeps CR LF as written, so byte counts and comparisons are exact.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
void writefile(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}
// Numbered CR LF lines "line 000001" ... making exactly `bytes` bytes (the last
// line may be cut short).
std::string lines(size_t bytes, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; s.size() < bytes; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06d", i);
    s += prefix + buf + "\r\n";
  }
  // Cuts the last line to size. With the default prefix a full line takes 5 + 6 + 2 = 13 bytes, so
  // lines(100) is seven whole lines and the first nine bytes of the eighth.
  s.resize(bytes);
  return s;
}
// What follows the first LF at or after `offset`.
std::string afterlf(const std::string& s, size_t offset) {
  size_t lf = s.find('\n', offset);
  // Callers pass text with a LF after the offset. Without one, find gives npos, npos + 1 wraps to
  // 0 and the whole string comes back.
  return s.substr(lf + 1);
}

class DebugLogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(VELD_TEST_TMP) /
          (std::string("debuglog_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Emptied before logfolder points here, so the close below cannot come upon a log from an
    // earlier case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    logfolder = dir.string() + "/";
    closedebuglog();  // clears the keep-log flag left by anything earlier
  }
  void TearDown() override { logfolder.clear(); }
  fs::path logfile() const { return dir / "g_debug.txt"; }
  fs::path archivefile() const { return dir / "g_debug_archive.txt"; }
  fs::path dir;
};

// A message is one line whatever it holds: a name from game data cannot
// break the line or start one that looks like another message.
TEST_F(DebugLogFiles, ControlCharactersAreEscaped) {
  debug("lump 'a\r\nfatal error:forged' rejected");
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full length; as a plain C string the message would end
  // at the embedded nul.
  appenddebugline("tab\there, nul\0, bell\a, del\x7f, \xc3\xa9 kept"s);
  // CR, LF and tab get letter escapes, other control bytes \x and two hex digits. Bytes above 127,
  // here a UTF-8 letter, pass unchanged.
  EXPECT_EQ(readfile(logfile()),
            "lump 'a\\r\\nfatal error:forged' rejected\r\n"
            "tab\\there, nul\\x00, bell\\x07, del\\x7f, \xc3\xa9 kept\r\n");
}

TEST_F(DebugLogFiles, SeparatorIsTheFixedLine) {
  const unsigned char want[23] = {0x0D, 0x0A, 0x20, 0x5C, 0x2E, 0x2E, 0x2E, 0x2E, 0x2D, 0x2D, 0x2D, 0x2D,
                                  0x7E, 0x7E, 0x7E, 0x7E, 0x60, 0x60, 0x60, 0x60, 0x5C, 0x0D, 0x0A};
  // The array has no terminating nul, so the length must be given. The same 23 appears in the size
  // limit of the archive table.
  EXPECT_EQ(debugarchiveseparator, std::string(reinterpret_cast<const char*>(want), 23));
}

TEST_F(DebugLogFiles, ArchiveTable) {
  const std::string sep = debugarchiveseparator;
  const std::string bigold = lines(131072, "old ");
  const std::string biglog = lines(131072 + 5000, "new ");
  const std::string hundred = lines(100);
  const std::string nolf(200, 'x');
  const std::string longnolf(140000, 'y');
  struct Case {
    const char* what;
    std::optional<std::string> archive;  // nullopt: no archive file
    std::string log;
    std::string want;
  };
  // The log goes in first and the old archive gets what is left of the budget. A 100-byte log
  // leaves 130972 bytes, so bigold is read from offset 100; its lines are 12 bytes long, the next
  // LF is at 107, and the kept text starts at 108 with a whole line. An oversized log is cut the
  // same way: biglog from offset 5000 starts at 5004.
  const Case cases[] = {
      {"no archive, 100-byte log", std::nullopt, hundred, sep + hundred},
      {"old archive loses everything up to its first LF", "first\r\nkept\r\n", "new\r\n",
       "kept\r\n" + sep + "new\r\n"},
      {"log over the budget discards the old archive", bigold, biglog,
       sep + afterlf(biglog, biglog.size() - 131072)},
      {"log exactly the budget keeps nothing of the archive", "a\r\nb\r\n", lines(131072),
       sep + lines(131072)},
      {"old tail kept within the budget", bigold, hundred,
       afterlf(bigold, bigold.size() - (131072 - 100)) + sep + hundred},
      {"archive tail without a LF is kept whole", nolf, hundred, nolf + sep + hundred},
      {"long log without a LF keeps its last budget bytes", "a\r\n", longnolf,
       sep + longnolf.substr(longnolf.size() - 131072)},
      {"empty log", std::nullopt, "", sep},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.archive) writefile(archivefile(), *c.archive);
    writefile(logfile(), c.log);
    archivedebuglog();
    EXPECT_FALSE(fs::exists(logfile())) << c.what;
    const std::string got = readfile(archivefile());
    EXPECT_EQ(got.size(), c.want.size()) << c.what;
    // Compared as a bool, so a mismatch does not print two texts of 128 KB each; the size check
    // above gives a first hint.
    EXPECT_TRUE(got == c.want) << c.what;
    // The separator comes on top of the budget and is not counted in it.
    EXPECT_LE(got.size(), 131072u + 23u) << c.what;
  }
}

TEST_F(DebugLogFiles, ArchiveWithoutLogDoesNothing) {
  writefile(archivefile(), "old\r\n");
  // No log means nothing to add: not even a separator is written, and the old archive is not
  // trimmed.
  archivedebuglog();
  EXPECT_EQ(readfile(archivefile()), "old\r\n");
  EXPECT_FALSE(fs::exists(logfile()));
}

TEST_F(DebugLogFiles, FailedArchiveKeepsArchiveAndLog) {
  writefile(archivefile(), "a\r\nold\r\n");
  writefile(logfile(), "new\r\n");
  // The new archive cannot be written beside the old one.
  fs::create_directory(dir / "g_debug_archive.txt.new");
  archivedebuglog();
  // The log may be deleted only once the new archive has replaced the old one; otherwise a failed
  // write would lose both.
  EXPECT_EQ(readfile(archivefile()), "a\r\nold\r\n");
  EXPECT_EQ(readfile(logfile()), "new\r\n");
}

TEST_F(DebugLogFiles, CapTakesOneMoreMessageThenWarnsOnce) {
  const std::string warn = "too much debug() output, not printing any more messages\r\n";
  writefile(logfile(), std::string(2097152, 'z'));
  // The size is tested before writing and only a log beyond the cap refuses, so this line adds six
  // bytes past it. The next message finds the log too big and leaves the warning instead.
  appenddebugline("last");  // exactly at the cap: still written
  appenddebugline("dropped 1");
  debug("dropped 2");
  appenddebugline("dropped 3");
  std::string log = readfile(logfile());
  EXPECT_EQ(log.size(), 2097152u + 6u + warn.size());
  EXPECT_EQ(log.substr(2097152), "last\r\n" + warn);

  // Once the log is gone the next message is written, and a new overflow warns again.
  archivedebuglog();
  appenddebugline("fresh");
  EXPECT_EQ(readfile(logfile()), "fresh\r\n");
  // One byte past the cap: even the first message is dropped, and the warning follows directly
  // after the filler.
  writefile(logfile(), std::string(2097153, 'z'));
  appenddebugline("dropped 4");
  appenddebugline("dropped 5");
  EXPECT_EQ(readfile(logfile()).substr(2097153), warn);
}

// A log kept open counts the lines it takes: the cap falls where it falls
// for a log opened for every line.
TEST_F(DebugLogFiles, AHeldLogMeetsTheCapAtTheSameLine) {
  const std::string warn = "too much debug() output, not printing any more messages\r\n";
  // Starts 20 bytes short, and 7 + 13 brings the log to the cap exactly. A held log that measured
  // its size only on opening would miss that and go on writing.
  writefile(logfile(), std::string(2097152 - 20, 'z'));
  {
    const DebugLogHold hold;
    appenddebugline("first");       // 7 bytes
    appenddebugline("second line");  // 13 bytes: the log reaches the cap
    appenddebugline("last");        // exactly at the cap: still written
    appenddebugline("dropped 1");
    debug("dropped 2");
  }
  // Read after the block, when the hold has ended and its lines are in the file.
  const std::string log = readfile(logfile());
  EXPECT_EQ(log.substr(2097152 - 20), "first\r\nsecond line\r\nlast\r\n" + warn);
}

TEST_F(DebugLogFiles, KeepLogFlagTable) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so each case can carry its
    // steps in the table.
    void (*steps)();
    bool kept;
  };
  const Case cases[] = {
      {"only appenddebugline lines", [] { appenddebugline("version"); }, false},
      {"a debug line", [] {
         appenddebugline("version");
         debug("problem");
       },
       true},
      {"debug before an earlier close does not count", [] {
         debug("problem");
         closedebuglog();
         appenddebugline("version");
       },
       false},
      {"close right after archive only clears the flag", [] {
         debug("problem");
         archivedebuglog();
         closedebuglog();
         appenddebugline("version");
       },
       false},
  };
  for (const auto& c : cases) {
    SetUp();
    c.steps();
    // Closing deletes the log unless debug() was called since the flag was last cleared.
    // appenddebugline does not set the flag, so a run that only logged its version leaves no file.
    closedebuglog();
    EXPECT_EQ(fs::exists(logfile()), c.kept) << c.what;
  }
}

TEST_F(DebugLogFiles, EmptyLogFolderIsTheCurrentFolder) {
  std::string before = platform::currentfolder();
  ASSERT_TRUE(platform::setcurrentfolder(dir.string()));
  logfolder.clear();
  appenddebugline("here");
  // The current folder belongs to the whole process, so it is put back before the check.
  platform::setcurrentfolder(before);
  EXPECT_EQ(readfile(dir / "g_debug.txt"), "here\r\n");
}

TEST_F(DebugLogFiles, ColorCodesReadBackAsSource) {
  std::array<int, 256> table{};
  // Multiplication binds before the mask. Only i = 255 passes 24 bits: 0x010203 * 255 is
  // 0x10100FD, which the mask cuts to 0x0100FD.
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = i * 0x010203 & 0xFFFFFF;
  debugcolorcodes(table);
  std::string log = readfile(logfile());
  std::istringstream in(log);
  std::string line, joined;
  int count = 0;
  bool last = false;
  // Undoes the layout line by line: the first line opens with the declaration, later ones with
  // eight spaces, each line but the last ends in a space and a backslash, and the last in a
  // closing brace.
  while (std::getline(in, line)) {
    ASSERT_FALSE(last) << "text after the closing brace";
    ASSERT_FALSE(line.empty());
    // getline splits at the LF, so the CR is still there to check and remove.
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    if (count++ == 0)
      ASSERT_EQ(line.rfind("int colorcodes[256] = {", 0), 0u) << line;
    else
      ASSERT_EQ(line.rfind("        ", 0), 0u) << line;
    if (line.back() == '}') {
      last = true;
      line.pop_back();
    } else {
      ASSERT_EQ(line.substr(line.size() - 2), " \\") << line;
      line.resize(line.size() - 2);
      // A line is broken only after it has grown past 88 characters, so a shorter one that
      // continues would mean an early break.
      EXPECT_GT(line.size(), 88u);
    }
    // count was raised above, so it is 1 on the first line, where the declaration takes 23
    // characters; elsewhere the indent takes 8.
    joined += line.substr(count == 1 ? 23 : 8);
  }
  ASSERT_TRUE(last);
  // The values, six hex digits each, in order.
  std::istringstream values(joined);
  std::string v;
  int i = 0;
  while (std::getline(values, v, ',')) {
    size_t at = v.find("0x");
    ASSERT_NE(at, std::string::npos) << v;
    // 0x and six digits make eight characters, with nothing after them before the comma.
    EXPECT_EQ(v.size() - at, 8u) << v;
    ASSERT_LT(i, 256);
    EXPECT_EQ(std::stoi(v.substr(at + 2), nullptr, 16), table[static_cast<size_t>(i)]) << i;
    ++i;
  }
  EXPECT_EQ(i, 256);
}

}  // namespace
