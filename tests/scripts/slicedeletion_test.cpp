// Every way a slice a script holds a handle of can be freed, on the demo
// game's map: by the scripts, by the text box closing or being replaced, by
// leaving the game and by a new game's slice tree. A kept handle then reads
// as deleted (or names the slice that took it next) and no command on it
// reaches freed memory. The engine's own slices stay where the map needs
// them, and a text box whose slices a script freed still shows and closes.
#include <algorithm>
#include <string>
#include <vector>

#include "base/commandline.h"
#include "builder_demo.h"
#include "graphics/draw.h"
#include "graphics/pages.h"
#include "main/startup.h"
#include "main/tickloop.h"
#include "main/titleloop.h"
#include "scripts/commandids.h"
#include "scripts/interpreter.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptrunner.h"
#include "scripts/slicehandles.h"
#include "scripttest.h"
#include "slices/slice.h"
#include "world/maprequests.h"
#include "world/playstate.h"
#include "world/textboxes.h"
#include "world/worldhooks.h"

namespace {

using namespace sc;

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

// The scripts of the fixture's game, by id.
enum : int {
  kShowBox1 = 20,
  kShowBox2,
  kTakeBoxText,     // global 0: the handle of the box's text
  kAdvanceBox,
  kHangInBox,       // global 0: a rectangle hung in the box's text
  kFreeGlobal0,
  kUseStale,        // commands on the handle in global 5
  kReuse,           // global 2: a new container; then X of the handle in global 5 set to 42
  kParentAndChild,  // global 0: a container, global 1: a rectangle in it
  kMoveEngines,     // refused frees and moves of the map root and layer 0
  kTakeBoxRoot,     // global 0: the handle of the box's own container
  kMakeRect,        // global 0: a rectangle under the script layer
};

ScriptNode store(int global, ScriptNode value) { return setvar(gvar(global), std::move(value)); }
ScriptNode boxtext() { return cmd(cmdLookupSlice, {num(SL_TEXTBOX_TEXT), num(0)}); }

std::vector<ScriptDef> fixturescripts() {
  const ScriptNode stale = global(5);
  const std::vector<std::pair<int, std::vector<ScriptNode>>> bodies = {
      {kShowBox1, {cmd(cmdShowTextBox, {num(1)})}},
      {kShowBox2, {cmd(cmdShowTextBox, {num(2)})}},
      {kTakeBoxText, {store(0, boxtext())}},
      {kAdvanceBox, {cmd(cmdAdvanceTextBox)}},
      {kHangInBox,
       {store(0, cmd(cmdCreateRect, {num(4), num(4), num(0)})), cmd(cmdSetParent, {global(0), boxtext()})}},
      {kFreeGlobal0, {cmd(cmdFreeSlice, {global(0)})}},
      {kUseStale,
       {store(6, cmd(cmdSliceX, {stale})), cmd(cmdSetSliceX, {stale, num(5)}), store(6, cmd(cmdFirstChild, {stale})),
        cmd(cmdSetParent, {stale, stale}), cmd(cmdFreeSlice, {stale}), cmd(cmdSetRectStyle, {stale, num(1)}),
        cmd(cmdSetSliceText, {stale, num(0)}), store(6, cmd(cmdLookupSlice, {num(1), stale})),
        store(6, cmd(cmdSliceAtPixel, {stale, num(0), num(0), num(-1), num(1)})),
        store(7, cmd(cmdSliceIsValid, {stale}))}},
      {kReuse, {store(2, cmd(cmdCreateContainer, {num(3), num(3)})), cmd(cmdSetSliceX, {stale, num(42)})}},
      {kParentAndChild,
       {store(0, cmd(cmdCreateContainer, {num(10), num(10)})), store(1, cmd(cmdCreateRect, {num(4), num(4), num(2)})),
        cmd(cmdSetParent, {global(1), global(0)})}},
      {kMoveEngines,
       {store(0, cmd(cmdLookupSlice, {num(SL_MAPROOT), num(0)})),
        store(1, cmd(cmdLookupSlice, {num(SL_MAP_LAYER0), num(0)})), cmd(cmdFreeSlice, {global(0)}),
        cmd(cmdFreeSlice, {global(1)}), store(2, cmd(cmdCreateContainer, {num(1), num(1)})),
        cmd(cmdSetParent, {global(0), global(2)}), cmd(cmdSetParent, {global(1), global(2)}),
        cmd(cmdMoveSliceBelow, {global(1), global(2)}), cmd(cmdMoveSliceAbove, {global(0), global(2)})}},
      {kMakeRect, {store(0, cmd(cmdCreateRect, {num(4), num(4), num(0)}))}},
      {kTakeBoxRoot, {store(0, cmd(cmdParentSlice, {cmd(cmdParentSlice, {cmd(cmdParentSlice, {boxtext()})})}))}},
  };
  std::vector<ScriptDef> defs;
  for (const auto& [id, body] : bodies) defs.push_back(mainscript(body, 0, 0, id));
  return defs;
}

class SliceDeletion : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    GameBuilder game = demogame();
    addscripts(game, fixturescripts());
    startdemomap("slicedeletion_" + testname(), fakeclock, &game);
    wireworldhooks();
    hook_ = slice_scripterror_hook;
    slice_scripterror_hook = script_cmd_error;
    plotslices.assign(kPlotSliceFirstBound + 1, nullptr);
    resetscripts();
    clearpendingrequests();
    errorsuppresslevel = 99;
  }
  void TearDown() override {
    worldhooks = WorldHooks{};
    stopdemomap();
    plotslices.assign(kPlotSliceFirstBound + 1, nullptr);
    slice_scripterror_hook = hook_;
    ScriptTest::TearDown();
  }

 public:
  // Runs the script for one tick, with the requests it left; the script
  // errors of that tick are kept for reports().
  void call(int id) {
    const size_t before = log().size();
    ASSERT_EQ(startscript(id, currentscript + 1, 0, "test", 0), 1) << id;
    scripttick();
    EXPECT_EQ(currentscript, -1) << "script " << id << " ended";
    reports_ = scripterrorssince(before);
  }
  int global0() const { return g(0); }
  int globalvalue(int id) const { return g(id); }
  const std::vector<std::string>& reports() const { return reports_; }
  // The draw page's pixels.
  static std::vector<int> pixels() {
    std::vector<int> all;
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) all.push_back(readpixel(x, y, drawpage));
    return all;
  }

 private:
  void (*hook_)(const std::string& message, int level) = nullptr;
  std::vector<std::string> reports_;
};

