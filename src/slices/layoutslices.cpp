/*
 * Implements slices that show tile maps, arrange children in a grid, or form menus. A grid divides
 * its size into equal cells and gives its children one each, row by row; refresh and clipped
 * drawing must follow the same order, or a child would be cut by another child's cell. Both take
 * cell sizes from gridCells. A menu draws nothing itself: it flips a blink phase, which its items
 * read through their parent to pick the colour of the selected one. The Change functions check for
 * null and for the slice type before they touch any data.
 */
#include "slices/layoutslices.h"

#include <algorithm>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/tilemaps.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/frame.h"
#include "graphics/tilemapdraw.h"
#include "slices/contentslices.h"
#include "slices/slicelayout.h"
#include "slices/slicesave.h"

namespace {

// Any address no real tile map can have; compared, never dereferenced.
const TileMap keepmarker{};

struct GridCells {
  int cols, rows, w, h;
};

// Counts below 1 are taken as 1, so the divisions are always defined. Division rounds down: a
// width of 100 in 3 columns gives cells of 33, and the pixel left over belongs to none.
GridCells gridCells(const Slice* grid) {
  const GridSliceData* d = SliceDataOf<GridSliceData>(grid, "GetGridSliceData");
  int cols = d ? std::max(1, d->cols) : 1;
  int rows = d ? std::max(1, d->rows) : 1;
  return {cols, rows, grid->Width / cols, grid->Height / rows};
}

// The range [lo, hi) of cell indices 0..count-1 whose cells (start + i*size,
// size long) can touch 0..limit-1; cells of size 0 all lie on one line.
void visibleCells(int start, int size, int count, int limit, int& lo, int& hi) {
  if (size <= 0) {
    lo = 0;
    hi = std::min(count, 1);
    return;
  }
  // May include one cell too many at an end, but misses none that shows. With start -50, size 20,
  // count 10 and limit 100 the range is 1 to 7: cell 1 ends just before the page and cell 7 starts
  // at 90.
  int64_t first = (int64_t{-start} - size) / size;
  int64_t last = (int64_t{limit} - start) / size + 1;
  lo = static_cast<int>(std::clamp<int64_t>(first, 0, count));
  hi = static_cast<int>(std::clamp<int64_t>(last, lo, count));
}

}  // namespace

// Null is a real argument of ChangeMapSlice, where it removes the map, so keeping the present map
// needs an address of its own.
const TileMap* const kKeepTileMap = &keepmarker;

constinit const SliceTypeMethods kMapSliceMethods{
    .Draw = DrawMapSlice, .Release = ReleaseMapSlice, .Save = SaveMapSlice, .Load = LoadMapSlice,
    .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};
// Unlike the other tables here, this one has its own child functions, because children are placed
// and clipped by cell rather than by the whole slice.
constinit const SliceTypeMethods kGridSliceMethods{
    .Draw = DrawGridSlice, .Release = ReleaseGridSlice, .Save = SaveGridSlice, .Load = LoadGridSlice,
    .ChildRefresh = GridChildRefresh, .ChildDraw = GridChildDraw};
constinit const SliceTypeMethods kMenuSliceMethods{
    .Draw = DrawMenuSlice, .Release = ReleaseMenuSlice, .Save = SaveMenuSlice, .Load = LoadMenuSlice,
    .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};
constinit const SliceTypeMethods kMenuItemSliceMethods{
    .Draw = DrawMenuItemSlice, .Release = ReleaseMenuItemSlice, .Save = SaveMenuItemSlice,
    .Load = LoadMenuItemSlice, .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};

// ---- Map ------------------------------------------------------------------

Slice* NewMapSlice(Slice* parent, const MapSliceData& templ) {
  return NewTypedSlice(parent, std::make_unique<MapSliceData>(templ), kMapSliceMethods);
}

MapSliceData* GetMapSliceData(Slice* sl) { return SliceDataOf<MapSliceData>(sl, "GetMapSliceData"); }


void DrawMapSlice(Slice* sl, int page) {
  MapSliceData* d = sl ? GetMapSliceData(sl) : nullptr;
  if (!d || !d->tiles || !d->tileset || !d->tileset->spr) return;
  // The screen position is negated to give the map position at the page's corner: a slice at x 30
  // draws its map from -30.
  drawmaplayer(*d->tiles, -sl->ScreenX, -sl->ScreenY, d->overheadmode, *d->tileset, page, d->transparent != 0);
}

void ChangeMapSlice(Slice* sl, const TileMap* tiles, int transparent, int overheadmode) {
  if (!sl) {
    debug("ChangeMapSlice null ptr");
    return;
  }
  if (!CheckSliceType(sl, slMap, "a map")) return;
  MapSliceData* d = GetMapSliceData(sl);
  if (!d) return;
  if (tiles != kKeepTileMap) {
    d->tiles = tiles;
    // The slice always takes the map's size in pixels; without a map it shrinks to nothing.
    sl->Width = tiles ? tiles->wide * kTileSize : 0;
    sl->Height = tiles ? tiles->high * kTileSize : 0;
  }
  if (transparent >= -1) d->transparent = transparent ? -1 : 0;
  if (overheadmode >= 0 && overheadmode <= 2) d->overheadmode = overheadmode;
}

