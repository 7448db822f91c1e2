// Slice tree commands through the real runner: making containers, type
// tests, walking the tree with handles given on first sight, moving slices
// between parents and along their siblings, sorting, the point and overlap
// searches, lookup codes, freeing, the engine's own slices kept in place,
// every command's handle checks and the extremes of every argument.
#include <climits>
#include <string>
#include <vector>

#include "builder_slices.h"
#include "graphics/pages.h"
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

// Runs the slice tree commands as scripts and compares the tree they leave with the one expected,
// by slice pointer, by handle and by the reports raised. Handles and pointers are two views of one
// slice: plotslice turns a handle into its slice, ensure_plotslice_handle goes the other way, and
// TableSlot holds the handle once there is one. Several tests run tables whose rows change one
// shared tree, so those rows must stay in order. SearchTree supplies a fixed layout for the
// searches, and kHandleUses drives both the handle checks and the extreme arguments.
class SliceTree : public SliceCommandTest {
 protected:
  // The slice a command's value names.
  Slice* slicevalue(int id, std::vector<int> args) { return plotslice(value(id, std::move(args))); }

  // The children of a slice, in drawing order.
  static std::vector<Slice*> children(const Slice* parent) {
    std::vector<Slice*> kids;
    // Follows the forward links only. NumChildren is stored apart from them, so tests that care
    // about it compare it separately.
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) kids.push_back(ch);
    return kids;
  }
};

std::string str(int n) { return std::to_string(n); }

// Nothing gives the three children handles beforehand, so a command that returns one must make its
// handle on the spot. A walk that leads nowhere, or a child index outside 0 to the count less one,
// gives 0 without a report.
TEST_F(SliceTree, WalkingTheTreeGivesEachSliceItsHandleOnFirstSight) {
  const int parent = scriptslice(slContainer);
  Slice* p = plotslice(parent);
  // Children made without handles: the walk gives them theirs.
  Slice* first = NewSliceByType(slRectangle, p, 0);
  Slice* middle = NewSliceByType(slText, p, 0);
  Slice* last = NewSliceByType(slSprite, p, 0);
  const struct {
    const char* name;
    int id;
    Slice* of;  // the handle argument's slice
    int n;      // the second argument of the child lookup
    Slice* want;
  } cases[] = {
      {"first child", cmdFirstChild, p, 0, first},
      {"last child", cmdLastChild, p, 0, last},
      {"next sibling", cmdNextSibling, first, 0, middle},
      {"no next sibling", cmdNextSibling, last, 0, nullptr},
      {"previous sibling", cmdPreviousSibling, last, 0, middle},
      {"no previous sibling", cmdPreviousSibling, first, 0, nullptr},
      {"parent", cmdParentSlice, middle, 0, p},
      {"the root has no parent", cmdParentSlice, slicelayers.root, 0, nullptr},
      {"no first child", cmdFirstChild, first, 0, nullptr},
      {"no last child", cmdLastChild, last, 0, nullptr},
      {"child 0", cmdChildAt, p, 0, first},
      {"child 2", cmdChildAt, p, 2, last},
      {"child at the child count", cmdChildAt, p, 3, nullptr},
      {"child -1", cmdChildAt, p, -1, nullptr},
      {"child INT_MIN", cmdChildAt, p, INT_MIN, nullptr},
      {"child INT_MAX", cmdChildAt, p, INT_MAX, nullptr},
  };
  for (const auto& c : cases) {
    // The slice asked about does need a handle before the call, and giving it one here leaves the
    // slice in the result to the command.
    const int of = ensure_plotslice_handle(c.of);
    // Only the child lookup has a second argument.
    const int got = value(c.id, c.id == cmdChildAt ? std::vector<int>{of, c.n} : std::vector<int>{of});
    EXPECT_EQ(plotslice(got), c.want) << c.name;
    // A null slice alone would not prove this, since a stale or invalid handle finds no slice
    // either. The command must return exactly 0.
    if (!c.want) {
      EXPECT_EQ(got, 0) << c.name;
    }
    EXPECT_EQ(reports(), none()) << c.name;
  }
  // Asking again gives the same handle.
  const int again = value(cmdNextSibling, {first->TableSlot});
  EXPECT_EQ(again, middle->TableSlot);
  EXPECT_EQ(value(cmdChildCount, {parent}), 3);
  EXPECT_EQ(value(cmdChildCount, {first->TableSlot}), 0);
}

