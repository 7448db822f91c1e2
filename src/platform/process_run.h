// Running an outside program and waiting for it to end.
#pragma once
#include <string>
#include <vector>

// Runs the program file `path` with the arguments `args` and waits for it.
// No command interpreter is involved: each argument reaches the program as
// it is, whatever characters it holds. Standard input is empty. Returns the
// program's exit status, or -1 when it could not be started or was killed.
int runprogram(const std::string& path, const std::vector<std::string>& args);
