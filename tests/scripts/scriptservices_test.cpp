// The script services the map world relies on: argument checks, slice errors
// as script errors, NPC visibility, tag bindings, timers and requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/debuglog.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamebuilder.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "base/commandline.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/tags.h"

namespace {

TEST(ScriptServices, ArgumentBounds) {
  const struct {
    int value, low, high, want;
  } cases[] = {{0, 0, 0, -1}, {5, 0, 10, -1}, {-1, 0, 10, 0}, {11, 0, 10, 0}, {10, 0, 10, -1}, {-5, -5, -1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(check_arg_bounds(c.value, c.low, c.high, "thing", "test", 0), c.want) << c.value;
}

// Once the services start, slice errors are script errors of the running command.
TEST(ScriptServices, SliceErrorsBecomeScriptErrors) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "script_slice_errors";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  logfolder = dir.string() + "/";
  auto* const before = slice_scripterror_hook;
  init_script_services();
  const int outsidecommand = currentcommand;
  currentcommand = cmdSetParent;
  insideinterpreter = -1;
  errorsuppresslevel = 99;
  OwnedSlice top = NewTopSlice();
  SetSliceParent(top, top);
  insideinterpreter = 0;
  currentcommand = outsidecommand;
  slice_scripterror_hook = before;
  std::ifstream in(dir / "g_debug.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("Scripterr(5): setparent: Attempted to parent a slice to itself or descendents!"),
            std::string::npos)
      << log;
  logfolder.clear();
}

TEST(ScriptServices, NpcVisibilityFollowsTagsAndSkipsBadDefinitions) {
  sizegamestate();
  settag(5, 1);
  settag(1000 + 3, 1);  // one-time use 3 already spent
  npcdefs[0].tag1 = 5;    // tag 5 on: shown
  npcdefs[1].tag1 = -5;   // tag 5 off: hidden
  npcdefs[2].tag2 = 6;    // tag 6 on: hidden (it is off)
  npcdefs[3].usetag = 3;  // used once: hidden
  npcdefs[4].usetag = 4;  // not yet used: shown
  const struct {
    int id, want;
  } cases[] = {{1, 1}, {-1, 1}, {2, -2}, {3, -3}, {4, -4}, {5, 5}, {-5, 5}, {0, 0},
               {101, -101}, {-30000, -30000}, {30000, -30000}};
  for (size_t i = 0; i < std::size(cases); ++i) npcl[i].id = cases[i].id;
  updatenpcvisibility();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(npcl[i].id, cases[i].want) << "instance " << i;
}

TEST(ScriptServices, TagBindingsSizedFromTheItemCount) {
  sizegamestate();
  GameBuilder game("bind");
  const int lastitem = 32005;  // beyond the usual table
  setgeneralword(game, genMaxItem, lastitem);
  for (int t = 0; t < 4; ++t) setitemword(game, lastitem, 74 + t, 10 + t);
  setitemword(game, 2, 75, 99);
  useasworkfolder(game, "scriptservices_bindings");
  gen.fill(0);
  loadgeneraldata();
  refreshtagbindings();
  ASSERT_GE(itemtagbindings.size(), static_cast<size_t>(lastitem) + 1);
  EXPECT_EQ(itemtagbindings[lastitem], (std::array<int, 4>{10, 11, 12, 13}));
  EXPECT_EQ(itemtagbindings[2], (std::array<int, 4>{0, 99, 0, 0}));
}

TEST(ScriptServices, TimersMarkedInBattleRestart) {
  sizegamestate();
  scripttimers[0] = ScriptTimer{7, -4, 2, 1, 0, 0, 0};
  scripttimers[1] = ScriptTimer{7, 4, 2, 1, 0, 0, 0};
  fixtimersafterbattle();
  EXPECT_EQ(scripttimers[0].speed, 3);
  EXPECT_EQ(scripttimers[0].count, 0);
  EXPECT_EQ(scripttimers[0].ticks, 3);
  EXPECT_EQ(scripttimers[1].speed, 4);
  EXPECT_EQ(scripttimers[1].count, 7);
}

TEST(ScriptServices, RequestsAreCarriedOutAndCleared) {
  sizegamestate();
  npcdefs[0].usetag = 2;
  npcl[7].id = 1;
  pendingnpcuse = 8;
  pendingtextbox = 3;
  pendingdoor = 1;
  tickscripts();
  EXPECT_TRUE(tagcheck(kOneTimeTagBase + 2, 0)) << "NPC 7 was used";
  EXPECT_EQ(pendingnpcuse, 0);
  EXPECT_EQ(pendingtextbox, 0);
  EXPECT_EQ(pendingdoor, 0);
  EXPECT_EQ(startscript(0, 0, -1, "map", 1), 2);
}

}  // namespace