// Each test command answers 1 for its own type and 0 for the others. The map slice has no test
// command in the table, so it gets 0 from all four.
TEST_F(SliceTree, TypeTestsAndTheScriptLayer) {
  const int types[] = {slContainer, slRectangle, slSprite, slText, slMap};
  for (int type : types) {
    const int h = scriptslice(type);
    const struct {
      int id, type;
    } tests[] = {{cmdSliceIsSprite, slSprite},
                 {cmdSliceIsContainer, slContainer},
                 {cmdSliceIsRect, slRectangle},
                 {cmdSliceIsText, slText}};
    for (const auto& t : tests) EXPECT_EQ(value(t.id, {h}), t.type == type ? 1 : 0) << t.id << " on " << type;
  }
  EXPECT_EQ(slicevalue(cmdSpriteLayer, {}), slicelayers.script_layer.get());
  // Two routes to the script layer must give the same handle, or scripts could not compare the
  // results.
  EXPECT_EQ(value(cmdLookupSlice, {SL_SCRIPT_LAYER, 0}), value(cmdSpriteLayer, {}));
  EXPECT_EQ(reports(), none());
}

// Sizes go in as they are, negative and extreme ones too. Each container is added after the slices
// already in the layer.
TEST_F(SliceTree, ContainersAreMadeLastUnderTheScriptLayerWithTheirSizeUnchecked) {
  const int before = scriptslice(slRectangle);
  for (const auto& size : std::vector<std::pair<int, int>>{{40, 30}, {INT_MIN, INT_MAX}, {-1, 0}}) {
    Slice* sl = slicevalue(cmdCreateContainer, {size.first, size.second});
    ASSERT_NE(sl, nullptr);
    EXPECT_EQ(sl->SliceType, slContainer);
    EXPECT_EQ(sl->Parent, slicelayers.script_layer.get());
    EXPECT_EQ(LastChildSlice(slicelayers.script_layer), sl);
    EXPECT_EQ(sl->Lookup, 0);
    EXPECT_EQ(sl->Width, size.first);
    EXPECT_EQ(sl->Height, size.second);
  }
  // The first container made in the loop stands right behind the rectangle, and the later ones
  // come after it.
  EXPECT_EQ(plotslice(before)->NextSibling->SliceType, slContainer);
  // Without the game's layers nothing is made.
  DeleteGameSliceLayers(0);
  // With no script layer to hang a container in, both commands return 0, the value for no slice.
  EXPECT_EQ(value(cmdCreateContainer, {10, 10}), 0);
  EXPECT_EQ(value(cmdSpriteLayer, {}), 0);
  // Puts the layers back, so the test ends with them in place as it began.
  CreateGameSliceLayers();
}

// Two branches are used: a holds child, which holds grandchild, and other holds a text. Moving
// child takes its subtree along and puts it behind the text, so a drops to 0 children and other
// rises to 2.
TEST_F(SliceTree, SetParentAppendsAndRefusesADescendantAsParent) {
  const int a = scriptslice(slContainer);
  const int child = scriptslice(slContainer, 0, 0, 0, 0, plotslice(a));
  const int grandchild = scriptslice(slRectangle, 0, 0, 0, 0, plotslice(child));
  const int other = scriptslice(slContainer);
  scriptslice(slText, 0, 0, 0, 0, plotslice(other));

  value(cmdSetParent, {child, other});
  EXPECT_EQ(plotslice(child)->Parent, plotslice(other));
  EXPECT_EQ(LastChildSlice(plotslice(other)), plotslice(child));
  EXPECT_EQ(plotslice(a)->NumChildren, 0);
  EXPECT_EQ(plotslice(other)->NumChildren, 2);
  EXPECT_EQ(reports(), none());

  const std::string refused = "Scripterr(5): setparent: Attempted to parent a slice to itself or descendents!";
  // Both ways to make a loop are tried, a slice under its own child and a slice under itself.
  // Either would cut the branch off from the root, so the command must refuse and leave the links
  // alone.
  for (int target : {grandchild, child}) {
    value(cmdSetParent, {child, target});
    EXPECT_EQ(reports(), only(refused)) << target;
    EXPECT_EQ(plotslice(child)->Parent, plotslice(other));
    EXPECT_EQ(plotslice(grandchild)->Parent, plotslice(child));
  }
  // Each handle is checked and reported.
  value(cmdSetParent, {0, INT_MAX});
  EXPECT_EQ(reports(), (std::vector<std::string>{"Scripterr(5): setparent: invalid slice handle 0",
                                                 "Scripterr(5): setparent: invalid slice handle " + str(INT_MAX)}));
}

