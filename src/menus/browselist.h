// The file browser's list: the drive, the pieces of the current folder's
// path and the folder's sorted subfolders and files, with the selection and
// the first row shown. Built from the file system with no shell and no
// listing file; names from the disk are listed, never run. Each file is
// checked for the mode's kind: one that fails is left out or listed as one
// that cannot be chosen.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum BrowseKind {
  browseDrive = 0,
  browsePathFolder = 1,
  browseSubfolder = 2,
  browseFile = 3,
  browseRoot = 4,
  browseUnchoosable = 6,
};

struct BrowseEntry {
  int kind = browseDrive;
  std::string filename;  // the drive root, the path piece (ending in "/") or the name as listed
  std::string caption;   // the text shown
  std::string about;     // the info line of the entry
};

struct BrowseList {
  std::vector<BrowseEntry> entries;  // drives, path pieces, sorted folder contents
  int drives = 0;                    // entries at the front that are drives
  int selected = 0;
  int top = 0;                       // first row shown
  std::string info;                  // the info text ("Disk not readable" after a failed rebuild)
};

// What a browser chooses, by its mode: 0 any file of the mask; 1 a song in
// the kit's own format; 2 a 16-colour picture of at most 320 by 200; 3 a
// 320 by 200 screen; 4 a palette (".mas" or a BMP); 5 a song of any format;
// 6 a sound effect. The mode 7 browser lists games: lumped files of the mask
// and game folders.
constexpr int kBrowseAny = 0;
constexpr int kBrowseOwnSongs = 1;
constexpr int kBrowseSmallPictures = 2;
constexpr int kBrowseScreens = 3;
constexpr int kBrowsePalettes = 4;
constexpr int kBrowseSongs = 5;
constexpr int kBrowseSounds = 6;
constexpr int kBrowseGames = 7;
// Rows of the list a page holds beyond the first one shown (the list shows
// this many + 1 entries).
int browserows(int mode);

// Rebuilds the list for `folder` (ending in "/"; "" for the drive list
// alone) in `mode`. A folder on no readable drive empties `folder` and
// leaves the drive list with "Disk not readable"; a folder that cannot be
// listed lists nothing. `progress` runs after each entry is added.
void buildbrowselist(BrowseList& list, std::string& folder, int mode, const std::string& mask,
                     const std::string& tempfolder, bool showhidden, bool volumelabels,
                     const std::function<void()>& progress = {});

// The game name and about line of a game's "browse.txt" (extracted into
// tempfolder and always deleted again); both empty when it is missing or
// shorter than its two 40-byte records.
std::pair<std::string, std::string> readbrowsetext(const std::string& game, const std::string& tempfolder);

// Checks a listed file for the mode: false when the file is left out of the
// list; one that is listed but cannot be chosen becomes kind 6, with the
// reason as its about line when the mode gives one.
bool checkbrowsefile(BrowseEntry& entry, const std::string& path, int mode);

// The sizes and colour depth a BMP file's header gives; none when the file
// does not start with a BMP header.
struct BmpSizes {
  int width = 0, height = 0, bits = 0;
};
std::optional<BmpSizes> readbmpsizes(const std::string& path);
// The info line of a picture or palette file in modes 2 to 4; empty for
// another mode or a file that tells nothing.
std::string pictureinfo(const std::string& path, int mode);
// The line shown for an MP3 that cannot be previewed: how to use it when
// the MP3 tools are present, else what is missing.
std::string mp3previewnote();

// The folder one piece up: "/a/b/" gives "/a/"; a root stays as it is.
std::string parentbrowsefolder(const std::string& folder);
// The folder an entry of the path (kind 1 or 4) names: its filename joined
// onto those of the path entries before it.
std::string browsepathupto(const BrowseList& list, int index);
// The entry after `from` whose caption starts with the character (without
// regard to case), wrapping around; among path pieces, subfolders and files
// only. -1 when there is none.
int findbrowsecaption(const BrowseList& list, int from, char c);
