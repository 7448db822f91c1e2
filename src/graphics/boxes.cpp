/*
 * Draws the framed boxes, scrollbars and notification boxes of the interface. The box calls narrow
 * down to drawboxframe, which paints the fill, then a one-colour edge, then a border of sprite
 * pieces, while styles are turned into colours by edgeboxstyle. Border sprites are kept in one
 * shared array, loaded at the first box that needs them and held until freeboxborders. The
 * scrollbar calls differ only in how they find the rectangle and row count, and all end in
 * scrollbarbycount.
 */
#include "graphics/boxes.h"

#include <array>
#include <cmath>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/menudefs.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/pages.h"
#include "graphics/spritetypes.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "gamedata/binsize.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "platform/console.h"

namespace {

constexpr int BORDERTYPE = 7;

// Indexed by zero-based style. Record numbers are looked up only while loading, so a change to the
// interface's border entries shows after loadboxborders runs again. An entry without a sprite
// means that the style has no border.
std::array<SpriteGraphic, BOXSTYLECOUNT> borders;
bool bordersloaded = false;


// The style's border record: entry 48 + s holds record + 1, 0 for none.
int borderrecord(int s) { return uicolor(uiBoxBorder + s) - 1; }

// Does nothing for a style without a sprite or a set with too few pieces, so drawborder can ask
// for any piece number.
void piece(const SpriteGraphic& g, int n, int x, int y, Frame* f) {
  if (!g.sprite || n >= g.sprite->arraylen) return;
  frame_draw(&g.sprite[n], g.pal ? g.pal->colors.data() : nullptr, x, y, 1, true, f);
}

// Lays pieces 0 to 15 centred on the box outline, 8 pixels outside it. Before each piece the clip
// rectangle is cut at the opposite side, so on a tiny box a top piece cannot spill out below the
// bottom edge. Repeated middles come first, then the pieces beside the corners, then the corners,
// each covering what lies beneath.
void drawborder(int x, int y, int w, int h, Frame* f, const SpriteGraphic& g) {
  const int R = x + w - 1, B = y + h - 1;
  cliprect(0, 0, 9999, 9999, f);
  // At x = 0 and w = 60 the middles land at 8 and 24; the end pieces then go to 36 and 8. Below a
  // width of 32 this loop draws nothing.
  for (int px = x + 8; px <= x + w - 24; px += 16) {
    cliprect(0, 0, 9999, B, f);
    piece(g, 2, px, y - 8, f);
    cliprect(0, y, 9999, 9999, f);
    piece(g, 13, px, y + h - 8, f);
  }
  for (int py = y + 8; py <= y + h - 24; py += 16) {
    cliprect(0, 0, R, 9999, f);
    piece(g, 7, x - 8, py, f);
    cliprect(x, 0, 9999, 9999, f);
    piece(g, 8, x + w - 8, py, f);
  }
  if (w > 26) {
    cliprect(0, 0, 9999, B, f);
    piece(g, 3, x + w - 24, y - 8, f);
    piece(g, 1, x + 8, y - 8, f);
    cliprect(0, y, 9999, 9999, f);
    piece(g, 14, x + w - 24, y + h - 8, f);
    piece(g, 12, x + 8, y + h - 8, f);
  } else if (w > 16) {
    // Between 17 and 26 wide there is no room for two end pieces, so one middle piece is clipped
    // to the gap between the corners: for w = 20, the 4 columns x + 8 to x + 11.
    cliprect(x + 8, 0, x + w - 9, B, f);
    piece(g, 2, x + 8, y - 8, f);
    cliprect(x + 8, y, x + w - 9, 9999, f);
    piece(g, 13, x + 8, y + h - 8, f);
  }
  if (h > 26) {
    cliprect(0, 0, R, 9999, f);
    piece(g, 9, x - 8, y + h - 24, f);
    piece(g, 5, x - 8, y + 8, f);
    cliprect(x, 0, 9999, 9999, f);
    piece(g, 10, x + w - 8, y + h - 24, f);
    piece(g, 6, x + w - 8, y + 8, f);
  } else if (h > 16) {
    cliprect(0, y + 8, R, y + h - 9, f);
    piece(g, 7, x - 8, y + 8, f);
    cliprect(x, y + 8, 9999, y + h - 9, f);
    piece(g, 8, x + w - 8, y + 8, f);
  }
  cliprect(0, 0, R, B, f);
  piece(g, 0, x - 8, y - 8, f);
  cliprect(x, 0, 9999, B, f);
  piece(g, 4, x + w - 8, y - 8, f);
  cliprect(0, y, R, 9999, f);
  piece(g, 11, x - 8, y + h - 8, f);
  cliprect(x, y, 9999, 9999, f);
  piece(g, 15, x + w - 8, y + h - 8, f);
  // Opens the clip again; otherwise later drawing on this frame would be confined to the last
  // corner's area.
  cliprect(0, 0, 9999, 9999, f);
}

}  // namespace

