// The slice tree that composes the screen: slices, their method tables and
// type-checked data, owners and references, creation by type, deletion, tree
// edits, lookup searches, the standard layers of a running game, the scripts'
// handle table and the hook for script errors.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

struct Slice;
struct ReloadNode;
class SliceRef;

// Per-type data of a slice; each slice type derives its own record and names
// the slice type it belongs to in a constant kType, which SliceDataOf checks.
struct SliceDataRecord {
  virtual ~SliceDataRecord() = default;
};

using SliceDrawFn = void (*)(Slice* sl, int page);
using SliceReleaseFn = void (*)(Slice* sl);
using SliceUpdateFn = void (*)(Slice* sl);
using SliceSaveFn = void (*)(Slice* sl, ReloadNode* node);
using SliceLoadFn = void (*)(Slice* sl, ReloadNode* node);
using SliceChildRefreshFn = void (*)(Slice* parent, Slice* child);
using SliceChildDrawFn = void (*)(Slice* sl, int page);

enum SliceTypes {
  slRoot = 0,
  slSpecial = 1,
  slContainer = 2,
  slRectangle = 3,
  slSprite = 4,
  slText = 5,
  slMenu = 6,
  slMenuItem = 7,
  slMap = 8,
  slGrid = 9,
};
constexpr int kSliceTypeCount = 10;

// Lookup codes of the standard slices.
constexpr int SL_TEXTBOX_TEXT = -100001;
constexpr int SL_TEXTBOX_PORTRAIT = -100002;
constexpr int SL_TEXTBOX_CHOICE0 = -100003;
constexpr int SL_TEXTBOX_CHOICE1 = -100004;
constexpr int SL_SCRIPT_LAYER = -100005;
constexpr int SL_TEXTBOX_LAYER = -100006;
constexpr int SL_STRING_LAYER = -100007;
constexpr int SL_MAPROOT = -100008;
constexpr int SL_MAP_LAYER0 = -101000;  // layer n is SL_MAP_LAYER0 - n

// The methods of one slice type. Each type has one constant table that all
// its slices point at (Root, Special and Container share one); an empty slot
// does nothing.
struct SliceTypeMethods {
  SliceDrawFn Draw = nullptr;
  SliceReleaseFn Release = nullptr;
  SliceUpdateFn Update = nullptr;
  SliceSaveFn Save = nullptr;
  SliceLoadFn Load = nullptr;
  SliceChildRefreshFn ChildRefresh = nullptr;
  SliceChildDrawFn ChildDraw = nullptr;
};

// The table of a Slice constructed directly rather than by NewSlice: every slot empty.
inline constexpr SliceTypeMethods kNoSliceMethods{};
// Root, Special and Container slices (and NewSlice's): nothing of their own
// to draw, children placed and drawn the default way.
extern const SliceTypeMethods kPlainSliceMethods;

// A slice owns its children and its data record: deleting a slice frees its
// whole subtree. A slice without a parent is owned by an OwnedSlice (or, once
// orphaned, by whoever orphaned it). The tree links are plain pointers for
// walking the tree.
struct Slice {
  Slice* Parent = nullptr;
  Slice* FirstChild = nullptr;
  Slice* NextSibling = nullptr;
  Slice* PrevSibling = nullptr;
  int NumChildren = 0;

  int X = 0, Y = 0;
  int ScreenX = 0, ScreenY = 0;
  int Width = 0, Height = 0;
  int Visible = 0;
  int Clip = 0;
  int TableSlot = 0;
  int Lookup = 0;
  int SortOrder = 0;
  std::array<int, 3> Extra{};
  int AlignHoriz = 0, AlignVert = 0;
  int AnchorHoriz = 0, AnchorVert = 0;
  int PaddingTop = 0, PaddingLeft = 0, PaddingRight = 0, PaddingBottom = 0;
  int Fill = 0;
  int AttachMode = 0;
  Slice* Attached = nullptr;

  const SliceTypeMethods* Methods = &kNoSliceMethods;  // never null

