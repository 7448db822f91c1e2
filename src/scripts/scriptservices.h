// What the rest of the player needs of the script subsystem: the error report
// used by operations a script can misuse, and the scripts' slice handle table.
#pragma once
#include <string>
#include <vector>

struct Slice;

// The scripts' table of slice handles; valid handles start at 1 (entry 0 unused).
extern std::vector<Slice*> plotslices;

// Name of the script command being interpreted, empty when none runs.
extern std::string currentcommandname;

// Reports an error a script can cause. Outside a script command it is only
// logged; while a command runs it is prefixed with the command's name and
// passed on to the script error report at the given level.
void script_cmd_error(const std::string& message, int level);

// The script error report: logs the error; levels above the suppression level
// would also be shown to the user.
void Scripterr(const std::string& message, int level);
