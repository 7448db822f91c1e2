#include "slices/slice.h"

#include <cstdint>

#include "base/debuglog.h"
#include "graphics/pages.h"
#include "slices/contentslices.h"
#include "slices/layoutslices.h"
#include "slices/slicelayout.h"

SliceLayers slicelayers;
std::vector<Slice*> plotslices(1, nullptr);
void (*scriptcmderrorhook)(const std::string& message, int level) = nullptr;

void script_cmd_error(const std::string& message, int level) {
  if (scriptcmderrorhook) scriptcmderrorhook(message, level);
  else debug(message);
}
Slice* screenslice = nullptr;

namespace {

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

// A freed slice must not stay reachable through the standard tree's members.
void forgetStandardReference(const Slice* sl) {
  SliceLayers& L = slicelayers;
  for (Slice** member : {&L.root, &L.maproot, &L.script_layer, &L.textbox_layer, &L.string_layer}) {
    if (*member == sl) *member = nullptr;
  }
  for (Slice*& layer : L.map_layer) {
    if (layer == sl) layer = nullptr;
  }
  if (screenslice == sl) screenslice = nullptr;
}

void clearHandle(Slice* sl) {
  if (sl->TableSlot <= 0) return;
  int slot = sl->TableSlot;
  if (slot >= static_cast<int>(plotslices.size())) {
    script_cmd_error("DeleteSlice: TableSlot for " + addressUnsigned(sl) + " is invalid: " +
                         std::to_string(slot), 7);
  } else if (plotslices[slot] == sl) {
    plotslices[slot] = nullptr;
  } else {
    script_cmd_error("DeleteSlice: TableSlot mismatch! Slice " + addressUnsigned(sl) + " slot is " +
                         std::to_string(slot) + " which has " + addressSigned(plotslices[slot]), 7);
  }
}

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

void InitScreenSlice() {
  if (screenslice) return;
  screenslice = NewSlice(nullptr);
  screenslice->Width = kPageWidth;
  screenslice->Height = kPageHeight;
}

void FreeScreenSlice() {
  if (!screenslice) return;
  SliceDebugForget(screenslice);
  DeleteSlice(screenslice, 0);
}

Slice* NewSlice(Slice* parent) {
  Slice* sl = std::make_unique<Slice>().release();  // owned by the tree, freed by DeleteSlice
  SetSliceParent(sl, parent);
  sl->SliceType = slSpecial;
  sl->Visible = -1;
  sl->AttachMode = 0;
  sl->Attached = nullptr;
  sl->ChildRefresh = DefaultChildRefresh;
  sl->ChildDraw = DefaultChildDraw;
  SliceDebugRemember(sl);
  return sl;
}

Slice* NewTypedSlice(Slice* parent, int type, std::unique_ptr<SliceDataRecord> data, const SliceTypeMethods& m) {
  Slice* sl = NewSlice(parent);
  sl->SliceData = std::move(data);
  sl->SliceType = type;
  sl->Draw = m.Draw;
  sl->Release = m.Release;
  sl->Save = m.Save;
  sl->Load = m.Load;
  sl->Update = m.Update;
  if (m.ChildRefresh) sl->ChildRefresh = m.ChildRefresh;
  if (m.ChildDraw) sl->ChildDraw = m.ChildDraw;
  return sl;
}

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
      if (top.level > 0) {
        debug(std::string(top.level - 1, ' ') + SliceTypeName(sl) + " " + SliceLookupName(sl));
      }
      clearHandle(sl);
      if (sl->Release) sl->Release(sl);
      unlinkFromSiblings(sl);
    }
    if (sl->FirstChild) {
      int childlevel = top.level > 0 ? top.level + 1 : 0;
      stack.push_back({sl->FirstChild, childlevel, false});
      continue;
    }
    stack.pop_back();
    SliceDebugForget(sl);
    forgetStandardReference(sl);
    std::unique_ptr<Slice> owned(sl);
  }
  slref = nullptr;
}

void ReplaceSliceType(Slice* sl, Slice*& newsl) {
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
  if (sl->SliceData && sl->Release) sl->Release(sl);
  sl->SliceType = newsl->SliceType;
  sl->Draw = newsl->Draw;
  sl->Release = newsl->Release;
  sl->Update = newsl->Update;
  sl->Save = newsl->Save;
  sl->Load = newsl->Load;
  sl->ChildRefresh = newsl->ChildRefresh;
  sl->ChildDraw = newsl->ChildDraw;
  sl->SliceData = std::move(newsl->SliceData);
  newsl->SliceData.reset();
  DeleteSlice(newsl, 0);
}

void OrphanSlice(Slice* sl) {
  if (!sl) {
    debug("OrphanSlice null ptr");
    return;
  }
  unlinkFromSiblings(sl);
}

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
    script_cmd_error("Attempted to parent a slice to itself or descendents!", 5);
    return;
  }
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
  if (newsl == sl || sl->PrevSibling == newsl) return;
  Slice* parent = sl->Parent;
  if (!parent) {
    script_cmd_error("InsertSliceBefore: Root shouldn't have siblings", 5);
    return;
  }
  if (!CanReparentSlice(newsl, parent)) {
    script_cmd_error("InsertSliceBefore: attempted to parent a slice to itself or descendents", 5);
    return;
  }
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
    script_cmd_error("SwapSiblingSlices: slices are not siblings", 5);
    return;
  }
  Slice* parent = a->Parent;
  if (!parent) return;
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
  if (reset) {
    for (Slice* ch = parent->FirstChild; ch; ch = ch->NextSibling) ch->SortOrder = 0;
  }
}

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
  if (code == 0 || !start) return nullptr;
  // Pre-order walk without recursion.
  std::vector<Slice*> stack{start};
  while (!stack.empty()) {
    Slice* sl = stack.back();
    stack.pop_back();
    if (sl->Lookup == code) return sl;
    std::vector<Slice*> kids;
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) kids.push_back(ch);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return nullptr;
}

Slice* FindSliceByLookup(int code) { return FindSliceByLookupFrom(code, slicelayers.root); }

Slice* LastChildSlice(const Slice* parent) {
  if (!parent) return nullptr;
  Slice* ch = parent->FirstChild;
  if (!ch) return nullptr;
  while (ch->NextSibling) ch = ch->NextSibling;
  return ch;
}

int SliceIndexAmongSiblings(const Slice* sl) {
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
  L.root = NewSliceByType(slRoot, nullptr, 0);
  L.maproot = NewSliceByType(slContainer, L.root, SL_MAPROOT);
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
  Slice* root = slicelayers.root;
  DeleteSlice(root, debugflag ? 1 : 0);
  slicelayers = SliceLayers{};
}

void SliceDebugRemember(Slice*) {}
void SliceDebugForget(Slice*) {}
void SliceDebugDump(int) {}
bool SliceDebugCheck(Slice*) {
  debug("SliceDebugCheck not enabled");
  return false;
}
