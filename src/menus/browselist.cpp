/*
 * Builds the list of entries a file browser shows for a folder, and answers questions about it.
 * buildbrowselist lays the entries out as drives, then the pieces of the path, then the folder's
 * contents, and the helpers that sort, select and rebuild paths depend on that order and on
 * list.drives. Files go through checkbrowsefile, which either leaves them out or lists them,
 * changing the kind of those that cannot be chosen. The remaining functions supply descriptions of
 * pictures and games, parent folders and the search by first letter.
 */
#include "menus/browselist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/converters.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/recordbytes.h"
#include "gamedata/texts.h"
#include "graphics/bmp.h"

namespace {

// This platform has one drive: the file system's root.
const std::string kRoot = "/";
const std::string kDocumentsCaption = "My Documents/";
const std::string kBrowseText = "browse.txt";
// "browse.txt" holds two records of 40 bytes: the game's name, then its about line.
constexpr int kBrowseTextBytes = 80;
// A word carries two bytes of the file, so 20 words make one record of 40 bytes.
constexpr int kBrowseRecordWords = 20;
constexpr int kBrowseTextMax = 38;
constexpr int kRowsGames = 16, kRowsOther = 17;

// Songs of every format but WAV; the sound effect formats.
constexpr int kSongFormats = FORMAT_WAV - 1;
constexpr int kSoundFormats = FORMAT_WAV | FORMAT_OGG | FORMAT_MP3;
// A sound effect other than a WAV is held whole in memory: at most this big.
constexpr int64_t kSoundFileLimit = 512000;
constexpr int kScreenWidth = 320, kScreenHeight = 200;
// A palette picture of 24 bits holds one colour a pixel, 16 by 16.
constexpr int kPaletteSide = 16;

// The first bytes of a ".mas" palette, and what each kind is called.
using MasHeader = std::array<uint8_t, 7>;
struct MasKind {
  MasHeader header;
  const char* name;
};
constexpr std::array<MasKind, 2> kMasKinds = {{
    {{0xFD, 0x0D, 0x9E, 0x00, 0x00, 0x00, 0x06}, "MAS format"},
    {{0xFD, 0xD9, 0x9E, 0x00, 0x00, 0x07, 0x06}, "MAS format (Tintwork)"},
}};
const std::string kNotMas = "Not a valid MAS file";

bool ismas(const std::string& path) { return lowercase(extensionof(path)) == "mas"; }

// The name of the palette kind the file starts with; none for neither.
const char* maskind(const std::string& path) {
  const std::vector<uint8_t> start = readfileregion(path, 0, MasHeader{}.size());
  for (const MasKind& k : kMasKinds)
    if (std::equal(k.header.begin(), k.header.end(), start.begin())) return k.name;
  return nullptr;
}

std::string sizesandbits(const BmpSizes& b) {
  return std::to_string(b.width) + "*" + std::to_string(b.height) + " pixels, " + std::to_string(b.bits) +
         "-bit color";
}

// Why a picture cannot be chosen in the mode, when it cannot.
bool unfitpicture(const BmpSizes& b, int mode) {
  switch (mode) {
    case kBrowseSmallPictures: return b.bits != 4 || b.width > kScreenWidth || b.height > kScreenHeight;
    case kBrowseScreens:
      return (b.bits != 8 && b.bits != 24) || b.width != kScreenWidth || b.height != kScreenHeight;
    case kBrowsePalettes:
      // An 8-bit picture may have any size, but a 24-bit one must be exactly 16 by 16: 32 by 8 is
      // refused although it also has 256 pixels.
      return b.bits != 8 && !(b.bits == 24 && b.width == kPaletteSide && b.height == kPaletteSide);
    default: return false;
  }
}

// The entry stays visible, but its changed kind makes firstchoice and findbrowsecaption pass over
// it and sorts it behind the choosable files.
void unchoosable(BrowseEntry& entry, const std::string& about = "") {
  entry.kind = browseUnchoosable;
  entry.about = about;
}

bool hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

bool endswithnocase(const std::string& name, const std::string& tail) {
  // Only the name is lowered, so the tail must be given in lower case.
  return name.size() >= tail.size() && lowercase(name.substr(name.size() - tail.size())) == tail;
}

// The masks a mode lists as files.
std::vector<std::string> filemasks(int mode, const std::string& mask) {
  // Modes 4 to 6 ignore the caller's mask; the other modes list that mask alone.
  switch (mode) {
    case 4: return {"*.mas", "*.bmp"};
    case 5: return {"*.zum", "*.mid", "*.xm", "*.it", "*.mod", "*.s3m", "*.ogg", "*.mp3"};
    case 6: return {"*.wav", "*.ogg", "*.mp3"};
    default: return {mask};
  }
}

// An empty caption is allowed here: buildbrowselist later fills it with the file name.
void addentry(BrowseList& list, int kind, const std::string& filename, const std::string& caption,
              const std::function<void()>& progress) {
  list.entries.push_back(BrowseEntry{kind, filename, caption, ""});
  if (progress) progress();
}

// A file entry; a game gets its name and about line from its "browse.txt".
void addfile(BrowseList& list, const std::string& folder, const std::string& name, int mode,
             const std::string& tempfolder, const std::function<void()>& progress) {
  // The kind is provisional, as checkbrowsefile may turn it into browseUnchoosable.
  BrowseEntry entry{browseFile, name, "", ""};
  // The progress is told of every file looked at, listed or left out.
  if (checkbrowsefile(entry, folder + name, mode)) {
    if (mode == kBrowseGames) {
      auto [caption, about] = readbrowsetext(folder + name, tempfolder);
      entry.caption = caption;
      entry.about = about;
    }
    list.entries.push_back(entry);
  }
  if (progress) progress();
}

// The pieces of the folder's path, root first. A path inside the documents
// folder shows that folder as one piece in place of the root and those before it.
bool addpathpieces(BrowseList& list, const std::string& folder, const std::function<void()>& progress) {
  // On false nothing has been added, and buildbrowselist reports the disk as not readable.
  if (folder.rfind(kRoot, 0) != 0 || !folderpresent(kRoot)) return false;
  size_t rest = kRoot.size();
  // The closing slash keeps a sibling with a longer name out: "/home/docs2/" does not start with
  // "/home/docs/".
  const std::string documents = documentsfolder.empty() ? "" : documentsfolder + "/";
  if (!documents.empty() && documents != kRoot && folder.rfind(documents, 0) == 0) {
    addentry(list, browsePathFolder, documents, kDocumentsCaption, progress);
    rest = documents.size();
  } else {
    // The root takes the caption of its drive.
    addentry(list, browseRoot, kRoot, list.drives > 0 ? list.entries[0].caption : kRoot, progress);
  }
  // Each piece keeps its slash, so that browsepathupto can rebuild the path by joining them.
  // "/a/bc/" gives "a/" and "bc/" after the root.
  while (rest < folder.size()) {
    size_t end = folder.find('/', rest);
    // Without a closing slash the last piece runs to the end of the string: "/a/bc" ends with the
    // piece "bc".
    if (end == std::string::npos) end = folder.size() - 1;
    addentry(list, browsePathFolder, folder.substr(rest, end + 1 - rest), "", progress);
    rest = end + 1;
  }
  return true;
}

void addfoldercontents(BrowseList& list, const std::string& folder, int mode, const std::string& mask,
                       const std::string& tempfolder, bool showhidden, const std::function<void()>& progress) {
  for (const std::string& name : findfiles(folder + "*.*", kListFolders)) {
    // Hidden folders are left out whatever showhidden says; that switch affects files only.
    if (hidden(name) || endswithnocase(name, ".tmp")) continue;
    // Such a folder is itself a game in this mode, and is added as a file entry below instead of a
    // folder to enter.
    if (mode == kBrowseGames && lowercase(extensionof(name)) == "rpgdir") continue;
    addentry(list, browseSubfolder, name, "", progress);
  }
  for (const std::string& m : filemasks(mode, mask))
    for (const std::string& name : findfiles(folder + m, kListFiles))
      if (showhidden || !hidden(name)) addfile(list, folder, name, mode, tempfolder, progress);
  if (mode == kBrowseGames)
    for (const std::string& name : findfiles(folder + "*.rpgdir", kListFolders))
      if (!hidden(name)) addfile(list, folder, name, mode, tempfolder, progress);
}

// Gives the position of the last drive or path entry; the folder's contents start right after it.
// Without path entries this is the last drive.
int lastpathentry(const BrowseList& list) {
  int last = list.drives - 1;
  for (int i = list.drives; i < static_cast<int>(list.entries.size()); ++i) {
    const int kind = list.entries[static_cast<size_t>(i)].kind;
    if (kind == browsePathFolder || kind == browseRoot) last = i;
  }
  return last;
}

// Subfolders come first, then files that can be chosen, then the rest.
int kindorder(int kind) { return kind == browseSubfolder ? 0 : kind == browseFile ? 1 : 2; }

// Entries before first keep their places, which protects the order of the path pieces. Being
// stable, the sort also leaves names that differ only in case in the order they were found.
void sortcontents(BrowseList& list, size_t first) {
  std::stable_sort(list.entries.begin() + static_cast<std::ptrdiff_t>(first), list.entries.end(),
                   [](const BrowseEntry& a, const BrowseEntry& b) {
                     if (kindorder(a.kind) != kindorder(b.kind)) return kindorder(a.kind) < kindorder(b.kind);
                     return lowercase(a.caption) < lowercase(b.caption);
                   });
}

// The first file, else the first subfolder, else the current folder's own entry.
int firstchoice(const BrowseList& list) {
  int chosen = 0;
  bool subfolder = false;
  for (int i = list.drives; i < static_cast<int>(list.entries.size()); ++i) {
    const int kind = list.entries[static_cast<size_t>(i)].kind;
    // Returning at once is right only because sorting has put the subfolders ahead of the files
    // and the choosable files in caption order.
    if (kind == browseFile) return i;
    if (kind == browseSubfolder && !subfolder) {
      chosen = i;
      subfolder = true;
    }
    // Each later path entry replaces the one before, so the deepest folder is left as the choice
    // when there is nothing to pick inside it.
    if ((kind == browsePathFolder || kind == browseRoot) && !subfolder) chosen = i;
  }
  return chosen;
}

}  // namespace

