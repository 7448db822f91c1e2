#include "base/lumps.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"

namespace {

constexpr size_t copychunk = 16384;
// A name is read up to this many bytes before its length is judged.
constexpr int namereadlimit = 64;

bool charsallowed(const std::string& name, const char* allowed) {
  for (char c : name)
    if (c == '\0' || std::string_view(allowed).find(c) == std::string_view::npos) return false;
  return true;
}

std::string withslash(const std::string& folder) {
  if (!folder.empty() && folder.back() != '/') return folder + "/";
  return folder;
}

bool isreservedname(const std::string& name) { return name.empty() || name == "." || name == ".."; }

// Logs a problem and keeps the first one for the caller (when it asks).
void report(std::string* problem, const std::string& message) {
  debug(message);
  if (problem && problem->empty()) *problem = message;
}

// One step of the walk over an archive's entries.
struct ArchiveEntry {
  std::string name;    // lower-cased
  uint32_t length = 0;
  uint64_t start = 0;  // 0-based position of the data
};

// Reads the next entry header at the reader's position; false, reported,
// when it is damaged: a name too long or unusable as a file name, a header
// cut off by the end of the file (inside the name, or before or inside the
// length field), or data that would run past the end of the archive. Only
// an archive that ends exactly after an entry's data ends cleanly: a header
// cut off means the file was cut, and the lumps after the cut are missing.
bool readentry(ByteReader& r, const std::string& archive, ArchiveEntry& e, std::string* problem) {
  bool ended = false;
  e.name = r.zerotext(namereadlimit, &ended);
  if (static_cast<int>(e.name.size()) > maxlumpnamelength) {
    report(problem, "corrupt lump file " + archive + " : lump name too long");
    return false;
  }
  if (!ended || r.remaining() == 0) {
    report(problem, "corrupt lump file " + archive + " : garbage");
    return false;
  }
  e.name = lowercase(e.name);
  if (!charsallowed(e.name, "abcdefghijklmnopqrstuvwxyz0123456789_-.") || isreservedname(e.name)) {
    logunallowablename(archive, e.name, problem);
    return false;
  }
  if (!readlumplength(r, archive, e.length, problem)) return false;
  e.start = r.position();
  return true;
}

bool skipdata(ByteReader& r, const ArchiveEntry& e) { return r.seek(e.start + e.length); }

// Copies the next `length` bytes of the reader into the open file.
bool copydata(ByteReader& from, std::FILE* to, uint64_t length, std::vector<uint8_t>& buffer) {
  while (length > 0) {
    size_t n = length < buffer.size() ? static_cast<size_t>(length) : buffer.size();
    if (!from.read(std::span(buffer).first(n))) return false;
    if (std::fwrite(buffer.data(), 1, n, to) != n) return false;
    length -= n;
  }
  return true;
}

bool hasjoker(const std::string& mask) { return mask.find_first_of("*?") != std::string::npos; }

// Opens an archive for walking, with a reader over the whole of it.
FileHandle openarchive(const std::string& archive, ByteReader& r) {
  if (!canreadfile(archive)) return nullptr;
  int64_t n = filesize(archive);
  if (n < 0) return nullptr;
  FileHandle f = openforread(archive);
  if (f) r = ByteReader::overfile(f.get(), 0, n);
  return f;
}

}  // namespace

uint32_t decodelumplength(const uint8_t b[4]) {
  ByteReader r(std::span<const uint8_t>(b, 4));
  return r.lumplength();
}

void encodelumplength(uint32_t length, uint8_t b[4]) {
  b[0] = static_cast<uint8_t>(length >> 16);
  b[1] = static_cast<uint8_t>(length >> 24);
  b[2] = static_cast<uint8_t>(length);
  b[3] = static_cast<uint8_t>(length >> 8);
}

bool readlumplength(ByteReader& r, const std::string& archive, uint32_t& length, std::string* problem) {
  length = r.lumplength();
  if (!r.ok()) {
    report(problem, "corrupt lump file " + archive + " : garbage");
    return false;
  }
  // Data running past the end would give a silently shortened lump.
  if (length > r.remaining()) {
    report(problem, archive + ": corrupt lump size " + std::to_string(length) + " exceeds source size " +
                        std::to_string(r.size()));
    return false;
  }
  return true;
}