void ChangeMapSliceTileset(Slice* sl, const LayerTileset* tileset) {
  if (!sl) {
    debug("ChangeMapSliceTileset null ptr");
    return;
  }
  if (!CheckSliceType(sl, slMap, "a map")) return;
  if (MapSliceData* d = GetMapSliceData(sl)) d->tileset = tileset;
}

// ---- Grid -----------------------------------------------------------------

Slice* NewGridSlice(Slice* parent, const GridSliceData& templ) {
  auto d = std::make_unique<GridSliceData>(templ);
  // A new grid starts as a single cell, whatever counts the template holds.
  d->rows = 1;
  d->cols = 1;
  return NewTypedSlice(parent, std::move(d), kGridSliceMethods);
}

GridSliceData* GetGridSliceData(Slice* sl) { return SliceDataOf<GridSliceData>(sl, "GetGridSliceData"); }


void DrawGridSlice(Slice* sl, int page) {
  GridSliceData* d = sl ? GetGridSliceData(sl) : nullptr;
  if (!d || !d->show) return;
  const int colour = uicolor(uiText);
  drawbox(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, colour, page);
  Frame* pf = pageframe(page);
  const int pw = pf ? pf->w : kPageWidth, ph = pf ? pf->h : kPageHeight;
  // Only the cells that can be seen are visited, however many a script asks for.
  const int cols = std::max(0, d->cols), rows = std::max(0, d->rows);
  const GridCells g = gridCells(sl);
  int r0, r1, c0, c1;
  visibleCells(sl->ScreenY, g.h, rows, ph, r0, r1);
  visibleCells(sl->ScreenX, g.w, cols, pw, c0, c1);
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      const int x = sl->ScreenX + c * g.w, y = sl->ScreenY + r * g.h;
      // Each cell draws just its top and left edges; the next cells and the outer box supply the
      // others.
      rectangle(x, y, g.w, 1, colour, page);
      rectangle(x, y, 1, g.h, colour, page);
    }
  }
}

// Gives the alignment point within the first column, where w is the width of one cell;
// GridChildRefresh adds the column's offset. The grid must not be null.
int GridSliceXAlign(const Slice* child, const Slice* grid, int w) {
  if (!child) {
    debug("GridSliceXAlign null ptr");
    return 0;
  }
  switch (child->AlignHoriz) {
    case 0: return grid->ScreenX + grid->PaddingLeft;
    // The middle of the space between the paddings. With the grid at 10, w 40 and paddings 4 and
    // 6, this gives 10 + 4 + 30 / 2 = 29, and right alignment gives 44.
    case 1: return grid->ScreenX + grid->PaddingLeft + (w - grid->PaddingLeft - grid->PaddingRight) / 2;
    case 2: return grid->ScreenX + w - grid->PaddingRight;
    default: return 0;
  }
}

// Works like GridSliceXAlign, but for the first row, with h the height of one cell.
int GridSliceYAlign(const Slice* child, const Slice* grid, int h) {
  if (!child) {
    debug("GridSliceYAlign null ptr");
    return 0;
  }
  switch (child->AlignVert) {
    case 0: return grid->ScreenY + grid->PaddingTop;
    case 1: return grid->ScreenY + grid->PaddingTop + (h - grid->PaddingTop - grid->PaddingBottom) / 2;
    case 2: return grid->ScreenY + h - grid->PaddingBottom;
    default: return 0;
  }
}

void GridChildRefresh(Slice* grid, Slice* child) {
  if (!child) {
    debug("GridChildRefresh null ptr");
    return;
  }
  if (!grid) return;
  const GridCells g = gridCells(grid);
  const int k = SliceIndexAmongSiblings(child);
  // Cells fill row by row: in 3 columns, child index 5 goes to column 2 of row 1. Children beyond
  // the last cell continue in rows below the grid.
  const int c = k % g.cols, r = k / g.cols;
  // A filling child takes the cell's size less the padding, and its X, Y, alignment and anchor are
  // ignored.
  if (child->Fill) {
    child->ScreenX = grid->ScreenX + c * g.w + grid->PaddingLeft;
    child->ScreenY = grid->ScreenY + r * g.h + grid->PaddingTop;
    child->Width = g.w - grid->PaddingLeft - grid->PaddingRight;
    child->Height = g.h - grid->PaddingTop - grid->PaddingBottom;
  } else {
    // The child's anchor point, not its corner, is put on the alignment point, so the anchor
    // offset is taken off last.
    child->ScreenX = GridSliceXAlign(child, grid, g.w) + child->X + c * g.w - SliceXAnchor(child);
    child->ScreenY = GridSliceYAlign(child, grid, g.h) + child->Y + r * g.h - SliceYAnchor(child);
  }
}

