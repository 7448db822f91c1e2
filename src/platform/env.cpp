/*
 * Wraps the C library's environment calls for std::string and finds the running program's file
 * through /proc.
 */
#include "platform/env.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {

std::string getenvvar(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

// Tells a variable set to an empty text from an unset one, which getenvvar cannot.
bool envvarset(const std::string& name) { return std::getenv(name.c_str()) != nullptr; }

bool setenvvar(const std::string& name, const std::string& value) {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetenvvar(const std::string& name) { return ::unsetenv(name.c_str()) == 0; }

std::string programpath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the length must come from n.
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace platform
