#include "xserver.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/process.h"

std::vector<std::string> withxserver(const std::vector<std::string>& command, const std::string& screen,
                                     const std::string& serverargs) {
  // Xvfb writes its display number to the pipe once it accepts connections,
  // so reading it both finds the server and waits for it. -noreset keeps the
  // server from resetting (and refusing connections) when a test closes its
  // last connection and opens a new one. $2, the further options, is left
  // unquoted so that each of its words becomes an option of its own.
  static const char script[] =
      "dir=$(mktemp -d) || exit 97\n"
      "mkfifo \"$dir/display\" || exit 97\n"
      "Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 \"$1\" $2 3>\"$dir/display\" 2>/dev/null &\n"
      "server=$!\n"
      "read -r number < \"$dir/display\" || exit 98\n"
      "shift 2\n"
      "DISPLAY=:$number \"$@\"\n"
      "rc=$?\n"
      "kill $server; wait $server 2>/dev/null\n"
      "rm -rf \"$dir\"\n"
      "exit $rc\n";
  std::vector<std::string> argv = {"timeout", "60", "sh", "-c", script, "withxserver", screen, serverargs};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

std::vector<uint8_t> xscreenshot(const std::string& folder, int& w, int& h) {
  const std::string png = folder + "/shot.png", raw = folder + "/shot.rgb";
  if (runprocess({"import", "-window", "root", png}).exitcode != 0) return {};
  ProcessResult size = runprocess({"identify", "-format", "%w %h", png});
  if (std::sscanf(size.output.c_str(), "%d %d", &w, &h) != 2) return {};
  if (runprocess({"convert", png, "-depth", "8", "rgb:" + raw}).exitcode != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}
