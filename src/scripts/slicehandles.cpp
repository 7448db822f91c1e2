/*
 * Gives slices the integer handles that scripts use and checks the handles scripts pass back. The
 * table plotslices maps a handle to its slice, and the slice's TableSlot holds the same number,
 * with 0 meaning no handle on either side. The checks build on one another: first the range and
 * the entry, then the slice type, then, for sprites and text, the data behind it. Each failed
 * check reports the reason itself, so callers only need to give up on false or null.
 */
#include "scripts/slicehandles.h"

#include <string>

#include "base/debuglog.h"
#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"

namespace {

std::string commandname() { return getcommandname(currentcommand); }

// "<command>: slice handle <h>" + what, the form of most handle reports.
void reporthandle(int handle, const std::string& what, int level) {
  Scripterr(commandname() + ": slice handle " + std::to_string(handle) + what, level);
}

// Null both when the slice has no data and when the data is of another class.
const TextSliceData* textdata(const Slice* sl) { return dynamic_cast<const TextSliceData*>(sl->SliceData.get()); }

// Argument 0 of the command being carried out, as the sprite data report names it.
int firstargument() { return scriptargs.empty() ? 0 : scriptargs[0]; }

}  // namespace

// The highest index that can be looked up; 0 for an empty table as well as for one holding only
// entry 0, so every handle from 1 up is then out of range.
int plotslicebound() { return plotslices.empty() ? 0 : static_cast<int>(plotslices.size()) - 1; }

int create_plotslice_handle(Slice* sl) {
  if (!sl) {
    Scripterr("create_plotslice_handle null ptr", errEngine);
    return 0;
  }
  // A slice that already has a number is refused, since a second entry would leave the first one
  // without a matching TableSlot.
  if (sl->TableSlot != 0) {
    const Slice* held = plotslice(sl->TableSlot);
    Scripterr("Error: " + SliceTypeName(sl) + " " + SliceIdentity(sl) + " references plotslices(" +
                  std::to_string(sl->TableSlot) + ") which has " + SliceIdentity(held),
              errEngine);
    return 0;
  }
  if (plotslices.empty()) plotslices.push_back(nullptr);  // entry 0 is never a handle
  // Takes the lowest empty entry: with 1 and 3 in use the handle is 2. When none is empty the loop
  // ends one past the bound, which is the first entry the resize adds.
  int handle = 1;
  while (handle <= plotslicebound() && plotslices[static_cast<size_t>(handle)]) ++handle;
  if (handle > plotslicebound()) plotslices.resize(plotslices.size() + kPlotSliceGrowth, nullptr);
  plotslices[static_cast<size_t>(handle)] = sl;
  sl->TableSlot = handle;
  return handle;
}

// Safe to call repeatedly: an existing handle is returned unchanged, and a null slice gives 0
// without a report.
int ensure_plotslice_handle(Slice* sl) {
  if (!sl) return 0;
  if (sl->TableSlot != 0) return sl->TableSlot;
  return create_plotslice_handle(sl);
}

// The silent lookup: null for a number out of range and for an empty entry alike. Use
// checkedplotslice where the script should get a report.
Slice* plotslice(int handle) {
  if (handle < 1 || handle > plotslicebound()) return nullptr;
  return plotslices[static_cast<size_t>(handle)];
}

bool valid_plotslice(int handle, int level) {
  if (handle < 1 || handle > plotslicebound()) {
    Scripterr(commandname() + ": invalid slice handle " + std::to_string(handle), level);
    return false;
  }
  // Entries added by growth are null too, so a number inside the table that was not yet given out
  // gets this same report.
  if (!plotslices[static_cast<size_t>(handle)]) {
    reporthandle(handle, " has already been deleted", level);
    return false;
  }
  return true;
}

Slice* checkedplotslice(int handle, int level) { return valid_plotslice(handle, level) ? plotslice(handle) : nullptr; }

bool valid_plotsprite(int handle) {
  Slice* sl = checkedplotslice(handle);
  if (!sl) return false;
  if (sl->SliceType != slSprite) {
    reporthandle(handle, " is not a sprite", errScript);
    return false;
  }
  // The type alone does not prove that sprite data is attached, so that is tested last.
  return valid_spriteslice_dat(sl);
}

bool valid_spriteslice_dat(Slice* sl) {
  if (!sl) {
    Scripterr("null slice ptr in valid_spriteslice_dat", errEngine);
    return false;
  }
  if (!dynamic_cast<const SpriteSliceData*>(sl->SliceData.get())) {
    Scripterr(SliceTypeName(sl) + " handle " + std::to_string(firstargument()) + " has null dat pointer", errEngine);
    return false;
  }
  return true;
}

// Tests the handle and the type only; SliceData is not looked at.
bool valid_plotrect(int handle) {
  Slice* sl = checkedplotslice(handle);
  if (!sl) return false;
  if (sl->SliceType != slRectangle) {
    reporthandle(handle, " is not a rect", errScript);
    return false;
  }
  return true;
}

bool valid_plottext(int handle) {
  Slice* sl = checkedplotslice(handle);
  if (!sl) return false;
  if (sl->SliceType != slText) {
    reporthandle(handle, " is not text", errScript);
    return false;
  }
  if (!textdata(sl)) {
    Scripterr(commandname() + ": text slice handle " + std::to_string(handle) + " has null data", errEngine);
    return false;
  }
  return true;
}

// Containers and rectangles are refused only when they fill their parent and fillallowed is false.
// For text the wrap setting alone decides, whatever fillallowed says, and its data has to be
// tested before wrap is read. Other types, sprites included, are refused.
bool valid_resizeable_plotslice(int handle, bool fillallowed) {
  Slice* sl = checkedplotslice(handle);
  if (!sl) return false;
  switch (sl->SliceType) {
    case slContainer:
    case slRectangle:
      if (fillallowed || !sl->Fill) return true;
      reporthandle(handle, " cannot be resized while filling parent", errScript);
      return false;
    case slText: {
      const TextSliceData* d = textdata(sl);
      if (!d) {
        Scripterr("sanity check fail, text slice " + std::to_string(handle) + " has null data", errEngine);
        return false;
      }
      if (d->wrap) return true;
      Scripterr(commandname() + ": text slice handle " + std::to_string(handle) +
                    " cannot be resized unless wrap is enabled",
                errScript);
      return false;
    }
    default:
      reporthandle(handle, " is not resizeable", errScript);
      return false;
  }
}

// The new slice becomes a child of the script layer. No handle is entered here, so a caller that
// returns it to a script has to get one. A missing layer goes to the debug log, not to a script
// report, and gives null.
Slice* newscriptslice(int type) {
  Slice* layer = slicelayers.script_layer;
  if (!layer) {
    debug(commandname() + ": no script layer to hold a new slice");
    return nullptr;
  }
  return NewSliceByType(type, layer, 0);
}