// Takes styles from 1, while the functions below count from 0. A bad style is only logged here;
// edgeboxstyle is what refuses to draw it.
void centerbox(int cx, int cy, int w, int h, int style, int page) {
  if (style < 1 || style > BOXSTYLECOUNT)
    debug("Warning: invalid box style " + std::to_string(style) + " in centerbox");
  centeredgeboxstyle(cx, cy, w, h, style - 1, page, false, false);
}

void centerboxtrans(int cx, int cy, int w, int h, int style, int page) {
  if (style < 1 || style > BOXSTYLECOUNT)
    debug("Warning: invalid box style " + std::to_string(style) + " in centerbox");
  centeredgeboxstyle(cx, cy, w, h, style - 1, page, true, false);
}

void centeredgeboxstyle(int cx, int cy, int w, int h, int style, int page, bool translucent, bool noborder) {
  // Halving as a double keeps the half pixel of an odd size until the rounding: 160 - 5 / 2.0 is
  // 157.5.
  edgeboxstyle(roundhalfeven(cx - w / 2.0), roundhalfeven(cy - h / 2.0), w, h, style, page, translucent, noborder);
}

void edgeboxstyle(int x, int y, int w, int h, int style, int page, bool translucent, bool noborder) {
  if (style < 0 || style >= BOXSTYLECOUNT) {
    debug("edgeboxstyle: invalid boxstyle " + std::to_string(style));
    return;
  }
  // Fill and edge colours alternate in the interface colour table, hence the step of 2 per style.
  drawboxonpage(x, y, w, h, uicolor(uiBoxFill + 2 * style), uicolor(uiBoxEdge + 2 * style), page,
                translucent ? BOXCHECKERED : BOXSOLID, noborder ? -1 : style);
}

void drawboxonpage(int x, int y, int w, int h, int fill, int edge, int page, int translucency, int border) {
  drawboxframe(x, y, w, h, fill, edge, pageframe(page), translucency, border);
}

// A border of -1 gives the plain edge line, and any other value out of range gives the fill alone.
// For a valid style the line is drawn under the sprites, so it still frames the box when the style
// has no sprite; BOXNOFILL leaves out that line too.
void drawboxframe(int x, int y, int w, int h, int fill, int edge, Frame* f, int translucency, int border) {
  if (!f) return;
  if (translucency == BOXCHECKERED) checkerrect(x, y, w, h, fill, f);
  else if (translucency == BOXSOLID) rectangle(x, y, w, h, fill, f);
  if (border == -1) {
    drawbox(x, y, w, h, edge, f);
    return;
  }
  if (border < 0 || border >= BOXSTYLECOUNT) return;
  if (translucency != BOXNOFILL) drawbox(x, y, w, h, edge, f);
  if (!bordersloaded) loadboxborders();
  const SpriteGraphic& g = borders[static_cast<size_t>(border)];
  if (!g.sprite) return;
  drawborder(x, y, w, h, f, g);
}

void loadboxborders() {
  for (int s = 0; s < BOXSTYLECOUNT; ++s) {
    SpriteGraphic& g = borders[static_cast<size_t>(s)];
    // Releasing first lets this be called again to reload, and leaves the entry empty when the
    // style names no record.
    unloadspritegraphic(g);
    const int r = borderrecord(s);
    if (r >= 0) loadspritegraphic(g, BORDERTYPE, r, -1);
  }
  bordersloaded = true;
}

