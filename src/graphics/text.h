// Drawing text with the normal and the outlined font, the text colours, and
// the layout helpers for lines of 8-pixel characters.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gamedata/uicolors.h"
#include "graphics/fonts.h"

struct Frame;

// The UI colour set in use: 63 interface colours (master-palette indices).
extern std::vector<int> uicolorset;
// Entry of the current UI colour set (a UiColor), 0 when the set has no such entry.
int uicolor(int entry);

// Built by installfont; empty (drawing nothing) until then.
extern Font normalfont;
extern Font outlinefont;
// Master-palette indices used by printtext; a background of 0 is transparent.
extern int textforeground;
extern int textbackground;

// The renderer: each layer's glyphs through the palette, stopping a layer at
// the right edge of the clip rectangle. Palette byte 0 of 0 draws transparently.
void drawtext(const std::string& text, int x, int y, const Font& font, const uint8_t* palette, Frame* dest);
void drawtext(const std::string& text, int x, int y, const Font& font, const uint8_t* palette, int page);
// The normal font in the text colours.
void printtext(const std::string& text, int x, int y, Frame* dest);
void printtext(const std::string& text, int x, int y, int page);
// The outlined font: the glyphs in colour, the outline in UI colour 14. Also
// makes colour the foreground and 0 the background of printtext.
void printoutlined(const std::string& text, int x, int y, int colour, Frame* dest);
void printoutlined(const std::string& text, int x, int y, int colour, int page);
void setprintcolors(int foreground, int background);
// Builds both fonts from a font array; the outlined one is moved by (1, 1).
void installfont(std::span<const int> fontarray);
// Left x of a text of 8-pixel characters centred on centrex, kept on screen.
int centertextx(const std::string& text, int centrex);
// The text cut into pieces of width characters from the start (none for an
// empty text); the fatal-error screen and notifications lay out lines so.
std::vector<std::string> textpieces(const std::string& text, int width);