int browserows(int mode) { return mode == kBrowseGames ? kRowsGames : kRowsOther; }

// The list is reused between calls: its drives and top line carry over from the previous folder.
// The folder is also an output, and comes back empty when it could not be read.
void buildbrowselist(BrowseList& list, std::string& folder, int mode, const std::string& mask,
                     const std::string& tempfolder, bool showhidden, bool volumelabels,
                     const std::function<void()>& progress) {
  // There are no volume labels here: wanting them only reads the drive again.
  if (volumelabels) {
    list.entries.clear();
    list.drives = 0;
  } else {
    // Cuts the old list back to its drives. The minimum keeps resize from adding blank entries if
    // the drive count exceeds the list's size.
    list.entries.resize(static_cast<size_t>(std::min<int>(list.drives, static_cast<int>(list.entries.size()))));
  }
  if (list.drives == 0) {
    addentry(list, browseDrive, kRoot, kRoot, progress);
    list.drives = 1;
  }
  if (!folder.empty()) {
    if (!addpathpieces(list, folder, progress)) {
      list.info = "Disk not readable";
      // Dropping back to the drives leaves something to select, so position 0 is valid.
      list.entries.resize(static_cast<size_t>(list.drives));
      list.selected = list.top = 0;
      folder.clear();
      return;
    }
    addfoldercontents(list, folder, mode, mask, tempfolder, showhidden, progress);
  }
  // This must come before the sort, which compares captions. It also gives a game without a stored
  // name its file name.
  for (BrowseEntry& e : list.entries)
    if (e.caption.empty()) e.caption = e.filename;
  if (!folder.empty()) sortcontents(list, static_cast<size_t>(lastpathentry(list) + 1));
  list.selected = firstchoice(list);
  // Keeps the old top line if the selection is still in view, and otherwise moves it as little as
  // possible. With 17 rows and entry 30 selected, a top of 5 becomes 13 and a top of 40 becomes
  // 30.
  list.top = std::clamp(list.top, list.selected - browserows(mode), list.selected);
}

