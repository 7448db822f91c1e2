// Reading a compiled script's lump: the header, the code words and the
// checks that make every node of the tree safe to interpret.
#pragma once
#include <memory>
#include <string>

#include "scripts/scriptcache.h"

// The path of script id's lump: the temporary folder's N.zqz, else its
// N.zqx, else the working folder's N.zqx; "" when none exists.
std::string scriptlumppath(int id);
// Reads and checks the lump of script id. Null after a level-6 report.
std::unique_ptr<LoadedScript> readscriptlump(int id);
// Checks the node tree of loaded code and fills its node flags; "" when
// sound, else what is wrong.
std::string checkscripttree(LoadedScript& script);
