// Pixel drawing on pages and Frames, and the clip rectangle that limits it.
// The clip rectangle belongs to one Frame, the clip target; drawing on any
// other destination first resets the clip to that destination's whole area.
#pragma once

struct Frame;

extern Frame* cliptarget;  // null until the first cliprect, or after it was freed
extern int clippage;       // page number last given to the page form of cliprect
extern int clipl, clipt, clipr, clipb;  // inclusive bounds

// Makes f the clip target (null keeps the current one) and clips to the
// rectangle, limited to the target. 9999 stands for "up to the edge".
void cliprect(int left, int top, int right, int bottom, Frame* f);
void cliprect(int left, int top, int right, int bottom, int page);
// Intersects the clip rectangle of f (which becomes the target) with the given one.
void shrinkclip(int left, int top, int right, int bottom, Frame* f);
// The clip-target rule: resets the clip to dest's whole area unless dest is the target.
void usecliptarget(Frame* dest);
// Forgets the clip target when f is it (called when f's memory goes away).
void forgetcliptarget(const Frame* f);

// Frame forms ignore the clip rectangle; page forms honour it.
void putpixel(Frame* f, int x, int y, int colour);
void putpixel(int x, int y, int colour, int page);
int readpixel(const Frame* f, int x, int y);
int readpixel(int x, int y, int page);

// Rectangles: a negative width or height extends left of x or above y.
void drawbox(int x, int y, int w, int h, int colour, Frame* f);
void drawbox(int x, int y, int w, int h, int colour, int page);
void rectangle(int x, int y, int w, int h, int colour, Frame* f);
void rectangle(int x, int y, int w, int h, int colour, int page);
void checkerrect(int x, int y, int w, int h, int colour, Frame* f);
void checkerrect(int x, int y, int w, int h, int colour, int page);
// Both end points must lie inside the clip rectangle, else nothing is drawn.
void drawline(int x1, int y1, int x2, int y2, int colour, int page);
void drawline(int x1, int y1, int x2, int y2, int colour, Frame* f);
void floodfill(int x, int y, int colour, int page);
void floodfill(int x, int y, int colour, Frame* f);
