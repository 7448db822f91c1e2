// Boxes in the game's 15 box styles (fill, edge line and an optional border of
// 16 sprite pieces), scrollbars of lists and menus, and notification boxes.
#pragma once
#include <string>

struct Frame;
struct MenuCursorState;
struct MenuDefinition;

struct RectType {
  int x = 0, y = 0, wide = 0, high = 0;
};

// Fill translucency: solid, checkered, or no fill and no edge line.
enum BoxTranslucency { BOXSOLID = 0, BOXCHECKERED = 1, BOXNOFILL = 2 };
constexpr int BOXSTYLECOUNT = 15;

// Styles counted from 1.
void centerbox(int cx, int cy, int w, int h, int style, int page);
void centerboxtrans(int cx, int cy, int w, int h, int style, int page);
// Styles counted from 0.
void centeredgeboxstyle(int cx, int cy, int w, int h, int style, int page, bool translucent, bool noborder);
void edgeboxstyle(int x, int y, int w, int h, int style, int page, bool translucent, bool noborder);
void drawboxonpage(int x, int y, int w, int h, int fill, int edge, int page, int translucency, int border);
// border: the style whose border sprites are drawn, -1 for the edge line only.
void drawboxframe(int x, int y, int w, int h, int fill, int edge, Frame* f, int translucency, int border);
void loadboxborders();
void freeboxborders();
void drawthickrect(int x, int y, int w, int h, int colour, int thickness, int page);

void listscrollbar(const MenuCursorState& state, const RectType& rect, int style, int page);
void menuscrollbar(const MenuCursorState& state, const MenuDefinition& menu, int page);
void fullscreenscrollbar(const MenuCursorState& state, int style, int page);
void scrollbarbycount(const MenuCursorState& state, const RectType& rect, int count, int style, int page);
// The same for rows 0..lastrow.
void countscrollbar(const MenuCursorState& state, const RectType& rect, int lastrow, int style, int page);

// A box of the text in 38-character lines on the visible page until a key;
// without a window the text also goes to the console, and with nobody to
// answer the run ends with an error (graphics/keywait.h).
void notification(const std::string& text);
// Draws the notification box and its lines on a page; returns the box height.
int drawnotification(const std::string& text, int page);