// False leaves the file out of the list altogether; true lists it, possibly as unchoosable with a
// reason in its about line.
bool checkbrowsefile(BrowseEntry& entry, const std::string& path, int mode) {
  switch (mode) {
    case kBrowseOwnSongs:
    case kBrowseSongs:
      if (!validmusicfile(path, kSongFormats)) unchoosable(entry, "Not a valid music file");
      return true;
    case kBrowseSmallPictures:
    case kBrowseScreens:
    case kBrowsePalettes: {
      // Tested before the bitmap header is read, because a ".mas" file would otherwise have to
      // pass as a BMP to be listed.
      if (mode == kBrowsePalettes && ismas(path)) {
        if (!maskind(path)) unchoosable(entry);
        return true;
      }
      const std::optional<BmpSizes> bmp = readbmpsizes(path);
      if (!bmp) return false;
      if (unfitpicture(*bmp, mode)) unchoosable(entry);
      return true;
    }
    case kBrowseSounds:
      if (!validmusicfile(path, kSoundFormats)) {
        unchoosable(entry, "Not a valid sound effect file");
      } else if (filesize(path) > kSoundFileLimit && extensionof(path) != "wav") {
        unchoosable(entry, "File is too large (limit 500kB)");
      }
      return true;
    default: return true;
  }
}

