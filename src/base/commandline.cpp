/*
 * Sorts the program's arguments into options and plain arguments, and builds the help and version
 * texts. setcommandline stores the arguments; readcommandline then offers each option, with the
 * argument after it as a possible value, to the handlers in turn until one reports how many
 * arguments it used. Whatever nobody takes goes to plainargs. The results are kept in globals, so
 * the graphics hooks have to be set before the scan. Help, version and an unusable log folder
 * leave through showtextandexit, which does not return.
 */
#include "base/commandline.h"

#include <filesystem>

#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "platform/console.h"
#include "platform/fbwindow.h"
#include "base/endprogram.h"

ArgHandler gfxarghandler = nullptr;
ArgHandler backendarghandler = nullptr;
std::string (*gfxhelphandler)() = nullptr;
std::string (*gfxbackendnameshandler)() = nullptr;

std::vector<std::string> plainargs;
int errorsuppresslevel = 0;
std::vector<std::string> commandlineargs;

namespace {

const char kCrLf[] = "\r\n";
// The text itself is fixed, so the window says in its title how it closes.
const char kTextWindowTitle[] = "V.E.L.DRA.N.E (press a key to close)";

// On this platform "/" also begins every absolute path: an argument that holds
// a second "/" or names something that exists is a path, not an option.
bool isabsolutepathargument(const std::string& arg) {
  if (arg.empty() || arg[0] != '/') return false;
  std::error_code ec;
  // The error_code form of exists reports false instead of throwing. So "/home/me" is a path by
  // its second slash and "/tmp" by existing, while "/f" stays an option unless there is such a
  // file.
  return arg.find('/', 1) != std::string::npos || std::filesystem::exists(arg, ec);
}

}  // namespace

void setcommandline(int argc, char** argv) {
  commandlineargs.clear();
  // A null entry becomes an empty string, which later ends the scan.
  for (int i = 0; i < argc; ++i) commandlineargs.emplace_back(argv[i] ? argv[i] : "");
}

void setcommandline(const std::vector<std::string>& args) { commandlineargs = args; }

int isoptionarg(std::string& arg) {
  if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) return 0;
  if (isabsolutepathargument(arg)) return 0;
  arg.erase(0, 1);
  // "--help" and "-help" both become "help"; a lone "-" becomes an empty name but still counts as
  // an option.
  if (!arg.empty() && arg[0] == '-') arg.erase(0, 1);
  return -1;
}

void readcommandline() {
  size_t i = 1;
  while (i < commandlineargs.size() && !commandlineargs[i].empty()) {
    const std::string& original = commandlineargs[i];
    // isoptionarg strips its argument, so it works on a copy and original can go to plainargs with
    // its dash.
    std::string name = original;
    int used = 0;
    if (isoptionarg(name)) {
      std::string value;
      bool nextisoption = false;
      if (i + 1 < commandlineargs.size()) {
        // A following argument that looks like an option is withheld, and the handler gets an
        // empty value. An absolute path such as "/home/me/logs" does pass, which "-log" relies on.
        std::string lookahead = commandlineargs[i + 1];  // tested on a copy
        if (isoptionarg(lookahead))
          nextisoption = true;
        else
          value = commandlineargs[i + 1];
      }
      const ArgHandler handlers[] = {gfxarghandler, backendarghandler, parsegeneralarg, parseerrlvlarg};
      for (ArgHandler h : handlers) {
        if (!h) continue;
        used = h(name, value);
        if (used != 0) break;
      }
      // A handler that took an empty value must not swallow the option after it.
      if (used > 1 && nextisoption) used = 1;
    }
    // Reached by plain arguments and also by options that every handler declined. Setting used to
    // 1 keeps the loop moving.
    if (used == 0) {
      plainargs.push_back(original);
      used = 1;
    }
    i += static_cast<size_t>(used);
  }
}

std::string backendhelptext(const std::string& backendname, const std::string& options) {
  return " Backend-specific options for gfx_" + backendname + ": (use -gfx to see others)" + kCrLf +
         options + kCrLf;
}

std::string helptext() {
  std::string t;
  t += std::string("-? -help            Display this help screen") + kCrLf;
  t += std::string("-v -version         Show version and build info") + kCrLf;
  t += std::string("-log foldername     Log debug messages to a specific folder") + kCrLf;
  t += std::string("-gfx backendname    Select graphics backend. This build supports:") + kCrLf;
  const std::string names = gfxbackendnameshandler ? gfxbackendnameshandler() : std::string();
  t += std::string(22, ' ') + names + " (tried in that order)" + kCrLf;
  t += std::string("-f -fullscreen      Start in full-screen mode if possible") + kCrLf;
  t += std::string("-w -windowed        Start in windowed mode (default)") + kCrLf;
  if (gfxhelphandler) t += gfxhelphandler();
  return t;
}

std::string versionline() {
  return std::string("Veldrane game player ") + VELD_VERSION + " " + VELD_BUILD_DATE;
}

std::string versiontext() {
#if defined(__clang__)
  // Clang is tested first because it defines __GNUC__ as well.
  const std::string compiler = std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
  const std::string compiler = std::string("gcc ") + __VERSION__;
#else
  const std::string compiler = "an unknown compiler";
#endif
  // Takes the two year digits from __cplusplus: 202002 / 100 = 2020, and 2020 % 100 = 20, giving
  // "C++20".
  return versionline() + kCrLf + "Built with " + compiler + " for Linux, C++" +
         std::to_string(__cplusplus / 100 % 100) + kCrLf;
}

int parsegeneralarg(const std::string& name, const std::string& value) {
  if (name == "v" || name == "version") showtextandexit(versiontext(), 0);
  if (name == "?" || name == "help") showtextandexit(helptext(), 0);
  if (name == "log") {
    std::string folder = absolutepath(value, 1);
    if (folderpresent(folder) && canwritefolder(folder)) {
      // Later lines go to the new folder; what was logged before the
      // command line was read stays where it was written.
      const std::string from = debuglogplace();
      // from has to be taken before this assignment, so that it describes the log's place under
      // the old folder.
      logfolder = folder;
      debuglogmoved(from);
      return 2;
    }
    showtextandexit("log dir \"" + folder + "\" is not valid." + kCrLf +
                    "a valid argument to -log must be a writable folder that exists.");
  }
  return 0;
}

int parseerrlvlarg(const std::string& name, const std::string& value) {
  if (name != "errlvl") return 0;
  // Uses up only the option itself: after "-errlvl abc" the level is unchanged and "abc" is
  // scanned next as an argument of its own.
  if (!textisint(value)) return 1;
  // The check above allows a leading "+", so the conversion must too.
  std::string digits = value;
  size_t lead = digits.find_first_not_of(' ');
  // Drops the leading blanks together with the sign, so "  +3" becomes "3".
  if (lead != std::string::npos && digits[lead] == '+') digits.erase(0, lead + 1);
  errorsuppresslevel = texttoint(digits, 4);
  return 2;
}

void showtextandexit(const std::string& text, int exitcode) {
  // Printed first, so the text reaches the console even when no window can be opened.
  consoleprint(text + "\n");
  if (fbwindow_open(640, 480, 8, false)) {
    fbwindow_settitle(kTextWindowTitle);
    fbwindow_clear();
    fbwindow_drawtext(8, 8, text);
    fbwindow_flush();
    fbwindow_waitkey();
    fbwindow_close();
  } else if (stdinisterminal()) {
    // Waits only on a terminal, so a run with redirected input does not stop here for a key.
    waitconsolekey();
  }
  // This function is declared noreturn, so endprogram must not come back.
  endprogram(0, exitcode);
}
