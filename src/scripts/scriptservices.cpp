#include "scripts/scriptservices.h"

#include "base/debuglog.h"

std::vector<Slice*> plotslices(1, nullptr);
std::string currentcommandname;

void Scripterr(const std::string& message, int level) {
  debug("Scripterr (level " + std::to_string(level) + "): " + message);
}

void script_cmd_error(const std::string& message, int level) {
  if (currentcommandname.empty()) {
    debug(message);
    return;
  }
  Scripterr(currentcommandname + ": " + message, level);
}
