#include "gamedata/upgrade.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/fixbits.h"
#include "gamedata/general.h"
#include "gamedata/palettes16.h"
#include "gamedata/passcodes.h"
#include "gamedata/recordbytes.h"
#include "gamedata/textboxes.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "gamedata/upgradefiles.h"

UpgradeHooks upgradehooks;
bool upgradebannershown = false;

namespace {

// ---- Step 1: version 0 -------------------------------------------------------

constexpr int kOldTextBoxes = 1000;  // the old form's boxes 0..999

// The fields of the box that the oldest form did not have.
void cleartextboxextras(TextBox& box) {
  box.money_tag = box.money = 0;
  box.door_tag = box.door = 0;
  box.item_tag = box.item = 0;
  box.menu_tag = box.menu = 0;
  box.choice_enabled = box.no_box = box.opaque = box.restore_music = 0;
  box.choice = {};
  box.choice_tag = {};
  box.vertical = box.shrink = box.textcolor = box.boxstyle = box.backdrop = box.music = 0;
}

void flushtextboxes() {
  upgrade_message("Ancient Pre-1999 format (1)");
  gen[genVersion] = 1;
  upgrade_message("Flushing New Text Data...");
  if (!isfile(prefixlump(".say"))) return;
  // Boxes past the last box the general data counts are refused by the box
  // routines (each logs the number) and stay as they were.
  LumpInMemory say(prefixlump(".say"));
  for (int n = 0; n < kOldTextBoxes; ++n) {
    TextBox box;
    LoadTextBox(box, n, say);
    cleartextboxextras(box);
    SaveTextBox(box, n, say);
  }
  say.save();
}

// ---- Step 2: version 1 -------------------------------------------------------

constexpr int kOldDoorMaps = 20;       // the old door lump holds maps 0..19
constexpr int kOldDoorWords = 300;     // doors of one map: x, y and bits columns of 100
constexpr int kFontWords = 1024;       // 256 glyphs of 8 row bytes
constexpr int kOldTileFrom = 158;      // the old animated tile ...
constexpr int kOldTileTo = 206;        // ... and where the current tilesets keep it
constexpr int kOldTilesets = 15;

void convertdoors() {
  upgrade_message("Updating Door Format...");
  // A missing old lump gives maps without doors.
  std::vector<int> old(static_cast<size_t>(kOldDoorMaps) * kOldDoorWords, 0);
  const std::string dor = prefixlump(".dor");
  if (isfile(dor)) loadbsave(dor, old, "No doors");
  for (int map = 0; map < kOldDoorMaps; ++map) {
    std::span<const int> doors = std::span<const int>(old).subspan(static_cast<size_t>(map) * kOldDoorWords, kOldDoorWords);
    storerecord(doors, prefixlump(".dox"), kOldDoorWords, map);
  }
}

void enforcedefaultfont(std::span<int> font) {
  upgrade_message("Enforcing default font");
  if (!upgradehooks.defaultfont || font.size() < kFontWords) {
    debug("upgrade: no built-in font to put in place of the game's");
    return;
  }
  upgradehooks.defaultfont(font);
  replacefile(prefixlump(".fnt"), [&](const std::string& side) { return savebsave(side, font, kFontWords * 2); });
}

void oldtileanimations() {
  upgrade_message("rpgfix:Making AniMaptiles Backward Compatible");
  // Both patterns: from tile 112, wait 3, right 1, wait 3, left 1, end.
  TileAnimRecord patterns{};
  for (int p = 0; p < 2; ++p) {
    const int at = p * (kTileAnimWords / 2);
    patterns[at] = 112;
    const int ops[4] = {5, 3, 5, 4};
    const int args[4] = {3, 1, 3, 1};
    for (int i = 0; i < 4; ++i) {
      patterns[at + 2 + i] = ops[i];
      patterns[at + 11 + i] = args[i];
    }
  }
  for (int t = 0; t < kOldTilesets; ++t) savetilepatterns(t, patterns);
}

// The size words a tile-map file stores, as the reader takes them before
// any clamp.
bool storedsizeis(std::span<const uint8_t> file, int wide, int high) {
  std::array<uint8_t, 4> words{};
  if (file.size() >= 7) std::copy_n(file.begin() + 7, std::min<size_t>(4, file.size() - 7), words.begin());
  return wordat(words, 0) == wide && wordat(words, 1) == high;
}

// Moves the old animated tile in the first layer of a map. A map of another
// length is changed too (the writer keeps the tail of a longer file); one
// whose stored size had to be clamped, or is refused as too large, is left
// alone rather than rewritten at a size it never had. The map is read once
// and written back only when a tile moved.
void movemaptiles(int map) {
  const std::string path = maplumppath(map, 't');
  if (path.empty()) return;
  std::vector<uint8_t> file;
  // A file that cannot be read is taken as empty, as the reader takes it.
  if (!readwholefile(path, file) && !isfile(path)) return;
  TileMap tiles;
  if (!readtilemapfrom(tiles, file, path) && !storedsizeis(file, tiles.wide, tiles.high)) {
    debug("upgrade: tile map " + path + " stores no usable size; its tiles are not changed");
    return;
  }
  std::replace(tiles.data.begin(), tiles.data.end(), static_cast<uint8_t>(kOldTileFrom), static_cast<uint8_t>(kOldTileTo));
  std::vector<uint8_t> moved = file;
  puttilemap(moved, tiles);
  if (moved != file) savetilemapfile(path, moved);
}

void june1999format(std::span<int> font) {
  upgrade_message("June 18 1999 format (2)");
  gen[genVersion] = 2;
  convertdoors();
  enforcedefaultfont(font);
  oldtileanimations();
  for (int map = 0; map <= gen[genMaxMap]; ++map) {
    upgrade_message(" map " + std::to_string(map));
    movemaptiles(map);
  }
}

// ---- Step 3: version 2 -------------------------------------------------------

void july1999format() {
  upgrade_message("July 8 1999 format (3)");
  gen[genVersion] = 3;
  convertoldestpasscode();
  upgrade_message("Put record count defaults in GEN...");
  constexpr std::array<int, 14> lasts = {40, 149, 79, 29, 119, 149, 99, 14, 200, 59, 500, 1000, 99, 999};
  for (size_t i = 0; i < lasts.size(); ++i) gen[genMaxHeroPic + i] = lasts[i];
}

// ---- Step 4: version 3 -------------------------------------------------------

constexpr int kAttackBitsWord = 20;  // the 64-bit set of the .dt6 words

void clearattackbits() {
  upgrade_message("Sept 15 2000 format (4)");
  gen[genVersion] = 4;
  upgrade_message("Clearing New Attack Bitsets...");
  if (isfile(prefixlump(".dt6"))) {
    LumpInMemory dt6(prefixlump(".dt6"));
    std::vector<int> words(attackwordcount(), 0);
    for (int a = 0; a <= gen[genMaxAttack]; ++a) {
      // Zeroed first: a record past the end is zeros.
      std::fill_n(words.begin(), kAttackDt6Words, 0);
      dt6.load(words, kAttackDt6Words, a);
      words[18] = readbit(words, kAttackBitsWord, 60);
      setbit(words, kAttackBitsWord, 2, 0);
      for (int b = 21; b <= 58; ++b) setbit(words, kAttackBitsWord, b, 0);
      for (int b = 60; b <= 63; ++b) setbit(words, kAttackBitsWord, b, 0);
      dt6.store(words, kAttackDt6Words, a);
    }
    dt6.save();
  }
  setbit(gen, genBits, 6, 0);
  setbit(gen, genBits, 7, 0);
}

// ---- Step 5: version 4 -------------------------------------------------------

constexpr int kOldPalettes = 100;

void convertpalettes() {
  upgrade_message("March 31 2001 format (5)");
  gen[genVersion] = 5;
  upgrade_message("Upgrading 16-color Palette Format...");
  const std::string pal = prefixlump(".pal");
  const bool present = isfile(pal) != 0;
  // Zeroed: a missing lump gives empty palettes, never stale words.
  std::vector<int> old(static_cast<size_t>(kOldPalettes) * kPal16Words, 0);
  if (!loadbsave(pal, old, "16-color palletes missing from " + gameprefix) && present) {
    // Not the old form: replacing it would destroy palettes that cannot be rebuilt.
    debug("upgrade: " + pal + " is not an old palette block; it is kept as it is");
    return;
  }
  int last = kOldPalettes - 1;
  while (last > 0 && std::all_of(old.begin() + last * kPal16Words, old.begin() + (last + 1) * kPal16Words,
                                 [](int w) { return w == 0; }))
    --last;
  if (last == 0 && std::all_of(old.begin(), old.begin() + kPal16Words, [](int w) { return w == 0; }))
    last = kOldPalettes - 1;
  upgrade_message("Last used palette is " + std::to_string(last));
  std::vector<uint8_t> bytes(static_cast<size_t>(last + 2) * kPal16Words * 2, 0);
  putwordat(bytes, 0, kPal16Magic);
  putwordat(bytes, 1, last);
  for (int p = 0; p <= last; ++p)
    for (int w = 0; w < kPal16Words; ++w) putwordat(bytes, static_cast<size_t>(p + 1) * kPal16Words + w, old[p * kPal16Words + w]);
  // The new form is complete on disk before the old one goes.
  replacefile(pal, bytes);
}

// ---- Step 6: version 5 -------------------------------------------------------

constexpr int kFormationWords = 40;

void serendipityformat() {
  upgrade_message("Serendipity format (6)");
  const std::string forlump = prefixlump(".for");
  if (isfile(forlump)) {
    LumpInMemory lump(forlump);
    std::vector<int> formation(kFormationWords, 0);
    for (int f = 0; f <= gen[genMaxFormation]; ++f) {
      // Zeroed each time: a record past the end reads as zeros, not as the last one.
      std::fill(formation.begin(), formation.end(), 0);
      lump.loadbytes(formation, kFormationWords * 2, f);
      formation[34] = formation[35] = 0;
      lump.store(formation, kFormationWords, f);
    }
    lump.save();
  }
  gen[genVersion] = 6;
}

// The prefix and the maps beyond 99 must name files inside the work folder.
bool upgradepathsok() {
  if (!workfolder.empty() && folderpart(gameprefix) == workfolder && issafefilename(filepart(gameprefix)))
    return true;
  debug("upgrade: the game prefix " + gameprefix + " does not lie in the work folder " + workfolder +
        "; nothing is upgraded");
  return false;
}

}  // namespace

