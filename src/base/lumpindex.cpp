/*
 * Gives lumps in an archive and plain files in a folder one common interface. indexlumpfile walks
 * the archive's entry headers and records where each lump's data starts, indexlumpfolder lists
 * files, and both hand their lumps to LumpIndex_addlump. The Lump_ functions then pick a row of
 * lumpops by the lump's kind. Archive lumps share the index's file handle, while a file lump has
 * its own and must go through Lump_open before Lump_read. An index owns its lumps, so pointers to
 * them die with it; temporary copies made by Lump_asfilelump are held apart until closed.
 */
#include "base/lumpindex.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/lumps.h"
#include "base/utils.h"

namespace {

constexpr int64_t writechunk = 32768;

bool seekto(std::FILE* f, int64_t position) {
  return std::fseek(f, static_cast<long>(position), SEEK_SET) == 0;
}

// The bucket depends on the exact spelling, so a lump must keep its lumpname while it is linked,
// or unlinklump and LumpIndex_findlump would look in the wrong chain.
size_t bucketof(const std::string& name) { return hashstring(name) % lumpindexbuckets; }

// Takes the lump out of its bucket chain and the list, without freeing it.
void unlinklump(LumpIndex& index, Lump* lump) {
  // Walking the address of each link, not the lump itself, lets the bucket head be replaced the
  // same way as a link further down the chain.
  Lump** at = &index.table[bucketof(lump->lumpname)];
  while (*at && *at != lump) at = &(*at)->bucketnext;
  if (*at) *at = lump->bucketnext;
  ilist_remove(index.lumps, lump);
  lump->bucketnext = nullptr;
  lump->index = nullptr;
}

// Runs the kind's destroy, then frees the lump.
void freelump(Lump* lump) {
  std::unique_ptr<Lump> owned(lump);
  if (lumpops[lump->kind].destroy) lumpops[lump->kind].destroy(*lump);
}

// Temporary FileLumps belong to no index; they live here until their last
// open is closed.
std::vector<std::unique_ptr<Lump>>& templumps() {
  // The vector holds pointers, so a lump keeps its address when the vector grows and callers' Lump
  // pointers stay valid.
  static std::vector<std::unique_ptr<Lump>> lumps;
  return lumps;
}

void releasetemplump(Lump* lump) {
  auto& all = templumps();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == lump; });
  if (it == all.end()) return;
  // Ownership moves out before the erase, so the lump is still alive for its destroy and is freed
  // when this function returns.
  std::unique_ptr<Lump> owned = std::move(*it);
  all.erase(it);
  lumpops[owned->kind].destroy(*owned);
}

void reportopencount(const Lump& lump) {
  if (lump.opencount != 0)
    debug(lump.lumpname + " at destruction had nonzero opencount " + std::to_string(lump.opencount));
}

std::string filelumppath(const FileLump& lump) {
  if (!lump.filename.empty()) return lump.filename;
  // An index path of "data/" and a lumpname of "a.txt" give "data/a.txt"; a lump without an index
  // falls back to its bare name.
  return (lump.index ? lump.index->path : std::string()) + lump.lumpname;
}

// ---- LumpedFileLump ----

void LumpedFileLump_destruct(Lump& lump) {
  reportopencount(lump);
  // LumpIndex_destruct clears the index pointer before freeing a lump, so this unlinking is
  // skipped there and its walk over the list is not disturbed.
  if (lump.index) unlinklump(*lump.index, &lump);
}

std::FILE* archiveof(const Lump& lump) {
  if (!lump.index || !lump.index->fhandle) {
    debug("lumped file not open");
    return nullptr;
  }
  return lump.index->fhandle.get();
}

// Copies length bytes from the source's 0-based position to the
// destination's 1-based position in chunks.
bool copybytes(std::FILE* source, int64_t from, std::FILE* dest, int64_t to, int64_t length) {
  // The two positions count differently: from is used as it stands, while to is lowered by one, so
  // a to of 1 writes at the very start of dest.
  ByteReader r = ByteReader::overfile(source, from, length);
  if (!r.ok() || !seekto(dest, to - 1)) return false;
  std::vector<uint8_t> buffer(writechunk);
  for (int64_t left = length; left > 0;) {
    // The last chunk is shorter: 70000 bytes go out as 32768, 32768 and 4464. A length of 0 skips
    // the loop and succeeds.
    size_t n = static_cast<size_t>(std::min(left, writechunk));
    if (!r.read(std::span(buffer).first(n))) return false;
    if (std::fwrite(buffer.data(), 1, n, dest) != n) return false;
    left -= static_cast<int64_t>(n);
  }
  return true;
}

