// Slice geometry commands through the real runner, on slices made in C++ and
// handed to the scripts by their handles: stored values, flags, the values
// kept for scripts, screen positions and edges, overlaps, clamping, the
// slices whose size may not be set, every command's handle checks, the
// extremes of every argument, and drawing a rectangle of no size.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "builder_battle.h"
#include "builder_slices.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/text.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/slicehandles.h"
#include "slicecommandtest.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

using namespace sc;

// Builds small slice trees directly, runs geometry commands on them by handle, and compares the
// slice's fields, the returned values and the script error reports. Setters store what they are
// given without a range check on the number, so the burden falls on the code that later computes
// positions, overlaps and drawings, where sums wrap around. Screen positions take in the parent's
// place, padding and alignment and are worked out when asked for; edges use the slice's own X, Y,
// size and anchor alone. The last tests draw onto pages and therefore set up a box style first and
// restore the interface colours afterwards.
constexpr int kExtremes[] = {INT_MIN, INT_MAX, -1};

class SliceGeometry : public SliceCommandTest {};

TEST_F(SliceGeometry, SettersStoreAnyValueUnchanged) {
  // One table drives both directions: a setter's row gives the field to inspect through a member
  // pointer, and the row number is also the global that receives the getter's value. Alignments
  // and anchors have no getter here and are checked only in the slice.
  const struct {
    int setter, getter;  // getter -1: none
    int Slice::*field;
  } fields[] = {
      {cmdSetSliceX, cmdSliceX, &Slice::X},
      {cmdSetSliceY, cmdSliceY, &Slice::Y},
      {cmdSetSliceWidth, cmdSliceWidth, &Slice::Width},
      {cmdSetSliceHeight, cmdSliceHeight, &Slice::Height},
      {cmdSetHorizAlign, -1, &Slice::AlignHoriz},
      {cmdSetVertAlign, -1, &Slice::AlignVert},
      {cmdSetHorizAnchor, -1, &Slice::AnchorHoriz},
      {cmdSetVertAnchor, -1, &Slice::AnchorVert},
      {cmdSetTopPadding, cmdGetTopPadding, &Slice::PaddingTop},
      {cmdSetLeftPadding, cmdGetLeftPadding, &Slice::PaddingLeft},
      {cmdSetBottomPadding, cmdGetBottomPadding, &Slice::PaddingBottom},
      {cmdSetRightPadding, cmdGetRightPadding, &Slice::PaddingRight},
  };
  // The type has to be a container or another resizable one, or the width and height setters would
  // be refused.
  const int h = scriptslice(slContainer, 1, 2, 3, 4);
  // Each value differs from the one before it, so a setter that did nothing would leave the
  // previous value behind and fail.
  for (int v : {0, 7, -1, INT_MIN, INT_MAX}) {
    std::vector<ScriptNode> script;
    for (size_t i = 0; i < std::size(fields); ++i) {
      script.push_back(cmd(fields[i].setter, nums({h, v})));
      if (fields[i].getter >= 0) script.push_back(setvar(gvar(static_cast<int>(i)), cmd(fields[i].getter, nums({h}))));
    }
    run(script);
    for (size_t i = 0; i < std::size(fields); ++i) {
      EXPECT_EQ(plotslice(h)->*fields[i].field, v) << "setter " << fields[i].setter << " value " << v;
      if (fields[i].getter >= 0) {
        EXPECT_EQ(g(static_cast<int>(i)), v) << "getter " << fields[i].getter << " value " << v;
      }
    }
    EXPECT_EQ(reports(), none()) << v;
  }
}