void upgrade_message(const std::string& text) {
  if (!upgradebannershown) {
    upgradebannershown = true;
    if (upgradehooks.showprogress) upgradehooks.showprogress();
    upgrade_message("Auto-Updating obsolete RPG file");
  }
  appenddebugline("rpgfix:" + text);
  if (upgradehooks.progressline) upgradehooks.progressline(text);
}

void runformatsteps(std::span<int> font) {
  if (gen[genVersion] == 0) flushtextboxes();
  if (gen[genVersion] == 1) june1999format(font);
  if (gen[genVersion] == 2) july1999format();
  if (gen[genVersion] == 3) clearattackbits();
  if (gen[genVersion] == 4) convertpalettes();
  if (gen[genVersion] == 5) serendipityformat();
  if (gen[genVersion] < kCurrentFormatVersion) {
    upgrade_message("Bumping RPG format version number from " + std::to_string(gen[genVersion]) + " to " +
                    std::to_string(kCurrentFormatVersion));
    gen[genVersion] = kCurrentFormatVersion;
  }
}

void upgraderpg(std::span<int> font) {
  upgradebannershown = false;
  if (!upgradepathsok()) return;
  // A probe of its own: a file of the game that happens to bear the probe's
  // name is never deleted.
  if (!canwritefolder(workfolder)) {
    upgrade_message(workfolder + " not writable");
    upgrade_message("Making no attempt to upgrade");
    return;
  }
  // Every record the upgrade touches looks its size up, and old games log a
  // line for many of them: the sizes are read once and the log opened once.
  const BinSizeHold sizes;
  const DebugLogHold log;
  runformatsteps(font);
  upgradefilesandsizes();
  runonetimefixes();
  finishrecordcounts();
}
