// Script and trigger names against a small built game.
#include <gtest/gtest.h>

#include <string>

#include "builder_general.h"
#include "gamedata/binsize.h"
#include "gamedata/scriptnames.h"

namespace {

GameBuilder scriptgame() {
  GameBuilder game;
  addscriptnamerecord(game, 5, "intro");
  addscriptnamerecord(game, 12, "shopkeeper");
  addscriptnamerecord(game, 12, "second of that id");
  addscriptnamerecord(game, 40, std::string(36, 'L'), 90);  // stored length above 36
  addscriptnamerecord(game, 41, "neg", -3 & 0xFFFF);
  settriggerrecord(game, 1, 16384, 5, "on start");
  settriggerrecord(game, 1, 16386, 0, "unused trigger");
  settriggerrecord(game, 2, 16384, 12, "other kind");
  return game;
}

}  // namespace

TEST(ScriptNames, LookupsInABuiltGame) {
  useasworkfolder(scriptgame(), "scriptnames_lookups");
  struct Case {
    int id, kind;
    std::string name;
  } cases[] = {
      {0, 0, "[none]"},
      {0, 3, "[none]"},
      {5, 0, "intro"},
      {12, 0, "shopkeeper"},  // the first record of an id wins
      {13, 0, "[id 13]"},
      {40, 0, std::string(36, 'L')},
      {41, 0, ""},
      {-7, 0, "[id -7]"},
      {16384, 1, "on start"},
      {16386, 1, "[unused trigger]"},
      {16385, 1, "[]"},          // a zeroed record between two used ones
      {16390, 1, "[id 16390]"},  // past the table
      {16384, 2, "other kind"},  // same trigger id, other kind
      {16384, 9, "[id 16384]"},  // no table of that kind
      {16384, 0, "[id 16384]"},  // kind 0: looked up as a script id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(getscriptname(c.id, c.kind), c.name);
    EXPECT_EQ(getscriptname(c.id, c.kind), c.name);  // again, from the cache
  }
}

TEST(ScriptNames, CacheKeepsTwentyFiveAnswers) {
  GameBuilder game = scriptgame();
  std::string folder = useasworkfolder(game, "scriptnames_cache");
  EXPECT_EQ(getscriptname(5), "intro");
  // Renaming on disk is not seen while the answer is cached...
  GameBuilder renamed;
  addscriptnamerecord(renamed, 5, "renamed");
  writefilebytes(folder + "plotscr.lst", renamed.lump("plotscr.lst"));
  EXPECT_EQ(getscriptname(5), "intro");
  // ...until 25 other ids have pushed it out.
  for (int id = 100; id < 124; ++id) getscriptname(id);
  EXPECT_EQ(getscriptname(5), "intro");
  getscriptname(124);
  EXPECT_EQ(getscriptname(5), "renamed");
}

TEST(ScriptNames, AnotherGameEmptiesTheCache) {
  useasworkfolder(scriptgame(), "scriptnames_game1");
  EXPECT_EQ(getscriptname(12), "shopkeeper");
  GameBuilder other("other");
  addscriptnamerecord(other, 12, "innkeeper");
  useasworkfolder(other, "scriptnames_game2");
  EXPECT_EQ(getscriptname(12), "innkeeper");
  clearscriptnamecache();
  EXPECT_EQ(getscriptname(12), "innkeeper");
}

TEST(ScriptNames, MissingFiles) {
  GameBuilder game;
  useasworkfolder(game, "scriptnames_missing");
  EXPECT_EQ(getscriptname(3), "[id 3]");
  EXPECT_EQ(getscriptname(16400, 1), "[id 16400]");
}
