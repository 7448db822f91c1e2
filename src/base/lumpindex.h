// The lump index: the directory of a lumped archive (or the files of an
// unlumped folder) in a 512-bucket hash of the lump names plus the list in
// file order, so single lumps can be found, read in place, copied out or
// streamed without extracting the whole game.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/containers.h"
#include "base/lumps.h"

struct LumpIndex;

// Which row of lumpops a lump uses.
enum LumpKind { LumpedFileLumpKind = 0, FileLumpKind = 1 };

struct Lump {
  int kind = LumpedFileLumpKind;
  std::string lumpname;
  int64_t length = 0;           // bytes of data
  Lump* bucketnext = nullptr;   // next lump of the same bucket
  ListLink<Lump> link;          // place in the index's file-order list
  LumpIndex* index = nullptr;   // owning index, or none
  int opencount = 0;
  virtual ~Lump() = default;
};

// A lump inside an archive.
struct LumpedFileLump : Lump {
  int64_t offset = 0;  // data start in the archive, counted from 1
};

// A lump that is a whole file.
struct FileLump : Lump {
  FileHandle fhandle;
  std::string filename;  // empty: the index's path + lumpname
  int istemp = 0;        // bit 0: a temporary copy, deleted with the lump
};

// Per-kind operations: destroy, open, close, writetofile, an unused slot,
// read. Missing operations are nullptr. writetofile copies the lump's data
// into the open file at a 1-based position and tells whether all of it was
// written.
struct LumpOps {
  void (*destroy)(Lump& lump);
  void (*open)(Lump& lump);
  void (*close)(Lump& lump);
  bool (*writetofile)(Lump& lump, std::FILE* dest, int64_t position);
  void (*unused)();
  int64_t (*read)(Lump& lump, int64_t position, void* buffer, int64_t count);
};
extern const LumpOps lumpops[2];

constexpr int lumpindexbuckets = 512;

struct LumpIndex {
  int tablesize = lumpindexbuckets;
  std::array<Lump*, lumpindexbuckets> table{};
  LinkedList<Lump> lumps;  // owns its lumps, in the order added
  FileHandle fhandle;      // the archive, when kept open
  std::string path;        // folder index: the folder, ending with "/"
  std::string archive;     // archive index: the archive's path
  LumpIndex();
  ~LumpIndex();
  LumpIndex(const LumpIndex&) = delete;
  LumpIndex& operator=(const LumpIndex&) = delete;
};

// ---- the index ----
void LumpIndex_construct(LumpIndex& index);
// Closes the archive and frees every lump; the index is left empty.
void LumpIndex_destruct(LumpIndex& index);
// The index takes the lump over: appended to its bucket and to the list.
Lump* LumpIndex_addlump(LumpIndex& index, std::unique_ptr<Lump> lump);
// Unlinks the lump and hands it back to the caller.
std::unique_ptr<Lump> LumpIndex_removelump(LumpIndex& index, Lump* lump);
// The first lump added under exactly that name (case matters), or nullptr.
Lump* LumpIndex_findlump(const LumpIndex& index, const std::string& name);
// An index of the archive, or nullptr (logged) for an unreadable or damaged
// one. With keepopen the archive stays open, which reading needs.
std::unique_ptr<LumpIndex> indexlumpfile(const std::string& archive, bool keepopen);
// An index of the folder's files, each with its file's size as its length.
std::unique_ptr<LumpIndex> indexlumpfolder(const std::string& folder);
// Logs a consistency report of the buckets and the list.
void LumpIndex_debug(const LumpIndex& index);

// ---- lumps ----
Lump* Lump_open(Lump* lump);
void Lump_close(Lump* lump);
// Writes the lump's data to folder + lumpname: -1 on success, 0 on failure
// (logged; no partial file is left).
int Lump_writetofile(Lump* lump, const std::string& folder);
// Up to count bytes from the 0-based position; the number of bytes read.
int64_t Lump_read(Lump* lump, int64_t position, void* buffer, int64_t count);
// A FileLump with the same data: the lump itself for a FileLump (its open
// count raised), else a temporary copy in tempfolder that deletes its file
// and frees itself when its last open is closed. nullptr on failure.
Lump* Lump_asfilelump(Lump* lump);

// ---- streams ----
struct LumpStream {
  Lump* lump = nullptr;
  int64_t position = 0;  // within 0..length
};
std::unique_ptr<LumpStream> openlumpstream(Lump* lump);
void closelumpstream(std::unique_ptr<LumpStream>& stream);
// whence 0: from the start, 1: from the position, 2: from the end; the
// position is then clamped into 0..length and returned.
int64_t seeklumpstream(LumpStream& stream, int64_t offset, int whence);
// Reads size x count bytes; returns the whole items read.
int64_t readlumpstream(LumpStream& stream, void* buffer, int64_t size, int64_t count);