// One way a slice goes: what the script takes handles of first, then what frees them.
struct DeletionPath {
  const char* name;
  std::vector<int> (*take)(SliceDeletion& t);  // the handles taken
  void (*remove)(SliceDeletion& t);
};

std::vector<int> scriptrect(SliceDeletion& t) {
  t.call(kMakeRect);
  return {t.global0()};
}

std::vector<int> parentandchild(SliceDeletion& t) {
  t.call(kParentAndChild);
  return {t.globalvalue(1), t.global0()};
}

std::vector<int> boxtexthandle(SliceDeletion& t) {
  t.call(kShowBox1);
  EXPECT_EQ(textboxstate.showing, -1);
  t.call(kTakeBoxText);
  return {t.global0()};
}

std::vector<int> hunginbox(SliceDeletion& t) {
  t.call(kShowBox1);
  t.call(kHangInBox);
  EXPECT_EQ(plotslice(t.global0())->Parent->Lookup, SL_TEXTBOX_TEXT);
  return {t.global0()};
}

const DeletionPath kPaths[] = {
    {"FreeSliceOfTheSlice", scriptrect, [](SliceDeletion& t) { t.call(kFreeGlobal0); }},
    {"FreeSliceOfItsParent", parentandchild, [](SliceDeletion& t) { t.call(kFreeGlobal0); }},
    {"TheTextBoxClosing", boxtexthandle, [](SliceDeletion& t) { t.call(kAdvanceBox); }},
    {"ASliceHungInTheTextBoxWhenItCloses", hunginbox, [](SliceDeletion& t) { t.call(kAdvanceBox); }},
    {"ANewBoxReplacingTheOpenOne", boxtexthandle, [](SliceDeletion& t) { t.call(kShowBox2); }},
    {"TheBoxRebuilt", boxtexthandle, [](SliceDeletion&) { buildtextboxslices(); }},
    {"ClearingTheTextBox", boxtexthandle, [](SliceDeletion&) { cleartextbox(); }},
    {"LeavingTheGame", parentandchild, [](SliceDeletion&) { DeleteGameSliceLayers(0); }},
    {"LeavingTheGameWithABoxOpen", boxtexthandle, [](SliceDeletion&) { DeleteGameSliceLayers(0); }},
    {"ANewGamesSliceTree", parentandchild, [](SliceDeletion&) { resetgamestate(); }},
};

class SliceDeletionPaths : public SliceDeletion, public ::testing::WithParamInterface<DeletionPath> {};