std::optional<BmpSizes> readbmpsizes(const std::string& path) {
  std::array<uint8_t, 40> header{};
  if (!readbmpheader(path, header)) return std::nullopt;
  // The information header: its own size, then width, height, planes and bits.
  ByteReader r(header);
  BmpSizes b;
  r.skip(4);
  b.width = r.s32();
  b.height = r.s32();
  r.skip(2);
  b.bits = r.u16();
  return b;
}

std::string pictureinfo(const std::string& path, int mode) {
  if (mode == kBrowsePalettes && ismas(path)) {
    const char* kind = maskind(path);
    return kind ? kind : kNotMas;
  }
  if (mode != kBrowseSmallPictures && mode != kBrowseScreens && mode != kBrowsePalettes) return "";
  const std::optional<BmpSizes> bmp = readbmpsizes(path);
  if (!bmp) return "";
  // Size is left out here because it plays no part in accepting such a palette; for 24 bits it
  // decides, so the full description below is used.
  if (mode == kBrowsePalettes && bmp->bits != 24) return std::to_string(bmp->bits) + "-bit color BMP";
  return sizesandbits(*bmp);
}

std::string mp3previewnote() {
  return havemp3tools() ? "Cannot preview MP3, try importing" : "madplay & oggenc required. See README";
}

std::pair<std::string, std::string> readbrowsetext(const std::string& game, const std::string& tempfolder) {
  const std::string copy = tempfolder + kBrowseText;
  // A copy left by another game must not speak for this one.
  deleteifexists(copy);
  extractlumpto(game, kBrowseText, tempfolder, 1);
  std::pair<std::string, std::string> text;
  std::vector<int> words(static_cast<size_t>(2 * kBrowseRecordWords), 0);
  // If the file is too short or cannot be loaded, both texts stay empty, and the game is listed
  // under its file name.
  if (filesize(copy) >= kBrowseTextBytes && loadrecordbytes(words, copy, kBrowseTextBytes, 0)) {
    const std::span<const int> all(words);
    text.first = readpackedstring(all.first(kBrowseRecordWords), 0, kBrowseTextMax);
    text.second = readpackedstring(all.subspan(kBrowseRecordWords), 0, kBrowseTextMax);
  }
  deleteifexists(copy);
  return text;
}

std::string parentbrowsefolder(const std::string& folder) {
  if (folder.size() < 2) return folder;
  // The search starts before the closing slash, or it would find that one: "/a/bc/" gives "/a/".
  // The root is returned unchanged above.
  const size_t cut = folder.rfind('/', folder.size() - 2);
  return cut == std::string::npos ? folder : folder.substr(0, cut + 1);
}

// Joins the path pieces up to and including index, skipping the drives and other kinds. A
// documents piece already holds its whole path, so the result is complete in that case too.
std::string browsepathupto(const BrowseList& list, int index) {
  std::string path;
  for (int i = list.drives; i <= index && i < static_cast<int>(list.entries.size()); ++i) {
    const BrowseEntry& e = list.entries[static_cast<size_t>(i)];
    if (e.kind == browsePathFolder || e.kind == browseRoot) path += e.filename;
  }
  return path;
}

int findbrowsecaption(const BrowseList& list, int from, char c) {
  const int count = static_cast<int>(list.entries.size());
  // The cast is needed because tolower is undefined for negative char values other than EOF.
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int step = 1; step <= count; ++step) {
    // Starts after from and wraps round, reaching from itself last: with 5 entries and from 3 the
    // order is 4, 0, 1, 2, 3. Repeating a letter thus steps through its matches, and a lone match
    // finds itself again.
    const int i = (from + step) % count;
    const BrowseEntry& e = list.entries[static_cast<size_t>(i)];
    if (e.kind != browsePathFolder && e.kind != browseSubfolder && e.kind != browseFile) continue;
    if (!e.caption.empty() && std::tolower(static_cast<unsigned char>(e.caption[0])) == wanted) return i;
  }
  return -1;
}
