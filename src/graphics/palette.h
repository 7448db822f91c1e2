// Master palettes from the game's lumps, the built-in palette, and the
// screen fades between scenes.
#pragma once
#include <span>

#include "graphics/pages.h"

// True after a fade in, false after a fade out.
extern bool fadedin;

void builtinpalette(Palette& pal);
void screenfadein();
void screenfadeout(int red, int green, int blue);