  std::unique_ptr<SliceDataRecord> SliceData;
  int SliceType = slSpecial;

  // The SliceRefs and OwnedSlices to this slice; freeing it empties them all.
  std::vector<SliceRef*> Refs;

  Slice() = default;
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;
  ~Slice();
};

// A reference to a slice that does not own it and becomes empty when the
// slice is freed, however that happens.
// It converts to and from Slice* so that it stands in for one.
class SliceRef {
 public:
  SliceRef() = default;
  SliceRef(Slice* sl) { attach(sl); }
  SliceRef(const SliceRef& other) { attach(other.sl_); }
  SliceRef& operator=(const SliceRef& other) { return *this = other.sl_; }
  SliceRef& operator=(Slice* sl);
  ~SliceRef() { detach(); }

  Slice* get() const { return sl_; }
  operator Slice*() const { return sl_; }
  Slice* operator->() const { return sl_; }

 private:
  friend struct Slice;
  void attach(Slice* sl);
  void detach();
  Slice* sl_ = nullptr;
};

// Owns a parentless slice and so its whole tree: frees it when reset or
// destroyed. When the slice is freed another way (DeleteSlice, or deletion of
// a parent it was given) the owner becomes empty instead of dangling. It
// converts to Slice* for the tree operations.
class OwnedSlice {
 public:
  OwnedSlice() = default;
  explicit OwnedSlice(Slice* sl) : ref_(sl) {}
  OwnedSlice(OwnedSlice&& other) noexcept : ref_(other.release()) {}
  OwnedSlice& operator=(OwnedSlice&& other) noexcept;
  ~OwnedSlice() { reset(); }

  // Frees the owned tree, if any, and takes sl instead.
  void reset(Slice* sl = nullptr);
  // Gives the slice up without freeing it.
  Slice* release();

  Slice* get() const { return ref_.get(); }
  Slice* operator->() const { return ref_.get(); }
  operator Slice*() const& { return ref_.get(); }
  // A temporary owner frees its slice at once: no pointer may be taken from it.
  operator Slice*() const&& = delete;

 private:
  SliceRef ref_;
};

// The standard tree of a running game; every member empty until built. The
// root owns the tree; the other members refer into it and become empty when
// their slice is freed.
struct SliceLayers {
  OwnedSlice root;
  SliceRef maproot;
  std::array<SliceRef, 8> map_layer{};
  SliceRef script_layer;
  SliceRef textbox_layer;
  SliceRef string_layer;
};
extern SliceLayers& slicelayers;

// The 320x200 slice at 0,0 that parentless slices are positioned against.
extern OwnedSlice& screenslice;

// The scripts' table of slice handles; valid handles start at 1 (entry 0
// unused). A slice's TableSlot is its index here; deleting it empties its entry.
// The table starts with handles 1..kPlotSliceFirstBound and grows by
// kPlotSliceGrowth entries whenever every handle is taken; it never shrinks.
constexpr int kPlotSliceFirstBound = 64;
constexpr int kPlotSliceGrowth = 32;
extern std::vector<Slice*> plotslices;

// Reports an error a script can cause (a slice of the wrong type, a bad tree
// edit). The script subsystem points it at its own error report when it starts;
// until then the message is only logged.
extern void (*slice_scripterror_hook)(const std::string& message, int level);
// Reports through slice_scripterror_hook (or logs when it is unset).
void SliceScriptError(const std::string& message, int level);

// A new slice with its data record and its type's methods (the record's kType
// is the slice's type), as the last child of parent.
template <typename Data>
Slice* NewTypedSlice(Slice* parent, std::unique_ptr<Data> data, const SliceTypeMethods& methods);
template <typename Data>
Slice* NewTypedSlice(Slice* parent, std::unique_ptr<Data> data, const SliceTypeMethods&& methods) = delete;