void GridChildDraw(Slice* grid, int page) {
  if (!grid) return;
  if (grid->SliceType != slGrid) {
    debug("GridChildDraw illegal slice type");
    return;
  }
  // Without clipping, cells do not limit what shows, so children are drawn the ordinary way,
  // including those beyond the last cell.
  if (!grid->Clip) {
    DefaultChildDraw(grid, page);
    return;
  }
  const GridCells g = gridCells(grid);
  // Only the grid's own cells clip children in; a grid of no rows or no
  // columns has none, so nothing is drawn.
  const GridSliceData* d = GetGridSliceData(grid);
  const int rows = d ? d->rows : 1, cols = d ? d->cols : 1;
  Slice* ch = grid->FirstChild;
  for (int r = 0; r < rows && ch; ++r) {
    // The child moves on in the loop header, so the continue below still passes to the next child
    // along with the next cell. Children left when the cells run out are not drawn.
    for (int c = 0; c < cols && ch; ++c, ch = ch->NextSibling) {
      // The clip area is the cell inside its padding, shifted by the current draw offset.
      const int x = grid->ScreenX + g.w * c + grid->PaddingLeft + slicedrawoffset.x;
      const int y = grid->ScreenY + g.h * r + grid->PaddingTop + slicedrawoffset.y;
      SliceDrawOffset saved;
      const int clippage = SliceClipBegin(page, x, y, g.w - grid->PaddingLeft - grid->PaddingRight,
                                          g.h - grid->PaddingTop - grid->PaddingBottom, saved);
      // A negative page means that no clip was begun, so the child is skipped and SliceClipEnd
      // must not run.
      if (clippage < 0) continue;
      DrawSlice(ch, clippage);
      SliceClipEnd(clippage, saved);
    }
  }
}

void ChangeGridSlice(Slice* sl, int rows, int cols) {
  if (!sl) {
    debug("ChangeGridSlice null ptr");
    return;
  }
  if (!CheckSliceType(sl, slGrid, "a grid")) return;
  GridSliceData* d = GetGridSliceData(sl);
  if (!d) return;
  // Zero and negative counts leave the present value, so one count can be changed alone.
  if (rows > 0) d->rows = rows;
  if (cols > 0) d->cols = cols;
}

// ---- Menu and MenuItem ----------------------------------------------------

Slice* NewMenuSlice(Slice* parent, const MenuSliceData& templ) {
  return NewTypedSlice(parent, std::make_unique<MenuSliceData>(templ), kMenuSliceMethods);
}

Slice* NewMenuItemSlice(Slice* parent, const MenuItemSliceData& templ) {
  auto d = std::make_unique<MenuItemSliceData>(templ);
  d->ordinal = parent ? parent->NumChildren : 0;  // its place once appended
  return NewTypedSlice(parent, std::move(d), kMenuItemSliceMethods);
}

MenuSliceData* GetMenuSliceData(Slice* sl) { return SliceDataOf<MenuSliceData>(sl, "GetMenuSliceData"); }

MenuItemSliceData* GetMenuItemSliceData(Slice* sl) {
  return SliceDataOf<MenuItemSliceData>(sl, "GetMenuItemSliceData");
}


void DrawMenuSlice(Slice* sl, int) {
  // The phase alternates between 0 and 1 with each draw, so the blink speed follows the drawing
  // rate.
  if (MenuSliceData* d = sl ? GetMenuSliceData(sl) : nullptr) d->blinkphase = d->blinkphase ? 0 : 1;
}

void DrawMenuItemSlice(Slice* sl, int page) {
  MenuItemSliceData* d = sl ? GetMenuItemSliceData(sl) : nullptr;
  if (!d) return;
  // Only a Menu parent has menu data; an item elsewhere draws as unselected.
  const MenuSliceData* menu = nullptr;
  if (sl->Parent && sl->Parent->SliceType == slMenu) menu = GetMenuSliceData(sl->Parent);
  int colour = d->disabled ? uicolor(uiDisabledItem) : uicolor(uiText);
  // Comes after the disabled colour and replaces it, so a selected item blinks even when it is
  // disabled.
  if (menu && d->ordinal == menu->selected) colour = uicolor(uiSelectedItem + menu->blinkphase);
  printoutlined(d->caption, sl->ScreenX, sl->ScreenY, colour, page);
}

void UpdateMenuItemSlice(Slice* sl) {
  if (!sl) {
    debug("UpdateMenuItemSlice null ptr");
    return;
  }
  MenuItemSliceData* d = GetMenuItemSliceData(sl);
  if (!d) return;
  int longest = 0;
  // A caption may hold several lines; the widest one sets the width, and the height is left alone.
  for (const std::string& line : splittext(d->caption, '\n')) longest = std::max(longest, textwidthpx(line));
  sl->Width = longest;
}