// The result is 1 when the first slice could be moved under the second. It is 0 when the second is
// the first itself or lies anywhere below it, so (a, grandchild) gives 0 and (grandchild, a) gives
// 1. Bad handles give 0 too, with a report for each.
TEST_F(SliceTree, CheckParentage) {
  const int a = scriptslice(slContainer);
  const int child = scriptslice(slContainer, 0, 0, 0, 0, plotslice(a));
  const int grandchild = scriptslice(slContainer, 0, 0, 0, 0, plotslice(child));
  const int stranger = scriptslice(slContainer);
  const struct {
    int a, b, want;
  } cases[] = {{a, child, 0},      {a, grandchild, 0}, {a, a, 0},        {child, a, 1},
               {grandchild, a, 1}, {a, stranger, 1},   {stranger, a, 1}, {child, grandchild, 0}};
  for (const auto& c : cases) EXPECT_EQ(value(cmdCheckParentage, {c.a, c.b}), c.want) << c.a << " " << c.b;
  EXPECT_EQ(value(cmdCheckParentage, {-1, -2}), 0);
  EXPECT_EQ(reports(), (std::vector<std::string>{"Scripterr(5): checkparentage: invalid slice handle -1",
                                                 "Scripterr(5): checkparentage: invalid slice handle -2"}));
}

// The front is the end of the child list and the back its start. Above means directly behind the
// target in the list, below directly before it. From A, B, C, moving C above A gives A, C, B. Each
// row starts from the order the row before left, and refused moves repeat that order.
TEST_F(SliceTree, FrontBackAndMovesAmongSiblings) {
  Slice* layer = slicelayers.script_layer;
  const int a = scriptslice(slContainer), b = scriptslice(slContainer), c = scriptslice(slContainer);
  // A child of A serves twice: as a target that would put A inside itself, and later as a slice
  // that comes in from another parent.
  const int elsewhere = scriptslice(slContainer, 0, 0, 0, 0, plotslice(a));
  Slice *A = plotslice(a), *B = plotslice(b), *C = plotslice(c), *E = plotslice(elsewhere);
  const int root = ensure_plotslice_handle(slicelayers.root);
  const std::string s = str(a);
  const struct {
    const char* name;
    int id;
    std::vector<int> args;
    std::vector<Slice*> want;  // the script layer's children afterwards
    std::vector<std::string> reports;
  } cases[] = {
      {"to front", cmdSliceToFront, {a}, {B, C, A}, {}},
      {"to front again", cmdSliceToFront, {a}, {B, C, A}, {}},
      {"to back", cmdSliceToBack, {a}, {A, B, C}, {}},
      {"to back when first", cmdSliceToBack, {a}, {A, B, C}, {}},
      {"above the last makes it last", cmdMoveSliceAbove, {a, c}, {B, C, A}, {}},
      {"below the first", cmdMoveSliceBelow, {a, b}, {A, B, C}, {}},
      {"above the first", cmdMoveSliceAbove, {c, a}, {A, C, B}, {}},
      {"below itself", cmdMoveSliceBelow, {a, a}, {A, C, B},
       {"Scripterr(2): moveslicebelow: tried to move a slice below itself"}},
      {"above itself", cmdMoveSliceAbove, {b, b}, {A, C, B},
       {"Scripterr(2): movesliceabove: tried to move a slice above itself"}},
      {"above the root", cmdMoveSliceAbove, {a, root}, {A, C, B},
       {"Scripterr(5): movesliceabove: Root shouldn't have siblings"}},
      {"below the root", cmdMoveSliceBelow, {a, root}, {A, C, B},
       {"Scripterr(5): cmd446: InsertSliceBefore: Root shouldn't have siblings"}},
      {"below its own child", cmdMoveSliceBelow, {a, elsewhere}, {A, C, B},
       {"Scripterr(5): cmd446: InsertSliceBefore: attempted to parent a slice to itself or descendents"}},
      {"above its own child", cmdMoveSliceAbove, {a, elsewhere}, {A, C, B},
       {"Scripterr(5): cmd447: Attempted to parent a slice to itself or descendents!"}},
      {"the root to back", cmdSliceToBack, {root}, {A, C, B}, {"Scripterr(5): slice to back: invalid on root slice"}},
      {"the root to front", cmdSliceToFront, {root}, {A, C, B}, {}},
      {"from another parent, below", cmdMoveSliceBelow, {elsewhere, c}, {A, E, C, B}, {}},
      {"back to it, above", cmdMoveSliceAbove, {elsewhere, b}, {A, C, B, E}, {}},
      {"the first is checked first", cmdMoveSliceBelow, {0, INT_MIN}, {A, C, B, E},
       {"Scripterr(5): cmd446: invalid slice handle 0"}},
      {"then the second", cmdMoveSliceAbove, {a, INT_MIN}, {A, C, B, E},
       {"Scripterr(5): cmd447: invalid slice handle " + str(INT_MIN)}},
  };
  for (const auto& t : cases) {
    value(t.id, t.args);
    EXPECT_EQ(children(layer), t.want) << t.name;
    // The stored count must agree with the number of slices found by walking the links.
    EXPECT_EQ(layer->NumChildren, static_cast<int>(t.want.size())) << t.name;
    EXPECT_EQ(reports(), t.reports) << t.name;
  }
  // Its only child was moved out to the script layer by the last successful moves.
  EXPECT_EQ(A->NumChildren, 0);
}

