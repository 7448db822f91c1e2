/*
 * Builds, edits, searches and frees the slice tree. Creation goes through NewSlice, which links
 * the slice under its parent and gives it the plain method table; the typed constructors then
 * install their own data and methods. Links and child counts must change together, so edits go
 * through unlinkFromSiblings or through an UnlinkChildren and RelinkChildren pair. Deletion
 * empties the script handle in plotslices, runs the type's Release, unlinks the slice and frees it
 * after its children. The Slice destructor then empties every SliceRef and OwnedSlice to it,
 * including those in slicelayers and screenslice.
 */
#include "slices/slice.h"

#include <algorithm>
#include <cstdint>

#include "base/debuglog.h"
#include "graphics/pages.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicelayout.h"

// The extra entry is the unused handle 0, so handles 1 to 64 are valid at the start.
std::vector<Slice*> plotslices(kPlotSliceFirstBound + 1, nullptr);

// Never destroyed: a tree still standing at exit is left as it is, since the
// caches its sprites hold references into may already be gone.
SliceLayers& slicelayers = *new SliceLayers;
OwnedSlice& screenslice = *new OwnedSlice;

// Constant initialization means the table is already filled if another file's static initializer
// makes a slice. Release stays empty because these types carry no data record.
constinit const SliceTypeMethods kPlainSliceMethods{.ChildRefresh = DefaultChildRefresh,
                                                    .ChildDraw = DefaultChildDraw};

namespace {

void logSliceScriptError(const std::string& message, int) { debug(message); }

// Tests for capital vowels only, which is enough for the capitalized type names: "Sprite" gives "a
// Sprite" and "Unknown" gives "an Unknown".
std::string withArticle(const std::string& name) {
  const bool vowel = !name.empty() && std::string("AEIOU").find(name[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + name;
}

// Indexed by the SliceTypes values, so the order must match that enum. SliceTypeByName searches
// the same table in reverse.
const std::array<const char*, kSliceTypeCount> kTypeNames = {
    "Root", "Special", "Container", "Rectangle", "Sprite",
    "Text", "Menu",    "MenuItem",  "Map",       "Grid"};

std::string addressUnsigned(const void* p) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(p));
}

std::string addressSigned(const void* p) {
  return std::to_string(static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(p)));
}

// Detaches sl from its siblings and parent, keeping the parent's count right.
void unlinkFromSiblings(Slice* sl) {
  // The neighbours are joined to each other while sl still holds its links; clearing those first
  // would lose the rest of the list. A slice with no parent or siblings passes through unchanged.
  if (sl->NextSibling) sl->NextSibling->PrevSibling = sl->PrevSibling;
  if (sl->PrevSibling) sl->PrevSibling->NextSibling = sl->NextSibling;
  if (Slice* p = sl->Parent) {
    if (p->FirstChild == sl) p->FirstChild = sl->NextSibling;
    p->NumChildren -= 1;
  }
  sl->Parent = nullptr;
  sl->NextSibling = nullptr;
  sl->PrevSibling = nullptr;
}

// Empties the table entry only if it really holds this slice. On a mismatch the entry belongs to
// another slice, so it is reported and left alone. A slot of 0 or less means the slice has no
// handle.
void clearHandle(Slice* sl) {
  if (sl->TableSlot <= 0) return;
  int slot = sl->TableSlot;
  if (slot >= static_cast<int>(plotslices.size())) {
    SliceScriptError("DeleteSlice: TableSlot for " + addressUnsigned(sl) + " is invalid: " +
                         std::to_string(slot), 7);
  } else if (plotslices[slot] == sl) {
    plotslices[slot] = nullptr;
  } else {
    SliceScriptError("DeleteSlice: TableSlot mismatch! Slice " + addressUnsigned(sl) + " slot is " +
                         std::to_string(slot) + " which has " + addressSigned(plotslices[slot]), 7);
  }
}

