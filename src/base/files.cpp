/*
 * Wraps the platform layer's file calls in functions whose results are mostly -1 for true and 0
 * for false, and builds the program's folder handling on them. Existence tests go through
 * canreadfile, so asking whether a file is present can itself write to the debug log. The run's
 * temporary folder follows a cycle: uniquetempfolder makes it, the caller stores it in tempfolder,
 * cleanworkfolder empties it of files, and removetempfolder deletes it after checking its name.
 * The help functions choose their folder from documentsfolder, so finddocumentsfolder has to run
 * before them for the user's own help folder to be found.
 */
#include "base/files.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/lumps.h"
#include "base/utils.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/files.h"

std::string tempfolder;
std::string documentsfolder;

namespace {

// A path with one trailing "/" removed (but the root stays "/").
std::string withouttrailingslash(const std::string& path) {
  // The size test keeps "/" whole; stripping it would leave an empty string, which means the
  // current folder.
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

bool isroot(const std::string& folder) {
  if (folder.empty()) return false;
  // A path made only of slashes, such as "//", counts as the root too. Callers use this to keep
  // the root from becoming a temporary, home or state folder.
  return folder.find_first_not_of('/') == std::string::npos;
}

}  // namespace

int filepresent(const std::string& path) {
  if (path.empty()) return 0;
  return canreadfile(path);
}

int isfile(const std::string& path) { return platform::isregularfile(path) ? -1 : 0; }

int folderpresent(const std::string& path) {
  if (path.empty()) return 0;
  return platform::isfolder(path) ? -1 : 0;
}

int canreadfile(const std::string& path) {
  // Gives 0 when the open worked, otherwise an errno value. The log line for an unexpected error
  // goes through debug, which also marks the log as worth keeping.
  int err = platform::tryopenread(path);
  if (err == 0) return -1;
  // Missing files (and folders, which are not files) are not worth a line.
  if (err != ENOENT && err != ENOTDIR && err != EISDIR)
    debug("Error " + std::to_string(err) + " reading " + path);
  return 0;
}

int canwritefile(const std::string& path) { return platform::tryopenreadwrite(path) ? -1 : 0; }

int canwritefolder(const std::string& folder) {
  // Only a probe this call created is deleted, so a user's file of the same
  // name is never lost; a taken name is retried with another number.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // A random number makes a clash with a file already there unlikely. After 20 taken names in a
    // row the folder is reported as not writable, while a failed creation ends the test at once.
    std::string probe = joinpath(folder, "__testwrite_" + std::to_string(randomint(100000)) + ".tmp");
    switch (platform::createnewfile(probe)) {
      case platform::CreateResult::created:
        platform::removefile(probe);
        return -1;
      case platform::CreateResult::existed:
        continue;
      case platform::CreateResult::failed:
        return 0;
    }
  }
  return 0;
}

int killfile(const std::string& path) { return platform::removefile(path) ? -1 : 0; }

void deleteifexists(const std::string& path) {
  // The test is filepresent, so a file that exists but cannot be opened for reading is left in
  // place.
  if (filepresent(path)) platform::removefile(path);
}

int copyfile(const std::string& from, const std::string& to) {
  return platform::copyfilebytes(from, to) ? -1 : 0;
}

int renamefile(const std::string& from, const std::string& to) {
  return platform::renamepath(from, to) ? -1 : 0;
}

int makefolder(const std::string& path) {
  // Success is 0 here and failure -1, the reverse of the neighbouring functions, so a caller must
  // compare with 0 as savehelptext does. A folder that already exists counts as failure.
  return platform::createfolder(withouttrailingslash(path)) == platform::CreateResult::created ? 0 : -1;
}

int killfolder(const std::string& path) { return platform::removefolder(path) ? -1 : 0; }

void touchfile(const std::string& path) { platform::tryopenreadwrite(path); }

int64_t filesize(const std::string& path) { return platform::filesize(path); }

std::string filesizetext(const std::string& path) {
  int64_t n = platform::filesize(path);
  // A file that has a size but cannot be opened for reading also shows as "N/A".
  if (n < 0 || !filepresent(path)) return "N/A";
  std::string unit = " B";
  bool scaled = false;
  // Both limits are exclusive: 1024 bytes gives "1024 B", and 1048576 bytes is still shown in KB,
  // as "1024 KB".
  if (n > 1024) {
    unit = " KB";
    scaled = true;
  }
  if (n > 1048576) {
    // Reduces the count to whole KB, so that the one division below yields tenths of a MB. For
    // example, 1572864 bytes become 1536, then 1536 / 102.4 = 15 tenths, shown as "1.5 MB".
    n = static_cast<int64_t>(std::nearbyint(n / 1024.0));
    unit = " MB";
  }
  if (!scaled) return std::to_string(n) + unit;
  auto t = static_cast<int64_t>(std::nearbyint(n / 102.4));  // tenths, halves to even
  std::string text = std::to_string(t / 10);
  // The decimal is dropped from 100 units up: 999 tenths print as "99.9", but 1000 tenths print as
  // "100".
  if (t < 1000) text += "." + std::to_string(t % 10);
  return text + unit;
}

