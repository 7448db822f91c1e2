// A scratch game folder for the sprite, palette and box tests: gameprefix
// points into it, gen allows every record, and the caches start and end empty.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gfxtest.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"

class PicturesGame : public ::testing::Test {
 protected:
  LogCapture log;
  std::filesystem::path dir;
  std::string oldprefix, oldworkfolder;

  void SetUp() override {
    dir = std::filesystem::path(VELD_TEST_TMP) /
          ("pictures_game_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    oldprefix = gameprefix;
    oldworkfolder = workfolder;
    workfolder = dir.string();
    gameprefix = (dir / "game").string();
    gen.fill(0);
    for (int word = genMaxHeroPic; word <= genMaxAttackPic; ++word) gen[static_cast<size_t>(word)] = 500;
    gen[genMaxBoxBorder] = 500;
    gen[genMaxPortrait] = 500;
  }
  void TearDown() override {
    sprite_empty_cache();
    spritepal_clearcache();
    gameprefix = oldprefix;
    workfolder = oldworkfolder;
    gen.fill(0);
  }
  std::string lump(const std::string& ext) const { return gameprefix + ext; }
  void writebytes(const std::string& path, const std::vector<uint8_t>& b) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A ".pal" lump in the current form holding the given palettes.
  void writepalettes(const std::vector<std::vector<uint8_t>>& pals) const {
    std::vector<uint8_t> b(16, 0);
    b[0] = 4444 & 0xFF;
    b[1] = 4444 >> 8;
    b[2] = static_cast<uint8_t>(pals.size() - 1);
    for (const auto& p : pals) {
      std::vector<uint8_t> one = p;
      one.resize(16, 0);
      b.insert(b.end(), one.begin(), one.end());
    }
    writebytes(lump(".pal"), b);
  }
  // Records of a sprite type where every pixel of record r, frame f is (r + f) & 15.
  void writesprites(int type, int records, int w, int h, int frames) const {
    std::vector<uint8_t> b;
    for (int r = 0; r < records; ++r)
      for (int f = 0; f < frames; ++f) {
        const uint8_t v = static_cast<uint8_t>((r + f) & 15);
        b.insert(b.end(), static_cast<size_t>(w * h / 2), static_cast<uint8_t>(v << 4 | v));
      }
    writebytes(lump(".pt" + std::to_string(type)), b);
  }
};
