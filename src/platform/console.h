// Console output and key waits on standard input.
#pragma once
#include <string>

// Writes text to standard output as it stands and flushes it.
void consoleprint(const std::string& text);
// Writes text to standard error and flushes it.
void consoleerror(const std::string& text);
// True when standard input is a terminal.
bool stdinisterminal();
// Waits for one key on a terminal standard input (no Enter needed).
// Returns the byte read, or -1 when standard input is not a terminal or is
// closed, or an end signal arrived (platform/signals.h).
int waitconsolekey();