// The keys hold both integer limits, so an order worked out by subtracting keys would overflow and
// go wrong. The three keys of 5 tell a stable sort from one that merely orders.
TEST_F(SliceTree, SortsAreStableAndTheKeysMayBeReset) {
  const int parent = scriptslice(slContainer);
  Slice* p = plotslice(parent);
  const int keys[] = {5, INT_MIN, 5, INT_MAX, -1, 5};
  std::vector<int> handles;
  // The key goes in as the Y position here, which is what the first sort uses.
  for (int k : keys) handles.push_back(scriptslice(slContainer, 0, k, 0, 0, p));
  const std::vector<Slice*> made = children(p);
  // Y 5 three times: they keep their order.
  const std::vector<Slice*> bykey = {made[1], made[4], made[0], made[2], made[5], made[3]};
  value(cmdYSortChildren, {parent});
  EXPECT_EQ(children(p), bykey);

  std::vector<ScriptNode> script;
  for (size_t i = 0; i < handles.size(); ++i) {
    // The same keys now go into the sort order while every Y becomes 0. If the Y sort looked at
    // the wrong field, or were not stable, the order would still be caught by the checks here or
    // after the reset below.
    script.push_back(cmd(cmdSetSortOrder, nums({handles[i], keys[i]})));
    script.push_back(cmd(cmdSetSliceY, nums({handles[i], 0})));
  }
  script.push_back(cmd(cmdYSortChildren, nums({parent})));  // all equal: nothing moves
  script.push_back(setvar(gvar(1), cmd(cmdGetSortOrder, nums({handles[3]}))));
  run(script);
  EXPECT_EQ(children(p), bykey);
  EXPECT_EQ(g(1), INT_MAX);

  // Back to the order they were made in, then sorted by their keys.
  for (Slice* sl : made) SetSliceParent(sl, p);
  value(cmdSortChildren, {parent, 0});
  EXPECT_EQ(children(p), bykey);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->SortOrder, keys[i]) << i;
  // A non-zero second argument sets every key to 0 after the sort.
  run({cmd(cmdSetSortOrder, nums({handles[3], INT_MIN})), cmd(cmdSortChildren, nums({parent, -7})),
       setvar(gvar(1), cmd(cmdGetSortOrder, nums({handles[1]})))});
  EXPECT_EQ(children(p), (std::vector<Slice*>{made[1], made[3], made[4], made[0], made[2], made[5]}));
  for (Slice* sl : made) EXPECT_EQ(sl->SortOrder, 0);
  EXPECT_EQ(g(1), 0);
  // A parent without children is left alone.
  value(cmdSortChildren, {handles[0], 1});
  value(cmdYSortChildren, {handles[0]});
  EXPECT_EQ(reports(), none());
}

// A parent with a rectangle A (a child GA inside it), a container B that
// overlaps A, and a Special slice S over everything with a rectangle G in it.
struct SearchTree {
  int p, a, ga, b, s, g;
  // Positions are relative to the parent, and all parents here start at 0, 0, so they are screen
  // positions too. A covers pixels 0 to 9 and B 5 to 14 both ways, so they share 5 to 9; GA covers
  // 2 to 4 and G 50 to 54. The slices are made through script handles, so this must be built
  // inside a test, after the fixture's set up.
  SearchTree() {
    p = scriptslice(slContainer, 0, 0, 200, 200);
    a = scriptslice(slRectangle, 0, 0, 10, 10, plotslice(p));
    ga = scriptslice(slRectangle, 2, 2, 3, 3, plotslice(a));
    b = scriptslice(slContainer, 5, 5, 10, 10, plotslice(p));
    s = scriptslice(slSpecial, 0, 0, 100, 100, plotslice(p));
    g = scriptslice(slRectangle, 50, 50, 5, 5, plotslice(s));
  }
};