bool LumpedFileLump_writetofile(Lump& lump, std::FILE* dest, int64_t position) {
  std::FILE* archive = archiveof(lump);
  if (!archive) return false;
  auto& l = static_cast<LumpedFileLump&>(lump);
  return copybytes(archive, l.offset - 1, dest, position, l.length);
}

int64_t LumpedFileLump_read(Lump& lump, int64_t position, void* buffer, int64_t count) {
  // A position outside the lump reads nothing rather than another lump's bytes.
  if (position < 0 || position > lump.length || count <= 0) return 0;
  // With a length of 100, a position of 90 and a count of 50, this leaves 10. A position equal to
  // the length passes the check above and leaves 0.
  count = std::min(count, lump.length - position);
  if (count == 0) return 0;
  std::FILE* archive = archiveof(lump);
  if (!archive) return 0;
  auto& l = static_cast<LumpedFileLump&>(lump);
  // The stored offset counts from 1. A lump with offset 9 read from position 2 starts at archive
  // byte 9 - 1 + 2 = 10, counted from 0.
  ByteReader r = ByteReader::overfile(archive, l.offset - 1 + position, count);
  return static_cast<int64_t>(
      r.readsome(std::span(static_cast<uint8_t*>(buffer), static_cast<size_t>(count))));
}

// ---- FileLump ----

void FileLump_destruct(Lump& lump) {
  auto& f = static_cast<FileLump&>(lump);
  reportopencount(lump);
  // The handle is closed before the file is deleted, since some systems refuse to delete an open
  // file.
  f.fhandle.reset();
  if (f.istemp & 1) {
    if (f.filename.empty())
      debug("FileLump without explicit filename marked temp");
    else
      deleteifexists(f.filename);
  }
}

void FileLump_open(Lump& lump) {
  auto& f = static_cast<FileLump&>(lump);
  f.opencount++;
  // Tests the handle, not the count, because Lump_asfilelump raises opencount without opening the
  // file. Further opens share the one handle.
  if (!f.fhandle) f.fhandle = openforread(filelumppath(f));
}

void FileLump_close(Lump& lump) {
  auto& f = static_cast<FileLump&>(lump);
  f.opencount--;
  if (f.opencount == 0) {
    f.fhandle.reset();
    // This must stay the last step: for a temporary copy, lump and f dangle once it returns.
    if (f.istemp & 1) releasetemplump(&lump);  // frees the lump
  }
}

// Copies the lump's file, so that writing out a lump of a folder index
// gives its data and not an empty file.
bool FileLump_writetofile(Lump& lump, std::FILE* dest, int64_t position) {
  auto& f = static_cast<FileLump&>(lump);
  std::string path = filelumppath(f);
  int64_t size = filesize(path);
  // Uses a handle of its own, so the lump need not be open and the read position of fhandle is
  // left alone.
  FileHandle source = openforread(path);
  if (!source || size < 0) return false;
  return copybytes(source.get(), 0, dest, position, size);
}

int64_t FileLump_read(Lump& lump, int64_t position, void* buffer, int64_t count) {
  auto& f = static_cast<FileLump&>(lump);
  if (!f.fhandle) {
    debug("open FileLump before read");
    return 0;
  }
  if (position < 0 || count <= 0) return 0;
  // The file's own length bounds the read (a folder lump may have changed).
  ByteReader r = ByteReader::wholefile(f.fhandle.get());
  // A refused seek reads nothing. Otherwise readsome may return fewer bytes than asked for, so
  // callers must go by the returned count.
  if (!r.seek(position)) return 0;
  return static_cast<int64_t>(
      r.readsome(std::span(static_cast<uint8_t*>(buffer), static_cast<size_t>(count))));
}

// ---- reading an archive's directory ----

enum class EntryResult { entry, done, fail };