TEST_F(SliceGeometry, FlagsAreStoredAsMinusOneAndReadAsOne) {
  const int h = scriptslice(slRectangle);
  for (int v : {5, 1, -1, INT_MIN, INT_MAX, 0}) {
    // The stored form and the script's form differ: 5 is kept as -1 in the slice but read back as
    // 1. Code that looks at the field directly must not expect 1.
    const int stored = v ? -1 : 0, read = v ? 1 : 0;
    run({cmd(cmdSetSliceVisible, nums({h, v})), setvar(gvar(0), cmd(cmdGetSliceVisible, nums({h}))),
         cmd(cmdFillParent, nums({h, v})), setvar(gvar(1), cmd(cmdIsFillingParent, nums({h})))});
    EXPECT_EQ(plotslice(h)->Visible, stored) << v;
    EXPECT_EQ(g(0), read) << v;
    EXPECT_EQ(plotslice(h)->Fill, stored) << v;
    EXPECT_EQ(g(1), read) << v;
    EXPECT_EQ(reports(), none()) << v;
  }
  // setspritevisible is the same command, for slices of any type.
  const int text = scriptslice(slText);
  EXPECT_EQ(value(cmdSetSpriteVisible, {text, 0}), 0);
  EXPECT_EQ(plotslice(text)->Visible, 0);
  value(cmdSetSpriteVisible, {text, 3});
  EXPECT_EQ(plotslice(text)->Visible, -1);
  EXPECT_EQ(value(cmdGetSliceVisible, {text}), 1);
}

TEST_F(SliceGeometry, ExtraValuesOutsideZeroToTwoAreIgnoredWithoutAReport) {
  const int h = scriptslice(slContainer);
  // The three valid stores come first, so a later store with a bad index that landed in the array
  // would overwrite one of them. Reading with a bad index gives 0, which none of the stored values
  // is.
  run({
      cmd(cmdSetSliceExtra, nums({h, 0, INT_MIN})),
      cmd(cmdSetSliceExtra, nums({h, 1, -1})),
      cmd(cmdSetSliceExtra, nums({h, 2, INT_MAX})),
      cmd(cmdSetSliceExtra, nums({h, -1, 5})),
      cmd(cmdSetSliceExtra, nums({h, 3, 5})),
      cmd(cmdSetSliceExtra, nums({h, INT_MIN, 5})),
      cmd(cmdSetSliceExtra, nums({h, INT_MAX, 5})),
      setvar(gvar(0), cmd(cmdGetSliceExtra, nums({h, 0}))),
      setvar(gvar(1), cmd(cmdGetSliceExtra, nums({h, 1}))),
      setvar(gvar(2), cmd(cmdGetSliceExtra, nums({h, 2}))),
      setvar(gvar(3), cmd(cmdGetSliceExtra, nums({h, 3}))),
      setvar(gvar(4), cmd(cmdGetSliceExtra, nums({h, -1}))),
      setvar(gvar(5), cmd(cmdGetSliceExtra, nums({h, INT_MIN}))),
      setvar(gvar(6), cmd(cmdGetSliceExtra, nums({h, INT_MAX}))),
  });
  EXPECT_EQ(plotslice(h)->Extra, (std::array<int, 3>{INT_MIN, -1, INT_MAX}));
  const int want[] = {INT_MIN, -1, INT_MAX, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g(i), want[i]) << i;
  EXPECT_EQ(reports(), none());
}

