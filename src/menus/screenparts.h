// Small pieces the built-in screens share: reading a control, the blinking
// highlight, texts placed by their centre or their right end, the walkabout
// of an active hero, and the interface sounds.
#pragma once
#include <string>

#include "world/screenloop.h"

// A built-in screen of the game on the screen loop: the play time counts
// while it is open and the game controls are read each frame.
ModalScreen gamescreen(ScreenShow show, ScreenExit exit = ScreenExit::keepcontrols);
// The game control was newly pressed this frame (its state above 1).
bool newlypressed(int control);
// UI colour entry + blink: the highlight that alternates with the blink
// phase (0 or 1), as UI colours 3 and 4 do.
int blinkcolour(int entry, int blink);
// Outlined text starting 4 pixels a character left of centrex; unlike
// centertextx it is not kept on the screen.
void printcentred(const std::string& text, int centrex, int y, int colour, int page);
// Outlined text ending at rightx (it starts 8 pixels a character left of it).
void printright(const std::string& text, int rightx, int y, int colour, int page);
// Frame `frame` of the walkabout of the hero in active party slot `slot`
// (the k-th filled slot of 0..3 walks with the k-th walkabout), drawn
// transparent at x, y. Nothing for an empty slot, a walkabout not loaded
// or a frame it does not have.
void drawpartywalkabout(int slot, int frame, int x, int y, int page);
// Plays the interface sound that general data word `genword` names (sound
// + 1, 0 none) from its start.
void interfacesound(int genword);