// A negative n asks for the number of matches, and n from 0 up for that match, or 0 past the end.
// At 7, 7 both A and B match, so the count is 2 and n = 1 gives B. The Special slice covers these
// points but is not counted itself; its child G is found only when descending. A slice's far edge
// is outside it: 10, 10 misses A, and 15, 15 misses B.
TEST_F(SliceTree, SliceAtPixelCountsOrPicksTheNthMatchInDrawingOrder) {
  const SearchTree t;
  const struct {
    int x, y, n, descend, want;  // want: a count when n < 0, else a handle (0 none)
  } cases[] = {
      {7, 7, -1, 0, 2},     {7, 7, -7, 0, 2},     {7, 7, INT_MIN, 0, 2}, {7, 7, 0, 0, t.a},
      {7, 7, 1, 0, t.b},    {7, 7, 2, 0, 0},      {7, 7, INT_MAX, 0, 0}, {3, 3, -1, 0, 1},
      {3, 3, -1, 1, 2},     {3, 3, 1, 1, t.ga},   {3, 3, 1, 0, 0},       {52, 52, -1, 0, 0},
      {52, 52, 0, 0, 0},    {52, 52, 0, 1, t.g},  {52, 52, 0, -5, t.g},  {10, 10, 0, 0, t.b},
      {15, 15, -1, 1, 0},   {INT_MIN, INT_MAX, -1, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(cmdSliceAtPixel, {t.p, c.x, c.y, c.n, c.descend}), c.want)
        << c.x << "," << c.y << " n " << c.n << " descend " << c.descend;
  }
  EXPECT_EQ(reports(), none());
  // The parent moved since the tree was last positioned: the search positions it first.
  plotslice(t.p)->X = 100;
  EXPECT_EQ(value(cmdSliceAtPixel, {t.p, 107, 7, -1, 0}), 2);
  EXPECT_EQ(value(cmdSliceAtPixel, {t.p, 7, 7, -1, 0}), 0);
}

// Takes n and descend the same way as the pixel search, but matches by overlap. The slice covers
// pixels 4 and 5, so it meets A, B at pixel 5 and GA at pixel 4: 2 matches among the direct
// children and 3 when descending. Counting itself would make each of these one higher.
TEST_F(SliceTree, FindCollidingSliceSkipsTheGivenSlice) {
  const SearchTree t;
  // The slice asked about lies among the children it is compared with.
  const int x = scriptslice(slContainer, 4, 4, 2, 2, plotslice(t.p));
  // Not a child of the searched parent, so slices are compared by where they are on screen and not
  // by kinship. It lies wholly inside G, which only a descending search reaches.
  const int outside = scriptslice(slContainer, 51, 51, 2, 2);
  const struct {
    int sl, n, descend, want;
  } cases[] = {
      {x, -1, 0, 2},     {x, -3, 0, 2},       {x, 0, 0, t.a}, {x, 1, 0, t.b}, {x, 2, 0, 0}, {x, -1, 1, 3}, {x, 1, 1, t.ga},
      {outside, -1, 0, 0}, {outside, 0, 1, t.g}, {outside, -1, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(cmdFindCollidingSlice, {t.p, c.sl, c.n, c.descend}), c.want)
        << c.sl << " n " << c.n << " descend " << c.descend;
  }
  EXPECT_EQ(reports(), none());
  // A bad parent does not hide a bad second handle.
  value(cmdFindCollidingSlice, {INT_MIN, -1, 0, 0});
  EXPECT_EQ(reports(), (std::vector<std::string>{"Scripterr(5): findcollidingslice: invalid slice handle " + str(INT_MIN),
                                                 "Scripterr(5): findcollidingslice: invalid slice handle -1"}));
}