std::vector<std::string> findfiles(const std::string& mask, int filter) {
  std::string m = mask;
  std::string folder = folderpart(m);
  std::string pattern = filepart(mask);
  // A mask ending in "/" names a folder: list everything in it.
  if (!mask.empty() && (mask.back() == '/' || mask.back() == '\\')) {
    folder = withouttrailingslash(m);
    pattern = "*";
  }
  // An empty folder would list the current folder, so for a mask starting with "/" the root is put
  // back.
  if (folder.empty() && !m.empty() && m[0] == '/') folder = "/";
  std::vector<std::string> names;
  for (const auto& e : platform::listfolder(folder)) {
    if (filter == kListFiles && e.isfolder) continue;
    if (filter == kListFolders && !e.isfolder) continue;
    if (wildcardmatch(e.name, pattern, MaskRule::filenames)) names.push_back(e.name);
  }
  return names;
}

void listmatchingfiles(const std::string& mask, int filter, const std::string& listfile) {
  std::string text;
  for (const auto& name : findfiles(mask, filter)) text += name + "\n";
  writewholefile(listfile, text);
}

bool issafefilename(const std::string& name) {
  if (name.empty() || name == ".") return false;
  // Two dots are refused anywhere in the name, so a harmless "a..b" is turned down as well.
  if (name.find("..") != std::string::npos) return false;
  // The explicit length 3 is needed to get the NUL into the set; without it the string would end
  // before that character.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void extractlumpto(const std::string& game, const std::string& lump, const std::string& target,
                   int onlyifpresent) {
  // The name may come from game data: it must stay inside both folders, and
  // it is a name, not a mask.
  if (!issafefilename(lump) || lump.find_first_of("*?") != std::string::npos) {
    debug("extractlumpto: refusing lump name \"" + lump + "\"");
    return;
  }
  std::string folder = target;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A game that is not a folder is taken as a lumped file. There the lump name is handed over as a
  // matching pattern, which is why wildcards were refused above. The onlyifpresent flag has no
  // effect on this path.
  if (!folderpresent(game)) {
    unlumpmatching(game, lump, folder);
    return;
  }
  std::string source = joinpath(game, lump);
  if (onlyifpresent && !filepresent(source)) return;
  copyfile(source, folder + lump);  // a missing source copies nothing
}

std::string programfolder() { return folderpart(platform::programpath()); }

namespace {

// The program's own name: its temporary folders and its state folder carry it.
constexpr const char* kProgramName = "veldrane";
// Shared by maketempin, which builds the names, and istempfoldername, which recognises them. If
// the two stop agreeing on prefix, stamp or suffix, removetempfolder will refuse to delete the
// run's own folder.
constexpr const char* kTempPrefix = kProgramName;

std::string timestamptext() {
  LocalDateTime d = localdatetime();
  char buf[96];
  // Zero padding gives 14 digits for a four-digit year, the length istempfoldername expects before
  // the dot.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return buf;
}

// A usable parent for the temporary folder: an absolute or relative folder
// that exists and is not the filesystem root.
bool usabletempbase(const std::string& base) {
  if (base.empty() || isroot(base)) return false;
  return platform::isfolder(base);
}

// Tries to create a fresh, uniquely named folder in base; "" when it fails.
std::string maketempin(const std::string& base) {
  std::string parent = withouttrailingslash(base);
  std::string stamp = timestamptext();
  for (int attempt = 0; attempt < 2000; ++attempt) {
    std::string name = kTempPrefix + stamp + "." + std::to_string(randomint(1000)) + ".tmp";
    std::string path = parent + "/" + name;
    switch (platform::createfolder(path)) {
      case platform::CreateResult::created:
        return path + "/";
      case platform::CreateResult::existed:
        // After every 100 taken names the stamp is read anew, since one stamp allows only 1000
        // different names. The loop gives up after 2000 tries.
        if (attempt % 100 == 99) stamp = timestamptext();
        continue;
      case platform::CreateResult::failed:
        return "";
    }
  }
  return "";
}

// Names the temporary folder pattern: veldrane + 14 digits + "." + 1-3
// digits + ".tmp".
bool istempfoldername(const std::string& name) {
  const std::string prefix = kTempPrefix;
  // The least length is the prefix, 14 digits, a dot with one digit, and ".tmp". With the 8-letter
  // prefix that is 28 characters. Checking it first also keeps the subtractions below from
  // wrapping around.
  if (name.size() < prefix.size() + 14 + 2 + 4) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  // What is left between prefix and ".tmp" is 14 digits, the dot and one to three digits, hence 16
  // to 18 characters with the dot at index 14.
  if (middle.size() < 16 || middle.size() > 18 || middle[14] != '.') return false;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != 14 && (middle[i] < '0' || middle[i] > '9')) return false;
  return true;
}

}  // namespace

