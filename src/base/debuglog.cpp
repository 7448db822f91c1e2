#include "base/debuglog.h"

#include <cstdio>

std::string logfolder;

namespace {
bool keeplog = false;
bool overcap = false;
constexpr long kLogCap = 2097152;
}  // namespace

void appenddebugline(const std::string& message) {
  std::string path = logfolder + "g_debug.txt";
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return;
  std::fseek(f, 0, SEEK_END);
  long len = std::ftell(f);
  if (len <= kLogCap) {
    std::fwrite(message.data(), 1, message.size(), f);
    std::fwrite("\r\n", 1, 2, f);
    overcap = false;
  } else {
    if (!overcap) {
      static const char warn[] = "too much debug() output, not printing any more messages\r\n";
      std::fwrite(warn, 1, sizeof warn - 1, f);
    }
    overcap = true;
  }
  std::fclose(f);
}

void debug(const std::string& message) {
  keeplog = true;
  appenddebugline(message);
}

void archivedebuglog() {}

void closedebuglog() {
  if (!keeplog) std::remove((logfolder + "g_debug.txt").c_str());
  keeplog = false;
}
