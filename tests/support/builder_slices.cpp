/*
 * Swaps the slice error hook and rebuilds the standard layers around a script test, and gives
 * handles to the slices made for it.
 */
#include "builder_slices.h"

#include "scripts/scripterrors.h"
#include "scripts/slicehandles.h"
#include "slices/slice.h"

namespace {

void freshhandletable() { plotslices.assign(kPlotSliceFirstBound + 1, nullptr); }

}  // namespace

// The old hook is read in the initialiser, before the body overwrites it.
ScriptSliceLayers::ScriptSliceLayers() : hook_(slice_scripterror_hook) {
  slice_scripterror_hook = script_cmd_error;
  InitScreenSlice();
  DeleteGameSliceLayers(0);
  freshhandletable();
  CreateGameSliceLayers();
}

ScriptSliceLayers::~ScriptSliceLayers() {
  DeleteGameSliceLayers(0);
  freshhandletable();
  slice_scripterror_hook = hook_;
}

int scriptslice(int type, int x, int y, int w, int h, Slice* parent) {
  Slice* sl = parent ? NewSliceByType(type, parent, 0) : newscriptslice(type);
  if (!sl) return 0;
  sl->X = x;
  sl->Y = y;
  sl->Width = w;
  sl->Height = h;
  return create_plotslice_handle(sl);
}
