#include "base/debuglog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/utils.h"

std::string logfolder;
const std::string debugarchiveseparator = "\r\n \\....----~~~~````\\\r\n";

namespace {

bool keeplog = false;
bool overcap = false;

std::string logpath() { return logfolder + "g_debug.txt"; }
std::string archivepath() { return logfolder + "g_debug_archive.txt"; }

long lengthof(std::FILE* f) { return static_cast<long>(filelength(f)); }

// The text of the file from `offset` on, starting just after the first LF found
// there. A range with no LF at all is kept whole, so no complete text is lost.
// Returns false on a read error.
bool readtailafterlinebreak(std::FILE* f, long offset, std::string& out) {
  out.clear();
  ByteReader r = ByteReader::wholefile(f);
  if (!r.seek(offset)) return false;
  std::string rest = r.text(r.remaining());
  if (!r.ok()) return false;
  size_t lf = rest.find('\n');
  out = lf == std::string::npos ? rest : rest.substr(lf + 1);
  if (out.size() > static_cast<size_t>(debugarchivebudget)) out.resize(debugarchivebudget);
  return true;
}

}  // namespace

namespace {

// The log kept open while a DebugLogHold lives, and the path it was opened at.
// Its length is counted as lines go in, so a line costs one write rather
// than a measure of the file as well; -1 while it is not known.
struct HeldLog {
  int holds = 0;
  std::string path;
  FileHandle file;
  long length = -1;
};
HeldLog heldlog;

}  // namespace

DebugLogHold::DebugLogHold() { ++heldlog.holds; }

DebugLogHold::~DebugLogHold() {
  if (--heldlog.holds == 0) heldlog.file.reset();
}

void appenddebugline(const std::string& message) {
  FileHandle own;
  std::FILE* f = nullptr;
  if (heldlog.holds > 0) {
    const std::string path = logpath();
    if (!heldlog.file || heldlog.path != path) {
      heldlog.file = openforappend(path);
      heldlog.path = path;
      heldlog.length = -1;
    }
    f = heldlog.file.get();
  } else {
    own = openforappend(logpath());
    f = own.get();
  }
  if (!f) return;
  const bool held = !own;
  long len = held && heldlog.length >= 0 ? heldlog.length : lengthof(f);
  size_t written = 0;
  if (len >= 0 && len <= debuglogcap) {
    // Messages carry names from game data: escaped, a message stays one line
    // and cannot end in a line that looks like another message.
    const std::string line = escapecontrols(message);
    written += std::fwrite(line.data(), 1, line.size(), f);
    written += std::fwrite("\r\n", 1, 2, f);
    overcap = false;
  } else {
    if (!overcap) {
      static const char warn[] = "too much debug() output, not printing any more messages\r\n";
      written += std::fwrite(warn, 1, sizeof warn - 1, f);
    }
    overcap = true;
  }
  if (!held) return;
  // A log kept open is on disk line by line all the same. After a failed
  // write its length is measured again.
  const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
  heldlog.length = flushed && len >= 0 ? len + static_cast<long>(written) : -1;
}

void debug(const std::string& message) {
  keeplog = true;
  appenddebugline(message);
}

void archivedebuglog() {
  const std::string lpath = logpath();
  const std::string apath = archivepath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(lpath, ec)) return;
  FileHandle log = openforread(lpath);
  if (!log) return;
  long loglen = lengthof(log.get());
  if (loglen < 0) return;

  std::string archivepart;
  {
    FileHandle archive = openforread(apath);
    long archivelen = archive ? lengthof(archive.get()) : 0;
    if (archivelen < 0) archivelen = 0;
    long keep = std::clamp(debugarchivebudget - loglen, 0L, archivelen);
    if (keep != 0 && !readtailafterlinebreak(archive.get(), archivelen - keep, archivepart)) return;
  }

  std::string logpart;
  if (loglen > debugarchivebudget) {
    if (!readtailafterlinebreak(log.get(), loglen - debugarchivebudget, logpart)) return;
  } else {
    // A log within the budget goes in whole, from its first byte.
    ByteReader r = ByteReader::wholefile(log.get());
    logpart = r.text(static_cast<size_t>(loglen));
    if (!r.ok()) return;
  }
  log.reset();

  // The new archive is written beside the old one and then put in its place,
  // so a failure on the way leaves the old archive and the log as they were.
  const std::string temppath = apath + ".new";
  {
    FileHandle out = openforcreate(temppath);
    if (!out) return;
    bool ok = std::fwrite(archivepart.data(), 1, archivepart.size(), out.get()) == archivepart.size() &&
              std::fwrite(debugarchiveseparator.data(), 1, debugarchiveseparator.size(), out.get()) ==
                  debugarchiveseparator.size() &&
              std::fwrite(logpart.data(), 1, logpart.size(), out.get()) == logpart.size();
    ok = std::fclose(out.release()) == 0 && ok;
    if (!ok) {
      std::filesystem::remove(temppath, ec);
      return;
    }
  }
  std::filesystem::rename(temppath, apath, ec);
  if (ec) {
    std::filesystem::remove(temppath, ec);
    return;
  }
  std::filesystem::remove(lpath, ec);
}

void closedebuglog() {
  if (!keeplog) {
    std::error_code ec;
    std::filesystem::remove(logpath(), ec);
  }
  keeplog = false;
}

std::string debuglogplace() {
  if (!logfolder.empty()) return logfolder;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string() : here.string();
}

void debuglogmoved(const std::string& from) {
  std::error_code ec;
  if (!from.empty() && std::filesystem::equivalent(from, debuglogplace(), ec)) return;
  keeplog = false;
  archivedebuglog();
}

void debugcolorcodes(const std::array<int, 256>& table) {
  std::string line = "int colorcodes[256] = {";
  for (size_t i = 0; i < table.size(); ++i) {
    char literal[16];
    std::snprintf(literal, sizeof literal, "0x%06X", static_cast<unsigned>(table[i]) & 0xFFFFFFu);
    line += literal;
    if (i + 1 < table.size()) line += ", ";
    if (line.size() > 88) {
      line += " \\";
      debug(line);
      line = std::string(8, ' ');
    }
  }
  line += "}";
  debug(line);
}