// The search goes down into a slice's children before its next sibling. With code 77 on both GA
// and B, the whole tree gives GA, as A's child comes ahead of A's sibling B. A start slice is
// tested itself as well, so starting at B gives B. Code 0 finds nothing, although slices without a
// code hold 0.
TEST_F(SliceTree, LookupSearchesTheTreeOrASubtreeWithItsStart) {
  const SearchTree t;
  plotslice(t.ga)->Lookup = 77;
  plotslice(t.b)->Lookup = 77;
  const int layer = ensure_plotslice_handle(slicelayers.script_layer);
  // Made and freed after the other handles were taken, so none of them can be this one.
  const int gone = scriptslice(slContainer);
  Slice* doomed = plotslice(gone);
  DeleteSlice(doomed);
  const struct {
    const char* name;
    int code, start, want;
    std::vector<std::string> reports;
  } cases[] = {
      {"the script layer", SL_SCRIPT_LAYER, 0, layer, {}},
      {"code 0", 0, 0, 0, {}},
      {"code 0 from a slice", 0, t.p, 0, {}},
      {"a slice before its siblings' children", 77, 0, t.ga, {}},
      {"from a slice: its own code", 77, t.b, t.b, {}},
      {"below the start", 77, t.a, t.ga, {}},
      {"nothing below the start", 77, t.s, 0, {}},
      {"a code nothing has", 12345, 0, 0, {}},
      {"a freed start", 77, gone, 0, {"Scripterr(5): lookupslice: slice handle " + str(gone) + " has already been deleted"}},
      {"a start out of range", 77, -1, 0, {"Scripterr(5): lookupslice: invalid slice handle -1"}},
      // Last, as it gives the map root a handle, which may be the freed one.
      {"the map root", SL_MAPROOT, 0, -1, {}},
  };
  for (const auto& c : cases) {
    const int got = value(cmdLookupSlice, {c.code, c.start});
    // The map root's handle is not known when the table is built, so -1 marks the row and the
    // slice is compared instead.
    if (c.want == -1) {
      EXPECT_EQ(plotslice(got), slicelayers.maproot.get()) << c.name;
    } else {
      EXPECT_EQ(got, c.want) << c.name;
    }
    EXPECT_EQ(reports(), c.reports) << c.name;
  }
}

