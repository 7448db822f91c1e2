// Process environment: variables and the program's own path.
#pragma once
#include <string>

namespace platform {

// The value of an environment variable; "" when unset.
std::string getenvvar(const std::string& name);
bool envvarset(const std::string& name);
bool setenvvar(const std::string& name, const std::string& value);
bool unsetenvvar(const std::string& name);

// The absolute path of the running program's file; "" when unknown.
std::string programpath();

}  // namespace platform