TEST_P(SliceDeletionPaths, AKeptHandleReadsAsDeletedAndReachesNothingFreed) {
  const DeletionPath& path = GetParam();
  const std::vector<int> handles = path.take(*this);
  for (int h : handles) ASSERT_NE(plotslice(h), nullptr) << h;
  path.remove(*this);
  for (int h : handles) EXPECT_EQ(plotslice(h), nullptr) << h;

  for (int h : handles) {
    globals[5] = h;
    call(kUseStale);
    const std::string s = std::to_string(h), deleted = ": slice handle " + s + " has already been deleted";
    EXPECT_EQ(reports(), (std::vector<std::string>{
                             "Scripterr(5): slicex" + deleted, "Scripterr(5): setslicex" + deleted,
                             "Scripterr(5): firstchild" + deleted, "Scripterr(5): setparent" + deleted,
                             "Scripterr(5): setparent" + deleted, "Scripterr(2): freeslice" + deleted,
                             "Scripterr(5): setrectstyle" + deleted, "Scripterr(5): setslicetext" + deleted,
                             "Scripterr(5): lookupslice" + deleted, "Scripterr(5): sliceatpixel" + deleted}));
    EXPECT_EQ(g(6), 0);
    EXPECT_EQ(g(7), 0);
  }

  // The freed handles are given out again, lowest first: the kept handle
  // then names the new slice.
  globals[5] = handles.back();
  call(kReuse);
  if (slicelayers.script_layer) {
    ASSERT_NE(plotslice(g(2)), nullptr);
    EXPECT_LE(g(2), *std::min_element(handles.begin(), handles.end()));
  } else {
    EXPECT_EQ(g(2), 0) << "no slice is made without the game's tree";
  }
  if (g(2) == handles.back()) {
    EXPECT_EQ(plotslice(handles.back())->X, 42);
    EXPECT_TRUE(reports().empty());
  } else if (!plotslice(handles.back())) {
    EXPECT_EQ(reports().size(), 1u);
  }
  // The map and whatever box shows still draw.
  if (slicelayers.root) drawmapframe();
}

INSTANTIATE_TEST_SUITE_P(Every, SliceDeletionPaths, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<DeletionPath>& info) { return std::string(info.param.name); });

TEST_F(SliceDeletion, TheMapsOwnSlicesStayAndTheMapStillDraws) {
  gamerecord.mapnamecountdown = 0;  // the same frame twice, without the map's name
  drawmapframe();
  const std::vector<int> before = pixels();
  int drawn = 0;
  for (int p : before) drawn += p != 0;
  ASSERT_GT(drawn, 1000) << "the map is drawn";
  Slice* maproot = slicelayers.maproot;
  Slice* layer0 = slicelayers.map_layer[0];
  call(kMoveEngines);
  const std::string r = std::to_string(g(0)), l = std::to_string(g(1));
  const std::string own = " is one of the engine's own slices and cannot be moved";
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           "Scripterr(5): free slice: cannot free Container slice " + r,
                           "Scripterr(5): free slice: cannot free Map slice " + l,
                           "Scripterr(5): setparent: slice handle " + r + own,
                           "Scripterr(5): setparent: slice handle " + l + own,
                           "Scripterr(5): cmd446: slice handle " + l + own,
                           "Scripterr(5): cmd447: slice handle " + r + own}));
  EXPECT_EQ(slicelayers.maproot.get(), maproot);
  EXPECT_EQ(slicelayers.map_layer[0].get(), layer0);
  EXPECT_EQ(maproot->Parent, slicelayers.root.get());
  EXPECT_EQ(layer0->Parent, maproot);
  drawmapframe();
  EXPECT_EQ(pixels(), before);
}

TEST_F(SliceDeletion, ABoxWhoseSlicesAScriptFreedStillShowsAndCloses) {
  for (int taken : {kTakeBoxText, kTakeBoxRoot}) {
    call(kShowBox1);
    ASSERT_EQ(textboxstate.showing, -1);
    call(taken);
    ASSERT_NE(plotslice(g(0)), nullptr);
    call(kFreeGlobal0);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(plotslice(g(0)), nullptr);
    // The box goes on revealing its lines and drawing without its slices.
    for (int tick = 0; tick < 10; ++tick) drawmapframe();
    EXPECT_EQ(textboxstate.showing, -1);
    call(kAdvanceBox);
    EXPECT_EQ(textboxstate.showing, 0);
    EXPECT_FALSE(textboxstate.sl);
    drawmapframe();
  }
}

}  // namespace
