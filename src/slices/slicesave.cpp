/*
 * Turns a slice tree into a tree of named Reload nodes and back. Each slice has one node holding
 * its common properties, its type name and whatever its type's Save hook adds; child slices go
 * under a "children" node. Loading walks the same shape: it sets the common properties, switches
 * the slice to the stored type, runs that type's Load hook and then creates the children. The file
 * functions wrap this in a document, and the per-type functions at the end bring loaded numbers
 * into range.
 */
#include "slices/slicesave.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/debuglog.h"
#include "base/reload.h"
#include "graphics/spritetypes.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"

namespace {

// Highest box style accepted when a rectangle is loaded, for both its fill style and its border.
constexpr int kMaxBoxStyle = 14;
// Loaded grids keep to a size a frame can draw and a person can use.
constexpr int kMaxGridCells = 10000;

// Ties a property name to a Slice member through a member pointer, so one loop can save or load
// them all. With flag set, loading turns any nonzero number into -1 and zero into 0; saving
// ignores flag and writes the member as it is.
struct IntProp {
  const char* name;
  int Slice::*field;
  bool flag;
};

// Saving and loading share this table, so a renamed entry no longer matches nodes already written
// and loads as 0. These names sit in the same node as "type", "children" and the per-type
// properties, so a new name must not clash with any of those.
const IntProp kCommonProps[] = {
    {"x", &Slice::X, false},
    {"y", &Slice::Y, false},
    {"w", &Slice::Width, false},
    {"h", &Slice::Height, false},
    {"vis", &Slice::Visible, true},
    {"clip", &Slice::Clip, true},
    {"alignh", &Slice::AlignHoriz, false},
    {"alignv", &Slice::AlignVert, false},
    {"anchorh", &Slice::AnchorHoriz, false},
    {"anchorv", &Slice::AnchorVert, false},
    {"padt", &Slice::PaddingTop, false},
    {"padl", &Slice::PaddingLeft, false},
    {"padr", &Slice::PaddingRight, false},
    {"padb", &Slice::PaddingBottom, false},
    {"fill", &Slice::Fill, true},
};

// Always adds a new child and never looks for an existing one of that name, so saving a property
// twice leaves two nodes. Returns null, with nothing appended, when the node can't be created.
ReloadNode* appendNamed(ReloadNode* parent, const std::string& name) {
  ReloadNode* n = NewNode(parent->Document, name);
  if (!n) return nullptr;
  AppendChildNode(parent, n);
  return n;
}

// The type is stored by name rather than by number, and loadOne looks it up by that name again.
void saveOne(Slice* sl, ReloadNode* node) {
  for (const IntProp& p : kCommonProps) SaveProp(node, p.name, static_cast<int64_t>(sl->*p.field));
  SaveProp(node, "type", SliceTypeName(sl));
  if (sl->Methods->Save) sl->Methods->Save(sl, node);
}

void loadOne(Slice* sl, ReloadNode* node) {
  for (const IntProp& p : kCommonProps) {
    // A missing property overwrites the member with 0 instead of keeping its value, so a node
    // without "vis" gives an invisible slice.
    sl->*p.field = p.flag ? (LoadPropBool(node, p.name, false) ? -1 : 0) : LoadProp(node, p.name, 0);
  }
  // A missing type and an empty one end alike: the common properties are already set, the slice
  // keeps its present type and no Load hook runs. The caller still goes on to the children.
  std::string type = LoadPropStr(node, "type", "");
  if (type.empty()) {
    debug("Bad type while loading slice from node");
    return;
  }
  // The type must change before Load is called, because Methods is read from the slice afterwards
  // and has to be the one for the stored type.
  OwnedSlice fresh = NewTopSlice(SliceTypeByName(type), 0);
  ReplaceSliceType(sl, fresh);
  if (sl->Methods->Load) sl->Methods->Load(sl, node);
}

// Logs one message whichever pointer is null; what names the calling function in it.
bool checkArgs(Slice* sl, ReloadNode* node, const char* what) {
  if (!sl || !node) {
    debug(std::string(what) + " null ptr");
    return false;
  }
  return true;
}

}  // namespace

void SaveProp(ReloadNode* node, const std::string& name, int64_t value) {
  if (!node) {
    debug("SaveProp null node ptr");
    return;
  }
  if (ReloadNode* n = appendNamed(node, name)) SetNodeInt(n, value);
}

void SaveProp(ReloadNode* node, const std::string& name, const std::string& text) {
  if (!node) {
    debug("SaveProp null node ptr");
    return;
  }
  if (ReloadNode* n = appendNamed(node, name)) SetNodeString(n, text);
}

int LoadProp(ReloadNode* node, const std::string& name, int defaultvalue) {
  if (!node) {
    debug("LoadProp null node ptr");
    return defaultvalue;
  }
  ReloadNode* n = FindChildNamed(node, name);
  // Keeps the low 32 bits of the stored number, so 4294967295 comes back as -1 and a negative int
  // survives being saved as 64 bits.
  return n ? static_cast<int>(static_cast<uint32_t>(NodeAsInteger(n))) : defaultvalue;
}