// Reads one entry header from a reader over the whole archive and checks
// it: the name's length and characters (it may later become a file name)
// and that the data lies inside the archive.
EntryResult readindexentry(ByteReader& r, const std::string& archive, std::string& name,
                           int64_t& length) {
  bool ended = false;
  name = r.zerotext(static_cast<size_t>(maxlumpnamelength) + 1, &ended);
  if (!ended && static_cast<int>(name.size()) > maxlumpnamelength) {
    debug("corrupt lump file " + archive + " : lump name too long");
    return EntryResult::fail;
  }
  if (r.remaining() == 0) {
    debug("corrupt lump file " + archive + " : garbage");
    return EntryResult::fail;
  }
  // Lower-casing comes before the check because lumpnameallowed accepts only lower-case letters.
  // It also means that archive lumps are found by their lower-case names.
  name = lowercase(name);
  if (!lumpnameallowed(name)) {
    logunallowablename(archive, name);
    return EntryResult::fail;
  }
  uint32_t stated = 0;
  if (!readlumplength(r, archive, stated)) return EntryResult::fail;
  length = stated;
  return EntryResult::entry;
}

}  // namespace

// Rows are in LumpKind order, since kind is used directly as the subscript. Archive lumps have no
// open or close because they read through the index's handle; Lump_open and Lump_close then just
// adjust opencount.
const LumpOps lumpops[2] = {
    {LumpedFileLump_destruct, nullptr, nullptr, LumpedFileLump_writetofile, nullptr,
     LumpedFileLump_read},
    {FileLump_destruct, FileLump_open, FileLump_close, FileLump_writetofile, nullptr,
     FileLump_read},
};

LumpIndex::LumpIndex() { LumpIndex_construct(*this); }
LumpIndex::~LumpIndex() { LumpIndex_destruct(*this); }

// Frees nothing: an index that still holds lumps must go through LumpIndex_destruct first, or they
// would leak.
void LumpIndex_construct(LumpIndex& index) {
  index.tablesize = lumpindexbuckets;
  index.table.fill(nullptr);
  ilist_init(index.lumps, &Lump::link);
  index.fhandle.reset();
  index.path.clear();
  index.archive.clear();
}

void LumpIndex_destruct(LumpIndex& index) {
  index.fhandle.reset();
  Lump* lump = index.lumps.first;
  while (lump) {
    // The next pointer is saved first because the link is reset and the lump freed within this
    // pass.
    Lump* next = lump->link.next;
    lump->index = nullptr;
    lump->link = ListLink<Lump>{};
    lump->bucketnext = nullptr;
    freelump(lump);
    lump = next;
  }
  ilist_init(index.lumps, &Lump::link);
  index.table.fill(nullptr);
}

Lump* LumpIndex_addlump(LumpIndex& index, std::unique_ptr<Lump> owned) {
  if (!owned) return nullptr;
  Lump* lump = owned.release();
  lump->bucketnext = nullptr;
  // Appending at the chain's end keeps duplicates in the order added, so LumpIndex_findlump
  // returns the earliest one.
  Lump** at = &index.table[bucketof(lump->lumpname)];
  while (*at) at = &(*at)->bucketnext;
  *at = lump;
  ilist_insertbefore(index.lumps, static_cast<Lump*>(nullptr), lump);
  lump->index = &index;
  return lump;
}

std::unique_ptr<Lump> LumpIndex_removelump(LumpIndex& index, Lump* lump) {
  // A lump of another index, or of none, is refused and stays with its owner. For a lump handed
  // back, the kind's destroy has not run.
  if (!lump || lump->index != &index) return nullptr;
  unlinklump(index, lump);
  return std::unique_ptr<Lump>(lump);
}

Lump* LumpIndex_findlump(const LumpIndex& index, const std::string& name) {
  for (Lump* l = index.table[bucketof(name)]; l; l = l->bucketnext)
    if (l->lumpname == name) return l;
  return nullptr;
}

std::unique_ptr<LumpIndex> indexlumpfile(const std::string& archive, bool keepopen) {
  if (!canreadfile(archive)) {
    debug("indexlumpfile: could not read " + archive);
    return nullptr;
  }
  int64_t size = filesize(archive);
  FileHandle f = openforread(archive);
  if (!f || size < 0) {
    debug("indexlumpfile: could not read " + archive);
    return nullptr;
  }
  auto index = std::make_unique<LumpIndex>();
  index->archive = archive;
  ByteReader r = ByteReader::overfile(f.get(), 0, size);
  std::string name;
  int64_t length = 0;
  while (true) {
    // Runs at least once, so an empty archive fails here instead of giving an empty index.
    if (readindexentry(r, archive, name, length) != EntryResult::entry)
      return nullptr;  // the partial index and the file are freed
    auto lump = std::make_unique<LumpedFileLump>();
    lump->kind = LumpedFileLumpKind;
    lump->lumpname = name;
    lump->length = length;
    // The reader now stands just past the header. For a first lump named "a.b", that is 3 name
    // bytes, a zero and 4 length bytes, so position 8 and offset 9.
    lump->offset = static_cast<int64_t>(r.position()) + 1;
    LumpIndex_addlump(*index, std::move(lump));
    // readlumplength made sure the data lies within the archive.
    r.skip(static_cast<size_t>(length));
    if (r.remaining() == 0) break;
  }
  // Without keepopen the handle closes on return; the index can still be searched, but reading its
  // lumps logs an error and gives 0 bytes.
  if (keepopen) index->fhandle = std::move(f);
  return index;
}

