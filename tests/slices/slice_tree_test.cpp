/*
 * Changes slice trees through the public calls and checks that links, child counts, owners and
 * global pointers still agree. A table of single edits runs on one fixed family of slices and
 * compares the child lists as strings of letters; the other tests cover the standard layers, type
 * names, logging, type replacement, typed data and ownership. Several work on shared globals: the
 * screen slice, slicelayers, plotslices and logfolder. Tests that set logfolder clear it at the
 * end, so later tests do not log into their directories.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "base/debuglog.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

// Checks every link of sl's children and their subtrees.
void expectConsistent(const Slice* sl) {
  int count = 0;
  // Starting from null makes the first child prove that it has no previous sibling.
  const Slice* prev = nullptr;
  for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) {
    EXPECT_EQ(ch->Parent, sl);
    EXPECT_EQ(ch->PrevSibling, prev);
    expectConsistent(ch);
    prev = ch;
    ++count;
  }
  // The list is counted by walking it, so a child unlinked without lowering NumChildren, or the
  // reverse, shows here.
  EXPECT_EQ(count, sl->NumChildren);
}

// Uses at(), which throws for a slice without a letter, so an unexpected child fails the test
// instead of being left out of the string.
std::string childOrder(const Slice* parent, const std::map<const Slice*, char>& names) {
  std::string out;
  for (const Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) out += names.at(ch);
  return out;
}

// A parent P with children a, b, c, d (Y and SortOrder set per case) and a
// second parent Q; each case applies one edit and checks both child lists.
struct EditCase {
  const char* name;
  // Takes the map by reference so that an edit can add slices under new letters, or null the entry
  // of one it freed.
  std::function<void(std::map<char, Slice*>&)> edit;
  const char* expectP;
  const char* expectQ;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class SliceTreeEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(SliceTreeEdits, KeepsLinksAndCounts) {
  InitScreenSlice();
  OwnedSlice P = NewTopSlice(), Q = NewTopSlice();
  std::map<char, Slice*> s;
  s['P'] = P;
  s['Q'] = Q;
  for (char c : std::string("abcd")) s[c] = NewSlice(s['P']);
  // Both keys hold a tie to test stability. By Y (30, 10, 30, 20) the order is b, d, a, c, with a
  // before c; by SortOrder (2, 2, 1, 0) it is d, c, a, b, with a before b.
  s['a']->Y = 30; s['b']->Y = 10; s['c']->Y = 30; s['d']->Y = 20;
  s['a']->SortOrder = 2; s['b']->SortOrder = 2; s['c']->SortOrder = 1; s['d']->SortOrder = 0;
  s['x'] = NewSlice(s['a']);  // a grandchild under a
  GetParam().edit(s);
  // Built after the edit, so slices it created have letters too. Null entries are skipped.
  std::map<const Slice*, char> names;
  for (auto& [k, v] : s) if (v) names[v] = k;
  expectConsistent(s['P']);
  expectConsistent(s['Q']);
  EXPECT_EQ(childOrder(s['P'], names), GetParam().expectP);
  EXPECT_EQ(childOrder(s['Q'], names), GetParam().expectQ);
}

// InsertSliceBefore takes the place first and the slice to move second: (a, d) turns abcd into
// dabc. The refused cases expect abcd unchanged, since putting a slice under itself or its own
// descendant would close a loop in the tree.
INSTANTIATE_TEST_SUITE_P(
    Table, SliceTreeEdits,
    ::testing::Values(
        EditCase{"add", [](auto& s) { s['e'] = NewSlice(s['P']); }, "abcde", ""},
        EditCase{"reparent", [](auto& s) { SetSliceParent(s['b'], s['Q']); }, "acd", "b"},
        EditCase{"orphan", [](auto& s) { SetSliceParent(s['c'], nullptr); DeleteSlice(s['c']); }, "abd", ""},
        EditCase{"parent to descendant refused", [](auto& s) { SetSliceParent(s['a'], s['x']); }, "abcd", ""},
        EditCase{"parent to itself refused", [](auto& s) { SetSliceParent(s['a'], s['a']); }, "abcd", ""},
        EditCase{"insert before first", [](auto& s) { InsertSliceBefore(s['a'], s['d']); }, "dabc", ""},
        EditCase{"insert next sibling before", [](auto& s) { InsertSliceBefore(s['b'], s['c']); }, "acbd", ""},
        EditCase{"insert from other parent", [](auto& s) { s['q'] = NewSlice(s['Q']); InsertSliceBefore(s['c'], s['q']); }, "abqcd", ""},
        EditCase{"insert own ancestor refused", [](auto& s) { InsertSliceBefore(s['x'], s['a']); }, "abcd", ""},
        EditCase{"swap", [](auto& s) { SwapSiblingSlices(s['a'], s['d']); }, "dbca", ""},
        EditCase{"swap non-siblings refused", [](auto& s) { SwapSiblingSlices(s['a'], s['x']); }, "abcd", ""},
        EditCase{"y sort is stable", [](auto& s) { YSortChildSlices(s['P']); }, "bdac", ""},
        EditCase{"custom sort is stable", [](auto& s) { CustomSortChildSlices(s['P'], 1); }, "dcab", ""},
        EditCase{"delete subtree", [](auto& s) { DeleteSlice(s['a']); s['x'] = nullptr; }, "bcd", ""},
        EditCase{"delete last", [](auto& s) { DeleteSlice(s['d']); }, "abc", ""}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest accepts only letters, digits and underscores here, so "y sort is stable"
      // becomes y_sort_is_stable. The cast keeps isalnum defined for negative chars. Case names
      // must still differ after the replacement.
      for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(SliceTree, CustomSortResetClearsKeys) {
  OwnedSlice p = NewTopSlice();
  Slice* a = NewSlice(p);
  a->SortOrder = 5;
  // The second argument, 1, asks for the keys to be set back to 0 once the children are sorted.
  CustomSortChildSlices(p, 1);
  EXPECT_EQ(a->SortOrder, 0);
  DeleteSlice(p);
  EXPECT_EQ(p, nullptr);
}

TEST(SliceTree, StandardTreeLayoutAndLookups) {
  InitScreenSlice();
  CreateGameSliceLayers();
  ASSERT_NE(slicelayers.root, nullptr);
  EXPECT_EQ(slicelayers.root->SliceType, slRoot);
  EXPECT_EQ(slicelayers.root->NumChildren, 4);
  EXPECT_EQ(slicelayers.root->FirstChild, slicelayers.maproot);
  EXPECT_EQ(slicelayers.maproot->NumChildren, 8);
  // Map layer codes count downwards, so layer 5 is found at SL_MAP_LAYER0 - 5.
  EXPECT_EQ(FindSliceByLookup(SL_MAP_LAYER0 - 5), slicelayers.map_layer[5]);
  EXPECT_EQ(FindSliceByLookup(SL_STRING_LAYER), slicelayers.string_layer);
  EXPECT_EQ(FindSliceByLookup(0), nullptr);
  EXPECT_EQ(SliceLookupName(slicelayers.map_layer[7]), "map_layer7");
  EXPECT_EQ(SliceLookupName(nullptr), "[null]");
  // A code without a name is given as its number.
  EXPECT_EQ(SliceLookupCodeName(42), "42");
  EXPECT_EQ(slicelayers.script_layer->Width, 320);
  EXPECT_EQ(slicelayers.textbox_layer->Height, 200);
  EXPECT_TRUE(IsStandardSlice(slicelayers.map_layer[3]));

  // Deleting a standard slice from outside clears the member, never leaves it dangling.
  Slice* layer = slicelayers.map_layer[3];
  DeleteSlice(layer);
  EXPECT_EQ(slicelayers.map_layer[3], nullptr);
  EXPECT_EQ(slicelayers.maproot->NumChildren, 7);
  // Runs with one map layer already gone, so it has to cope with a null member.
  DeleteGameSliceLayers(0);
  EXPECT_EQ(slicelayers.root, nullptr);
  EXPECT_EQ(slicelayers.maproot, nullptr);
}

TEST(SliceTree, TypeNames) {
  EXPECT_EQ(SliceTypeByName("Grid"), slGrid);
  // Names are matched by exact case; a failed match gives 0.
  EXPECT_EQ(SliceTypeByName("grid"), 0);
  EXPECT_EQ(SliceTypeNameOf(42), "Unknown");
  EXPECT_EQ(SliceTypeName(nullptr), "<null ptr>");
  // 77 is no slice type, so the slice falls back to slSpecial but keeps its lookup code 9.
  OwnedSlice bad = NewTopSlice(77, 9);
  EXPECT_EQ(bad->SliceType, slSpecial);
  EXPECT_EQ(bad->Lookup, 9);
  DeleteSlice(bad);
  OwnedSlice p = NewTopSlice();
  Slice* root = NewSliceByType(slRoot, p, 0);
  EXPECT_EQ(root->Parent, p);
  // A root slice keeps its tree parent but attaches to the screen, so the parent used for drawing
  // differs from Parent.
  EXPECT_EQ(root->AttachMode, 1);
  EXPECT_EQ(GetSliceDrawAttachParent(root), screenslice);
  DeleteSlice(p);
}

TEST(SliceTree, IndexAmongSiblingsAndLastChild) {
  OwnedSlice p = NewTopSlice();
  Slice* a = NewSlice(p);
  Slice* b = NewSlice(p);
  EXPECT_EQ(SliceIndexAmongSiblings(b), 1);
  // A slice without a parent has no siblings and counts as index 0.
  EXPECT_EQ(SliceIndexAmongSiblings(p), 0);
  EXPECT_EQ(LastChildSlice(p), b);
  EXPECT_EQ(LastChildSlice(a), nullptr);
  DeleteSlice(p);
}

// Binary mode keeps the \r\n line ends that the log checks search for; the empty braces make the
// end-of-stream iterator.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(SliceTree, DeleteLogsIndentedTreeAndChecksHandles) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "slice_delete_log";
  // An old log would satisfy the searches below, so the directory starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  logfolder = dir.string() + "/";
  OwnedSlice top = NewTopSlice(slContainer);
  Slice* kid = NewSliceByType(slSpecial, top, SL_SCRIPT_LAYER);
  NewSliceByType(slSpecial, kid, 7);
  OwnedSlice other = NewTopSlice();
  plotslices.assign(3, nullptr);
  plotslices[1] = other;
  kid->TableSlot = 1;  // entry holds another slice: mismatch reported, slice still deleted
  DeleteSlice(top, 1);
  EXPECT_EQ(top, nullptr);
  std::string log = readFile(dir / "g_debug.txt");
  // Each level is indented by one space: none for top, one for kid, two for its child. The space
  // after Container comes before an empty lookup name.
  EXPECT_NE(log.find("Container \r\n Special script_layer\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("DeleteSlice: TableSlot mismatch! Slice "), std::string::npos);
  EXPECT_NE(log.find("  Special 7\r\n"), std::string::npos) << log;
  // The entry held another slice, so deleting kid left it alone. Once other's own TableSlot points
  // at the entry, deleting other clears it.
  EXPECT_EQ(plotslices[1], other);
  other->TableSlot = 1;
  DeleteSlice(other);
  EXPECT_EQ(plotslices[1], nullptr);
  logfolder.clear();
}

TEST(SliceTree, DeepTreesDeleteWithoutRecursion) {
  OwnedSlice top = NewTopSlice();
  Slice* cur = top;
  // Builds a chain 10000 levels deep, where a call per level could exhaust the stack.
  // expectConsistent recurses, so it is not used here.
  for (int i = 0; i < 10000; ++i) cur = NewSlice(cur);
  // No slice has code 5, so the search has to visit the whole chain.
  EXPECT_EQ(FindSliceByLookupFrom(5, top), nullptr);
  UpdateSliceScreenPos(cur);
  DeleteSlice(top);
  EXPECT_EQ(top, nullptr);
}

TEST(SliceTree, ReplaceSliceTypeKeepsPlaceAndChildren) {
  OwnedSlice p = NewTopSlice();
  Slice* s = NewSlice(p);
  s->X = 7;
  NewSlice(s);
  OwnedSlice fresh = NewTopSlice(slRoot);
  // s takes over the type of fresh but keeps its own place, children and AttachMode; fresh is used
  // up and its owner emptied.
  ReplaceSliceType(s, fresh);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(s->SliceType, slRoot);
  EXPECT_EQ(s->AttachMode, 0);
  EXPECT_EQ(s->X, 7);
  EXPECT_EQ(s->NumChildren, 1);
  OwnedSlice parented = NewTopSlice();
  SetSliceParent(parented, p);
  ReplaceSliceType(s, parented);  // refused: the new slice has a parent
  EXPECT_NE(parented, nullptr);
  EXPECT_EQ(s->SliceType, slRoot);
  DeleteSlice(p);
  EXPECT_EQ(parented, nullptr);  // freed with its parent's tree
}

// Every data accessor against a slice of every type: only a slice of the
// record's own type gives its record. Any other gives none and says why, and
// never reads the data: a record of zeroes put in its place would crash if it
// were looked at.
TEST(SliceData, AccessorGivesRecordOnlyForItsOwnType) {
  struct Accessor {
    const char* name;
    int type;
    // The getters return different record types, so each is wrapped in a lambda without captures,
    // which converts to this one pointer type.
    SliceDataRecord* (*get)(Slice*);
  };
  const Accessor accessors[] = {
      {"GetRectangleSliceData", slRectangle, [](Slice* s) -> SliceDataRecord* { return GetRectangleSliceData(s); }},
      {"GetTextSliceData", slText, [](Slice* s) -> SliceDataRecord* { return GetTextSliceData(s); }},
      {"GetSpriteSliceData", slSprite, [](Slice* s) -> SliceDataRecord* { return GetSpriteSliceData(s); }},
      {"GetMapSliceData", slMap, [](Slice* s) -> SliceDataRecord* { return GetMapSliceData(s); }},
      {"GetGridSliceData", slGrid, [](Slice* s) -> SliceDataRecord* { return GetGridSliceData(s); }},
      {"GetMenuSliceData", slMenu, [](Slice* s) -> SliceDataRecord* { return GetMenuSliceData(s); }},
      {"GetMenuItemSliceData", slMenuItem, [](Slice* s) -> SliceDataRecord* { return GetMenuItemSliceData(s); }},
  };
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "slice_data_types";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  logfolder = dir.string() + "/";
  std::vector<std::string> complaints;
  for (int type = 0; type < kSliceTypeCount; ++type) {
    OwnedSlice sl = NewTopSlice(type);
    for (const Accessor& a : accessors) {
      SCOPED_TRACE(SliceTypeNameOf(type) + " slice, " + a.name);
      if (type == a.type) {
        // Without this check, two null pointers would compare equal below and pass.
        ASSERT_NE(sl->SliceData, nullptr);
        EXPECT_EQ(a.get(sl), sl->SliceData.get());
        continue;
      }
      alignas(std::max_align_t) std::array<unsigned char, 256> zeroes{};
      // The real record is set aside while the zeroed buffer stands in for it, and goes back
      // before sl is destroyed. The check between them does not end the test on failure, so the
      // restore still runs.
      std::unique_ptr<SliceDataRecord> real = std::move(sl->SliceData);
      sl->SliceData.reset(reinterpret_cast<SliceDataRecord*>(zeroes.data()));
      EXPECT_EQ(a.get(sl), nullptr);
      // The buffer lives on the stack, so the pointer must let go of it first; assigning the real
      // record over it would delete the buffer.
      static_cast<void>(sl->SliceData.release());
      sl->SliceData = std::move(real);
      // Expected log line, such as "GetGridSliceData: slice is a Sprite, not a Grid". The lines
      // are gathered here and searched for after the loops.
      complaints.push_back(std::string(a.name) + ": slice is a " + SliceTypeNameOf(type) + ", not a " +
                           SliceTypeNameOf(a.type) + "\r\n");
    }
  }
  // A slice whose type was changed without its data gives none either.
  OwnedSlice rect = NewTopSlice(slRectangle);
  rect->SliceType = slText;
  EXPECT_EQ(GetTextSliceData(rect), nullptr);
  // The type is put back so that it matches its data again before rect is destroyed.
  rect->SliceType = slRectangle;
  const std::string log = readFile(dir / "g_debug.txt");
  for (const std::string& line : complaints) EXPECT_NE(log.find(line), std::string::npos) << line;
  logfolder.clear();
}

// Owners and references are emptied when their slice is freed, by whatever
// route, so nothing is left dangling or freed twice.
TEST(SliceOwnership, OwnersAndReferencesNeverDangle) {
  // Declared outside the block so that it outlives the tree it points into.
  SliceRef grandchild;
  {
    OwnedSlice top = NewTopSlice(slContainer);
    grandchild = NewSlice(NewSlice(top));
    ASSERT_NE(grandchild, nullptr);
  }
  EXPECT_EQ(grandchild, nullptr);  // freed with its top slice

  OwnedSlice a = NewTopSlice(), b = NewTopSlice();
  // b's owner still refers to the slice after it gains a parent. Deleting a must empty that owner,
  // or its destructor would free the slice a second time.
  SetSliceParent(b, a);
  DeleteSlice(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);  // freed as a's child

  OwnedSlice c = NewTopSlice();
  // The reference follows the slice, not its owner: it survives the move from c to d and is
  // emptied when d frees the slice.
  SliceRef seen = c.get();
  OwnedSlice d = std::move(c);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(d.get(), seen.get());
  d.reset();
  EXPECT_EQ(seen, nullptr);

  // The standard tree deleted through a plain pointer to its root.
  CreateGameSliceLayers();
  // root is a separate copy of the pointer, so the slicelayers members can only become null
  // through the freeing of their slices.
  Slice* root = slicelayers.root;
  DeleteSlice(root);
  EXPECT_EQ(slicelayers.root, nullptr);
  EXPECT_EQ(slicelayers.maproot, nullptr);
  EXPECT_EQ(slicelayers.map_layer[7], nullptr);
  EXPECT_EQ(slicelayers.string_layer, nullptr);
  DeleteGameSliceLayers(0);  // nothing left to free
}

}  // namespace