bool LoadPropBool(ReloadNode* node, const std::string& name, bool defaultvalue) {
  if (!node) {
    debug("LoadPropBool null node ptr");
    return defaultvalue;
  }
  ReloadNode* n = FindChildNamed(node, name);
  return n ? NodeAsInteger(n) != 0 : defaultvalue;
}

std::string LoadPropStr(ReloadNode* node, const std::string& name, const std::string& defaultvalue) {
  if (!node) {
    debug("LoadPropStr null node ptr");
    return defaultvalue;
  }
  ReloadNode* n = FindChildNamed(node, name);
  return n ? NodeAsString(n) : defaultvalue;
}

// A node that already has children is only logged; the new properties are appended after the old
// ones.
void SliceSaveToNode(Slice* sl, ReloadNode* node) {
  if (!sl) {
    debug("SliceSaveToNode null slice ptr");
    return;
  }
  if (!node) {
    debug("SliceSaveToNode null node ptr");
    return;
  }
  if (node->NumChildren > 0) {
    debug("SliceSaveToNode non-empty node has " + std::to_string(node->NumChildren) + " children");
  }
  // An explicit work list instead of recursion, so deep trees are safe.
  std::vector<std::pair<Slice*, ReloadNode*>> work{{sl, node}};
  while (!work.empty()) {
    auto [s, n] = work.back();
    work.pop_back();
    saveOne(s, n);
    if (!s->FirstChild) continue;
    ReloadNode* kids = appendNamed(n, "children");
    if (!kids) continue;
    // Sibling order is fixed here, as the nodes are appended. The work list takes the last entry
    // first, which changes only when each node is filled, not where it stands.
    for (Slice* ch = s->FirstChild; ch; ch = ch->NextSibling) {
      if (ReloadNode* kn = appendNamed(kids, "")) work.emplace_back(ch, kn);
    }
  }
}

// Existing children are logged but kept, and the loaded ones are created in addition to them.
void SliceLoadFromNode(Slice* sl, ReloadNode* node) {
  if (!sl) {
    debug("SliceLoadFromNode null slice ptr");
    return;
  }
  if (!node) {
    debug("SliceLoadFromNode null node ptr");
    return;
  }
  if (sl->NumChildren > 0) {
    debug("SliceLoadFromNode slice already has " + std::to_string(sl->NumChildren) + " children");
  }
  std::vector<std::pair<Slice*, ReloadNode*>> work{{sl, node}};
  while (!work.empty()) {
    auto [s, n] = work.back();
    work.pop_back();
    loadOne(s, n);
    ReloadNode* kids = FindChildNamed(n, "children");
    if (!kids) continue;
    // Child slices are created in node order, before their properties are read. With children A
    // and B, both are made first, then B and its subtree are filled, then A.
    for (ReloadNode* kn = kids->FirstChild; kn; kn = kn->NextSibling) work.emplace_back(NewSlice(s), kn);
  }
}

void SliceSaveToFile(Slice* sl, const std::string& filename) {
  DocumentPtr doc = CreateDocument();
  if (!doc) {
    debug("Reload.CreateDocument failed in SliceSaveToFile");
    return;
  }
  ReloadNode* root = NewNode(doc.get(), "");
  SetDocumentRoot(doc.get(), root);
  SliceSaveToNode(sl, root);
  SaveDocument(filename, doc.get());
}

// If the document can't be loaded or has no root, the slice is left untouched.
void SliceLoadFromFile(Slice* sl, const std::string& filename) {
  DocumentPtr doc = LoadDocument(filename);
  if (!doc || !doc->Root) {
    debug("Reload.LoadDocument failed in SliceLoadFromFile");
    return;
  }
  SliceLoadFromNode(sl, doc->Root);
}

// ---- Per-type properties --------------------------------------------------

void SaveRectangleSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "SaveRectangleSlice")) return;
  RectangleSliceData* d = GetRectangleSliceData(sl);
  if (!d) return;
  SaveProp(node, "style", d->style);
  SaveProp(node, "fg", d->fgcol);
  SaveProp(node, "bg", d->bgcol);
  SaveProp(node, "trans", d->translucent);
  SaveProp(node, "border", d->border);
}

void LoadRectangleSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "LoadRectangleSlice")) return;
  RectangleSliceData* d = GetRectangleSliceData(sl);
  if (!d) return;
  // A missing style or border becomes -1, while an out-of-range border becomes -2 below: a stored
  // 15 gives style -1 but border -2.
  d->style = LoadProp(node, "style", -1);
  d->fgcol = LoadProp(node, "fg", 0);
  d->bgcol = LoadProp(node, "bg", 0);
  d->translucent = LoadProp(node, "trans", 0);
  d->border = LoadProp(node, "border", -1);
  // Values from a file are kept to the ranges drawing can use.
  if (d->style < -1 || d->style > kMaxBoxStyle) d->style = -1;
  if (d->border < -2 || d->border > kMaxBoxStyle) d->border = -2;
  if (d->translucent < 0 || d->translucent > 2) d->translucent = 0;
  // Colours wrap into 0..255 instead of being clamped: 300 becomes 44 and -1 becomes 255.
  d->fgcol &= 255;
  d->bgcol &= 255;
}

void SaveTextSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "SaveTextSlice")) return;
  TextSliceData* d = GetTextSliceData(sl);
  if (!d) return;
  SaveProp(node, "s", d->s);
  SaveProp(node, "col", d->col);
  SaveProp(node, "outline", d->outline);
  SaveProp(node, "wrap", d->wrap);
  SaveProp(node, "bgcol", d->bgcol);
}

void LoadTextSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "LoadTextSlice")) return;
  TextSliceData* d = GetTextSliceData(sl);
  if (!d) return;
  d->s = LoadPropStr(node, "s", "");
  d->col = LoadProp(node, "col", 0) & 255;
  d->outline = LoadPropBool(node, "outline", false) ? -1 : 0;
  d->wrap = LoadPropBool(node, "wrap", false) ? -1 : 0;
  d->bgcol = LoadProp(node, "bgcol", 0) & 255;
}

void SaveSpriteSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "SaveSpriteSlice")) return;
  SpriteSliceData* d = GetSpriteSliceData(sl);
  if (!d) return;
  SaveProp(node, "sprtype", d->spritetype);
  SaveProp(node, "rec", d->record);
  SaveProp(node, "pal", d->pal);
  SaveProp(node, "frame", d->frame);
  SaveProp(node, "fliph", d->fliph);
  SaveProp(node, "flipv", d->flipv);
}

void LoadSpriteSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "LoadSpriteSlice")) return;
  SpriteSliceData* d = GetSpriteSliceData(sl);
  if (!d) return;
  d->spritetype = LoadProp(node, "sprtype", 0);
  d->record = LoadProp(node, "rec", 0);
  d->pal = LoadProp(node, "pal", -1);
  d->frame = LoadProp(node, "frame", 0);
  d->fliph = LoadProp(node, "fliph", 0);
  d->flipv = LoadProp(node, "flipv", 0);
  // The type is checked against SPRITETYPECOUNT, and a bad one is logged before it falls back to
  // 0.
  if (d->spritetype < 0 || d->spritetype >= SPRITETYPECOUNT) {
    debug("LoadSpriteSlice: invalid sprite type " + std::to_string(d->spritetype));
    d->spritetype = 0;
  }
  if (d->record < 0) d->record = 0;
  if (d->pal < -1) d->pal = -1;
  // Cleared last, since the fields may now describe a different sprite from the one loaded before.
  d->loaded = 0;
}

// Map slices have no properties of their own here; the call only logs a null argument.
void SaveMapSlice(Slice* sl, ReloadNode* node) { checkArgs(sl, node, "SaveMapSlice"); }
void LoadMapSlice(Slice* sl, ReloadNode* node) { checkArgs(sl, node, "LoadMapSlice"); }

void SaveGridSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "SaveGridSlice")) return;
  GridSliceData* d = GetGridSliceData(sl);
  if (!d) return;
  SaveProp(node, "cols", d->cols);
  SaveProp(node, "rows", d->rows);
  SaveProp(node, "show", d->show);
}

void LoadGridSlice(Slice* sl, ReloadNode* node) {
  if (!checkArgs(sl, node, "LoadGridSlice")) return;
  GridSliceData* d = GetGridSliceData(sl);
  if (!d) return;
  // The limits apply to columns and rows separately: 0 becomes 1 and 20000 becomes 10000.
  d->cols = std::clamp(LoadProp(node, "cols", 1), 1, kMaxGridCells);
  d->rows = std::clamp(LoadProp(node, "rows", 1), 1, kMaxGridCells);
  d->show = LoadPropBool(node, "show", false) ? -1 : 0;
}

// Adds nothing to the node, so a menu slice keeps only its common properties, type name and
// children.
void SaveMenuSlice(Slice* sl, ReloadNode* node) {
  if (checkArgs(sl, node, "SaveMenuSlice")) debug("SaveMenuSlice not implemented");
}
void LoadMenuSlice(Slice* sl, ReloadNode* node) {
  if (checkArgs(sl, node, "LoadMenuSlice")) debug("LoadMenuSlice not implemented");
}
void SaveMenuItemSlice(Slice* sl, ReloadNode* node) {
  if (checkArgs(sl, node, "SaveMenuItemSlice")) debug("SaveMenuItemSlice not implemented");
}
void LoadMenuItemSlice(Slice* sl, ReloadNode* node) {
  if (checkArgs(sl, node, "LoadMenuItemSlice")) debug("LoadMenuItemSlice not implemented");
}