std::unique_ptr<LumpIndex> indexlumpfolder(const std::string& folder) {
  auto index = std::make_unique<LumpIndex>();
  index->path = folder;
  if (!index->path.empty() && index->path.back() != '/') index->path += '/';
  // Listed in memory: no list file is written into the game's folder.
  for (const std::string& name : findfiles(index->path + "*.*", kListFiles)) {
    auto lump = std::make_unique<FileLump>();
    lump->kind = FileLumpKind;
    // The name keeps the case findfiles reports, unlike archive names, and filename stays empty so
    // that filelumppath builds the path from the index.
    lump->lumpname = name;
    // A stream needs the length to move through the file.
    lump->length = std::max<int64_t>(0, filesize(index->path + name));
    LumpIndex_addlump(*index, std::move(lump));
  }
  return index;
}

void LumpIndex_debug(const LumpIndex& index) {
  debug("===LumpIndex_debug===");
  int intable = 0;
  for (int b = 0; b < index.tablesize; ++b) {
    for (Lump* l = index.table[static_cast<size_t>(b)]; l; l = l->bucketnext) {
      ++intable;
      if (hashstring(l->lumpname) % static_cast<uint32_t>(index.tablesize) !=
          static_cast<uint32_t>(b))
        debug("LumpIndex_debug error: lump in wrong bucket");
    }
  }
  if (intable != index.lumps.numitems)
    debug("error: " + std::to_string(intable) + " lumps in table, " +
          std::to_string(index.lumps.numitems) + " recorded");
  int walked = 0;
  Lump* last = nullptr;
  // The walk is bounded so a looped list cannot hang the report.
  for (Lump* l = index.lumps.first; l && walked <= index.lumps.numitems; l = l->link.next) {
    debug(l->lumpname);
    if (l->kind == LumpedFileLumpKind)
      debug("  at " + std::to_string(static_cast<LumpedFileLump*>(l)->offset) + " len " +
            std::to_string(l->length));
    else
      debug("  in " + index.path);
    last = l;
    ++walked;
  }
  if (last != index.lumps.last) debug("error: ->last corrupt");
  if (walked != index.lumps.numitems)
    debug("error: " + std::to_string(walked) + " lumps chained, " +
          std::to_string(index.lumps.numitems) + " recorded");
  debug("=====================");
}

Lump* Lump_open(Lump* lump) {
  if (!lump) return nullptr;
  if (lumpops[lump->kind].open)
    lumpops[lump->kind].open(*lump);
  else
    lump->opencount++;
  return lump;
}

void Lump_close(Lump* lump) {
  if (!lump) return;
  if (lumpops[lump->kind].close)
    lumpops[lump->kind].close(*lump);
  else
    lump->opencount--;
}

int Lump_writetofile(Lump* lump, const std::string& folder) {
  if (!lump) {
    debug("Null lump error");
    return 0;
  }
  if (!lumpops[lump->kind].writetofile) {
    debug("lump writetofile method not supported");
    return 0;
  }
  // The name may come from a game file: it must stay inside the folder.
  if (!issafefilename(lump->lumpname)) {
    debug("Could not unlump " + lump->lumpname + ": not a usable file name");
    return 0;
  }
  // The folder is joined as given, so it must already end with a separator.
  std::string target = folder + lump->lumpname;
  // A folder lump written into its own folder is already there; opening
  // it for writing would empty it.
  if (lump->kind == FileLumpKind && isfile(target)) {
    std::error_code ec;
    // Compares the files themselves, so another spelling of the same path still matches. With ec
    // an error gives false instead of throwing.
    if (std::filesystem::equivalent(filelumppath(static_cast<FileLump&>(*lump)), target, ec))
      return -1;
  }
  // Truncating the archive the lump is read from would destroy it.
  if (lump->kind == LumpedFileLumpKind && lump->index && !lump->index->archive.empty() &&
      isfile(target)) {
    std::error_code ec;
    if (std::filesystem::equivalent(lump->index->archive, target, ec)) {
      debug("Could not unlump to " + target + ": it is the archive itself");
      return 0;
    }
  }
  if (!canwritefile(target)) {
    debug("Could not unlump to " + target);
    return 0;
  }
  FileHandle out = openforcreate(target);
  bool written = out && lumpops[lump->kind].writetofile(*lump, out.get(), 1);
  // Buffered data may only reach the disk on closing, so a failed fclose counts as a failed write.
  // release() keeps the handle from closing the file a second time.
  if (out && std::fclose(out.release()) != 0) written = false;
  if (!written) {
    debug("Could not unlump to " + target);
    deleteifexists(target);
    return 0;
  }
  return -1;
}

