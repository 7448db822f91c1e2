/*
 * Wraps the system's file calls so that a failure comes back as a return value: false, -1, an
 * error number, an enum value or an empty result. Opened files are held in a FileHandle, so early
 * returns close them too. An empty path is refused up front, except by listfolder, which takes it
 * as the current folder, and openfile, which passes it on.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <filesystem>

namespace platform {

namespace {

// Modes of the probes and copies: "e" keeps the file from child processes,
// "x" creates only a file that does not exist yet.
constexpr const char* kProbeRead = "rbe";
constexpr const char* kProbeReadWrite = "a+be";  // created when missing, never truncated
constexpr const char* kCreateNew = "w+bxe";
constexpr const char* kCopyTarget = "wbe";
constexpr size_t kCopyChunk = 65536;

// opendir fails on an empty string, so the current folder has to be spelled ".".
const char* cpath(const std::string& path) { return path.empty() ? "." : path.c_str(); }

}  // namespace

// A failing stat gives none whatever the cause, so a dangling symbolic link counts as missing.
EntryKind entrykind(const std::string& path) {
  if (path.empty()) return EntryKind::none;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return EntryKind::none;
  if (S_ISDIR(st.st_mode)) return EntryKind::folder;
  if (S_ISREG(st.st_mode)) return EntryKind::file;
  return EntryKind::other;
}

bool isfolder(const std::string& path) { return entrykind(path) == EntryKind::folder; }
bool isregularfile(const std::string& path) { return entrykind(path) == EntryKind::file; }
bool pathexists(const std::string& path) { return entrykind(path) != EntryKind::none; }

FileHandle openfile(const std::string& path, const char* mode) {
  return FileHandle(std::fopen(path.c_str(), mode));
}

int tryopenread(const std::string& path) {
  if (path.empty()) return ENOENT;
  FileHandle f = openfile(path, kProbeRead);
  // The result is taken from errno before f is destroyed, so closing the file cannot change it.
  if (!f) return errno;
  struct stat st;
  if (::fstat(::fileno(f.get()), &st) != 0) return errno;
  // Opening a folder for reading succeeds on Linux and only reading from it fails, hence the
  // separate check.
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return 0;
}

bool tryopenreadwrite(const std::string& path) {
  if (path.empty()) return false;
  return static_cast<bool>(openfile(path, kProbeReadWrite));
}

CreateResult createnewfile(const std::string& path) {
  if (path.empty()) return CreateResult::failed;
  // Exclusive mode makes the test and the creation one step: of two callers racing for a name,
  // only one gets created.
  if (openfile(path, kCreateNew)) return CreateResult::created;
  return errno == EEXIST ? CreateResult::existed : CreateResult::failed;
}

CreateResult createfolder(const std::string& path) {
  if (path.empty()) return CreateResult::failed;
  if (::mkdir(path.c_str(), 0700) == 0) return CreateResult::created;
  return errno == EEXIST ? CreateResult::existed : CreateResult::failed;
}

int64_t filesize(const std::string& path) {
  if (path.empty()) return -1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool removefile(const std::string& path) {
  // isfolder follows links, so a link to a folder is refused, while a link to a file is itself
  // removed and its target stays.
  if (path.empty() || isfolder(path)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool removefolder(const std::string& path) {
  if (path.empty()) return false;
  return ::rmdir(path.c_str()) == 0;
}

bool removetree(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  // Removing a path that does not exist is no error, so it also returns true.
  return !ec && !pathexists(path);
}

bool renamepath(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  // Fails when the two paths lie on different file systems; moving a file there takes a copy and a
  // removal.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool copyfilebytes(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  FileHandle in = openfile(from, kProbeRead);
  if (!in) return false;
  struct stat st;
  if (::fstat(::fileno(in.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Truncating the target would empty the source when both are one file.
  struct stat target;
  if (::stat(to.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino)
    return true;
  FileHandle out = openfile(to, kCopyTarget);
  if (!out) return false;
  std::vector<char> buf(kCopyChunk);
  for (;;) {
    size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
    if (n > 0 && std::fwrite(buf.data(), 1, n, out.get()) != n) return false;
    // A short read means the end or an error, which ferror tells apart below. A file of 70000
    // bytes arrives as 65536 and then 4464, which ends the loop.
    if (n < buf.size()) break;
  }
  // The flush brings out late write errors such as a full disk; FileCloser drops the result of
  // fclose.
  return !std::ferror(in.get()) && std::fflush(out.get()) == 0;
}

std::vector<FolderEntry> listfolder(const std::string& folder) {
  std::vector<FolderEntry> out;
  DIR* d = ::opendir(cpath(folder));
  if (!d) return out;
  std::string prefix = folder.empty() ? std::string() : folder;
  // "a" becomes "a/", while "/" stays as it is and an empty prefix leaves names relative to the
  // current folder.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool dir;
    if (e->d_type == DT_DIR) {
      dir = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // Some file systems report no type, and a link counts as a folder when its target is one;
      // both need a stat.
      dir = isfolder(prefix + name);
    } else {
      dir = false;
    }
    out.push_back({name, dir});
  }
  ::closedir(d);
  return out;
}

std::string currentfolder() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return "";
  return buf;
}

bool setcurrentfolder(const std::string& path) {
  if (path.empty()) return false;
  // Changes the folder for the whole process, so relative paths in all threads resolve differently
  // afterwards.
  return ::chdir(path.c_str()) == 0;
}

}  // namespace platform