TEST_F(SliceGeometry, ScreenPositionsAndEdges) {
  // The position commands give the anchor point, not the left or top edge: with X 140, width 40
  // and a right anchor the slice covers 100 to 139, yet the answer is 140. The edge commands take
  // 0, 1 or 2 for start, centre and end, and give 0 with a report for other numbers.
  const struct {
    const char* name;
    std::function<void(Slice& sl, Slice& parent)> setup;
    int id;
    int arg;  // the argument after the handle, where the command has one
    int want;
    std::vector<std::string> reports;
  } cases[] = {
      {"anchor point at the right edge", [](Slice& s, Slice&) { s.X = 140; s.Width = 40; s.AnchorHoriz = 2; },
       cmdSliceScreenX, 0, 140, {}},
      {"anchor point at the centre", [](Slice& s, Slice&) { s.Y = 50; s.Height = 30; s.AnchorVert = 1; },
       cmdSliceScreenY, 0, 50, {}},
      {"centred in a padded parent",
       [](Slice& s, Slice& p) {
         // The padding leaves 100 - 4 - 6 = 90 pixels starting at 10 + 4 = 14, whose middle is 14
         // + 45 = 59. The slice's centre anchor sits there, so its width of 20 does not enter the
         // result.
         p.X = 10; p.Width = 100; p.PaddingLeft = 4; p.PaddingRight = 6;
         s.AlignHoriz = 1; s.AnchorHoriz = 1; s.Width = 20;
       },
       cmdSliceScreenX, 0, 59, {}},
      {"bottom of the parent",
       [](Slice& s, Slice& p) { p.Y = 20; p.Height = 50; p.PaddingBottom = 5; s.AlignVert = 2; s.Y = -3; },
       cmdSliceScreenY, 0, 62, {}},
      {"filling the parent's padded box",
       [](Slice& s, Slice& p) { p.X = 30; p.Width = 50; p.PaddingLeft = 2; s.Fill = -1; s.X = 999; s.AnchorHoriz = 2; },
       cmdSliceScreenX, 0, 32 + 48, {}},
      {"wraps past the right end", [](Slice& s, Slice& p) { p.X = 100; s.X = INT_MAX; }, cmdSliceScreenX, 0,
       INT_MIN + 99, {}},
      {"the anchor offset at the largest X", [](Slice& s, Slice&) { s.X = INT_MAX; s.Width = 40; s.AnchorHoriz = 2; },
       cmdSliceScreenX, 0, INT_MAX, {}},
      {"extreme paddings and size",
       [](Slice& s, Slice& p) {
         // The padded height is INT_MAX + 2^32 and must be halved before it wraps, giving 2^31 +
         // INT_MAX / 2. The top padding cancels the 2^31, and adding Y = INT_MAX wraps to INT_MIN
         // + INT_MAX / 2 - 1. Wrapping the height first would put the answer 2^31 away.
         p.Height = INT_MAX; p.PaddingTop = INT_MIN; p.PaddingBottom = INT_MIN;
         s.AlignVert = 1; s.Y = INT_MAX; s.Height = INT_MIN; s.AnchorVert = 2;
       },
       cmdSliceScreenY, 0, INT_MIN + INT_MAX / 2 - 1, {}},
      {"right edge", [](Slice& s, Slice&) { s.X = 10; s.Width = 40; s.AnchorHoriz = 1; }, cmdSliceEdgeX, 2, 30, {}},
      {"left edge", [](Slice& s, Slice&) { s.X = 10; s.Width = 40; s.AnchorHoriz = 1; }, cmdSliceEdgeX, 0, -10, {}},
      {"centre edge", [](Slice& s, Slice&) { s.X = 10; s.Width = 40; s.AnchorHoriz = 1; }, cmdSliceEdgeX, 1, 10, {}},
      {"edges need no positioning", [](Slice& s, Slice& p) { p.X = 500; s.X = 10; s.Width = 40; }, cmdSliceEdgeX, 2, 50,
       {}},
      {"bottom edge", [](Slice& s, Slice&) { s.Y = 5; s.Height = 9; s.AnchorVert = 2; }, cmdSliceEdgeY, 2, 5, {}},
      {"vertical centre", [](Slice& s, Slice&) { s.Y = 5; s.Height = 9; s.AnchorVert = 2; }, cmdSliceEdgeY, 1, 0, {}},
      {"edge wraps", [](Slice& s, Slice&) { s.X = INT_MIN; s.Width = 40; s.AnchorHoriz = 2; }, cmdSliceEdgeX, 0,
       INT_MAX - 39, {}},
      {"edge 3", [](Slice& s, Slice&) { s.X = 10; }, cmdSliceEdgeX, 3, 0, {"Scripterr(4): sliceedgex: invalid edge 3"}},
      {"edge -1", [](Slice& s, Slice&) { s.Y = 10; }, cmdSliceEdgeY, -1, 0, {"Scripterr(4): sliceedgey: invalid edge -1"}},
      {"edge INT_MIN", [](Slice&, Slice&) {}, cmdSliceEdgeY, INT_MIN, 0,
       {"Scripterr(4): sliceedgey: invalid edge " + std::to_string(INT_MIN)}},
  };
  for (const auto& c : cases) {
    // Each case gets a new parent and child, so fields set by one setup cannot leak into the next.
    const int parent = scriptslice(slContainer);
    const int h = scriptslice(slContainer, 0, 0, 0, 0, plotslice(parent));
    c.setup(*plotslice(h), *plotslice(parent));
    // Only the edge commands take a second argument; the position commands are called with the
    // handle alone.
    const bool edge = c.id == cmdSliceEdgeX || c.id == cmdSliceEdgeY;
    EXPECT_EQ(value(c.id, edge ? std::vector<int>{h, c.arg} : std::vector<int>{h}), c.want) << c.name;
    EXPECT_EQ(reports(), c.reports) << c.name;
  }
}