// Scripts can ask about any number at all, so bad, freed and out of range handles are answered
// with 0 and never reported, unlike in the commands that act on a slice.
TEST_F(SliceTree, SliceIsValidNeverReports) {
  const int live = scriptslice(slContainer);
  const int freed = scriptslice(slContainer);
  Slice* doomed = plotslice(freed);
  DeleteSlice(doomed);
  const struct {
    int handle, want;
  } cases[] = {{0, 0}, {live, 1}, {freed, 0}, {INT_MAX, 0}, {INT_MIN, 0}, {-1, 0}, {plotslicebound() + 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(value(cmdSliceIsValid, {c.handle}), c.want) << c.handle;
    EXPECT_EQ(reports(), none()) << c.handle;
  }
}

// Freeing takes the whole subtree, and every handle in it must stop finding a slice, or a script
// could reach freed memory through a child's handle. The types are gone through one by one, as
// each carries its own kind of data.
TEST_F(SliceTree, FreeSliceFreesASubtreeAndItsHandles) {
  const int types[] = {slContainer, slRectangle, slSprite, slText, slMenu, slMenuItem, slMap, slGrid};
  for (int type : types) {
    const int h = scriptslice(type);
    const int child = scriptslice(slRectangle, 0, 0, 0, 0, plotslice(h));
    const int grandchild = scriptslice(slText, 0, 0, 0, 0, plotslice(child));
    const int before = slicelayers.script_layer->NumChildren;
    value(cmdFreeSlice, {h});
    EXPECT_EQ(reports(), none()) << type;
    // Only the top slice was a direct child of the layer, so its count falls by one although three
    // slices are gone.
    EXPECT_EQ(slicelayers.script_layer->NumChildren, before - 1) << type;
    for (int gone : {h, child, grandchild}) EXPECT_EQ(plotslice(gone), nullptr) << type;
    // Freed: a warning from freeslice, an error from anything else.
    run({cmd(cmdFreeSlice, nums({h})), cmd(cmdSliceX, nums({child})), cmd(cmdFreeSlice, nums({0}))});
    EXPECT_EQ(reports(), (std::vector<std::string>{
                             "Scripterr(2): freeslice: slice handle " + str(h) + " has already been deleted",
                             "Scripterr(5): slicex: slice handle " + str(child) + " has already been deleted",
                             "Scripterr(2): freeslice: invalid slice handle 0"}))
        << type;
  }
  // The lowest handle freed is the next one given.
  const int low = scriptslice(slContainer);
  // Stays alive, so the handle freed next to it is a gap below one in use and not simply the last
  // one given.
  scriptslice(slContainer);
  value(cmdFreeSlice, {low});
  EXPECT_EQ(value(cmdCreateContainer, {1, 1}), low);
}

// The engine keeps its own pointers to these slices, so a script may neither free them nor give
// them another parent. Moving one next to a slice elsewhere would also change its parent, so both
// move commands refuse as well.
TEST_F(SliceTree, TheEnginesOwnSlicesAreNeitherFreedNorMoved) {
  const struct {
    Slice* sl;
    const char* type;
  } standard[] = {
      {slicelayers.root, "Root"},
      {slicelayers.maproot, "Container"},
      {slicelayers.map_layer[0], "Map"},
      {slicelayers.map_layer[7], "Map"},
      {slicelayers.script_layer, "Special"},
      {slicelayers.textbox_layer, "Special"},
      {slicelayers.string_layer, "Special"},
  };
  const int other = scriptslice(slContainer);
  for (const auto& s : standard) {
    const int h = ensure_plotslice_handle(s.sl);
    Slice* parent = s.sl->Parent;
    const int place = SliceIndexAmongSiblings(s.sl);
    const std::string own = " is one of the engine's own slices and cannot be moved";
    // All four attempts run in one script, and their reports come back in the order of the calls.
    run({cmd(cmdFreeSlice, nums({h})), cmd(cmdSetParent, nums({h, other})), cmd(cmdMoveSliceBelow, nums({h, other})),
         cmd(cmdMoveSliceAbove, nums({h, other}))});
    EXPECT_EQ(reports(), (std::vector<std::string>{"Scripterr(5): free slice: cannot free " + std::string(s.type) +
                                                       " slice " + str(h),
                                                   "Scripterr(5): setparent: slice handle " + str(h) + own,
                                                   "Scripterr(5): cmd446: slice handle " + str(h) + own,
                                                   "Scripterr(5): cmd447: slice handle " + str(h) + own}))
        << s.type;
    // Checked first, because the lines below read through the slice and must not do so if it was
    // freed.
    ASSERT_EQ(plotslice(h), s.sl) << s.type;
    EXPECT_EQ(s.sl->Parent, parent) << s.type;
    EXPECT_EQ(SliceIndexAmongSiblings(s.sl), place) << s.type;
  }
  EXPECT_EQ(plotslice(other)->NumChildren, 0);
  // Their places among their siblings, their children and slices hung in
  // them are the scripts' to change.
  Slice* maproot = slicelayers.maproot;
  // The loop above gave the layer and the map root their handles, so TableSlot can be used
  // directly.
  const int layer0 = slicelayers.map_layer[0]->TableSlot;
  // The layer goes to the end of the map root's children, the container is added behind it and
  // then sent to the start. The sort with a 0 argument must keep that order.
  run({cmd(cmdSliceToFront, nums({layer0})), cmd(cmdSetParent, nums({other, maproot->TableSlot})),
       cmd(cmdSliceToBack, nums({other})), cmd(cmdSortChildren, nums({maproot->TableSlot, 0}))});
  EXPECT_EQ(reports(), none());
  EXPECT_EQ(maproot->FirstChild, plotslice(other));
  EXPECT_EQ(LastChildSlice(maproot), slicelayers.map_layer[0].get());
  // The 8 children it had and the container.
  EXPECT_EQ(maproot->NumChildren, 9);
}

// Where each command takes a slice handle, how its failures are reported.
struct HandleUse {
  // Looked up in the command table for its name and argument count.
  int id;
  std::vector<int> positions;  // the arguments that are handles
  // True for the two move commands: given 0 and -5 they report only the 0, where setparent reports
  // both.
  bool nested = false;         // the second is checked only when the first passed
  // The number expected in the Scripterr prefix. Only freeslice differs in the table, as it
  // reports a bad handle at level 2.
  int level = 5;
};

const HandleUse kHandleUses[] = {
    {cmdSliceIsSprite, {0}},      {cmdFreeSlice, {0}, false, 2}, {cmdFirstChild, {0}},
    {cmdNextSibling, {0}},        {cmdSetParent, {0, 1}},        {cmdCheckParentage, {0, 1}},
    {cmdSliceIsContainer, {0}},   {cmdSliceIsRect, {0}},         {cmdSliceToFront, {0}},
    {cmdSliceToBack, {0}},        {cmdLastChild, {0}},           {cmdYSortChildren, {0}},
    {cmdSetSortOrder, {0}},       {cmdSortChildren, {0}},        {cmdPreviousSibling, {0}},
    {cmdGetSortOrder, {0}},       {cmdSliceIsText, {0}},         {cmdSliceAtPixel, {0}},
    {cmdFindCollidingSlice, {0, 1}}, {cmdParentSlice, {0}},      {cmdChildCount, {0}},
    {cmdLookupSlice, {1}},        {cmdMoveSliceBelow, {0, 1}, true}, {cmdMoveSliceAbove, {0, 1}, true},
    {cmdChildAt, {0}},
};

// Every handle position is tried with every kind of bad handle while the others are right, so the
// single report must be about that position. No command here makes a slice, so the freed handle
// stays free throughout.
TEST_F(SliceTree, EveryCommandChecksItsHandles) {
  const int live = scriptslice(slContainer);
  const int deleted = scriptslice(slContainer);
  Slice* gone = plotslice(deleted);
  DeleteSlice(gone);
  for (const HandleUse& use : kHandleUses) {
    ASSERT_TRUE(commandexists(use.id)) << use.id;
    const int argc = commandrow(use.id)->argc;
    const std::string name = getcommandname(use.id);
    const std::string level = "Scripterr(" + str(use.level) + "): ";
    struct Bad {
      int handle;
      std::string report;
    };
    std::vector<Bad> bad = {{INT_MIN, name + ": invalid slice handle " + str(INT_MIN)},
                            {INT_MAX, name + ": invalid slice handle " + str(INT_MAX)},
                            {-1, name + ": invalid slice handle -1"},
                            {plotslicebound() + 1, name + ": invalid slice handle " + str(plotslicebound() + 1)},
                            {deleted, name + ": slice handle " + str(deleted) + " has already been deleted"}};
    // Start 0 of the lookup means the whole tree.
    if (use.id != cmdLookupSlice) bad.push_back({0, name + ": invalid slice handle 0"});
    for (int pos : use.positions) {
      for (const Bad& b : bad) {
        std::vector<int> args(static_cast<size_t>(argc), 1);
        // The live handle goes into each handle position first, and the bad one then replaces it
        // in the position under test. Arguments that are not handles stay at 1.
        for (int other : use.positions) args[static_cast<size_t>(other)] = live;
        args[static_cast<size_t>(pos)] = b.handle;
        EXPECT_EQ(value(use.id, args), 0) << name << " argument " << pos;
        EXPECT_EQ(reports(), only(level + b.report)) << name << " argument " << pos;
      }
    }
    // In the table a command with two handles has them at positions 0 and 1. The two bad values
    // differ, so the reports tell which argument was checked and in what order.
    if (use.positions.size() == 2) {
      std::vector<int> args(static_cast<size_t>(argc), 1);
      args[0] = 0;
      args[1] = -5;
      value(use.id, args);
      std::vector<std::string> want = {level + name + ": invalid slice handle 0"};
      if (!use.nested) want.push_back(level + name + ": invalid slice handle -5");
      EXPECT_EQ(reports(), want) << name << " both wrong";
    }
  }
  // The commands without a handle, or that only ask about one.
  EXPECT_EQ(value(cmdSliceIsValid, {INT_MIN}), 0);
  EXPECT_EQ(reports(), none());
}

// Each argument in turn takes the integer limits and -1. Refusals are fine, but no report may be
// of level 7 and the tree must still draw after each command.
TEST_F(SliceTree, ExtremesInEveryArgumentAreSafeAndTheTreeStillDraws) {
  const int page = newpage(kPageWidth, kPageHeight);
  std::vector<int> ids;
  for (const HandleUse& use : kHandleUses) ids.push_back(use.id);
  for (int id : {cmdSpriteLayer, cmdCreateContainer, cmdSliceIsValid}) ids.push_back(id);
  for (int id : ids) {
    const int argc = commandrow(id)->argc;
    // A small tree of each command's own, as the command may free or move it.
    const int top = scriptslice(slContainer, 5, 5, 50, 50);
    const int rect = scriptslice(slRectangle, 1, 1, 20, 20, plotslice(top));
    const int text = scriptslice(slText, 0, 0, 0, 0, plotslice(rect));
    ChangeTextSlice(plotslice(text), "some text", -1, -2, -1, -1);
    std::vector<ScriptNode> script;
    for (int pos = 0; pos < argc; ++pos) {
      for (int extreme : {INT_MIN, INT_MAX, -1}) {
        std::vector<int> args(static_cast<size_t>(argc), 1);
        // A command without arguments never enters this loop, so the vector is not empty here. The
        // rectangle and the text are real handles for commands that want them, and plain numbers
        // for those that do not.
        args[0] = rect;
        if (argc > 1) args[1] = text;
        // Comes last, so it can replace either handle.
        args[static_cast<size_t>(pos)] = extreme;
        script.push_back(cmd(id, nums(args)));
        // Positions are pushed to the limits between the calls, so later searches and the draw
        // must work with coordinates that could overflow when a parent's and a child's are added.
        script.push_back(cmd(cmdSetSliceX, nums({text, extreme})));
        script.push_back(cmd(cmdSetSliceY, nums({rect, extreme})));
      }
    }
    run(script);
    for (const std::string& r : reports()) EXPECT_EQ(r.find("Scripterr(7)"), std::string::npos) << r;
    // Sets out and draws whatever the script left, including containers with extreme sizes.
    DrawSlice(slicelayers.root, page);
  }
  releasepage(page);
}

}  // namespace
