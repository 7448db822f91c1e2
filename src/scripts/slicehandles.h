// Script slice handles: scripts name slices by small positive numbers, the
// entries of the slices' handle table `plotslices`. Here a slice gets its
// handle, a handle is looked up, and every slice and sprite command checks
// the handles it is given. The checks report through Scripterr, naming the
// command being carried out; each gives true when the handle passes.
#pragma once
#include "scripts/scripterrors.h"

struct Slice;

// The highest handle the table holds now (the lowest is always 1).
int plotslicebound();

// Gives sl, which has no handle yet, the lowest free handle, growing the
// table by kPlotSliceGrowth entries when every one is taken. A null slice or
// one that already has a handle is reported at level 7 and gives 0; the
// table is then unchanged.
int create_plotslice_handle(Slice* sl);
// sl's handle, giving it one first when it has none; 0 for a null slice.
// Every command that hands a script a slice it did not make goes through
// this, so any slice of the tree gets a handle the first time a script sees it.
int ensure_plotslice_handle(Slice* sl);
// The slice a handle names; null for a handle outside the table or a free
// one, without a report.
Slice* plotslice(int handle);

// The handle is within the table and names a slice; else reported at the
// given level as "<command>: invalid slice handle <h>" (outside the table)
// or "<command>: slice handle <h> has already been deleted" (a free entry).
bool valid_plotslice(int handle, int level = errScript);
// The slice of a handle that passes valid_plotslice, else null.
Slice* checkedplotslice(int handle, int level = errScript);
// valid_plotslice, then the slice is a Sprite ("is not a sprite") with its data.
bool valid_plotsprite(int handle);
// The slice holds its sprite data (a level-7 report when not).
bool valid_spriteslice_dat(Slice* sl);
// valid_plotslice, then the slice is a Rectangle ("is not a rect").
bool valid_plotrect(int handle);
// valid_plotslice, then the slice is a Text ("is not text") with its data.
bool valid_plottext(int handle);
// valid_plotslice, then the slice's size may be set: a Container or a
// Rectangle while it does not fill its parent (always with fillallowed), a
// Text with wrap on; no other type.
bool valid_resizeable_plotslice(int handle, bool fillallowed);

// A new slice of the type as the last child of the script layer, with no
// lookup code and no handle yet; null (logged) when there is no script layer,
// as when no game is open.
Slice* newscriptslice(int type);