TEST_F(SliceGeometry, ScreenPositionsFollowAMoveMadeInTheSameTick) {
  const int parent = scriptslice(slContainer, 20, 0);
  const int h = scriptslice(slContainer, 5, 0, 10, 10, plotslice(parent));
  // Moving the parent alone from 20 to 40 must change the child's answer from 25 to 45 within one
  // script. The collision test follows too: the child now covers x 45 to 54, so 25, its former
  // left edge, misses.
  run({setvar(gvar(0), cmd(cmdSliceScreenX, nums({h}))), cmd(cmdSetSliceX, nums({parent, 40})),
       setvar(gvar(1), cmd(cmdSliceScreenX, nums({h}))),
       setvar(gvar(2), cmd(cmdSliceCollidePoint, nums({h, 45, 0}))),
       setvar(gvar(3), cmd(cmdSliceCollidePoint, nums({h, 25, 0})))});
  EXPECT_EQ(g(0), 25);
  EXPECT_EQ(g(1), 45);
  EXPECT_EQ(g(2), 1);
  EXPECT_EQ(g(3), 0);
}

struct Box {
  int x, y, w, h;
};

TEST_F(SliceGeometry, OverlapsAndContainment) {
  // Boxes include their start and exclude their end, so a box from 0 of width 10 only touches one
  // starting at 10. Containment allows equal edges, as with 49 + 1 = 50, but an empty box contains
  // nothing, not even itself. In the extreme cases the first box ends at INT_MIN + INT_MAX = -1,
  // far from the second, whose own end wraps.
  const struct {
    const char* name;
    int id;
    Box a, b;
    bool same;  // b is a itself
    int want;
  } cases[] = {
      {"side by side, touching", cmdSliceCollide, {0, 0, 10, 10}, {10, 0, 10, 10}, false, 0},
      {"one pixel of overlap", cmdSliceCollide, {0, 0, 10, 10}, {9, 0, 10, 10}, false, 1},
      {"touching vertically", cmdSliceCollide, {0, 0, 10, 10}, {0, -10, 10, 10}, false, 0},
      {"one inside the other", cmdSliceCollide, {0, 0, 50, 50}, {20, 20, 5, 5}, false, 1},
      {"far apart at the extremes", cmdSliceCollide, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false, 0},
      {"a contains itself", cmdSliceContains, {3, 4, 10, 10}, {}, true, 1},
      {"no size contains nothing", cmdSliceContains, {3, 4, 0, 0}, {}, true, 0},
      {"big contains small", cmdSliceContains, {0, 0, 50, 50}, {49, 49, 1, 1}, false, 1},
      {"small within big's right edge only", cmdSliceContains, {0, 0, 50, 50}, {45, 0, 10, 10}, false, 0},
      {"small does not contain big", cmdSliceContains, {20, 20, 5, 5}, {0, 0, 50, 50}, false, 0},
      {"extreme sizes", cmdSliceContains, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0, INT_MAX, 1}, false, 0},
  };
  for (const auto& c : cases) {
    const int a = scriptslice(slContainer, c.a.x, c.a.y, c.a.w, c.a.h);
    const int b = c.same ? a : scriptslice(slContainer, c.b.x, c.b.y, c.b.w, c.b.h);
    EXPECT_EQ(value(c.id, {a, b}), c.want) << c.name;
    EXPECT_EQ(reports(), none()) << c.name;
  }
  // The box covers x 20 to 29 and y 30 to 39, so the points test the first and last pixel inside
  // and the first one beyond each end.
  const int box = scriptslice(slRectangle, 20, 30, 10, 10);
  const struct {
    int x, y, want;
  } points[] = {{20, 30, 1}, {29, 39, 1}, {30, 30, 0}, {20, 40, 0}, {19, 35, 0}, {INT_MIN, INT_MAX, 0}};
  for (const auto& p : points) EXPECT_EQ(value(cmdSliceCollidePoint, {box, p.x, p.y}), p.want) << p.x << "," << p.y;
}

