// A test fixture for the game-data records: a game built lump by lump,
// written as a folder and opened as the work folder, with the general data
// cleared and the debug log pointed at a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/debuglog.h"
#include "builder_general.h"
#include "gamebuilder.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"

class GameDataTest : public ::testing::Test {
 protected:
  GameBuilder game;
  std::string folder;  // the opened work folder, ending with "/"

  void SetUp() override {
    gen.fill(0);
    logdir_ = testfolder(testname() + "_log");
    savedlogfolder_ = logfolder;
    logfolder = logdir_;
  }
  void TearDown() override { logfolder = savedlogfolder_; }

  static std::string testname() {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("gd_") + t->test_suite_name() + "_" + t->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }
  // Writes the game and opens it as the work folder.
  void open() { folder = useasworkfolder(game, testname()); }
  std::string path(const std::string& lump) const { return folder + lump; }
  Bytes filebytes(const std::string& lump) const { return readfilebytes(folder + lump); }
  // The log lines written since the last call.
  std::string takelog() {
    std::string p = logdir_ + "g_debug.txt";
    Bytes b = readfilebytes(p);
    writefilebytes(p, {});
    return std::string(b.begin(), b.end());
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

 private:
  std::string logdir_;
  std::string savedlogfolder_;
};
