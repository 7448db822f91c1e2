// Script errors: the log line, the suppression level, the sources the user
// chose to ignore and the error screen with its choices.
#pragma once
#include <string>
#include <vector>

// Error levels.
enum ScriptErrorLevel {
  errDiagnostic = 1,
  errMinorWarning = 2,
  errWarning = 3,
  errBadArgument = 4,
  errScript = 5,
  errBadData = 6,
  errEngine = 7,
};

// Where an error came from: the top instance's script, node and depth.
struct ScriptErrorSource {
  int id = 0, ptr = 0, depth = 0;
  bool operator==(const ScriptErrorSource&) const = default;
};
extern std::vector<ScriptErrorSource> scripterrignore;
// Error screens open at once.
extern int scripterrdepth;

// Logs "Scripterr(" + level + "): " + message; above the suppression level,
// and unless its source is ignored, shows the error screen.
void Scripterr(const std::string& message, int level);
// An error of a routine that scripts and other callers share: only logged
// outside the interpreter, else prefixed with the running command's name.
void script_cmd_error(const std::string& message, int level);
// The error screen's text before wrapping: the message with its level's
// heading and the call chain.
std::string scripterrortext(const std::string& message, int level);
// The display names of the instances from the lowest one of the chain up to
// the top, joined by " -> " (the last 150 characters, after " ...").
std::string scriptcallchain();
// The screen's title for a level.
std::string scripterrortitle(int level);
