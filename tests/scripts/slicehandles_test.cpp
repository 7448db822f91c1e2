// Script slice handles: the handle table's growth and reuse, handles given
// to slices a script did not make, handles freed with their slices, and the
// texts and levels of the handle checks.
#include <string>
#include <vector>

#include "builder_slices.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/slicehandles.h"
#include "scripttest.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"

namespace {

// Exercises the table that gives script slices their integer handles, from creation through lookup
// to deletion. A slice and the table point at each other: TableSlot holds the handle, 0 meaning
// none, and plotslice turns a handle back into the slice or null. Deleting a slice empties its
// entry, which a later slice may take over, so the expected numbers depend on the exact order in
// which each test creates and deletes. The checks report through the debug log, prefixed with the
// name of the command in currentcommand.
class SliceHandles : public ScriptTest {
 protected:
  void TearDown() override {
    // currentcommand is global, so it is put back to keep a later test's errors from being
    // reported under this test's command.
    currentcommand = -1;
    ScriptTest::TearDown();
  }
  // Built with the fixture object, thus before SetUp, and destroyed after TearDown. The tests rely
  // on it for slicelayers.script_layer.
  ScriptSliceLayers layers_;
};

// Handles count from 1 and the bound is itself a usable handle, so 64 slices fit without growth.
// The 65th raises the bound to 96, and the 97th raises it to 128.
TEST_F(SliceHandles, TableGrowsBy32WhenFullAndStartsAt64) {
  EXPECT_EQ(plotslicebound(), 64);
  for (int n = 1; n <= 64; ++n) ASSERT_EQ(scriptslice(slContainer), n);
  EXPECT_EQ(plotslicebound(), 64);
  EXPECT_EQ(scriptslice(slContainer), 65);
  EXPECT_EQ(plotslicebound(), 96);
  for (int n = 66; n <= 96; ++n) ASSERT_EQ(scriptslice(slContainer), n);
  EXPECT_EQ(scriptslice(slContainer), 97);
  EXPECT_EQ(plotslicebound(), 128);
}

TEST_F(SliceHandles, LowestFreeHandleIsReusedAndAStaleHandleNamesTheNewSlice) {
  std::vector<int> handles;
  for (int n = 0; n < 10; ++n) handles.push_back(scriptslice(slContainer));
  Slice* third = plotslice(3);
  ASSERT_NE(third, nullptr);
  DeleteSlice(third);
  EXPECT_EQ(plotslice(3), nullptr);
  Slice* seventh = plotslice(7);
  DeleteSlice(seventh);
  // Handles 1 to 10 were given out, then 3 and 7 were freed. The next three slices therefore get
  // 3, 7 and 11: gaps are filled from the bottom before the table is used further up. Whoever kept
  // the old handle 3 now reaches the new rectangle, with nothing to tell the two apart.
  const int next = scriptslice(slRectangle);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(plotslice(3)->SliceType, slRectangle);
  EXPECT_EQ(plotslice(3)->TableSlot, 3);
  EXPECT_EQ(scriptslice(slText), 7);
  EXPECT_EQ(scriptslice(slText), 11);
}

TEST_F(SliceHandles, EnsureGivesAHandleOnceAndCreateRefusesASecond) {
  Slice* layer = slicelayers.script_layer;
  // The layer is made by the engine and has no handle until one is asked for. The first request
  // takes handle 1, and later requests return the same number.
  EXPECT_EQ(layer->TableSlot, 0);
  const int h = ensure_plotslice_handle(layer);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(ensure_plotslice_handle(layer), h);
  EXPECT_EQ(plotslice(h), layer);
  EXPECT_EQ(ensure_plotslice_handle(nullptr), 0);
  // Has to stand before the refused calls below, because the log keeps everything written since
  // SetUp.
  EXPECT_FALSE(logged("Scripterr"));

  // A slice that has a handle gets no second one; the table stays as it was.
  EXPECT_EQ(create_plotslice_handle(layer), 0);
  // The same identity appears twice because the slice's TableSlot and table entry 1 agree: both
  // mean the layer itself.
  const std::string text = "Scripterr(7): Error: Special " + SliceIdentity(layer) + " references plotslices(1) which has " +
                           SliceIdentity(layer);
  EXPECT_TRUE(logged(text)) << log();
  EXPECT_EQ(plotslice(2), nullptr);
  EXPECT_EQ(create_plotslice_handle(nullptr), 0);
  EXPECT_TRUE(logged("Scripterr(7): create_plotslice_handle null ptr"));
}

TEST_F(SliceHandles, DeletingAParentFreesEveryHandleBelowIt) {
  // Builds two levels, with a and b under parent and grandchild under b, so the deletion must
  // reach beyond direct children.
  const int parent = scriptslice(slContainer);
  const int a = scriptslice(slRectangle, 0, 0, 1, 1, plotslice(parent));
  const int b = scriptslice(slContainer, 0, 0, 1, 1, plotslice(parent));
  const int grandchild = scriptslice(slText, 0, 0, 1, 1, plotslice(b));
  const int other = scriptslice(slContainer);
  Slice* top = plotslice(parent);
  DeleteSlice(top);
  // Supplies the "slicex" that starts each expected message.
  currentcommand = cmdSliceX;
  for (int h : {parent, a, b, grandchild}) {
    EXPECT_EQ(plotslice(h), nullptr) << h;
    EXPECT_FALSE(valid_plotslice(h));
    EXPECT_TRUE(logged("Scripterr(5): slicex: slice handle " + std::to_string(h) + " has already been deleted")) << h;
  }
  // other is not below the deleted parent, so it keeps its handle until the game's layers go.
  EXPECT_TRUE(valid_plotslice(other));
  // Leaving the game frees the handles of every script slice.
  DeleteGameSliceLayers(0);
  EXPECT_EQ(plotslice(other), nullptr);
}

TEST_F(SliceHandles, ChecksReportTheirTextsAtTheirLevels) {
  const int container = scriptslice(slContainer);
  const int rect = scriptslice(slRectangle);
  const int filling = scriptslice(slRectangle);
  // A rectangle that fills its parent can be resized only when the caller passes true to allow
  // filling.
  plotslice(filling)->Fill = -1;
  const int sprite = scriptslice(slSprite);
  const int text = scriptslice(slText);
  const int wrapped = scriptslice(slText);
  // Leaves the text alone and turns wrap on, without which a text slice counts as not resizeable.
  ChangeTextSlice(plotslice(wrapped), kKeepText, -1, -2, -1, -1);
  // Made last and freed before any other slice is created. A slice made after the deletion would
  // take over this lowest free handle, and the "deleted" cases would find it live.
  const int deleted = scriptslice(slContainer);
  Slice* gone = plotslice(deleted);
  DeleteSlice(gone);
  // The seven slices above do not grow the table, so this is 65, the first number past the bound.
  const std::string h65 = std::to_string(plotslicebound() + 1);

  // Each check is a plain function pointer. Lambdas without captures wrap the checks that take a
  // further argument, such as the error level or whether filling is allowed. The level shows up as
  // the number in "Scripterr(5)" or "Scripterr(2)".
  const struct {
    const char* what;
    bool (*check)(int);
    int handle;
    bool valid;
    std::string message;  // empty: no report
  } cases[] = {
      {"handle 0", [](int h) { return valid_plotslice(h); }, 0, false, "Scripterr(5): setslicewidth: invalid slice handle 0"},
      {"handle -1", [](int h) { return valid_plotslice(h); }, -1, false, "Scripterr(5): setslicewidth: invalid slice handle -1"},
      {"above the bound", [](int h) { return valid_plotslice(h); }, plotslicebound() + 1, false,
       "Scripterr(5): setslicewidth: invalid slice handle " + h65},
      {"deleted", [](int h) { return valid_plotslice(h); }, deleted, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(deleted) + " has already been deleted"},
      {"deleted at level 2", [](int h) { return valid_plotslice(h, errMinorWarning); }, deleted, false,
       "Scripterr(2): setslicewidth: slice handle " + std::to_string(deleted) + " has already been deleted"},
      {"live", [](int h) { return valid_plotslice(h); }, container, true, ""},
      {"sprite not resizeable", [](int h) { return valid_resizeable_plotslice(h, false); }, sprite, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(sprite) + " is not resizeable"},
      {"filling rect", [](int h) { return valid_resizeable_plotslice(h, false); }, filling, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(filling) + " cannot be resized while filling parent"},
      {"filling rect, fill allowed", [](int h) { return valid_resizeable_plotslice(h, true); }, filling, true, ""},
      {"rect", [](int h) { return valid_resizeable_plotslice(h, false); }, rect, true, ""},
      {"container", [](int h) { return valid_resizeable_plotslice(h, false); }, container, true, ""},
      {"text without wrap", [](int h) { return valid_resizeable_plotslice(h, false); }, text, false,
       "Scripterr(5): setslicewidth: text slice handle " + std::to_string(text) + " cannot be resized unless wrap is enabled"},
      {"text with wrap", [](int h) { return valid_resizeable_plotslice(h, false); }, wrapped, true, ""},
      {"resize, deleted", [](int h) { return valid_resizeable_plotslice(h, true); }, deleted, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(deleted) + " has already been deleted"},
      {"rect check on text", valid_plotrect, text, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(text) + " is not a rect"},
      {"rect check on rect", valid_plotrect, rect, true, ""},
      {"text check on rect", valid_plottext, rect, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(rect) + " is not text"},
      {"text check on text", valid_plottext, text, true, ""},
      {"sprite check on container", valid_plotsprite, container, false,
       "Scripterr(5): setslicewidth: slice handle " + std::to_string(container) + " is not a sprite"},
      {"sprite check on sprite", valid_plotsprite, sprite, true, ""},
      {"sprite check, handle 0", valid_plotsprite, 0, false, "Scripterr(5): setslicewidth: invalid slice handle 0"},
  };
  currentcommand = cmdSetSliceWidth;
  for (const auto& c : cases) {
    const std::string before = log();
    EXPECT_EQ(c.check(c.handle), c.valid) << c.what;
    // Comparing everything the call added, line end included, also catches a second report or an
    // unexpected one from a check that passes.
    const std::string added = log().substr(before.size());
    EXPECT_EQ(added, c.message.empty() ? "" : c.message + "\r\n") << c.what;
  }
}

TEST_F(SliceHandles, SlicesWithoutTheirDataAreEngineErrors) {
  const int sprite = scriptslice(slSprite);
  const int text = scriptslice(slText);
  // Only the data is dropped. Handle and slice type stay valid, so the checks get past those tests
  // and fail on the missing data, reported at level 7 instead of 5.
  plotslice(sprite)->SliceData.reset();
  plotslice(text)->SliceData.reset();
  currentcommand = cmdSetSliceWidth;
  // The sprite message takes its number from the first script argument and not from the handle
  // passed in, so 77 appears although the sprite has another handle.
  scriptargs[0] = 77;
  EXPECT_FALSE(valid_plotsprite(sprite));
  EXPECT_TRUE(logged("Scripterr(7): Sprite handle 77 has null dat pointer"));
  EXPECT_FALSE(valid_spriteslice_dat(nullptr));
  EXPECT_TRUE(logged("Scripterr(7): null slice ptr in valid_spriteslice_dat"));
  EXPECT_FALSE(valid_plottext(text));
  EXPECT_TRUE(logged("Scripterr(7): setslicewidth: text slice handle " + std::to_string(text) + " has null data"));
  // Allowing fill makes no difference here, since missing data fails the check either way.
  EXPECT_FALSE(valid_resizeable_plotslice(text, true));
  EXPECT_TRUE(logged("Scripterr(7): sanity check fail, text slice " + std::to_string(text) + " has null data"));
}

TEST_F(SliceHandles, NewScriptSlicesHangUnderTheScriptLayerOnlyWhileItExists) {
  Slice* sl = newscriptslice(slRectangle);
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->Parent, slicelayers.script_layer.get());
  EXPECT_EQ(LastChildSlice(slicelayers.script_layer), sl);
  EXPECT_EQ(sl->Lookup, 0);
  // newscriptslice links the slice into the tree but gives it no handle; that takes a separate
  // call such as ensure_plotslice_handle.
  EXPECT_EQ(sl->TableSlot, 0);
  EXPECT_EQ(sl->SliceType, slRectangle);
  // Frees sl along with the script layer, so the pointer must not be used from here on. Without a
  // layer newscriptslice returns null and logs nothing, which leaves callers to check the result.
  DeleteGameSliceLayers(0);
  EXPECT_EQ(newscriptslice(slRectangle), nullptr);
  EXPECT_FALSE(logged("Scripterr"));
}

}  // namespace