// Sorts stably by the given member: the strict comparison leaves children with equal keys in their
// old order. Keys 2, 1, 2 become 1, 2, 2 with the two 2s unswapped. Children that are already
// sorted cost a single pass.
void insertionSortChildren(Slice* parent, int Slice::*key) {
  std::vector<Slice*> kids;
  UnlinkChildren(parent, kids);
  for (std::size_t i = 1; i < kids.size(); ++i) {
    Slice* item = kids[i];
    std::size_t j = i;
    while (j > 0 && kids[j - 1]->*key > item->*key) {
      kids[j] = kids[j - 1];
      --j;
    }
    kids[j] = item;
  }
  RelinkChildren(parent, kids);
}

}  // namespace

// Starts out with the logging function, which drops the level.
void (*slice_scripterror_hook)(const std::string& message, int level) = logSliceScriptError;

void SliceScriptError(const std::string& message, int level) {
  if (slice_scripterror_hook)
    slice_scripterror_hook(message, level);
  else
    debug(message);
}

// ---- References and owners ------------------------------------------------

Slice::~Slice() {
  // Clears each pointer directly, because detach would erase from Refs while this loop is walking
  // it.
  for (SliceRef* ref : Refs) ref->sl_ = nullptr;
}

// Expects the reference to be empty. Attaching over another slice would leave this reference
// listed in that slice's Refs.
void SliceRef::attach(Slice* sl) {
  sl_ = sl;
  if (sl) sl->Refs.push_back(this);
}

void SliceRef::detach() {
  if (!sl_) return;
  std::erase(sl_->Refs, this);
  sl_ = nullptr;
}

SliceRef& SliceRef::operator=(Slice* sl) {
  // Assigning the same slice again does nothing, so a reference is listed once in Refs.
  if (sl != sl_) {
    detach();
    attach(sl);
  }
  return *this;
}

OwnedSlice& OwnedSlice::operator=(OwnedSlice&& other) noexcept {
  // The other owner is emptied before this one frees its old tree, so the slice never has two
  // owners.
  if (this != &other) reset(other.release());
  return *this;
}

void OwnedSlice::reset(Slice* sl) {
  Slice* old = ref_.get();
  // Taking the slice it already owns must not free it.
  if (old == sl) return;
  // The new slice is stored first, so anything that looks at this owner while the old tree is
  // being freed sees the new slice.
  ref_ = sl;
  if (old) DeleteSlice(old, 0);
}

Slice* OwnedSlice::release() {
  Slice* sl = ref_.get();
  ref_ = nullptr;
  return sl;
}

// ---- Slices ---------------------------------------------------------------

bool SliceDataTypeMatches(const Slice* sl, int type, const char* caller) {
  if (!sl) {
    debug(std::string(caller) + " null ptr");
    return false;
  }
  if (sl->SliceType == type) return true;
  debug(std::string(caller) + ": slice is " + withArticle(SliceTypeNameOf(sl->SliceType)) + ", not " +
        withArticle(SliceTypeNameOf(type)));
  return false;
}

void InitScreenSlice() {
  // Repeated calls keep the existing slice. After FreeScreenSlice the owner is empty, so a later
  // call builds a new one.
  if (screenslice) return;
  screenslice = NewTopSlice(slSpecial, 0);
  screenslice->Width = kPageWidth;
  screenslice->Height = kPageHeight;
}

void FreeScreenSlice() {
  if (!screenslice) return;
  SliceDebugForget(screenslice);
  DeleteSlice(screenslice, 0);
}

// With a null parent the result has no owner yet, and the caller must take it over, as NewTopSlice
// does. Type, methods and data set here are only defaults that typed constructors overwrite.
Slice* NewSlice(Slice* parent) {
  Slice* sl = std::make_unique<Slice>().release();  // owned by its parent or an OwnedSlice, freed by DeleteSlice
  SetSliceParent(sl, parent);
  sl->SliceType = slSpecial;
  sl->Visible = -1;
  sl->AttachMode = 0;
  sl->Attached = nullptr;
  sl->Methods = &kPlainSliceMethods;
  SliceDebugRemember(sl);
  return sl;
}

