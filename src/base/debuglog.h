// The debug log "g_debug.txt": one plain line per message, CR LF ended.
#pragma once
#include <string>

// Empty (the current folder) or an absolute folder ending with "/".
extern std::string logfolder;

// Logs a message and marks the log as worth keeping.
void debug(const std::string& message);
// Logs a message without marking the log as worth keeping.
void appenddebugline(const std::string& message);
// Folds an existing log into the bounded archive and deletes the log.
void archivedebuglog();
// Deletes the log unless a debug() call marked it; then clears the mark.
void closedebuglog();
