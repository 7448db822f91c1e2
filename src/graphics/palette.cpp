/*
 * Fills a palette from the built-in colour table and runs the fades between scenes, with fadedin
 * set before each fade call so that it already tells the new state while the fade runs.
 */
#include "graphics/palette.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "graphics/data/builtinpalette.h"

bool fadedin = false;

void builtinpalette(Palette& pal) {
  for (size_t i = 0; i < 256; ++i) {
    pal[i].r = builtinpalettecolors[i].r;
    pal[i].g = builtinpalettecolors[i].g;
    pal[i].b = builtinpalettecolors[i].b;
    pal[i].a = 0;
  }
}

void screenfadein() {
  fadedin = true;
  fadetopalette(masterpalette);
}

void screenfadeout(int red, int green, int blue) {
  fadedin = false;
  fadetocolor(red, green, blue);
}
