// A fixture for the upgrade: a game from the builders opened as the work
// folder, the upgrade's hooks recording what it would show, fatal errors
// recorded instead of shown, and readers of the lumps it leaves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "base/files.h"
#include "builder_oldgames.h"
#include "gamedata/general.h"
#include "gamedata/upgrade.h"
#include "gamedata_fixture.h"
#include "graphics/fonts.h"
#include "menus/menudefinitions.h"
#include "platform/files.h"

class UpgradeTest : public GameDataTest {
 protected:
  static inline std::vector<std::string> shown;   // progress lines on screen
  static inline std::vector<std::string> fatals;  // fatal-error messages
  static inline int regionsshown = 0;
  std::vector<int> font = std::vector<int>(1025, 0);
  std::string currentfolder;  // ends with "/"

  void SetUp() override {
    GameDataTest::SetUp();
    shown.clear();
    fatals.clear();
    regionsshown = 0;
    upgradebannershown = false;
    savedhooks_ = upgradehooks;
    upgradehooks = UpgradeHooks{};
    upgradehooks.showprogress = [] { ++regionsshown; };
    upgradehooks.progressline = [](const std::string& text) { shown.push_back(text); };
    upgradehooks.defaultfont = [](std::span<int> f) { copydefaultfont(f); };
    upgradehooks.defaultmainmenu = default_main_menu;
    savedfatal_ = fatalerrorhook;
    fatalerrorhook = [](const std::string& m) { fatals.push_back(m); };
    savedtemp_ = tempfolder;
    tempfolder = testfolder(testname() + "_tmp");
    // The current folder is searched for the default vehicles: one of the test's own.
    savedcwd_ = platform::currentfolder();
    currentfolder = testfolder(testname() + "_cwd");
    platform::setcurrentfolder(currentfolder);
  }
  void TearDown() override {
    upgradehooks = savedhooks_;
    fatalerrorhook = savedfatal_;
    tempfolder = savedtemp_;
    platform::setcurrentfolder(savedcwd_);
    GameDataTest::TearDown();
  }

  // Loads the font and the general data of the open work folder and upgrades it.
  void upgradeopened() {
    gen.fill(0);
    loadgeneraldata();
    std::fill(font.begin(), font.end(), 0);
    loadbsave(path(game.lumpname(".fnt")), font, "font missing");
    shown.clear();
    upgraderpg(font);
  }
  // Writes the game, opens it and upgrades it.
  void upgrade() {
    open();
    upgradeopened();
  }

  // "@" in a lump name stands for the game's prefix.
  std::string lumpfile(const std::string& lump) const {
    std::string name = lump;
    if (!name.empty() && name[0] == '@') name = game.prefix() + name.substr(1);
    return path(name);
  }
  // Signed 16-bit word at a byte offset of a lump (0 past its end).
  int wordatbyte(const std::string& lump, int64_t at) const {
    Bytes b = readfilebytes(lumpfile(lump));
    if (at < 0 || static_cast<size_t>(at) + 1 >= b.size()) return 0;
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
  }
  int lumpword(const std::string& lump, int64_t word) const { return wordatbyte(lump, 2 * word); }
  // Word w of the general data as the upgrade saved it.
  int savedgen(int w) const { return wordatbyte("@.gen", 7 + 2 * static_cast<int64_t>(w)); }
  int64_t lumpsize(const std::string& lump) const { return filesize(lumpfile(lump)); }

  // Every file of the work folder and its bytes.
  std::map<std::string, Bytes> snapshot() const {
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      files[e.path().filename().string()] = readfilebytes(e.path().string());
    return files;
  }

 private:
  UpgradeHooks savedhooks_;
  void (*savedfatal_)(const std::string&) = nullptr;
  std::string savedtemp_;
  std::string savedcwd_;
};
