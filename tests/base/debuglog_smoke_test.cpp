/*
 * Sends one line to the debug log in a fresh folder and checks that exactly that text, ended by CR
 * LF, lands in the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/debuglog.h"

TEST(DebugLog, AppendsCrLfLines) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "debuglog_smoke";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  logfolder = dir.string() + "/";
  appenddebugline("hello");
  std::ifstream in(dir / "g_debug.txt", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "hello\r\n");
  logfolder.clear();
}