void freeboxborders() {
  for (SpriteGraphic& g : borders) unloadspritegraphic(g);
  bordersloaded = false;
}

void drawthickrect(int x, int y, int w, int h, int colour, int thickness, int page) {
  rectangle(x, y, w, thickness, colour, page);
  // With a height of 0 this bar would land above y, outside the rectangle; the width test below
  // does the same for the right bar.
  if (h > 0) rectangle(x, y + h - thickness, w, thickness, colour, page);
  rectangle(x, y, thickness, h, colour, page);
  if (w > 0) rectangle(x + w - thickness, y, thickness, h, colour, page);
}

void listscrollbar(const MenuCursorState& state, const RectType& rect, int style, int page) {
  // first and last are both included, so 0 to 9 makes 10 rows.
  scrollbarbycount(state, rect, state.last - state.first + 1, style, page);
}

void menuscrollbar(const MenuCursorState& state, const MenuDefinition& menu, int page) {
  listscrollbar(state, RectType{menu.x, menu.y, menu.wide, menu.high}, menu.boxstyle, page);
}

void fullscreenscrollbar(const MenuCursorState& state, int style, int page) {
  listscrollbar(state, RectType{0, 0, kPageWidth, kPageHeight}, style, page);
}

// state.size is one less than the number of rows in view. The bar appears when the list is
// scrolled or has more rows than fit; a count of 0 or less is refused before it can become a
// divisor.
void scrollbarbycount(const MenuCursorState& state, const RectType& rect, int count, int style, int page) {
  if (count <= 0 || !(state.top > state.first || count > state.size + 1)) return;
  // A style outside the 15 has no edge colour; as its box, the bar is not drawn.
  if (style < 0 || style >= BOXSTYLECOUNT) return;
  // A track needs at least one row inside the 2-pixel margins.
  if (rect.high < 5) return;
  // With high = 204 and 40 rows, each row takes 5 pixels. For size = 19, top = 10 and first = 0,
  // the thumb starts 50 pixels down the track and is 100 long.
  const double unit = (rect.high - 4) / static_cast<double>(count);
  rectangle(rect.x + rect.wide - 6, rect.y + 2, 4, rect.high - 4, uicolor(uiBackground), page);
  const int offset = roundhalfeven(unit * (state.top - state.first));
  const int length = roundhalfeven(unit * (state.size + 1));
  rectangle(rect.x + rect.wide - 6, rect.y + 2 + offset, 4, length, uicolor(uiBoxEdge + 2 * style), page);
}

void countscrollbar(const MenuCursorState& state, const RectType& rect, int lastrow, int style, int page) {
  scrollbarbycount(state, rect, lastrow + 1, style, page);
}

int drawnotification(const std::string& text, int page) {
  std::vector<std::string> pieces = textpieces(text, 38);
  if (pieces.empty()) pieces.emplace_back();  // an empty text still gets its one-line box
  // Three lines give 18 + 16 = 34, so the box starts at row 83 and the text lines at 86, 94 and
  // 102, keeping the box centred on row 100.
  const int height = 18 + 8 * (static_cast<int>(pieces.size()) - 1);
  edgeboxstyle(4, 100 - height / 2, 312, height, 2, page, false, false);
  for (size_t k = 0; k < pieces.size(); ++k)
    printoutlined(pieces[k], 8, 103 - height / 2 + 8 * static_cast<int>(k), uicolor(uiText), page);
  return height;
}

void notification(const std::string& text) {
  drawnotification(text, visiblepage);
  displaypage(visiblepage);
  // When answers come from somewhere other than the window, the text is also put on the console,
  // before the wait, so that whoever answers can read it.
  if (screenanswerer() != Answerer::window) consoleprint(escapecontrols(text) + "\n");
  if (waitforanswer([] { return waitkeypress(true); }) == KeyAnswer::nobody)
    endunanswered("the notification \"" + text + "\"");
}