OwnedSlice NewTopSlice(int type, int lookup) { return OwnedSlice(NewSliceByType(type, nullptr, lookup)); }

void ReleaseSliceData(Slice* sl) {
  if (sl) sl->SliceData.reset();
}

Slice* NewSliceByType(int type, Slice* parent, int lookup) {
  Slice* sl = nullptr;
  if (type == slRoot) {
    sl = NewSlice(parent);
    sl->SliceType = slRoot;
    sl->AttachMode = 1;
    sl->Width = kPageWidth;
    sl->Height = kPageHeight;
  } else if (type == slSpecial || type == slContainer) {
    sl = NewSlice(parent);
    sl->SliceType = type;
  } else if (type == slRectangle) {
    sl = NewRectangleSlice(parent);
  } else if (type == slSprite) {
    sl = NewSpriteSlice(parent);
  } else if (type == slText) {
    sl = NewTextSlice(parent);
  } else if (type == slMenu) {
    sl = NewMenuSlice(parent);
  } else if (type == slMenuItem) {
    sl = NewMenuItemSlice(parent);
  } else if (type == slMap) {
    sl = NewMapSlice(parent);
  } else if (type == slGrid) {
    sl = NewGridSlice(parent);
  } else {
    // An unknown type still gives a usable Special slice with the requested lookup code, so
    // callers get a slice either way.
    debug("NewSliceByType: Warning! type " + std::to_string(type) + " is invalid");
    sl = NewSlice(parent);
  }
  sl->Lookup = lookup;
  return sl;
}

void DeleteSlice(Slice*& slref, int debuglevel) {
  if (!slref) return;
  if (debuglevel == -1) debuglevel = 1;

  // Iterative depth-first deletion, so deep trees cannot overflow the stack.
  // Each slice is logged, released and unlinked on the way down, and freed
  // once all its children (which unlink themselves from it) are gone.
  struct Pending {
    Slice* sl;
    int level;
    bool started;
  };
  std::vector<Pending> stack{{slref, debuglevel, false}};
  while (!stack.empty()) {
    Pending& top = stack.back();
    Slice* sl = top.sl;
    if (!top.started) {
      top.started = true;
      // Levels start at 1 and set the indent: the top slice has none, its grandchild at level 3
      // gets two spaces. Level 0 logs nothing, for the whole subtree.
      if (top.level > 0) {
        debug(std::string(top.level - 1, ' ') + SliceTypeName(sl) + " " + SliceLookupName(sl));
      }
      // The handle goes first, so scripts cannot reach a slice that is being torn down. Release
      // runs before unlinking and can still see the parent.
      clearHandle(sl);
      if (sl->Methods->Release) sl->Methods->Release(sl);
      unlinkFromSiblings(sl);
    }
    // Each finished child has unlinked itself, so FirstChild is then the next one. For A with
    // children B and C the stack runs A; A B; A; A C; A; empty.
    if (sl->FirstChild) {
      // Worked out before the push, because push_back may move the vector's storage and leave top
      // dangling.
      int childlevel = top.level > 0 ? top.level + 1 : 0;
      stack.push_back({sl->FirstChild, childlevel, false});
      continue;
    }
    stack.pop_back();
    SliceDebugForget(sl);
    std::unique_ptr<Slice> owned(sl);  // empties every SliceRef and OwnedSlice to it
  }
  slref = nullptr;
}

void DeleteSlice(OwnedSlice& sl, int debuglevel) {
  Slice* top = sl.get();
  DeleteSlice(top, debuglevel);  // sl is emptied as the slice is freed
}