TEST_F(SliceGeometry, ClampMovesASliceInsideAnotherWithItsLeftAndTopEdgesWinning) {
  // The far edges are handled first and the left and top last. An inner box at 105 of width 30
  // ends at 135, past 120, and would go back to 90; the left edge at 100 then takes over. One of
  // width 10 at 115 simply moves to 110.
  const struct {
    const char* name;
    Box inner;
    int wantx, wanty;
  } cases[] = {
      {"wider, from the left and above", {90, 40, 30, 30}, 100, 50},
      {"wider, from the right and below", {105, 55, 30, 30}, 100, 50},
      {"smaller, past the right and bottom", {115, 65, 10, 10}, 110, 60},
      {"smaller, past the left and top", {95, 45, 10, 10}, 100, 50},
      {"inside already", {102, 52, 10, 10}, 102, 52},
  };
  const int outer = scriptslice(slContainer, 100, 50, 20, 20);
  for (const auto& c : cases) {
    // The slice sits in a parent 7 pixels right, so X and screen x differ.
    const int parent = scriptslice(slContainer, 7, 0);
    // X is relative to the parent, so the box meant for screen x 90 is stored as 83 and must end
    // at 93. A clamp that wrote screen coordinates into X would be 7 pixels off.
    const int h = scriptslice(slRectangle, c.inner.x - 7, c.inner.y, c.inner.w, c.inner.h, plotslice(parent));
    value(cmdClampSlice, {h, outer});
    EXPECT_EQ(plotslice(h)->X, c.wantx - 7) << c.name;
    EXPECT_EQ(plotslice(h)->Y, c.wanty) << c.name;
    // The screen position is not brought up to date by the clamp itself.
    EXPECT_EQ(plotslice(h)->ScreenX, c.inner.x) << c.name;
    EXPECT_EQ(reports(), none()) << c.name;
  }
  // A slice that fills its parent is not moved.
  const int filling = scriptslice(slContainer, 500, 500, 10, 10);
  plotslice(filling)->Fill = -1;
  value(cmdClampSlice, {filling, outer});
  EXPECT_EQ(plotslice(filling)->X, 500);
  EXPECT_EQ(reports(), only("Scripterr(5): clampslice: SliceClamp cannot move slices with .Fill=ON"));
  // Extreme boxes wrap instead of overflowing.
  const int huge = scriptslice(slContainer, INT_MAX, INT_MIN, INT_MAX, INT_MAX);
  const int far = scriptslice(slContainer, INT_MIN, INT_MAX, INT_MAX, 1);
  value(cmdClampSlice, {huge, far});
  value(cmdClampSlice, {far, huge});
  EXPECT_EQ(reports(), none());
}

TEST_F(SliceGeometry, OnlyContainersRectanglesAndWrappingTextsTakeASize) {
  const int sprite = scriptslice(slSprite);
  // A sprite slice takes its size from its picture, so the refused setters must leave 32 and 40 in
  // place.
  ChangeSpriteSlice(plotslice(sprite), 0, 0, -1, 0, 0, 0);  // a hero sprite, 32 x 40
  run({cmd(cmdSetSliceWidth, nums({sprite, 5})), cmd(cmdSetSliceHeight, nums({sprite, 6}))});
  EXPECT_EQ(plotslice(sprite)->Width, 32);
  EXPECT_EQ(plotslice(sprite)->Height, 40);
  const std::string s = std::to_string(sprite);
  EXPECT_EQ(reports(), (std::vector<std::string>{"Scripterr(5): setslicewidth: slice handle " + s + " is not resizeable",
                                                 "Scripterr(5): setsliceheight: slice handle " + s + " is not resizeable"}));

  const int filling = scriptslice(slRectangle, 0, 0, 8, 8);
  // The size of a filling slice follows from its parent, so even a resizable type refuses a width
  // while Fill is on.
  plotslice(filling)->Fill = -1;
  value(cmdSetSliceWidth, {filling, 50});
  EXPECT_EQ(plotslice(filling)->Width, 8);
  EXPECT_EQ(reports(), only("Scripterr(5): setslicewidth: slice handle " + std::to_string(filling) +
                            " cannot be resized while filling parent"));
  // The order matters: filling must be off before the width is set, and both take effect within
  // the same script.
  run({cmd(cmdFillParent, nums({filling, 0})), cmd(cmdSetSliceWidth, nums({filling, 50}))});
  EXPECT_EQ(plotslice(filling)->Fill, 0);
  EXPECT_EQ(plotslice(filling)->Width, 50);
  EXPECT_EQ(reports(), none());

  const int text = scriptslice(slText);
  value(cmdSetSliceHeight, {text, 30});
  EXPECT_EQ(reports(), only("Scripterr(5): setsliceheight: text slice handle " + std::to_string(text) +
                            " cannot be resized unless wrap is enabled"));
  // This call turns wrapping on, after which the very height that was refused above is accepted.
  ChangeTextSlice(plotslice(text), kKeepText, -1, -2, -1, -1);
  value(cmdSetSliceHeight, {text, 30});
  EXPECT_EQ(plotslice(text)->Height, 30);
  EXPECT_EQ(reports(), none());

  // A map layer is made by the engine, so it has to be given a handle before a script command can
  // name it. Its type cannot be resized, and filling the parent is refused for the same reason.
  const int layer = ensure_plotslice_handle(slicelayers.map_layer[0]);
  value(cmdFillParent, {layer, 1});
  EXPECT_EQ(plotslice(layer)->Fill, 0);
  EXPECT_EQ(reports(), only("Scripterr(5): fillparent: slice handle " + std::to_string(layer) + " is not resizeable"));
}

