/*
 * Saves slices as named keys on document nodes or in files, loads them back into fresh slices and
 * compares the fields. One test reads the saved keys directly, one sends a slice of every type
 * through a file, and one loads small hand-built nodes with absent or out-of-range values. The
 * last checks that an unreadable file leaves the target slice as it was. Both file tests share one
 * directory but use different file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/reload.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicesave.h"

namespace {

int childCount(ReloadNode* n) {
  int c = 0;
  for (ReloadNode* k = n->FirstChild; k; k = k->NextSibling) ++c;
  return c;
}

TEST(SliceSave, SpriteNodeHoldsItsKeysInOrder) {
  DocumentPtr doc = CreateDocument();
  ReloadNode* root = NewNode(doc.get(), "");
  SetDocumentRoot(doc.get(), root);
  OwnedSlice s = NewTopSlice(slSprite);
  SliceSaveToNode(s, root);
  // Fifteen keys for place and layout, then type, then six for the sprite: 22. A slice without
  // children adds no further key.
  EXPECT_EQ(childCount(root), 22);
  const char* names[] = {"x", "y", "w", "h", "vis", "clip", "alignh", "alignv", "anchorh", "anchorv", "padt",
                         "padl", "padr", "padb", "fill", "type", "sprtype", "rec", "pal", "frame", "fliph", "flipv"};
  int i = 0;
  for (ReloadNode* k = root->FirstChild; k; k = k->NextSibling, ++i) EXPECT_EQ(k->Name, names[i]);
  EXPECT_EQ(LoadPropStr(root, "type"), "Sprite");
  DeleteSlice(s);
}

TEST(SliceSave, TreeOfEveryTypeRoundTripsThroughAFile) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "slice_save";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "tree.reld").string();
  OwnedSlice top = NewTopSlice(slContainer);
  top->X = -5; top->Width = 300; top->PaddingLeft = 3; top->Clip = -1;
  // Child number n has type n and Y = 7n, so the checks after loading can tell a lost or reordered
  // child.
  for (int type = 0; type < kSliceTypeCount; ++type) {
    Slice* s = NewSliceByType(type, top, 0);
    s->Y = type * 7;
    s->Lookup = 77;
  }
  // Children stand in type order, so three steps from the first reach type 3, the rectangle.
  ChangeRectangleSlice(top->FirstChild->NextSibling->NextSibling->NextSibling, -1, 4, 5, 3, 1);
  // The children share code 77, so the lookup only gives a starting point; the walk along the
  // siblings finds the text slice.
  Slice* text = FindSliceByLookupFrom(77, top);
  while (text && text->SliceType != slText) text = text->NextSibling;
  ASSERT_NE(text, nullptr);
  ChangeTextSlice(text, "hello", 9, 1, 0, 2);
  Slice* grid = LastChildSlice(top);
  ChangeGridSlice(grid, 3, 4);
  SliceSaveToFile(top, file);

  OwnedSlice back = NewTopSlice();
  SliceLoadFromFile(back, file);
  EXPECT_EQ(back->SliceType, slContainer);
  EXPECT_EQ(back->X, -5);
  EXPECT_EQ(back->PaddingLeft, 3);
  EXPECT_EQ(back->Clip, -1);
  // This must hold before the fixed sibling steps below, which would otherwise run off a short
  // list.
  ASSERT_EQ(back->NumChildren, kSliceTypeCount);
  int type = 0;
  for (Slice* c = back->FirstChild; c; c = c->NextSibling, ++type) {
    EXPECT_EQ(c->SliceType, type);
    EXPECT_EQ(c->Y, type * 7);
    EXPECT_EQ(c->Lookup, 0);  // lookup codes are not saved
    EXPECT_EQ(c->Visible, -1);
  }
  Slice* rect = back->FirstChild->NextSibling->NextSibling->NextSibling;
  EXPECT_EQ(GetRectangleSliceData(rect)->bgcol, 4);
  EXPECT_EQ(GetRectangleSliceData(rect)->border, 3);
  EXPECT_EQ(GetRectangleSliceData(rect)->translucent, 1);
  Slice* t2 = rect->NextSibling->NextSibling;
  EXPECT_EQ(GetTextSliceData(t2)->s, "hello");
  // Set as 1 above, the outline reads back as -1, the true value Clip and Visible use; translucent
  // stays 1.
  EXPECT_EQ(GetTextSliceData(t2)->outline, -1);
  EXPECT_EQ(GetGridSliceData(LastChildSlice(back))->cols, 4);
  DeleteSlice(top);
  DeleteSlice(back);
}

TEST(SliceSave, MinimalAndBadNodesLoadCleanly) {
  DocumentPtr doc = CreateDocument();
  ReloadNode* root = NewNode(doc.get(), "");
  SetDocumentRoot(doc.get(), root);
  SaveProp(root, "type", std::string("Grid"));
  SaveProp(root, "cols", int64_t{-3});
  OwnedSlice s = NewTopSlice();
  SliceLoadFromNode(s, root);
  EXPECT_EQ(s->SliceType, slGrid);
  // The node has no vis key, so the slice loads invisible although a new slice starts visible.
  EXPECT_EQ(s->Visible, 0);
  // The saved -3 is raised to 1, and the absent rows also becomes 1.
  EXPECT_EQ(GetGridSliceData(s)->cols, 1);
  EXPECT_EQ(GetGridSliceData(s)->rows, 1);
  DeleteSlice(s);

  // r2 is not hung under the document's root, so it is freed by hand below.
  ReloadNode* r2 = NewNode(doc.get(), "");
  SaveProp(r2, "type", std::string("Rectangle"));
  SaveProp(r2, "style", int64_t{40});
  SaveProp(r2, "border", int64_t{99});
  OwnedSlice r = NewTopSlice();
  SliceLoadFromNode(r, r2);
  EXPECT_EQ(GetRectangleSliceData(r)->style, -1);   // out of range: no style
  EXPECT_EQ(GetRectangleSliceData(r)->border, -2);  // out of range: no border
  DeleteSlice(r);
  FreeNode(r2);

  ReloadNode* r3 = NewNode(doc.get(), "");
  SaveProp(r3, "type", std::string("Nonsense"));
  OwnedSlice p = NewTopSlice();
  // An unknown type name loads as slRoot, but AttachMode stays 0, unlike a root made by
  // NewSliceByType.
  Slice* u = NewSlice(p);
  SliceLoadFromNode(u, r3);
  EXPECT_EQ(u->SliceType, slRoot);
  EXPECT_EQ(u->AttachMode, 0);
  DeleteSlice(p);
  FreeNode(r3);
}

TEST(SliceSave, DamagedFileIsRefused) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / "slice_save";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "bad.reld").string();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // load. The \x01 escape ends at g, which is no hex digit.
  std::ofstream(file, std::ios::binary) << "RELD\x01garbage";
  OwnedSlice s = NewTopSlice();
  s->X = 12;
  SliceLoadFromFile(s, file);
  EXPECT_EQ(s->X, 12);
  EXPECT_EQ(s->SliceType, slSpecial);
  SliceLoadFromFile(s, (dir / "missing.reld").string());
  EXPECT_EQ(s->NumChildren, 0);
  DeleteSlice(s);
}

}  // namespace
