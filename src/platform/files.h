// Thin layer over the operating system's file and folder calls. Everything
// above this layer goes through these functions; paths use "/".
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An open file, closed when the handle goes: the one way an open file is
// held, here and above this layer.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens with a C library mode ("rb", "r+b", "wb" ...); an empty handle, with
// errno set, when it cannot be opened.
FileHandle openfile(const std::string& path, const char* mode);

enum class EntryKind { none, file, folder, other };

// What the path names now (symbolic links are followed).
EntryKind entrykind(const std::string& path);
bool isfolder(const std::string& path);
bool isregularfile(const std::string& path);
bool pathexists(const std::string& path);

// Opens the file for reading and closes it again. Returns 0 when it could be
// opened, else the system error number (ENOENT for a missing file, EISDIR
// for a folder).
int tryopenread(const std::string& path);
// Opens for reading and writing, creating an empty file when missing.
bool tryopenreadwrite(const std::string& path);

enum class CreateResult { created, existed, failed };
// Creates a new empty file only if nothing of that name exists yet (never
// touches an existing file), so the caller knows the file is its own.
CreateResult createnewfile(const std::string& path);
// Creates one folder (private to the user). existed when the name was taken.
CreateResult createfolder(const std::string& path);

// Size in bytes, or -1 when the path is not a readable regular file.
int64_t filesize(const std::string& path);

bool removefile(const std::string& path);
// Removes an empty folder.
bool removefolder(const std::string& path);
// Removes a folder with everything in it; does not follow symbolic links.
bool removetree(const std::string& path);
// Renames, replacing an existing target file.
bool renamepath(const std::string& from, const std::string& to);
// Copies a regular file's bytes, replacing the target (a target that is the
// source file itself is left as it is). False on any error.
bool copyfilebytes(const std::string& from, const std::string& to);

struct FolderEntry {
  std::string name;
  bool isfolder;
};
// The entries of a folder ("" is the current folder) in the order the
// system lists them, without "." and "..". Empty when it cannot be read.
std::vector<FolderEntry> listfolder(const std::string& folder);

// The current working folder, absolute, without a trailing "/" (unless it is
// the root itself). Empty when it cannot be found.
std::string currentfolder();
bool setcurrentfolder(const std::string& path);

}  // namespace platform