// Only type, methods and data change hands. Position, lookup code, handle, children and references
// of sl stay as they are, while any children of newsl are freed with it.
void ReplaceSliceType(Slice* sl, OwnedSlice& newsl) {
  if (!sl) {
    debug("ReplaceSliceType null ptr");
    return;
  }
  if (!newsl) {
    debug("ReplaceSliceType: null newsl ptr");
    return;
  }
  if (newsl->Parent) {
    debug("ReplaceSliceType: Only works with orphaned slices");
    return;
  }
  // Must run before Methods is replaced, so the old data is released by its own type's method.
  if (sl->SliceData && sl->Methods->Release) sl->Methods->Release(sl);
  sl->SliceType = newsl->SliceType;
  sl->Methods = newsl->Methods;
  sl->SliceData = std::move(newsl->SliceData);
  newsl->SliceData.reset();
  DeleteSlice(newsl, 0);
}

void OrphanSlice(Slice* sl) {
  if (!sl) {
    debug("OrphanSlice null ptr");
    return;
  }
  // The slice keeps its own children, so the whole subtree comes away with it.
  unlinkFromSiblings(sl);
}

// Walks up from newparent looking for sl, which would make a cycle. A null newparent is allowed,
// since it just means no parent.
bool CanReparentSlice(const Slice* sl, const Slice* newparent) {
  if (!sl) return false;
  for (const Slice* p = newparent; p; p = p->Parent) {
    if (p == sl) return false;
  }
  return true;
}

void SetSliceParent(Slice* sl, Slice* parent) {
  if (!sl) {
    debug("SetSliceParent null ptr");
    return;
  }
  if (parent && !CanReparentSlice(sl, parent)) {
    SliceScriptError("Attempted to parent a slice to itself or descendents!", 5);
    return;
  }
  // Unlinking comes before the search for the last child. Otherwise a slice that is already last
  // under this parent would be linked to itself. Setting the same parent again moves the slice to
  // the end.
  OrphanSlice(sl);
  if (!parent) return;
  Slice* last = LastChildSlice(parent);
  if (last) {
    last->NextSibling = sl;
  } else {
    parent->FirstChild = sl;
  }
  sl->PrevSibling = last;
  parent->NumChildren += 1;
  sl->Parent = parent;
}

void InsertSliceBefore(Slice* sl, Slice* newsl) {
  if (!sl) {
    debug("InsertSliceBefore: null sl");
    return;
  }
  if (!newsl) {
    debug("InsertSliceBefore: null newsl");
    return;
  }
  // Already in place, either as sl itself or directly before it.
  if (newsl == sl || sl->PrevSibling == newsl) return;
  Slice* parent = sl->Parent;
  if (!parent) {
    SliceScriptError("InsertSliceBefore: Root shouldn't have siblings", 5);
    return;
  }
  if (!CanReparentSlice(newsl, parent)) {
    SliceScriptError("InsertSliceBefore: attempted to parent a slice to itself or descendents", 5);
    return;
  }
  // Done before sl's links are read, since newsl may be a sibling. With A, B, C and C going before
  // B, the list becomes A, B and then A, C, B, and the count goes 3, 2, 3.
  if (newsl->Parent) OrphanSlice(newsl);
  newsl->Parent = parent;
  if (parent->FirstChild == sl) parent->FirstChild = newsl;
  newsl->PrevSibling = sl->PrevSibling;
  if (sl->PrevSibling) sl->PrevSibling->NextSibling = newsl;
  newsl->NextSibling = sl;
  sl->PrevSibling = newsl;
  parent->NumChildren += 1;
}

void SwapSiblingSlices(Slice* a, Slice* b) {
  if (!a || !b || a == b) return;
  if (a->Parent != b->Parent) {
    SliceScriptError("SwapSiblingSlices: slices are not siblings", 5);
    return;
  }
  Slice* parent = a->Parent;
  if (!parent) return;
  // Swapping in a list and relinking needs no special case for neighbours, whose links point at
  // each other.
  std::vector<Slice*> kids;
  UnlinkChildren(parent, kids);
  int ia = -1, ib = -1;
  for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
    if (kids[i] == a) ia = i;
    if (kids[i] == b) ib = i;
  }
  if (ia >= 0 && ib >= 0) std::swap(kids[ia], kids[ib]);
  RelinkChildren(parent, kids);
}