std::string uniquetempfolder() {
  // After the variables, the system's temporary folder: never the program's
  // own folder, which may be a build or install folder shared by other runs.
  std::vector<std::string> bases = {platform::getenvvar("TEMP"), platform::getenvvar("TMP"),
                                    platform::getenvvar("TMPDIR"), "/tmp"};
  // The first base that yields a folder wins. A variable that is unset, names the root or names no
  // folder is passed over, and so is a base where creation fails.
  for (const auto& base : bases) {
    if (!usabletempbase(base)) continue;
    std::string made = maketempin(base);
    if (!made.empty()) {
      // A relative base is tied to the current folder now, so the stored path still names the same
      // folder if the current folder changes later.
      if (!isabsolutepath(made)) made = joinpath(platform::currentfolder(), made);
      return made;
    }
  }
  debug("Unable to find any writable temp dir");
  // Still a folder name of our own under /tmp (not created), never the root.
  return std::string("/tmp/") + kTempPrefix + timestamptext() + "." +
         std::to_string(randomint(1000)) + ".tmp/";
}

void removetempfolder() {
  std::string folder = withouttrailingslash(tempfolder);
  // Guards the recursive delete below: tempfolder must end in a name of the pattern maketempin
  // produces. Anything else is logged and left on disk, but tempfolder is cleared either way, so a
  // second call does nothing.
  if (folder.empty() || isroot(folder) || !istempfoldername(filepart(folder))) {
    if (!folder.empty()) debug("not removing temp folder " + tempfolder);
    tempfolder.clear();
    return;
  }
  platform::removetree(folder);
  tempfolder.clear();
}

std::vector<std::string> workfolderkeep;

void cleanworkfolder(const std::string& workfolder, int playinplace) {
  // An empty name stands for the current folder, so it is skipped rather than cleaned. The listing
  // asks for files only, which leaves subfolders and their contents alone, here and in tempfolder.
  if (!workfolder.empty()) {
    for (const auto& name : findfiles(joinpath(workfolder, "*.*"), kListFiles)) {
      if (playinplace) {
        std::string ext = extensionof(name);
        // In a game played in place the folder holds the user's own files, so only these two kinds
        // may go, and of them only those not listed in workfolderkeep. Otherwise each listed file
        // is deleted.
        if (ext != "tmp" && ext != "bmd") continue;
        if (std::find(workfolderkeep.begin(), workfolderkeep.end(), name) != workfolderkeep.end()) continue;
      }
      platform::removefile(joinpath(workfolder, name));
    }
  }
  if (!tempfolder.empty()) {
    for (const auto& name : findfiles(joinpath(tempfolder, "*.*"), kListFiles))
      platform::removefile(joinpath(tempfolder, name));
  }
}

std::string findbesideprogram(const std::string& name) {
  if (name.empty()) return "";
  // The name as given is tried first, so a relative name found from the current folder wins over
  // one beside the program.
  if (isfile(name)) return name;
  std::string beside = joinpath(programfolder(), name);
  if (isfile(beside)) return beside;
  return "";
}

void finddocumentsfolder() {
  std::string home;
  for (const char* var : {"USERPROFILE", "HOME"}) {
    std::string value = withouttrailingslash(platform::getenvvar(var));
    if (!value.empty() && !isroot(value) && platform::isfolder(value)) {
      home = value;
      break;
    }
  }
  if (home.empty()) {
    // No usable home: stay in the current folder rather than the root.
    std::string here = platform::currentfolder();
    // With documentsfolder set to ".", paths joined onto it stay relative and follow any later
    // change of the current folder.
    documentsfolder = here.empty() || isroot(here) ? "." : here;
    return;
  }
  for (const char* sub : {"/My Documents", "/Documents"}) {
    if (platform::isfolder(home + sub)) {
      documentsfolder = home + sub;
      return;
    }
  }
  documentsfolder = home;
}

namespace {

// Creates the folder and whatever of its parents is missing.
bool makefolders(const std::string& folder) {
  // Starts at the root for an absolute path, then adds one part at a time: "/a/b" creates "/a",
  // then "/a/b". Empty parts from doubled or trailing slashes are skipped.
  std::string sofar = isabsolutepath(folder) ? "/" : "";
  for (const std::string& part : splittext(folder, '/')) {
    if (part.empty()) continue;
    if (!sofar.empty() && sofar.back() != '/') sofar += '/';
    sofar += part;
    // A part that already exists is fine, so only a real failure stops the walk. The test after
    // the loop then settles whether a folder really stands at the full path.
    if (platform::createfolder(sofar) == platform::CreateResult::failed) return false;
  }
  return platform::isfolder(folder);
}

}  // namespace

