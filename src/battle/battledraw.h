// Drawing a battle on a page: the pictures by depth with the harm texts, the
// hero panels, menus and cursors, the caption box, the timer text, the
// pause picture and the debug views.
//
// The drawing keeps the counters of what it shows: the harm texts' ticks and
// colour, the HP bars' shown lengths and the attack caption's ticks and
// delay change as they are drawn, once per call.
#pragma once

#include "battle/battlerecords.h"

// The pictures and the panels, over the backdrop already copied to the page.
void drawbattle(Battle& b, int page);
// The 25 pictures ordered by y + h (equal keys in slot order), then the harm texts.
void drawbattlepictures(Battle& b, int page);
// Meters, HP bars, names, status marks, the attack caption, the open
// menus and the target cursors; nothing during the victory display.
void drawbattlepanels(Battle& b, int page);
// The bottom caption box with the caption text. The loop calls it on each
// tick its caption timer runs, after counting the timer down, so a timer of
// 10 shows it on 10 ticks; it draws whenever it is called.
void drawcaptiontimer(const Battle& b, int page);
// The plot string of the script timer a battle shows the time of
// (battletimerstring); nothing when there is none.
void drawtimertext(int page);
// The pause picture on the visible page (the loop shows it and waits).
void drawpause(const Battle& b);
// Ready meters and a line of figures per combatant.
void drawdebugview(const Battle& b, int page);
// A line per entry of the delayed-attack queue.
void queuedebugview(const Battle& b, int page);
