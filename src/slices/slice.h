// The slice tree that composes the screen: slices, their method slots,
// creation by type, deletion, tree edits, lookup searches and the standard
// layers of a running game.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/debuglog.h"

struct Slice;
struct ReloadNode;

// Per-type data of a slice; each slice type derives its own record.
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

  SliceDrawFn Draw = nullptr;
  SliceReleaseFn Release = nullptr;
  SliceUpdateFn Update = nullptr;
  SliceSaveFn Save = nullptr;
  SliceLoadFn Load = nullptr;
  SliceChildRefreshFn ChildRefresh = nullptr;
  SliceChildDrawFn ChildDraw = nullptr;

  std::unique_ptr<SliceDataRecord> SliceData;
  int SliceType = slSpecial;
};

// The standard tree of a running game; every member empty until built.
struct SliceLayers {
  Slice* root = nullptr;
  Slice* maproot = nullptr;
  std::array<Slice*, 8> map_layer{};
  Slice* script_layer = nullptr;
  Slice* textbox_layer = nullptr;
  Slice* string_layer = nullptr;
};
extern SliceLayers slicelayers;
// The scripts' table of slice handles; valid handles start at 1 (entry 0 unused).
extern std::vector<Slice*> plotslices;
// Where slice code reports errors a script can cause; the script subsystem
// sets it at start-up (unset: the message is only logged).
extern void (*scriptcmderrorhook)(const std::string& message, int level);
void script_cmd_error(const std::string& message, int level);

// The 320x200 slice at 0,0 that parentless slices are positioned against.
extern Slice* screenslice;

// The methods a slice type installs over the defaults of NewSlice; unset
// child slots keep the defaults.
struct SliceTypeMethods {
  SliceDrawFn Draw = nullptr;
  SliceReleaseFn Release = nullptr;
  SliceSaveFn Save = nullptr;
  SliceLoadFn Load = nullptr;
  SliceUpdateFn Update = nullptr;
  SliceChildRefreshFn ChildRefresh = nullptr;
  SliceChildDrawFn ChildDraw = nullptr;
};

// A new slice of a type with its data record and methods, as the last child of parent.
Slice* NewTypedSlice(Slice* parent, int type, std::unique_ptr<SliceDataRecord> data, const SliceTypeMethods& m);

// The slice's data record as a type's record, without looking at the type;
// a missing slice logs nullmsg and gives none.
template <typename Data>
Data* SliceDataOf(Slice* sl, const char* nullmsg);

// The Release method of every type: frees the data record.
void ReleaseSliceData(Slice* sl);

void InitScreenSlice();
void FreeScreenSlice();

Slice* NewSlice(Slice* parent);
Slice* NewSliceByType(int type, Slice* parent, int lookup);
void DeleteSlice(Slice*& sl, int debuglevel = 0);
void ReplaceSliceType(Slice* sl, Slice*& newsl);
void CreateGameSliceLayers();
void DeleteGameSliceLayers(int debugflag);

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
Data* SliceDataOf(Slice* sl, const char* nullmsg) {
  if (!sl) {
    debug(nullmsg);
    return nullptr;
  }
  return static_cast<Data*>(sl->SliceData.get());
}