std::string userstatefolder(const std::string& program) {
  std::string base = withouttrailingslash(platform::getenvvar("XDG_STATE_HOME"));
  // A relative state folder is to be ignored, as if it were not set.
  if (!isabsolutepath(base) || isroot(base)) {
    const std::string home = withouttrailingslash(platform::getenvvar("HOME"));
    if (!isabsolutepath(home) || isroot(home)) return "";
    base = home + "/.local/state";
  }
  const std::string folder = base + "/" + (program.empty() ? std::string(kProgramName) : program);
  // Existing is not enough, as the folder may be there but read-only; canwritefolder proves it by
  // creating and deleting a probe file.
  if (!makefolders(folder) || !canwritefolder(folder)) return "";
  return folder + "/";
}

std::string helpfolder() {
  std::string indocs = joinpath(documentsfolder, "vdnhelp");
  // The documents folder is used only when it already holds a help folder. Otherwise both reading
  // and saving turn to the one beside the program, and that is the one savehelptext creates when
  // missing.
  if (!documentsfolder.empty() && platform::isfolder(indocs)) return indocs;
  return joinpath(programfolder(), "vdnhelp");
}

std::string loadhelptext(const std::string& key) {
  std::string folder = helpfolder();
  std::string path = joinpath(folder, key + ".txt");
  std::string data;
  if (platform::isfolder(folder) && filepresent(path) && readwholefile(path, data)) {
    std::string out;
    std::vector<std::string> lines;
    splittext(data, lines, '\n');
    // A final LF ends the last line rather than starting an empty one.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto& line : lines) {
      // Drops the CR of a CR LF pair, so text stored by savehelptext comes back with plain LF
      // endings: "a\r\nb\r\n" becomes "a\nb\n".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out += line + "\n";
    }
    return out;
  }
  return "No help found for \"" + key + "\"";
}

void savehelptext(const std::string& key, const std::string& text) {
  std::string folder = helpfolder();
  if (!platform::isfolder(folder) && makefolder(folder) != 0) {
    debug("\"" + folder + "\" does not exist and could not be created.");
    return;
  }
  std::string path = joinpath(folder, key + ".txt");
  // This test creates the file empty when it is missing, so a new topic exists on disk before its
  // text is written.
  if (!canwritefile(path)) {
    debug("help file \"" + path + "\" is not writeable.");
    return;
  }
  std::string body = text;
  // Trailing blanks and line ends are cut and a single CR LF is put back, so loading and saving a
  // topic repeatedly does not make it grow.
  while (!body.empty() && (body.back() == ' ' || body.back() == '\r' || body.back() == '\n'))
    body.pop_back();
  writewholefile(path, body + "\r\n");
}

bool readwholefile(const std::string& path, std::string& out) {
  out.clear();
  // Checked before opening, so a folder, pipe or device is turned away without being opened.
  if (!platform::isregularfile(path)) return false;
  FileHandle f = openforread(path);
  if (!f) return false;
  ByteReader r = ByteReader::wholefile(f.get());
  out = r.text(r.size());
  return r.ok();
}

bool readwholefile(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  if (!platform::isregularfile(path)) return false;
  FileHandle f = openforread(path);
  if (!f) return false;
  ByteReader r = ByteReader::wholefile(f.get());
  out = r.bytes(r.size());
  return r.ok();
}

bool writewholefile(const std::string& path, const std::string& data) {
  FileHandle f = openforcreate(path);
  if (!f) return false;
  // A short write returns here with the file already created or truncated, so the old content is
  // lost. Callers that must keep it use replacewholefile.
  if (std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) return false;
  // Closing reports what the last buffered write met (a full disk).
  return std::fclose(f.release()) == 0;
}

bool replacewholefile(const std::string& path, const std::string& data, std::string* why) {
  if (path.empty()) {
    if (why) *why = "no file named";
    return false;
  }
  // Being in the same folder as the target keeps the rename within one file system. A file already
  // bearing this name is deleted first.
  const std::string tmp = path + ".tmp";
  deleteifexists(tmp);
  // Cleared so that an error left over from an earlier call is not reported as the reason for this
  // one.
  errno = 0;
  if (writewholefile(tmp, data) && renamefile(tmp, path)) return true;
  // Saved before the clean-up, whose own file calls may change errno.
  const int failure = errno;
  deleteifexists(tmp);
  if (why) *why = failure != 0 ? std::strerror(failure) : "the write failed";
  return false;
}