// Every command of the group with its arguments: a slice, a second slice and
// small numbers.
const int kGeometryCommands[] = {
    cmdSliceX, cmdSliceY, cmdSetSliceX, cmdSetSliceY, cmdSliceWidth, cmdSliceHeight, cmdSetSliceWidth,
    cmdSetSliceHeight, cmdSetHorizAlign, cmdSetVertAlign, cmdSetHorizAnchor, cmdSetVertAnchor, cmdSliceScreenX,
    cmdSliceScreenY, cmdSliceEdgeX, cmdSliceEdgeY, cmdSetTopPadding, cmdGetTopPadding, cmdSetLeftPadding,
    cmdGetLeftPadding, cmdSetBottomPadding, cmdGetBottomPadding, cmdSetRightPadding, cmdGetRightPadding,
    cmdFillParent, cmdIsFillingParent, cmdSetSliceVisible, cmdSetSpriteVisible, cmdGetSliceVisible,
    cmdGetSliceExtra, cmdSetSliceExtra, cmdSliceCollidePoint, cmdSliceCollide, cmdSliceContains, cmdClampSlice,
};

// For these commands the second argument is a slice handle too, not a number, so both loops below
// must fill it in separately.
bool pairCommand(int id) { return id == cmdSliceCollide || id == cmdSliceContains || id == cmdClampSlice; }

TEST_F(SliceGeometry, EveryCommandChecksItsHandles) {
  // The count guards the list: a command added or dropped there has to be matched here.
  EXPECT_EQ(std::size(kGeometryCommands), 35u);
  const int live = scriptslice(slRectangle, 0, 0, 5, 5);
  const int deleted = scriptslice(slContainer);
  Slice* gone = plotslice(deleted);
  DeleteSlice(gone);
  for (int id : kGeometryCommands) {
    ASSERT_TRUE(commandexists(id)) << id;
    // The argument count comes from the command table, so one loop can call commands of one, two
    // or three arguments.
    const int argc = commandrow(id)->argc;
    const std::string name = getcommandname(id);
    // A handle that once named a slice gets its own message, different from one that was never
    // given out. The bound plus one is the nearest number past the handle table, where an
    // off-by-one in the check would show.
    const struct {
      int handle;
      std::string report;
    } bad[] = {{0, name + ": invalid slice handle 0"},
               {INT_MIN, name + ": invalid slice handle " + std::to_string(INT_MIN)},
               {INT_MAX, name + ": invalid slice handle " + std::to_string(INT_MAX)},
               {plotslicebound() + 1, name + ": invalid slice handle " + std::to_string(plotslicebound() + 1)},
               {deleted, name + ": slice handle " + std::to_string(deleted) + " has already been deleted"}};
    for (const auto& b : bad) {
      // The other arguments are out of range as well: only the handle is reported.
      std::vector<int> args(static_cast<size_t>(argc), 9);
      args[0] = b.handle;
      EXPECT_EQ(value(id, args), 0) << name;
      EXPECT_EQ(reports(), only("Scripterr(5): " + b.report)) << name;
      // The first handle is live here, so the report must come from checking the second one.
      if (pairCommand(id)) {
        args[0] = live;
        args[1] = b.handle;
        EXPECT_EQ(value(id, args), 0) << name;
        EXPECT_EQ(reports(), only("Scripterr(5): " + b.report)) << name << " second handle";
      }
    }
  }
}