void YSortChildSlices(Slice* parent) {
  if (!parent) {
    debug("YSortChildSlices: null ptr");
    return;
  }
  if (!parent->FirstChild) return;
  insertionSortChildren(parent, &Slice::Y);
}

void CustomSortChildSlices(Slice* parent, int reset) {
  if (!parent) {
    debug("CustomSortChildSlices: null ptr");
    return;
  }
  if (!parent->FirstChild) return;
  insertionSortChildren(parent, &Slice::SortOrder);
  // With every key back at 0, a further sort keeps the present order until new keys are set.
  if (reset) {
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) ch->SortOrder = 0;
  }
}

// Leaves Parent, NumChildren and the parent's FirstChild untouched, so the tree is inconsistent
// until RelinkChildren gets the same set of children back, in whatever order.
void UnlinkChildren(Slice* parent, std::vector<Slice*>& slices) {
  if (!parent) {
    debug("UnlinkChildren: null ptr");
    return;
  }
  slices.clear();
  Slice* ch = parent->FirstChild;
  while (ch) {
    Slice* next = ch->NextSibling;
    ch->PrevSibling = nullptr;
    ch->NextSibling = nullptr;
    slices.push_back(ch);
    ch = next;
  }
}

// Rewrites only the sibling links and FirstChild. Adding or dropping a slice in the list would
// leave NumChildren and Parent wrong.
void RelinkChildren(Slice* parent, std::vector<Slice*>& slices) {
  if (!parent) {
    debug("RelinkChildren: null ptr");
    return;
  }
  parent->FirstChild = slices.empty() ? nullptr : slices[0];
  for (std::size_t i = 0; i < slices.size(); ++i) {
    slices[i]->PrevSibling = i > 0 ? slices[i - 1] : nullptr;
    slices[i]->NextSibling = i + 1 < slices.size() ? slices[i + 1] : nullptr;
  }
}

Slice* FindSliceByLookupFrom(int code, Slice* start) {
  // Code 0 means no lookup code, so it matches nothing rather than the first unnamed slice.
  if (code == 0 || !start) return nullptr;
  // Pre-order walk without recursion.
  std::vector<Slice*> stack{start};
  while (!stack.empty()) {
    Slice* sl = stack.back();
    stack.pop_back();
    if (sl->Lookup == code) return sl;
    std::vector<Slice*> kids;
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) kids.push_back(ch);
    // Pushed in reverse so that the first child is popped next, and its subtree is searched before
    // its siblings. When codes repeat, the first match in tree order wins.
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return nullptr;
}

// Searches the game tree only; with no tree built it finds nothing.
Slice* FindSliceByLookup(int code) { return FindSliceByLookupFrom(code, slicelayers.root); }

Slice* LastChildSlice(const Slice* parent) {
  if (!parent) return nullptr;
  Slice* ch = parent->FirstChild;
  if (!ch) return nullptr;
  while (ch->NextSibling) ch = ch->NextSibling;
  return ch;
}

Slice* SliceChildAt(const Slice* parent, int n) {
  if (!parent || n < 0) return nullptr;
  Slice* ch = parent->FirstChild;
  for (int i = 0; ch && i < n; ++i) ch = ch->NextSibling;
  return ch;
}

int SliceIndexAmongSiblings(const Slice* sl) {
  // The result 0 also stands for a null or parentless slice, so it does not prove that sl is a
  // first child.
  if (!sl || !sl->Parent) return 0;
  int i = 0;
  for (const Slice* ch = sl->Parent->FirstChild; ch && i < sl->Parent->NumChildren;
       ch = ch->NextSibling, ++i) {
    if (ch == sl) return i;
  }
  return 0;
}

std::string SliceTypeNameOf(int type) {
  if (type >= 0 && type < kSliceTypeCount) return kTypeNames[type];
  return "Unknown";
}

