// Record sizes of the growable record types ("binsize.bin") and the names of
// the game's lumps in the work folder.
#pragma once
#include <string>

// ---- Where the opened game's lumps live -----------------------------------

// The work folder holding the opened game's lumps (no trailing "/"):
// tempfolder + "playing.tmp", or the game's own folder when it is played in
// place; set when a game is opened.
extern std::string workfolder;
// workfolder + "/" + the game's base name; lumps named after the game are
// gameprefix + extension.
extern std::string gameprefix;
// The path of the game being played ("" while none is open).
extern std::string gamefile;

// True when a base name from "archinym.lmp" may be used as the game's base
// name: 1 to 8 letters, digits, "_" or "-" (no separators, no dots).
bool validgamebasename(const std::string& name);
// workfolder + "/" + name: a fixed-name lump such as "binsize.bin".
std::string workfolderlump(const std::string& name);
// gameprefix + extension, e.g. prefixlump(".gen").
std::string prefixlump(const std::string& extension);
// Per-map lump of map `map` and kind letter ('t', 'p', 'e', 'l', 'n', 'd'):
// maps 0..99 are gameprefix + "." + letter + two digits; 100 and above are
// workfolder + "/" + map + "." + letter. "" (logged) for a negative map.
std::string maplumppath(int map, char letter);

// ---- Record sizes in bytes --------------------------------------------------

enum BinsizeId {
  binattack = 0,    // "attack.bin": second half of an attack
  binstf = 1,       // prefix + ".stf": shop stock entry
  binsongdata = 2,  // "songdata.bin": song name
  binsfxdata = 3,   // "sfxdata.bin": sound effect name
  binmap = 4,       // prefix + ".map": general map data
  binmenus = 5,     // "menus.bin": menu definition
  binmenuitem = 6,  // "menuitem.bin": menu item
  binuicolors = 7,  // "uicolors.bin": UI colour set
  binsay = 8,       // prefix + ".say": text box
  binsizecount = 9
};

// The size a game written before "binsize.bin" existed used (0 = none).
int defbinsize(int id);
// The size this player writes.
int curbinsize(int id);
// The size the game stores: the entry of "binsize.bin" when the file holds
// one and it is above 0, else defbinsize(id). 0 for a negative id.
int getbinsize(int id);
// Words of a buffer that holds both the stored and the current layout:
// max(curbinsize, getbinsize) / 2 rounded up, so no stored byte is lost.
int binsizewords(int id);
// Writes the low 16 bits of value as the entry for id, creating the file when
// missing and keeping the other entries (a gap reads as 0).
void setbinsize(int id, int value);

// While one lives, getbinsize answers from one reading of "binsize.bin" (read
// again after each setbinsize) instead of opening the file at every call: for
// work, like the upgrade, that looks sizes up once per record. Nothing but
// setbinsize may change the file meanwhile.
class BinSizeHold {
 public:
  BinSizeHold();
  ~BinSizeHold();
  BinSizeHold(const BinSizeHold&) = delete;
  BinSizeHold& operator=(const BinSizeHold&) = delete;
};
