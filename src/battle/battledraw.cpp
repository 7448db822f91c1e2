#include "battle/battledraw.h"

void drawbattle(Battle&, int) {
  // Stand-in: a battle shows only its backdrop until battle drawing is built
}

void drawbattlepictures(Battle&, int) {
  // Stand-in: no battle picture is drawn until battle drawing is built
}

void drawbattlepanels(Battle&, int) {
  // Stand-in: no hero panel or menu is drawn until battle drawing is built
}

void drawcaptiontimer(const Battle&, int) {
  // Stand-in: the bottom caption is not drawn until battle drawing is built
}

void drawtimertext(int) {
  // Stand-in: no timer text is drawn in battle until battle drawing is built
}

void drawpause(const Battle&) {
  // Stand-in: the pause picture is not drawn until battle drawing is built
}

void drawdebugview(const Battle&, int) {
  // Stand-in: the battle debug view is empty until battle drawing is built
}

void queuedebugview(const Battle&, int) {
  // Stand-in: the queue view is empty until battle drawing is built
}
