// Drawing a battle on a page: the pictures by depth with the harm texts, the
// hero panels, menus and cursors, the caption box, the timer text, the
// pause picture and the debug views.
#pragma once

#include "battle/battlerecords.h"

// The pictures and the panels, over the backdrop already copied to the page.
void drawbattle(Battle& b, int page);
// The 25 pictures ordered by y + h (equal keys in slot order), then the harm texts.
void drawbattlepictures(Battle& b, int page);
// Meters, HP bars, names, status marks, the attack caption, the open
// menus and the target cursors; nothing during the victory display.
void drawbattlepanels(Battle& b, int page);
// The bottom caption box while its timer runs.
void drawcaptiontimer(const Battle& b, int page);
// The first running script timer's text.
void drawtimertext(int page);
// The pause picture on the visible page.
void drawpause(const Battle& b);
void drawdebugview(const Battle& b, int page);
void queuedebugview(const Battle& b, int page);
