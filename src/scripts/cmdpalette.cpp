// The master palette: reading and writing its entries, tinting, greying and
// reloading it, and the screen fades. Changing the master palette does not
// change the screen; updatepalette and the fades show it.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/masterpalettes.h"
#include "gamedata/uicolors.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "scripts/commandframe.h"

namespace {

constexpr int kLastEntry = 255;
constexpr int kComponentMax = 255;
// Scripts give components on a 0..63 scale: v becomes v x 4 + 3, 0 stays 0.
constexpr int kScriptComponentMax = 63;
constexpr int kScriptComponentStep = 4;
constexpr int kScriptComponentLift = 3;
// A colour value's top byte; rgb always sets it.
constexpr uint32_t kOpaqueTop = 0xFF000000u;
constexpr uint8_t kOpaqueByte = 0xFF;

enum Component { componentRed = 0, componentGreen = 1, componentBlue = 2 };

bool validentry(int entry) { return entry >= 0 && entry <= kLastEntry; }

PaletteColor& entryof(int entry) { return masterpalette[static_cast<size_t>(entry)]; }

// The byte of a component, null for any other number.
uint8_t* componentof(PaletteColor& c, int component) {
  switch (component) {
    case componentRed: return &c.r;
    case componentGreen: return &c.g;
    case componentBlue: return &c.b;
    default: return nullptr;
  }
}

// A value of the scripts' 0..63 scale as a palette byte, clamped to the byte.
uint8_t scaledcomponent(int64_t v) {
  if (v == 0) return 0;
  return static_cast<uint8_t>(std::clamp<int64_t>(v * kScriptComponentStep + kScriptComponentLift, 0, kComponentMax));
}

uint8_t clampbyte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, kComponentMax)); }

// The entries first..last, each clamped to the palette (none when last < first).
template <typename Change>
void foreachentry(int first, int last, Change change) {
  const int from = std::clamp(first, 0, kLastEntry), to = std::clamp(last, 0, kLastEntry);
  for (int i = from; i <= to; ++i) change(entryof(i));
}

// Master palette n and its UI colour set, when the game holds that palette;
// a palette the game lacks changes nothing rather than blacking the screen.
void usepalette(int n, const char* command) {
  if (!masterpalettepresent(n)) {
    debug(std::string(command) + ": the game has no master palette " + std::to_string(n));
    return;
  }
  loadpalette(masterpalette, n);
  ReadUIColors(uicolorset, n);
}

void fadescreenout(const CommandCall& call) {
  screenfadeout(scaledcomponent(call.arg(0)), scaledcomponent(call.arg(1)), scaledcomponent(call.arg(2)));
}

void fadescreenin(const CommandCall&) { screenfadein(); }

void resetpalette(const CommandCall&) { usepalette(gen[genMasterPal], "resetpalette"); }

void loadpalettecommand(const CommandCall& call) {
  const int n = call.arg(0);
  if (n < 0 || n > gen[genMaxMasterPal]) return;
  usepalette(n, "loadpalette");
}

void updatepalette(const CommandCall&) { applypalette(masterpalette); }

void tweakpalette(const CommandCall& call) {
  // The tints on the palette's scale, in 64 bits so that no product overflows.
  const int64_t r = int64_t{call.arg(0)} * kScriptComponentStep;
  const int64_t g = int64_t{call.arg(1)} * kScriptComponentStep;
  const int64_t b = int64_t{call.arg(2)} * kScriptComponentStep;
  foreachentry(call.arg(3), call.arg(4), [&](PaletteColor& c) {
    c.r = clampbyte(c.r + r);
    c.g = clampbyte(c.g + g);
    c.b = clampbyte(c.b + b);
  });
}

void greyscalepalette(const CommandCall& call) {
  foreachentry(call.arg(0), call.arg(1), [](PaletteColor& c) {
    const uint8_t grey = clampbyte(roundhalfeven((c.r + c.g + c.b) / 3.0));
    c.r = c.g = c.b = grey;
  });
}

// The component on the 0..63 scale, halves to even: 255 reads as 64, and a
// value written as v reads back as v + 1.
void readcolor(const CommandCall& call) {
  if (!validentry(call.arg(0))) return;
  const uint8_t* byte = componentof(entryof(call.arg(0)), call.arg(1));
  if (byte) call.result = roundhalfeven(*byte / static_cast<double>(kScriptComponentStep));
}

void writecolor(const CommandCall& call) {
  if (!validentry(call.arg(0))) return;
  uint8_t* byte = componentof(entryof(call.arg(0)), call.arg(1));
  if (byte) *byte = scaledcomponent(std::clamp(call.arg(2), 0, kScriptComponentMax));
}

// An entry as one little-endian 32-bit value: blue, green, red, the fourth byte.
void getcolor(const CommandCall& call) {
  if (!validentry(call.arg(0))) return;
  const PaletteColor& c = entryof(call.arg(0));
  const uint32_t v = uint32_t{c.b} | uint32_t{c.g} << 8 | uint32_t{c.r} << 16 | uint32_t{c.a} << 24;
  call.result = static_cast<int32_t>(v);
}

void setcolor(const CommandCall& call) {
  if (!validentry(call.arg(0))) return;
  const uint32_t v = static_cast<uint32_t>(call.arg(1));
  PaletteColor& c = entryof(call.arg(0));
  c.b = static_cast<uint8_t>(v);
  c.g = static_cast<uint8_t>(v >> 8);
  c.r = static_cast<uint8_t>(v >> 16);
  c.a = kOpaqueByte;
}

// Computed unsigned, then read as the signed value a script holds.
void rgb(const CommandCall& call) {
  const uint32_t r = clampbyte(call.arg(0)), g = clampbyte(call.arg(1)), b = clampbyte(call.arg(2));
  call.result = static_cast<int32_t>(kOpaqueTop + (r << 16) + (g << 8) + b);
}

void extractcolor(const CommandCall& call) {
  const uint32_t v = static_cast<uint32_t>(call.arg(0));
  switch (call.arg(1)) {
    case componentRed: call.result = static_cast<int>(v >> 16 & 0xFF); break;
    case componentGreen: call.result = static_cast<int>(v >> 8 & 0xFF); break;
    case componentBlue: call.result = static_cast<int>(v & 0xFF); break;
    default: break;
  }
}

constexpr CommandRow commands[] = {
    {cmdFadeScreenOut, "fadescreenout", 3, fadescreenout},
    {cmdFadeScreenIn, "fadescreenin", 0, fadescreenin},
    {cmdResetPalette, "resetpalette", 0, resetpalette},
    {cmdTweakPalette, "tweakpalette", 5, tweakpalette},
    {cmdReadColor, "readcolor", 2, readcolor},
    {cmdWriteColor, "writecolor", 3, writecolor},
    {cmdUpdatePalette, "updatepalette", 0, updatepalette},
    {cmdGreyscalePalette, "greyscalepalette", 2, greyscalepalette},
    {cmdGetColor, "getcolor", 1, getcolor},
    {cmdSetColor, "setcolor", 2, setcolor},
    {cmdRgb, "rgb", 3, rgb},
    {cmdExtractColor, "extractcolor", 2, extractcolor},
    {cmdLoadPalette, "loadpalette", 1, loadpalettecommand},
};

}  // namespace

std::span<const CommandRow> palettecommands() { return commands; }
