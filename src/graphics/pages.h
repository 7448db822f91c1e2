// Graphics start-up and shutdown, the page table, page display, the palette
// the screen shows, its fades, the window size and the frame-rate display.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/masterpalettes.h"
#include "graphics/frame.h"


// The standard page: the size pages start at and the window returns to.
constexpr int kPageWidth = 320, kPageHeight = 200;
constexpr int kStandardPageCount = 4;  // pages 0..3, made at start-up

// Slot n holds one reference to page n's Frame, or null when empty.
extern std::vector<FrameRef> pagetable;

extern Palette masterpalette;  // the game's palette; fades in go towards it
extern Palette livepalette;    // what the screen shows or is about to show
extern bool livepalettedirty;  // livepalette not yet handed to the backend

extern int windowwidth, windowheight;         // page pixels the backend presents
extern int minwindowwidth, minwindowheight;
extern bool windowresizable;
extern bool pagesfollowwindow;

extern std::string fpstext;
extern bool fpsvisible;
extern std::string windowtitle;

// Hooks into modules that sit above this one. fpsoverlayhook draws the
// frame-rate text onto the page before it is shown; uicolorhook gives entry n
// of the current UI colour set (0 when unset).
extern void (*fpsoverlayhook)(const std::string& text, int page);
extern int (*uicolorhook)(int entry);
// Start-up and shutdown steps of the modules built on this one (the sprite
// cache, the battle stack): start-up hooks run once the backend is up and the
// clip is on page 0, shutdown hooks after the pages are released.
extern std::vector<void (*)()> graphicsstartuphooks;
extern std::vector<void (*)()> graphicsshutdownhooks;

void graphicsstartup();
void graphicsshutdown();

// The page's Frame, or null for an invalid page number.
// The page the frame is drawn into and the page on screen (the tick loop swaps them).
extern int drawpage;
extern int visiblepage;

Frame* pageframe(int page);
// Selects video page `page` as the target of the next loadrecordbuffer /
// storerecordbuffer (records fill its rows); an invalid page selects nothing.
void setrecordbufferpage(int recordbytes, int page);
int newpage(int w, int h);
// Puts f on the first free page with a reference of the page's own.
int pagefromimage(Frame* f);
void releasepage(int page);
// A new page viewing the middle 320 x 200 of the visible page's pixels,
// nothing copied, so that a screen can draw straight over what is on screen.
// It keeps the image it was made from alive, also when the visible page
// changes later. The caller releases it with releasepage.
int visiblepageview();
void blitpage(int src, int dest);
void fillpage(int page, int colour);
void displaypage(int page);
void applypalette(const Palette& pal);
void fadetocolor(int r, int g, int b);
void fadetopalette(const Palette& target);
void changewindowtitle(const std::string& title);
void setwindowcaption(const std::string& title);
int fitpagetowindow(int page);
void setminwindowsize(int w, int h);
void setwindowsize(int w, int h);
void resetwindowsize();
// "fps:" + frames x 10 / seconds, floored to tenths, shortest decimal.
std::string formatfps(int frames, double seconds);