std::string SliceTypeName(const Slice* sl) {
  if (!sl) {
    debug("SliceTypeName null ptr");
    return "<null ptr>";
  }
  return SliceTypeNameOf(sl->SliceType);
}

int SliceTypeByName(const std::string& name) {
  for (int i = 0; i < kSliceTypeCount; ++i) {
    if (name == kTypeNames[i]) return i;
  }
  // An unknown name returns 0, the same value as slRoot; only the log tells them apart.
  debug("Unrecognized slice name \"" + name + "\"");
  return 0;
}

std::string SliceLookupCodeName(int code) {
  switch (code) {
    case 0: return "";
    case SL_TEXTBOX_TEXT: return "textbox_text";
    case SL_TEXTBOX_PORTRAIT: return "textbox_portrait";
    case SL_TEXTBOX_CHOICE0: return "textbox_choice0";
    case SL_TEXTBOX_CHOICE1: return "textbox_choice1";
    case SL_SCRIPT_LAYER: return "script_layer";
    case SL_TEXTBOX_LAYER: return "textbox_layer";
    case SL_STRING_LAYER: return "string_layer";
    case SL_MAPROOT: return "maproot";
    default: break;
  }
  // Layer codes count downwards: -101003 gives -101000 + 101003 = 3, so "map_layer3". Codes
  // outside the eight layers fall through to the plain number.
  if (code <= SL_MAP_LAYER0 && code >= SL_MAP_LAYER0 - 7) {
    return "map_layer" + std::to_string(SL_MAP_LAYER0 - code);
  }
  return std::to_string(code);
}

std::string SliceLookupName(const Slice* sl) {
  if (!sl) return "[null]";
  return SliceLookupCodeName(sl->Lookup);
}

bool IsStandardSlice(const Slice* sl) {
  if (!sl) return false;
  const SliceLayers& L = slicelayers;
  // Members not yet built are null and cannot match, because sl is known to be non-null here.
  if (sl == screenslice || sl == L.root || sl == L.maproot || sl == L.script_layer ||
      sl == L.textbox_layer || sl == L.string_layer)
    return true;
  for (const Slice* layer : L.map_layer) {
    if (sl == layer) return true;
  }
  return false;
}

void CreateGameSliceLayers() {
  SliceLayers& L = slicelayers;
  // Assigning the root frees any earlier tree, which also empties the references into it. The root
  // must exist before the layers that name it as parent.
  L.root = NewTopSlice(slRoot, 0);
  L.maproot = NewSliceByType(slContainer, L.root, SL_MAPROOT);
  // Layer n gets the code SL_MAP_LAYER0 - n, the inverse of what SliceLookupCodeName computes.
  for (int n = 0; n < 8; ++n) L.map_layer[n] = NewSliceByType(slMap, L.maproot, SL_MAP_LAYER0 - n);
  L.script_layer = NewSliceByType(slSpecial, L.root, SL_SCRIPT_LAYER);
  L.script_layer->Fill = -1;
  L.textbox_layer = NewSliceByType(slSpecial, L.root, SL_TEXTBOX_LAYER);
  L.textbox_layer->Fill = -1;
  L.string_layer = NewSliceByType(slSpecial, L.root, SL_STRING_LAYER);
  UpdateSliceScreenPos(L.script_layer);
  UpdateSliceScreenPos(L.textbox_layer);
}

void DeleteGameSliceLayers(int debugflag) {
  DeleteSlice(slicelayers.root, debugflag ? 1 : 0);
  slicelayers = SliceLayers{};  // members moved out of the tree are let go of too
}

// NewSlice and DeleteSlice call these hooks for each slice, so tracking could be added here
// without touching them. SliceDebugCheck answers false for every slice, which says nothing about
// whether it is alive.
void SliceDebugRemember(Slice*) {}
void SliceDebugForget(Slice*) {}
void SliceDebugDump(int) {}
bool SliceDebugCheck(Slice*) {
  debug("SliceDebugCheck not enabled");
  return false;
}
