// The command line: options offered to a chain of handlers, the rest kept in plainargs.
#pragma once
#include <string>
#include <vector>

// An option handler: (option name without its "-"/"/", value or "") -> arguments
// used: 0 not its option, 1 the option alone, 2 the option and the value after it.
using ArgHandler = int (*)(const std::string& name, const std::string& value);

// Hooks the graphics library sets before readcommandline runs; nullptr = skipped.
// Tried in this order, before parsegeneralarg and parseerrlvlarg.
extern ArgHandler gfxarghandler;      // "gfx", "w"/"windowed", "f"/"fullscreen"
extern ArgHandler backendarghandler;  // the active backend's own options ("-z", ...)
// Returns the backend part of the help text: the "Backend-specific options" line
// and the backend's option descriptions (build it with backendhelptext). The help
// screen appends it after its own lines; nullptr = no backend part.
extern std::string (*gfxhelphandler)();
// Returns the graphics backends this build can load, in the order start-up
// tries them, each followed by a blank ("sdl rtwin "), for the help screen's
// "-gfx" line; nullptr = none listed.
extern std::string (*gfxbackendnameshandler)();

// The arguments that no handler took, in order, each exactly as given.
extern std::vector<std::string> plainargs;
// Script errors at or below this level are logged but not shown.
extern int errorsuppresslevel;
// startfolder (base/utils.h), the current folder at program start, completes
// relative "-log" folders.

// The arguments readcommandline scans: element 0 is the program itself.
extern std::vector<std::string> commandlineargs;
// Stores the process arguments for readcommandline (main calls it first thing).
void setcommandline(int argc, char** argv);
void setcommandline(const std::vector<std::string>& args);

// Scans commandlineargs from element 1, fills plainargs and sets the globals above.
// An empty argument ends the scan.
void readcommandline();

// -1 when the argument begins with "-" or "/"; the argument then loses that
// character and a "-" right after it. Any other argument: 0, unchanged.
// An absolute path ("/" followed by a further "/", or naming an existing file
// or folder) is not an option.
int isoptionarg(std::string& arg);

// "v"/"version", "?"/"help", "log".
int parsegeneralarg(const std::string& name, const std::string& value);
// "errlvl" with an integer value.
int parseerrlvlarg(const std::string& name, const std::string& value);

// The help screen's text, lines ended by CR LF (with the backend part when
// gfxhelphandler is set).
std::string helptext();
// The backend part of the help text for the named backend and its option text.
std::string backendhelptext(const std::string& backendname, const std::string& options);
// The version line alone (also logged at start-up).
std::string versionline();
// The version text: the version line and the build line, CR LF ended.
std::string versiontext();

// Prints the text to the console, shows it in a window and waits for one key
// when a display is available (else waits for a key on a terminal standard
// input, else goes on at once), then ends the program with the exit code.
// Help and version pass 0; errors keep the non-zero default.
[[noreturn]] void showtextandexit(const std::string& text, int exitcode = 1);