// The slice's data record as the record of type Data, when the slice is of
// Data's slice type. A missing slice logs "<caller> null ptr"; a slice of
// another type logs "<caller>: slice is a <its type>, not a <Data's type>" and
// its data is left untouched. Both give none, as does a slice without data.
template <typename Data>
Data* SliceDataOf(Slice* sl, const char* caller);
template <typename Data>
const Data* SliceDataOf(const Slice* sl, const char* caller);

// Is sl there and of the given type? Logs as SliceDataOf does when not.
bool SliceDataTypeMatches(const Slice* sl, int type, const char* caller);

// The Release method of every type: frees the data record.
void ReleaseSliceData(Slice* sl);

void InitScreenSlice();
void FreeScreenSlice();

// A new slice as the last child of parent, which owns it. Parentless slices
// are made with NewTopSlice.
Slice* NewSlice(Slice* parent);
Slice* NewSliceByType(int type, Slice* parent, int lookup);
// A new parentless slice of the type (as NewSliceByType makes it), owned by the result.
OwnedSlice NewTopSlice(int type = slSpecial, int lookup = 0);
// Frees sl and its subtree, unlinking it from its parent; sl becomes empty.
void DeleteSlice(Slice*& sl, int debuglevel = 0);
void DeleteSlice(OwnedSlice& sl, int debuglevel = 0);
// Gives sl the type, methods and data of the parentless newsl, then frees newsl.
void ReplaceSliceType(Slice* sl, OwnedSlice& newsl);
void CreateGameSliceLayers();
void DeleteGameSliceLayers(int debugflag);

// Unlinks sl from its parent; the caller then owns it (OwnedSlice(sl) takes it over).
void OrphanSlice(Slice* sl);
void SetSliceParent(Slice* sl, Slice* parent);
bool CanReparentSlice(const Slice* sl, const Slice* newparent);
void InsertSliceBefore(Slice* sl, Slice* newsl);
void SwapSiblingSlices(Slice* a, Slice* b);
void YSortChildSlices(Slice* parent);
void CustomSortChildSlices(Slice* parent, int reset);
void UnlinkChildren(Slice* parent, std::vector<Slice*>& slices);
void RelinkChildren(Slice* parent, std::vector<Slice*>& slices);

Slice* FindSliceByLookup(int code);
Slice* FindSliceByLookupFrom(int code, Slice* start);
Slice* LastChildSlice(const Slice* parent);
// The child at position n (0 = the first), null when n is negative or not below the child count.
Slice* SliceChildAt(const Slice* parent, int n);
int SliceIndexAmongSiblings(const Slice* sl);
std::string SliceTypeName(const Slice* sl);
std::string SliceTypeNameOf(int type);
int SliceTypeByName(const std::string& name);
std::string SliceLookupName(const Slice* sl);
std::string SliceLookupCodeName(int code);

// Is this one of the standard slices (or the screen slice)? Those must not be
// deleted or moved by anything but the code that owns the standard tree.
bool IsStandardSlice(const Slice* sl);

// Debug hooks; slice debugging is switched off.
void SliceDebugRemember(Slice* sl);
void SliceDebugForget(Slice* sl);
void SliceDebugDump(int flag);
bool SliceDebugCheck(Slice* sl);

template <typename Data>
Slice* NewTypedSlice(Slice* parent, std::unique_ptr<Data> data, const SliceTypeMethods& methods) {
  Slice* sl = NewSlice(parent);
  sl->SliceData = std::move(data);
  sl->SliceType = Data::kType;
  sl->Methods = &methods;
  return sl;
}

// The type is compared before the data is looked at; the record's own type is
// checked as well, so a slice whose type and data disagree gives none.
template <typename Data>
Data* SliceDataOf(Slice* sl, const char* caller) {
  if (!SliceDataTypeMatches(sl, Data::kType, caller)) return nullptr;
  return dynamic_cast<Data*>(sl->SliceData.get());
}

template <typename Data>
const Data* SliceDataOf(const Slice* sl, const char* caller) {
  if (!SliceDataTypeMatches(sl, Data::kType, caller)) return nullptr;
  return dynamic_cast<const Data*>(sl->SliceData.get());
}
