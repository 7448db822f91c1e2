/*
 * Clears each test's folder at setup, not at teardown, so its files stay for inspection until that
 * test runs again.
 */
#include "testfolder.h"

#include <fstream>
#include <iterator>

#include "base/debuglog.h"

void TestFolder::SetUp() {
  dir = std::filesystem::path(VELD_TEST_TMP) /
        (prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

void TestFolder::writefile(const std::string& name, const Bytes& b) const {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TestFolder::Bytes TestFolder::readfile(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  // A file that cannot be opened gives an empty result, just as an empty file does.
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void LoggedTestFolder::SetUp() {
  TestFolder::SetUp();
  logfolder = dir.string() + "/";
}

// logfolder outlives the fixture, so without this the next test would still find this folder in
// it.
void LoggedTestFolder::TearDown() { logfolder.clear(); }

std::string LoggedTestFolder::log() const {
  const Bytes b = readfile("g_debug.txt");
  return std::string(b.begin(), b.end());
}