void withborder(GameBuilder& game) {
  // One box border record whose pieces are all colour 9.
  setbattlesprites(game, 7, 1, [](int, int, int, int) { return 9; });
}

// Box style 2's colours and border: fill 5, edge 6, border record 0.
void useboxstyle2() {
  // Fill and edge colours take two words per style and borders one, hence + 4 and + 2 for style 2.
  // The border word is one more than the record number, so 1 stands for record 0.
  uicolorset.assign(kUiColorCount, 0);
  uicolorset[uiBoxFill + 4] = 5;
  uicolorset[uiBoxEdge + 4] = 6;
  uicolorset[uiBoxBorder + 2] = 1;
  // Call this after run has put the game with the border in place: dropping cached sprites and
  // borders makes the next drawing load them from that game.
  sprite_empty_cache();
  freeboxborders();
}

TEST_F(SliceGeometry, ExtremesInEveryArgumentAreSafeAndTheTreeStillDraws) {
  const std::vector<int> saveduicolors = uicolorset;
  const int rect = scriptslice(slRectangle, 0, 0, 30, 30);
  // The wrapping text sits inside the styled rectangle, so the extreme widths and paddings given
  // to the rectangle reach the text's layout as well.
  ChangeRectangleSlice(plotslice(rect), 2, -1, -1, -3, -1);
  const int text = scriptslice(slText, 0, 0, 0, 0, plotslice(rect));
  ChangeTextSlice(plotslice(text), "a few words to wrap", -1, -2, -1, -1);
  const int other = scriptslice(slContainer, 3, 3, 40, 40);
  const int page = newpage(kPageWidth, kPageHeight);
  for (int id : kGeometryCommands) {
    const int argc = commandrow(id)->argc;
    const std::string name = getcommandname(id);
    std::vector<ScriptNode> script;
    for (int target : {rect, text}) {
      // Each argument in turn takes each extreme while the others stay small and valid. Position 0
      // replaces the handle itself, which only produces a report, while the setters that follow
      // still use the real target.
      for (int pos = 0; pos < argc; ++pos) {
        for (int extreme : kExtremes) {
          std::vector<int> args(static_cast<size_t>(argc), 1);
          args[0] = target;
          if (pairCommand(id)) args[1] = other;
          args[static_cast<size_t>(pos)] = extreme;
          script.push_back(cmd(id, nums(args)));
          // The handle's slices then take the extremes the setters can store.
          script.push_back(cmd(cmdSetSliceX, nums({target, extreme})));
          script.push_back(cmd(cmdSetTopPadding, nums({rect, extreme})));
          script.push_back(cmd(cmdSetSliceWidth, nums({target, extreme})));
        }
      }
    }
    run(script, withborder);
    useboxstyle2();
    // Every report names the command or the width setter; none is an engine error.
    for (const std::string& r : reports()) {
      // The width setter is allowed to report because fillparent with a nonzero extreme turns Fill
      // on, and the slices carry that state into the rounds of later commands.
      const bool named = r.find("): " + name + ": ") != std::string::npos || r.find("): setslicewidth: ") != std::string::npos;
      EXPECT_TRUE(named) << r;
      EXPECT_EQ(r.find("Scripterr(7)"), std::string::npos) << r;
    }
    // Drawing the whole tree with whatever the commands left behind.
    DrawSlice(slicelayers.root, page);
  }
  releasepage(page);
  // The drawing needed its own colours in a global, so the saved ones go back, and the borders
  // loaded for them are dropped too.
  uicolorset = saveduicolors;
  freeboxborders();
}

