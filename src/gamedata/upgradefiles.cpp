/*
 * Brings the lumps of an opened game up to the forms and record sizes the current code writes,
 * then makes the general data agree with them. Missing lumps are made from older lumps, defaults
 * or hooks, and lumps already there are grown record by record. The stages share the array gen and
 * the stored record sizes, so the order in upgradefilesandsizes matters: a lump is created or
 * grown before a later stage measures it by its stored size. finishrecordcounts comes afterwards,
 * corrects the counts in gen from the lump lengths and writes gen out as its last step.
 */
#include "gamedata/upgradefiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/lumps.h"
#include "base/utils.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/defaultpalettes.h"
#include "gamedata/enemies.h"
#include "gamedata/general.h"
#include "gamedata/masterpalettes.h"
#include "gamedata/menudefs.h"
#include "gamedata/passcodes.h"
#include "gamedata/recordbytes.h"
#include "gamedata/texts.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"

namespace {

// Record numbers are 16-bit: a lump never needs more records than this.
constexpr int64_t kMaxRecords = 32768;
// The largest value a signed 16-bit word can hold, and so the highest record number when records
// are numbered from 0.
constexpr int kMaxCount = 32767;

// ---- Stage 1 -------------------------------------------------------------------

void makearchinym() {
  const std::string path = workfolderlump("archinym.lmp");
  if (isfile(path)) return;
  upgrade_message("generate default archinym.lmp");
  const std::string text = filepart(gameprefix) + "\r\n" + "VELDRANE wip 20100302(previous)" + "\r\n";
  replacefile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// ---- Stage 2 -------------------------------------------------------------------

constexpr int kDefaultLastVehicle = 2;

// The default vehicles pass through the temporary folder: the lump is unpacked there and then
// copied into place by replacefile. A missing source archive ends the stage without a log line,
// while the other failures are logged. In all these cases genMaxVehicle keeps its old value.
void addvehicles() {
  const std::string veh = prefixlump(".veh");
  if (isfile(veh)) return;
  upgrade_message("add vehicle data");
  const std::string source = findbesideprogram("veldrane.new");
  if (source.empty()) return;
  if (tempfolder.empty()) {
    debug("upgrade: no temporary folder to take the default vehicles out of " + source);
    return;
  }
  unlumpmatching(source, "veldrane.veh", tempfolder);
  const std::string extracted = tempfolder + "veldrane.veh";
  // The count is raised only for vehicles that really arrived.
  const bool copied = isfile(extracted) &&
                      replacefile(veh, [&](const std::string& side) { return copyfile(extracted, side) != 0; });
  // Done after a failed copy as well, so that the unpacked file does not stay behind in the
  // temporary folder.
  deleteifexists(extracted);
  if (copied)
    gen[genMaxVehicle] = kDefaultLastVehicle;
  else
    debug("upgrade: no default vehicles could be taken from " + source);
}

// ---- Stage 4 -------------------------------------------------------------------

void makeattackbin() {
  // This test guards the enemy step below too: once "attack.bin" exists, the stage no longer
  // clears enemy words, so values stored in them later survive.
  if (isfile(workfolderlump("attack.bin"))) return;
  upgrade_message("Init extended attack data...");
  // The records below are made at the current size, so that size is stored first. fix_record_size
  // then finds both sizes equal and leaves the fresh lump alone.
  setbinsize(binattack, curbinsize(binattack));
  {
    // Every attack's second half as zeros, the lump made when there is one.
    LumpInMemory bin(workfolderlump("attack.bin"));
    const std::vector<int> zero(static_cast<size_t>(curbinsize(binattack) / 2), 0);
    // genMaxAttack is the last record number and not a count, hence the "<=": a value of 4 stores
    // five records, 0 to 4.
    for (int a = 0; a <= gen[genMaxAttack]; ++a) bin.store(zero, static_cast<int>(zero.size()), a);
    bin.save();
  }

  upgrade_message("Re-init recycled enemy data...");
  if (!isfile(prefixlump(".dt1"))) return;
  LumpInMemory dt1(prefixlump(".dt1"));
  std::vector<int> enemy(kEnemyWords, 0);
  for (int e = 0; e <= gen[genMaxEnemy]; ++e) {
    std::fill(enemy.begin(), enemy.end(), 0);  // a short lump gives zeros
    dt1.load(enemy, kEnemyWords, e);
    // Clears words 17 to 52, 36 in all, because the end position 53 is not included. The words on
    // both sides are written back as they were read.
    std::fill(enemy.begin() + 17, enemy.begin() + 53, 0);
    dt1.store(enemy, kEnemyWords, e);
  }
  dt1.save();
}

// ---- Stage 5 -------------------------------------------------------------------

constexpr int kOldSongs = 100;
constexpr int kSongNameChars = 30;
constexpr size_t kLongestSongItem = 255;  // of an item, only the first 30 characters are kept

bool lineend(uint8_t c) { return c == '\r' || c == '\n'; }

// Moves past the separator after an item: a comma or a line end (CR LF as one).
void skipseparator(ByteReader& r) {
  if (r.remaining() == 0) return;
  const size_t at = r.position();
  const uint8_t c = r.u8();
  if (c == '\r' && r.remaining() > 0) {
    // A CR with no LF behind it is a separator by itself, so the byte just read belongs to the
    // next item and is given back.
    if (r.u8() != '\n') r.seek(static_cast<int64_t>(at) + 1);
  }
}

// Names 0..99 of the old song list: text items separated by commas or line
// ends, leading blanks skipped, a quoted item keeping its commas.
std::vector<std::string> readoldsongnames(const std::string& path) {
  // The result has 100 entries even when the file is missing or ends early; the remaining names
  // are then empty. As an example, the text "Boss, last" x,Town with its quotes gives Boss, last
  // as name 0 and Town as name 1: the quotes protect the first comma and the x is dropped.
  std::vector<std::string> names(kOldSongs);
  FileHandle f = openforread(path);
  if (!f) return names;
  ByteReader r = ByteReader::wholefile(f.get());
  for (std::string& name : names) {
    while (r.remaining() > 0) {
      const size_t at = r.position();
      const uint8_t c = r.u8();
      if (c != ' ' && c != '\t') {
        r.seek(static_cast<int64_t>(at));
        break;
      }
    }
    if (r.remaining() == 0) break;
    const size_t start = r.position();
    const bool quoted = r.u8() == '"';
    // Without a quote the byte just read is the first character of the name, or already the
    // separator, so it has to be read again.
    if (!quoted) r.seek(static_cast<int64_t>(start));
    while (r.remaining() > 0) {
      const size_t at = r.position();
      const uint8_t c = r.u8();
      if (quoted ? c == '"' : (c == ',' || lineend(c))) {
        // The separator is put back for skipseparator, which takes exactly one per item. Two
        // commas in a row therefore give an empty name and the numbering stays right. A closing
        // quote is not put back.
        if (!quoted) r.seek(static_cast<int64_t>(at));
        break;
      }
      // Characters past the limit are still read, only not kept, so the reader stays in step with
      // the separators.
      if (name.size() < kLongestSongItem) name.push_back(static_cast<char>(c));
    }
    // After a closing quote the rest up to the separator is not part of the name.
    while (r.remaining() > 0) {
      const size_t at = r.position();
      const uint8_t c = r.u8();
      if (c == ',' || lineend(c)) {
        r.seek(static_cast<int64_t>(at));
        break;
      }
    }
    skipseparator(r);
  }
  return names;
}

void makesongdata() {
  const std::string songdata = workfolderlump("songdata.bin");
  if (isfile(songdata)) return;
  upgrade_message("Upgrading Song Name format...");
  const std::string sng = prefixlump(".sng");
  std::vector<std::string> names(kOldSongs);
  if (filelengthof(sng) > 0) names = readoldsongnames(sng);
  // Looks downwards for the highest song that has a name or a music file: a name at 12 and a file
  // for 40 set genMaxSong to 40. Song 0 is not tested, and when nothing is found genMaxSong keeps
  // its value.
  for (int n = kOldSongs - 1; n >= 1; --n) {
    if (!names[n].empty() || isfile(gameprefix + "." + std::to_string(n)) ||
        isfile(workfolderlump("song" + std::to_string(n) + ".mid"))) {
      gen[genMaxSong] = n;
      break;
    }
  }
  setbinsize(binsongdata, curbinsize(binsongdata));
  const int recordbytes = curbinsize(binsongdata);
  // genMaxSong is a last number, so 40 gives 41 records. A value of -1 gives none, and the lump is
  // then written empty.
  const int count = std::max(gen[genMaxSong] + 1, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * recordbytes, 0);
  std::vector<int> record(static_cast<size_t>(recordbytes / 2 + 1), 0);
  for (int song = 0; song < count; ++song) {
    std::fill(record.begin(), record.end(), 0);
    // genMaxSong can be above 99 when the search left it unchanged; songs past the old list get an
    // empty name instead of an index beyond the end of names.
    writepackedstring(song < kOldSongs ? names[song] : std::string(), record, 0, kSongNameChars);
    for (int w = 0; w < recordbytes / 2; ++w)
      putwordat(std::span(bytes).subspan(static_cast<size_t>(song) * recordbytes, recordbytes), w, record[w]);
  }
  replacefile(songdata, bytes);
}

// ---- Stages 7 and 8 ----------------------------------------------------------

constexpr int kPalettesHeaderBytes = 4;
// 256 colours of three bytes each.
constexpr int kPaletteRecordBytes = 768;

void makepalettesbin() {
  const std::string path = workfolderlump("palettes.bin");
  if (isfile(path)) return;
  upgrade_message("Upgrading Master Palette format...");
  // Without "palettes.bin" the reader takes the old ".mas" lump.
  Palette pal{};
  int n = 0;
  // The palette has to be loaded before "palettes.bin" is written, as the reader would otherwise
  // take the new file. The hook then has its chance to change the colours before they are stored.
  loadpalette(pal, n);
  if (upgradehooks.masterpalette) upgradehooks.masterpalette(pal);
  std::vector<uint8_t> bytes(kPalettesHeaderBytes + kPaletteRecordBytes, 0);
  // The two header words give the header length and the record length. Colour c starts at byte 4 +
  // 3 * c, so colour 10 fills bytes 34 to 36 in the order red, green, blue.
  putwordat(bytes, 0, kPalettesHeaderBytes);
  putwordat(bytes, 1, kPaletteRecordBytes);
  for (size_t c = 0; c < pal.size(); ++c) {
    bytes[kPalettesHeaderBytes + 3 * c] = pal[c].r;
    bytes[kPalettesHeaderBytes + 3 * c + 1] = pal[c].g;
    bytes[kPalettesHeaderBytes + 3 * c + 2] = pal[c].b;
  }
  replacefile(path, bytes);
}

// Writes the palette that genMasterPal selects back into the old ".mas" lump. It must run after
// makepalettesbin, which may still need the old contents as its source.
void rewritemaspalette() {
  Palette pal{};
  // A copy is passed, so a change made through the argument cannot reach the general data.
  int n = gen[genMasterPal];
  loadpalette(pal, n);
  replacefile(prefixlump(".mas"), [&](const std::string& side) { return writemaspaletteto(pal, side); });
}

// ---- Stage 10 ------------------------------------------------------------------

void makedefaultmenu() {
  const MenuFiles files{workfolderlump("menus.bin"), workfolderlump("menuitem.bin")};
  // Only the item lump decides: when it is there nothing is stored, whether or not "menus.bin"
  // exists.
  if (isfile(files.itemfile)) return;
  upgrade_message("Creating default menu file...");
  // The menu's contents come from outside through this hook. Without it no lump is made, so the
  // stage is tried again the next time it runs.
  if (!upgradehooks.defaultmainmenu) {
    debug("upgrade: no default main menu to store");
    return;
  }
  MenuDefinition menu;
  clear_menu_def(menu);
  upgradehooks.defaultmainmenu(menu);
  store_menu_def(files, menu, 0);
}

// ---- Stage 12 ------------------------------------------------------------------

void adduicolors() {
  // A stored size of 0 (no size could be kept) would divide by zero; the
  // sets are then read and written at the current size.
  int size = getbinsize(binuicolors);
  if (size <= 0) size = curbinsize(binuicolors);
  const int64_t length = std::max<int64_t>(filelengthof(workfolderlump("uicolors.bin")), 0);
  // Only whole records count. With a size of 100, a lump of 250 bytes holds 2 sets; if
  // genMaxMasterPal is 3, four are needed and sets 2 and 3 are saved, the first of them over the
  // incomplete tail.
  const int64_t have = length / size;
  if (have >= static_cast<int64_t>(gen[genMaxMasterPal]) + 1) return;
  upgrade_message("Adding default UI colors...");
  std::vector<int> colors(kUiColorCount, 0);
  olddefaultuicolors(colors);
  for (int n = static_cast<int>(have); n <= gen[genMaxMasterPal]; ++n) SaveUIColors(colors, n);
}

// ---- Record growth -----------------------------------------------------------

// Writes the lump's records at the new size into the side file: each record
// read at the stored size, the rest of it 0.
bool writegrownrecords(const std::string& lump, const std::string& side, int stored, int cur, int64_t count) {
  // Needs stored to be positive and no larger than cur, because only the first stored bytes of
  // each new record are filled; fix_record_size checks both before calling. A false result makes
  // it keep the old lump.
  FileHandle in = openforread(lump);
  FileHandle out = openforcreate(side);
  if (!in || !out) return false;
  ByteReader r = ByteReader::wholefile(in.get());
  std::vector<uint8_t> record(static_cast<size_t>(cur), 0);
  for (int64_t i = 0; i < count; ++i) {
    std::fill(record.begin(), record.end(), 0);
    const int64_t at = i * stored;
    // The caller may have rounded the count up, so the last record can be cut short in the file.
    // What is there is read, and the zeros set above stand for the rest.
    if (at < static_cast<int64_t>(r.size()) && r.seek(at)) r.readsome(std::span(record).first(static_cast<size_t>(stored)));
    if (std::fwrite(record.data(), 1, record.size(), out.get()) != record.size()) return false;
  }
  // Closing flushes buffered bytes, so a full disk may show only here and the result has to be
  // tested. release() gives up ownership first, which keeps the handle from being closed twice.
  return r.ok() && std::fclose(out.release()) == 0;
}

// One row per sprite type. The size follows from two pixels sharing a byte.
struct SpriteLump {
  const char* name;
  int recordbytes;  // width x height x frames / 2
  int genword;
};
// The index is both the sprite type and the digit of the ".pt" extension, so rows must not be
// reordered: row 3, Large Enemy, belongs to ".pt3".
constexpr std::array<SpriteLump, 9> kSpriteLumps = {{
    {"Hero", 5120, genMaxHeroPic},
    {"Small Enemy", 578, genMaxEnemy1Pic},
    {"Medium Enemy", 1250, genMaxEnemy2Pic},
    {"Large Enemy", 3200, genMaxEnemy3Pic},
    {"Walkabout", 1600, genMaxNPCPic},
    {"Weapon", 576, genMaxWeaponPic},
    {"Attack", 3750, genMaxAttackPic},
    {"Box Border", 2048, genMaxBoxBorder},
    {"Portrait", 1250, genMaxPortrait},
}};

}  // namespace

void fix_record_size(const std::string& lump, int id) {
  const int cur = curbinsize(id);
  const int stored = getbinsize(id);
  // Records are handled as 16-bit words, and an odd size would leave half a word at the end.
  if (cur % 2 != 0)
    reportfatalerror("Oh noes! curbinsize(" + std::to_string(id) + ")=" + std::to_string(cur) +
                     " please complain to the devs, who may have just done something stupid!");
  if (cur < stored)
    reportfatalerror("Oh noes! getbinsize(" + std::to_string(id) + ") = " + std::to_string(stored) +
                     ", but new value " + std::to_string(cur) +
                     " is less than that! This probably means you are opening a new RPG file in an old "
                     "version of the VELDRANE");
  if (stored >= cur) return;
  upgrade_message(filepart(lump) + " record size = " + std::to_string(cur));
  // With no stored size or no lump there is nothing to convert, and only the new size is recorded.
  if (stored > 0 && isfile(lump)) {
    const int64_t length = std::max<int64_t>(filelengthof(lump), 0);
    // Rounded to the nearest whole record: 110 bytes at a stored size of 40 give 2.75 and so 3
    // records, the last one filled up with zeros. 90 bytes give 2.25 and so 2 records, and the
    // last 10 bytes are not copied.
    int64_t count = static_cast<int64_t>(std::nearbyint(static_cast<double>(length) / stored));
    if (count > kMaxRecords) {
      debug("fix_record_size: " + lump + " holds " + std::to_string(count) + " records; only the first " +
            std::to_string(kMaxRecords) + " can be numbered and are kept");
      count = kMaxRecords;
    }
    // The grown lump is complete before it replaces the old one; when it
    // cannot be written the old lump keeps its records and its stored size.
    if (!replacefile(lump, [&](const std::string& side) {
          return writegrownrecords(lump, side, stored, cur, count);
        }))
      return;
  }
  // Stored only after the lump was replaced. The size tells where each record starts, so raising
  // it beside an unchanged lump would put every record after the first at the wrong offset.
  setbinsize(id, cur);
}

void fix_record_count(int& count, int size, const std::string& lump, const std::string& label, int header,
                      int base) {
  // With base 0, count is the last record number, so 9 means 10 records. With base -1 it is a
  // plain count, so 10 means 10 records.
  const int64_t expected = static_cast<int64_t>(base) + count + 1;
  if (!isfile(lump)) return;
  if (size <= 0) {
    debug("fix_record_count: no record size for " + label + " lump " + lump);
    return;
  }
  int64_t length = std::max<int64_t>(filelengthof(lump), 0) - header;
  // The added size keeps the remainder from being negative when the file is shorter than its
  // header. With 8 bytes, a header of 16 and a size of 16, length is -8 and partial 8, so 8 zeros
  // complete the header.
  const int64_t partial = ((length % size) + size) % size;
  if (partial != 0) {
    const int64_t difference = length - expected * size;
    debug("fix_record_count mismatch for " + label + " lump, " + std::to_string(length) +
          " is not evenly divisible by " + std::to_string(size) + " (" +
          (difference < 0 ? "file short by " : "file long by ") + std::to_string(difference) +
          " bytes" + ")");
    // A length of 700 with 320-byte records leaves 60 bytes over, so 260 zeros are added. The lump
    // then holds 960 bytes or 3 records, and the last number becomes 2.
    const std::vector<uint8_t> zeros(static_cast<size_t>(size - partial), 0);
    FileHandle f = openforappend(lump);
    if (!f || std::fwrite(zeros.data(), 1, zeros.size(), f.get()) != zeros.size())
      debug("fix_record_count: could not pad " + lump);
    // The file is closed before it is measured again, since bytes still in the buffer would be
    // missing from the length.
    f.reset();
    length = std::max<int64_t>(filelengthof(lump), 0) - header;
    debug("Expanded " + label + " lump to " + std::to_string(length) + " bytes");
  }
  // If the padding failed, this division leaves the incomplete record out.
  const int64_t found = length >= 0 ? length / size : 0;
  if (found == expected) return;
  upgrade_message("Adjusting record count for " + label + " lump, " + std::to_string(expected) + " -> " +
                  std::to_string(found) + " (" + std::to_string(found - expected) + ")");
  // The count is a 16-bit word: more records than it can number keep the largest count.
  int64_t last = found - 1 - base;
  if (last > kMaxCount) {
    debug("fix_record_count: " + label + " lump holds more records than can be counted; " +
          std::to_string(kMaxCount) + " kept");
    last = kMaxCount;
  }
  // Callers pass an element of gen, so this changes the general data in memory; finishrecordcounts
  // saves it afterwards.
  count = static_cast<int>(last);
}

void fix_sprite_count(int type) {
  if (type < 0 || type >= static_cast<int>(kSpriteLumps.size())) {
    debug("fix_sprite_count: unknown sprite type " + std::to_string(type));
    return;
  }
  const SpriteLump& row = kSpriteLumps[static_cast<size_t>(type)];
  fix_record_count(gen[row.genword], row.recordbytes, gameprefix + ".pt" + std::to_string(type),
                   std::string(row.name) + " sprites", 0, 0);
}

void upgradefilesandsizes() {
  makearchinym();
  addvehicles();
  // Every size is read and stored back before the stages below begin to raise sizes one lump at a
  // time.
  for (int id = 0; id < binsizecount; ++id) setbinsize(id, getbinsize(id));
  makeattackbin();
  makesongdata();
  // rewritemaspalette uses this number to choose a palette, so it must not be negative by then.
  if (gen[genMasterPal] < 0) gen[genMasterPal] = 0;
  makepalettesbin();
  rewritemaspalette();
  // A lump made just above already has the current size and is passed over here; one from an older
  // game is grown.
  fix_record_size(workfolderlump("attack.bin"), binattack);
  fix_record_size(prefixlump(".stf"), binstf);
  fix_record_size(workfolderlump("songdata.bin"), binsongdata);
  fix_record_size(workfolderlump("sfxdata.bin"), binsfxdata);
  fix_record_size(prefixlump(".map"), binmap);
  fix_record_size(workfolderlump("menus.bin"), binmenus);
  fix_record_size(workfolderlump("menuitem.bin"), binmenuitem);
  // Comes after both menu lumps were brought to the current size, so the default menu is not
  // stored among records of the old size.
  makedefaultmenu();
  fix_record_size(workfolderlump("uicolors.bin"), binuicolors);
  fix_record_size(prefixlump(".say"), binsay);
  // Must follow the growth of "uicolors.bin", because the number of sets is the lump's length
  // divided by the stored size.
  adduicolors();
  upgradepasscode();
}

void finishrecordcounts() {
  for (int type = 0; type < static_cast<int>(kSpriteLumps.size()); ++type) fix_sprite_count(type);
  struct CountedLump {
    const char* label;
    const char* extension;
    int recordbytes;
    int genword;
    int header;
    int base;
  };
  // Backdrops use base -1 because their word is a plain count. The header of -84 for tag names
  // adds two records of 42 bytes that are not in the lump: 420 bytes count as 504, or 12 records,
  // so the last number is 11. The text box size is read from the stored sizes, so the growth
  // stages must have run before.
  const CountedLump lumps[] = {
      {"Tilesets", ".til", 64000, genMaxTile, 0, 0},
      {"Backdrops", ".mxs", 64000, genNumBackdrops, 0, -1},
      {"Enemies", ".dt1", 320, genMaxEnemy, 0, 0},
      {"Battle Formations", ".for", 80, genMaxFormation, 0, 0},
      {"16-color Palettes", ".pal", 16, genMaxPal, 16, 0},
      {"Text Boxes", ".say", getbinsize(binsay), genMaxTextbox, 0, 0},
      {"Vehicles", ".veh", 80, genMaxVehicle, 0, 0},
      {"Tag names", ".tmn", 42, genMaxTagname, -84, 0},
      {"Items", ".itm", 200, genMaxItem, 0, 0},
  };
  for (const CountedLump& l : lumps)
    fix_record_count(gen[l.genword], l.recordbytes, prefixlump(l.extension), l.label, l.header, l.base);
  // A level of 0 counts as not set and becomes 5; other values are kept.
  if (gen[genErrorLevel] == 0) gen[genErrorLevel] = 5;
  constexpr int kGeneralBytes = 1000;
  // Saved last, so that the corrected counts and the error level are part of what is written.
  replacefile(prefixlump(".gen"), [](const std::string& side) { return savebsave(side, gen, kGeneralBytes); });
}
