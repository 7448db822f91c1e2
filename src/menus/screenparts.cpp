/*
 * Gathers small helpers that screens use to set up their loop, read input, draw and play sounds.
 * They work on the shared controls, party, walkers and general data and keep no state of their
 * own.
 */
#include "menus/screenparts.h"

#include "audio/music.h"
#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "world/controls.h"
#include "world/gamestate.h"

namespace {

constexpr int kCharWidth = 8;

}  // namespace

ModalScreen gamescreen(ScreenShow show, ScreenExit exit) {
  ModalScreen screen;
  screen.playclock = true;
  screen.controls = readcontrols;
  screen.show = show;
  screen.exit = exit;
  return screen;
}

// A control number outside the array reads as not pressed, so callers need no range check.
bool newlypressed(int control) {
  return control >= 0 && control < static_cast<int>(controls.size()) && controls[static_cast<size_t>(control)] > 1;
}

int blinkcolour(int entry, int blink) { return uicolor(entry + blink); }

void printcentred(const std::string& text, int centrex, int y, int colour, int page) {
  // Half a character's width per letter: 5 letters start 20 pixels left of the centre.
  printoutlined(text, centrex - kCharWidth / 2 * static_cast<int>(text.size()), y, colour, page);
}

void printright(const std::string& text, int rightx, int y, int colour, int page) {
  printoutlined(text, rightx - kCharWidth * static_cast<int>(text.size()), y, colour, page);
}

void drawpartywalkabout(int slot, int frame, int x, int y, int page) {
  if (slot < 0 || slot >= activeslots || party[static_cast<size_t>(slot)].hero <= 0) return;
  int walker = 0;
  // Walkabouts are packed by filled slot: with slots 0 and 2 filled and 1 empty, slot 2 uses
  // walkers[1].
  for (int s = 0; s < slot; ++s) walker += party[static_cast<size_t>(s)].hero > 0 ? 1 : 0;
  const WalkaboutGraphics& g = walkers[static_cast<size_t>(walker)].graphics;
  if (!g.sprite || frame < 0 || frame >= g.sprite->arraylen) return;
  frame_blit(&g.sprite[frame], g.pal ? g.pal->colors.data() : nullptr, x, y, 1, true, page);
}

void interfacesound(int genword) { restartsfx(gen[static_cast<size_t>(genword)]); }