TEST_F(SliceGeometry, ARectangleOfNoSizeDrawsNothingAndKeepsItsSize) {
  const std::vector<int> saveduicolors = uicolorset;
  // An empty script is enough here: the run is needed only to put the game with the border record
  // in place.
  run({}, withborder);
  useboxstyle2();
  const int page = newpage(40, 30);
  auto drawn = [page]() {
    int count = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) count += readpixel(x, y, page) != 0;
    return count;
  };
  const int rect = scriptslice(slRectangle, 10, 10, 10, 10);
  ChangeRectangleSlice(plotslice(rect), 2, -1, -1, -3, -1);
  DrawSlice(plotslice(rect), page);
  // The fill alone is 10 x 10 = 100 pixels, so a higher count proves that the border was drawn.
  // Without this check the zero counts below could pass with a border that never appears.
  EXPECT_GT(drawn(), 100) << "a box of style 2 with its border";
  EXPECT_NE(readpixel(4, 15, page), 0) << "the border reaches past the box";
  const Box empties[] = {{10, 10, -5, 10}, {10, 10, 10, -5}, {10, 10, 0, 10}, {10, 10, 10, 0}, {10, 10, INT_MIN, INT_MIN}};
  for (Box b : empties) {
    fillpage(page, 0);
    // The sizes go in through the commands, negative ones included. Drawing must skip the border
    // as well as the fill, and must not correct the stored width or height, which are read back
    // unchanged.
    run({cmd(cmdSetSliceWidth, nums({rect, b.w})), cmd(cmdSetSliceHeight, nums({rect, b.h}))});
    DrawSlice(plotslice(rect), page);
    EXPECT_EQ(drawn(), 0) << b.w << " x " << b.h;
    EXPECT_EQ(value(cmdSliceWidth, {rect}), b.w);
    EXPECT_EQ(value(cmdSliceHeight, {rect}), b.h);
  }
  releasepage(page);
  uicolorset = saveduicolors;
  freeboxborders();
}

TEST_F(SliceGeometry, ABoxFarLargerThanThePageDrawsWhatTheBoxRoutineDraws) {
  const std::vector<int> saveduicolors = uicolorset;
  run({}, withborder);
  useboxstyle2();
  const int direct = newpage(64, 48), sliced = newpage(64, 48);
  // The first two boxes cover the 64 x 48 page with all their edges outside it. The third ends at
  // x -1003 + 1030 = 27 and the fourth at y -999 + 1010 = 11, so one end of each falls on the page
  // and its border has to line up.
  const Box boxes[] = {{-1000, -777, 2500, 1900}, {-37, -41, 150, 130}, {-1003, 20, 1030, 10}, {30, -999, 10, 1010}};
  for (Box b : boxes) {
    for (int translucent : {0, 1, 2}) {
      fillpage(direct, 0);
      fillpage(sliced, 0);
      // The direct call is the reference and must use the same colours, 5 and 6, the same border
      // style and the same fill mode as the slice, or the pixel comparison means nothing.
      drawboxonpage(b.x, b.y, b.w, b.h, 5, 6, direct, translucent, 2);
      const int rect = scriptslice(slRectangle, b.x, b.y, b.w, b.h);
      ChangeRectangleSlice(plotslice(rect), 2, -1, -1, -3, translucent);
      DrawSlice(plotslice(rect), sliced);
      int differ = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) differ += readpixel(x, y, direct) != readpixel(x, y, sliced);
      EXPECT_EQ(differ, 0) << b.x << "," << b.y << " " << b.w << "x" << b.h << " fill " << translucent;
    }
  }
  // The largest box: every pixel of the page is its fill.
  const int rect = scriptslice(slRectangle, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  ChangeRectangleSlice(plotslice(rect), 2, -1, -1, -3, 0);
  // From -1073741823 a width of INT_MAX reaches 1073741824 without wrapping, so the page lies deep
  // inside the box on both axes. Opposite corners are then sampled for the fill colour 5.
  plotslice(rect)->X = -(INT_MAX / 2);
  plotslice(rect)->Y = -(INT_MAX / 2);
  fillpage(sliced, 0);
  DrawSlice(plotslice(rect), sliced);
  EXPECT_EQ(readpixel(0, 0, sliced), 5);
  EXPECT_EQ(readpixel(63, 47, sliced), 5);
  releasepage(direct);
  releasepage(sliced);
  uicolorset = saveduicolors;
  freeboxborders();
}

}  // namespace
