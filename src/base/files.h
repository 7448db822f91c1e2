// File and folder services: existence and access tests, deleting, copying,
// listing, the per-run temporary folder, the documents folder, files beside
// the program, copying one lump out of a game, and help texts. Paths use
// "/"; an empty folder string means the current folder. Truth values are
// -1 true, 0 false.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The run's temporary folder; ends with "/" once set by start-up.
extern std::string tempfolder;
// The user's documents folder (no trailing "/"), set by finddocumentsfolder.
extern std::string documentsfolder;

// -1 when the path is not empty and names a file that opens for reading.
int filepresent(const std::string& path);
// -1 when the path names an existing regular file (readable or not).
int isfile(const std::string& path);
// -1 when the path names an existing folder (a trailing "/" is allowed).
int folderpresent(const std::string& path);
// -1 when the file opens for reading. A missing file gives 0 silently; any
// other failure is logged.
int canreadfile(const std::string& path);
// -1 when the file opens for reading and writing, created empty if missing.
int canwritefile(const std::string& path);
// -1 when a new probe file can be created in the folder. The probe is
// always a file this call created itself, and only that file is deleted.
int canwritefolder(const std::string& folder);
// Deletes a file: -1 on success, 0 when it could not be deleted.
int killfile(const std::string& path);
// Deletes the file when filepresent says it exists.
void deleteifexists(const std::string& path);
// Copies a file, replacing the target: -1 on success, 0 on failure.
int copyfile(const std::string& from, const std::string& to);
// Renames a file or folder, replacing a target file: -1 on success.
int renamefile(const std::string& from, const std::string& to);
// Creates a folder: 0 on success, -1 on failure (an existing one fails).
int makefolder(const std::string& path);
// Removes an empty folder: -1 on success.
int killfolder(const std::string& path);
// Opens the file for reading and writing, creating it when missing.
void touchfile(const std::string& path);
// The file's size in bytes; -1 when it is missing or not a file.
int64_t filesize(const std::string& path);
// The file's size as a short text such as "500 B", "2.0 KB", "9.5 MB", or
// "N/A" when missing.
std::string filesizetext(const std::string& path);

// Attribute filters of the listings.
constexpr int kListFiles = 0;
constexpr int kListFolders = 16;
// The names (without folder) of the entries matching the mask's file part
// in the mask's folder part, in the order the system lists them. Filter 0:
// files only, 16: folders only, anything else: both.
std::vector<std::string> findfiles(const std::string& mask, int filter);
// Writes the names findfiles gives to the list file, one per line (LF). A
// mask that matches nothing still creates the list file, empty.
void listmatchingfiles(const std::string& mask, int filter, const std::string& listfile);

// True when a name taken from game data can be joined onto a folder: not
// empty, not "." and holding no "..", "/", "\" or NUL.
bool issafefilename(const std::string& name);

// Copies one lump of a game (a lumped file or a game folder) into the
// target folder, replacing a file there. With onlyifpresent nonzero a game
// folder without the lump is left alone. Names that could leave the target
// folder (see issafefilename) or that hold wildcards are refused and logged.
void extractlumpto(const std::string& game, const std::string& lump, const std::string& target,
                   int onlyifpresent);

// The folder the running program's file lies in (no trailing "/").
std::string programfolder();

// Creates a new temporary folder for this run and returns its path with a
// trailing "/". The name is "veldrane" + yyyymmddhhmmss + "." + 0..999 +
// ".tmp"; the folder is created atomically (a taken name is retried with a
// new number) under TEMP, else TMP, else TMPDIR, else /tmp; never in the
// program's folder nor the filesystem root.
std::string uniquetempfolder();
// Deletes the run's temporary folder with everything in it, and clears
// tempfolder. Only a folder this program named can be removed this way.
void removetempfolder();
// Empties the working folder (only ".tmp"/".bmd" files when the game is
// played in place) and deletes the files directly in tempfolder.
void cleanworkfolder(const std::string& workfolder, int playinplace);
// Names in a game folder played in place that were there before the game
// was opened: cleanworkfolder never deletes them.
extern std::vector<std::string> workfolderkeep;

// The name itself when that file exists, else the program's folder + name
// when that exists, else "".
std::string findbesideprogram(const std::string& name);
// Sets documentsfolder: USERPROFILE, else HOME, + "/My Documents" or
// "/Documents" when that folder exists, else that home folder itself. With
// neither variable usable, the current folder. Never the filesystem root.
void finddocumentsfolder();
// The user's own folder for the program's state (its debug log when the
// game's folder and the program's cannot be written): $XDG_STATE_HOME when
// that is an absolute path, else $HOME/.local/state, + "/" + program
// ("veldrane" when empty). Created when missing, its new folders private to
// the user. Ends with "/"; "" when there is no such home or the folder
// cannot be made or written.
std::string userstatefolder(const std::string& program);
std::string helpfolder();
// The lines of the help topic's file, each ended by a LF, or a note that no
// help was found.
std::string loadhelptext(const std::string& key);
void savehelptext(const std::string& key, const std::string& text);

// Reads a whole file into a string or a byte buffer; false (and out empty)
// when the path is not a regular file that can be read.
bool readwholefile(const std::string& path, std::string& out);
bool readwholefile(const std::string& path, std::vector<uint8_t>& out);
// Writes a whole file (created or truncated); false on failure, the
// system's reason left in errno. A write the file-size limit refuses fails
// here too (start-up ignores SIGXFSZ).
bool writewholefile(const std::string& path, const std::string& data);
// Replaces a whole file in one step: the data is written to path + ".tmp"
// and renamed over the file, so a failed write leaves the old file as it
// was (and no ".tmp" behind). False on failure, the system's reason ("No
// space left on device", "File too large", ...) in *why when given.
bool replacewholefile(const std::string& path, const std::string& data, std::string* why = nullptr);