void logunallowablename(const std::string& archive, const std::string& name, std::string* problem) {
  report(problem, "corrupt lump file " + archive + " : unallowable lump name '" + name + "'");
}

bool lumpnameallowed(const std::string& lowername) {
  return static_cast<int>(lowername.size()) <= maxlumpnamelength && !isreservedname(lowername) &&
         charsallowed(lowername, "abcdefghijklmnopqrstuvwxyz0123456789_-.");
}

bool unlumpall(const std::string& archive, const std::string& folder, std::string* problem) {
  return unlumpmatching(archive, "", folder, problem);
}

bool unlumpmatching(const std::string& archive, const std::string& mask,
                    const std::string& folder, std::string* problem) {
  ByteReader r;
  FileHandle f = openarchive(archive, r);
  if (!f) {
    if (problem && problem->empty()) *problem = "could not read " + archive;
    return false;
  }
  std::string target = withslash(folder);
  std::string lmask = lowercase(mask);
  bool single = !lmask.empty() && !hasjoker(lmask);
  std::vector<uint8_t> buffer(copychunk);

  ArchiveEntry e;
  while (r.remaining() > 0) {
    if (!readentry(r, archive, e, problem)) return false;
    if (wildcardmatch(e.name, lmask, MaskRule::lumpnames)) {
      std::string out = target + e.name;
      if (isfile(out)) {
        // Truncating the archive itself would destroy the rest of it.
        std::error_code ec;
        if (std::filesystem::equivalent(archive, out, ec)) {
          report(problem, "unlumping " + archive + ": lump " + e.name + " would overwrite the archive");
          return false;
        }
      }
      FileHandle o = openforcreate(out);
      if (!o) {
        if (problem && problem->empty()) *problem = "unlumping " + archive + ": could not write " + out;
        return false;
      }
      if (!copydata(r, o.get(), e.length, buffer)) {
        report(problem, "unlumping " + archive + ": could not write " + out);
        return false;
      }
      if (single) return true;
    } else if (!skipdata(r, e)) {
      return false;
    }
  }
  return true;
}

int haslumpmatching(const std::string& archive, const std::string& mask) {
  ByteReader r;
  FileHandle f = openarchive(archive, r);
  if (!f) return 0;
  std::string lmask = lowercase(mask);
  ArchiveEntry e;
  while (r.remaining() > 0) {
    if (!readentry(r, archive, e, nullptr)) return 0;
    if (wildcardmatch(e.name, lmask, MaskRule::lumpnames)) return -1;
    if (!skipdata(r, e)) return 0;
  }
  return 0;
}

bool lumpfiles(const std::string& listfile, const std::string& archive,
               const std::string& sourcefolder) {
  std::string listtext;
  if (!readwholefile(listfile, listtext)) return false;
  FileHandle out = openforcreate(archive);
  if (!out) return false;
  std::string source = withslash(sourcefolder);
  std::vector<uint8_t> buffer(copychunk);
  bool ok = true;
  for (std::string line : splittext(listtext, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;  // blank lines, such as after the last LF
    std::string name = uppercase(line);
    if (static_cast<int>(name.size()) > maxlumpnamelength || isreservedname(name) ||
        !charsallowed(name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.")) {
      debug("lumpfiles: bad lump name '" + name + "'");
      continue;
    }
    std::string path = source + line;
    int64_t size = filesize(path);
    if (size < 0) continue;
    FileHandle in = openforread(path);
    if (!in) continue;
    if (size > int64_t(UINT32_MAX)) {
      debug("lumpfiles: " + path + " is too big for a lump");
      continue;
    }
    uint8_t len[4];
    encodelumplength(static_cast<uint32_t>(size), len);
    ByteReader data = ByteReader::overfile(in.get(), 0, size);
    bool written = std::fwrite(name.c_str(), 1, name.size() + 1, out.get()) == name.size() + 1 &&
                   std::fwrite(len, 1, 4, out.get()) == 4 &&
                   copydata(data, out.get(), static_cast<uint64_t>(size), buffer);
    if (!written) {
      debug("lumpfiles: could not write " + archive);
      ok = false;
      break;
    }
  }
  if (std::fflush(out.get()) != 0) ok = false;
  return ok;
}
