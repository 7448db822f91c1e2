// The debug log "g_debug.txt": one plain line per message, CR LF ended, and its
// bounded archive "g_debug_archive.txt".
#pragma once
#include <array>
#include <string>

// Empty (the current folder) or an absolute folder ending with "/".
extern std::string logfolder;

// Most a log may hold before messages are refused (one more message may pass).
constexpr long debuglogcap = 2097152;
// How much of the old archive plus the log is kept when archiving.
constexpr long debugarchivebudget = 131072;
// The line written before each log in the archive.
extern const std::string debugarchiveseparator;

// Every message is written as one line, its control characters escaped
// (escapecontrols, base/utils.h).
// Logs a message and marks the log as worth keeping.
void debug(const std::string& message);
// Logs a message without marking the log as worth keeping.
void appenddebugline(const std::string& message);
// While one lives, the log stays open between lines (each line still goes to
// disk at once) instead of being opened for every line: for work, like the
// upgrade, that may log a line per record. The log must not be archived,
// moved, deleted or written by anything else meanwhile: its length, which
// the cap is checked against, is counted from the lines that go in.
class DebugLogHold {
 public:
  DebugLogHold();
  ~DebugLogHold();
  DebugLogHold(const DebugLogHold&) = delete;
  DebugLogHold& operator=(const DebugLogHold&) = delete;
};
// Folds an existing log into the bounded archive and deletes the log.
void archivedebuglog();
// Deletes the log unless a debug() call marked it; then clears the mark.
void closedebuglog();
// The folder the log lies in now: the log folder, else the current folder.
std::string debuglogplace();
// Called after the log's place changed (a new log folder, or a new current
// folder while the log folder is empty), with the place it had before. The
// log at the old place stays as it is, lines written there so far included;
// a log an earlier run left at the new place is folded into its archive, so
// it is never mixed with this run's lines; and the keep mark, which belonged
// to the old log, is cleared. Nothing happens when both places are one folder.
void debuglogmoved(const std::string& from);
// Writes a colour table to the log as source text of a table `colorcodes`.
void debugcolorcodes(const std::array<int, 256>& table);
