// Slices for script tests: the standard slice layers of a running game with a
// fresh handle table, and slices made under the script layer with handles.
#pragma once
#include <string>

struct Slice;

// While it lives, the game's standard slice layers exist, the handle table is
// as at start-up and slice errors are reported as script errors (named after
// the running command). On destruction the layers are freed, the table
// emptied and the slices' error report given back.
class ScriptSliceLayers {
 public:
  ScriptSliceLayers();
  ~ScriptSliceLayers();
  ScriptSliceLayers(const ScriptSliceLayers&) = delete;
  ScriptSliceLayers& operator=(const ScriptSliceLayers&) = delete;

 private:
  void (*hook_)(const std::string& message, int level);
};

// A new slice of the type as the last child of the script layer (or of
// parent) at X x, Y y, w by h, given a handle; the handle.
int scriptslice(int type, int x = 0, int y = 0, int w = 0, int h = 0, Slice* parent = nullptr);
