// Positioning of slices against their attach parents, drawing of subtrees
// with optional clipping, and the hit tests.
#pragma once
#include "slices/slice.h"

// Screen-to-page translation while children are drawn into a clip page.
struct SliceDrawOffset {
  int x = 0;
  int y = 0;
};
extern SliceDrawOffset slicedrawoffset;

// Deepest nesting DrawSlice follows; deeper subtrees are skipped and logged,
// so a script cannot overflow the stack by nesting slices.
constexpr int kMaxSliceDrawDepth = 256;

Slice* GetSliceDrawAttachParent(Slice* sl);
int SliceXAlign(const Slice* sl, const Slice* p);
int SliceYAlign(const Slice* sl, const Slice* p);
int SliceXAnchor(const Slice* sl);
int SliceYAnchor(const Slice* sl);
int SliceEdgeX(const Slice* sl, int edge);
int SliceEdgeY(const Slice* sl, int edge);
void DefaultChildRefresh(Slice* parent, Slice* child);
void UpdateSliceScreenPos(Slice* sl);
// Brings ScreenX and ScreenY up to date through the slice's chain of parents.
inline void RefreshSliceScreenPos(Slice* sl) { UpdateSliceScreenPos(sl); }
void DrawSlice(Slice* sl, int page);
void DefaultChildDraw(Slice* sl, int page);
// Starts drawing into the part of page inside the rectangle (x, y, w, h),
// given in page coordinates: returns a temporary page and lowers the draw
// offsets. A rectangle wholly off the page or of no size gives an empty
// page, so that what is drawn into it is still positioned; -1 only when the
// page does not exist.
int SliceClipBegin(int page, int x, int y, int w, int h, SliceDrawOffset& saved);
// Frees the temporary page and restores the offsets.
void SliceClipEnd(int clippage, const SliceDrawOffset& saved);
bool SliceCollide(const Slice* a, const Slice* b);
bool SliceCollidePoint(const Slice* sl, int x, int y);
bool SliceContains(Slice* a, Slice* b);
Slice* FindSliceCollision(Slice* parent, Slice* sl, int& n, int descend);
Slice* FindSliceAtPoint(Slice* parent, int x, int y, int& n, int descend);
void SliceClamp(Slice* outer, Slice* inner);
