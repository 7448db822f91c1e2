// The slice types that arrange or draw other things: Map (one tile layer),
// Grid (cells for its children), Menu and MenuItem.
#pragma once
#include <string>

#include "slices/slice.h"

struct TileMap;
struct LayerTileset;

// Both pointers are plain, so freeing the record leaves the tileset and map alone. Whoever frees
// those must first make sure no slice still points at them.
struct MapSliceData final : SliceDataRecord {
  static constexpr int kType = slMap;
  int transparent = 0;
  int overheadmode = 0;  // 0 all tiles, 1 not overhead, 2 only overhead
  const LayerTileset* tileset = nullptr;  // not owned
  const TileMap* tiles = nullptr;         // not owned
};

// The defaults describe a single cell, one row by one column.
struct GridSliceData final : SliceDataRecord {
  static constexpr int kType = slGrid;
  int show = 0;
  int rows = 1;
  int cols = 1;
};

struct MenuSliceData final : SliceDataRecord {
  static constexpr int kType = slMenu;
  int selected = 0;
  int blinkphase = 0;
};

struct MenuItemSliceData final : SliceDataRecord {
  static constexpr int kType = slMenuItem;
  int ordinal = 0;
  std::string caption;
  int disabled = 0;
};

// Each slice keeps the address of its type's table, so the tables need static lifetime.
// NewTypedSlice rejects a temporary table for the same reason.
extern const SliceTypeMethods kMapSliceMethods;
extern const SliceTypeMethods kGridSliceMethods;
extern const SliceTypeMethods kMenuSliceMethods;
extern const SliceTypeMethods kMenuItemSliceMethods;

// The tile map argument of ChangeMapSlice that leaves the slice's map unchanged.
extern const TileMap* const kKeepTileMap;

// Leaving out templ uses the record's own member defaults, and NewSliceByType relies on this when
// it makes a slice from a type number alone.
Slice* NewMapSlice(Slice* parent, const MapSliceData& templ = {});
Slice* NewGridSlice(Slice* parent, const GridSliceData& templ = {});
Slice* NewMenuSlice(Slice* parent, const MenuSliceData& templ = {});
Slice* NewMenuItemSlice(Slice* parent, const MenuItemSliceData& templ = {});

MapSliceData* GetMapSliceData(Slice* sl);
GridSliceData* GetGridSliceData(Slice* sl);
MenuSliceData* GetMenuSliceData(Slice* sl);
MenuItemSliceData* GetMenuItemSliceData(Slice* sl);

void DrawMapSlice(Slice* sl, int page);
// No type-specific release is needed: ReleaseSliceData resets the owning pointer, and the record's
// virtual destructor frees members such as a menu item's caption. The unowned map and tileset
// pointers are simply dropped.
inline constexpr SliceReleaseFn ReleaseMapSlice = ReleaseSliceData;
void ChangeMapSlice(Slice* sl, const TileMap* tiles, int transparent, int overheadmode);
void ChangeMapSliceTileset(Slice* sl, const LayerTileset* tileset);

void DrawGridSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseGridSlice = ReleaseSliceData;
int GridSliceXAlign(const Slice* child, const Slice* grid, int w);
int GridSliceYAlign(const Slice* child, const Slice* grid, int h);
void GridChildRefresh(Slice* grid, Slice* child);
void GridChildDraw(Slice* grid, int page);
void ChangeGridSlice(Slice* sl, int rows, int cols);

void DrawMenuSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseMenuSlice = ReleaseSliceData;
void DrawMenuItemSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseMenuItemSlice = ReleaseSliceData;
void UpdateMenuItemSlice(Slice* sl);
