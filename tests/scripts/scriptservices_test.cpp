// The script services the map world relies on: argument checks, slice errors
// as script errors, timers and requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/debuglog.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "base/commandline.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/tags.h"

namespace {

// Checks the script services through global state that each test sets up itself: argument ranges,
// slice errors logged under the running command, timers re-armed after battle, and posted
// requests. Requests are posted first, then carried out by runmaprequests, which also empties
// them. Every test uses plain TEST without a fixture, so sizegamestate has to come before timers
// or NPCs are touched.
TEST(ScriptServices, ArgumentBounds) {
  const struct {
    int value, low, high, want;
  } cases[] = {{0, 0, 0, -1}, {5, 0, 10, -1}, {-1, 0, 10, 0}, {11, 0, 10, 0}, {10, 0, 10, -1}, {-5, -5, -1, -1}};
  // Both ends of the range count as inside: 10 in 0..10 gives -1 (accepted), while 11 and -1 give
  // 0 (refused).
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
  // Poses as an interpreter in the middle of setparent, so the logged error carries that command's
  // name.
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

TEST(ScriptServices, TimersMarkedInBattleRestart) {
  sizegamestate();
  scripttimers[0] = ScriptTimer{7, -4, 2, 1, 0, 0, 0};
  scripttimers[1] = ScriptTimer{7, 4, 2, 1, 0, 0, 0};
  // A run-out timer holds -speed - 1, so -4 turns back into speed 3. Its ticks are set to 3 as
  // well, making it due at once. Timer 1 never ran out and keeps its count.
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
  // NPC ids count from 1, so id 1 uses npcdefs[0] and its usetag 2.
  npcl[7].id = 1;
  postrequest(RequestKind::npcuse, 7);
  postrequest(RequestKind::textbox, 3);
  postrequest(RequestKind::door, 0);
  tickscripts();
  runmaprequests();
  EXPECT_TRUE(tagcheck(kOneTimeTagBase + 2, 0)) << "NPC 7 was used";
  EXPECT_EQ(pendingrequest(RequestKind::npcuse), std::nullopt);
  EXPECT_EQ(pendingrequest(RequestKind::textbox), std::nullopt);
  EXPECT_EQ(pendingrequest(RequestKind::door), std::nullopt);
  EXPECT_EQ(startscript(0, 0, -1, "map", 1), 2);
}

}  // namespace