int64_t Lump_read(Lump* lump, int64_t position, void* buffer, int64_t count) {
  if (!lump) {
    debug("Null lump error");
    return 0;
  }
  if (!lumpops[lump->kind].read) return 0;
  return lumpops[lump->kind].read(*lump, position, buffer, count);
}

Lump* Lump_asfilelump(Lump* lump) {
  if (!lump) {
    debug("Null lump error");
    return nullptr;
  }
  if (lump->kind == FileLumpKind) {
    auto& f = static_cast<FileLump&>(*lump);
    f.opencount++;
    // Storing the path makes it available to the caller in filename, as it is for a temporary
    // copy.
    if (f.filename.empty()) f.filename = filelumppath(f);
    return lump;
  }
  if (!Lump_writetofile(lump, tempfolder)) return nullptr;
  std::string written = tempfolder + lump->lumpname;
  std::string temp;
  do {
    // A random prefix, retried while the name is taken, lets several copies of equally named lumps
    // exist side by side in tempfolder.
    temp = tempfolder + std::to_string(randomint(100000000)) + "_" + lump->lumpname;
  } while (isfile(temp));
  if (!renamefile(written, temp)) {
    deleteifexists(written);
    return nullptr;
  }
  auto copy = std::make_unique<FileLump>();
  copy->kind = FileLumpKind;
  copy->lumpname = lump->lumpname;
  copy->length = lump->length;
  copy->filename = temp;
  // The copy starts with one open held by the caller, so a single Lump_close deletes its file and
  // frees it. Its fhandle is still empty, so reading needs a Lump_open, with a matching close.
  copy->opencount = 1;
  copy->istemp = 1;
  templumps().push_back(std::move(copy));
  return templumps().back().get();
}

// The stream neither owns nor opens the lump: the lump must outlive it, and a FileLump must be
// open before the stream is read.
std::unique_ptr<LumpStream> openlumpstream(Lump* lump) {
  if (!lump) return nullptr;
  auto stream = std::make_unique<LumpStream>();
  stream->lump = lump;
  return stream;
}

void closelumpstream(std::unique_ptr<LumpStream>& stream) { stream.reset(); }

int64_t seeklumpstream(LumpStream& stream, int64_t offset, int whence) {
  int64_t length = stream.lump ? stream.lump->length : 0;
  if (whence == 0) stream.position = offset;
  else if (whence == 1) stream.position += offset;
  else if (whence == 2) stream.position = length + offset;
  // With a length of 100, whence 2 and offset -10 give 90, while offset 5 gives 105, cut to 100.
  // Another whence value leaves the position where it was.
  stream.position = std::clamp<int64_t>(stream.position, 0, length);
  return stream.position;
}

int64_t readlumpstream(LumpStream& stream, void* buffer, int64_t size, int64_t count) {
  if (size <= 0 || count <= 0 || !stream.lump) return 0;
  // size x count in 64 bits, and never more than the lump holds.
  int64_t left = stream.lump->length - stream.position;
  if (left <= 0) return 0;
  // The division comes first so that size * count is multiplied only when it cannot overflow. With
  // 10 bytes left, size 4 and count 3, 3 is not above 10 / 4 + 1, so want is min(12, 10) = 10.
  int64_t want = count > left / size + 1 ? left : std::min(size * count, left);
  int64_t got = Lump_read(stream.lump, stream.position, buffer, want);
  stream.position = std::clamp<int64_t>(stream.position + got, 0, stream.lump->length);
  // A trailing partial item is consumed but not counted: 10 bytes read at size 4 return 2, yet the
  // position moves by 10.
  return got / size;
}
