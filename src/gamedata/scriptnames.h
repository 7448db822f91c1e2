// Display names of scripts and triggers, from the compiled script set's name
// list "plotscr.lst" and the trigger tables "lookup" + kind + ".bin" of the
// work folder, with a small cache of recent answers.
#pragma once
#include <string>
#include <vector>

#include "base/utils.h"

// Entry 0 holds the cursor and the game prefix the answers came from; the
// 25 entries after it hold the answers.
extern std::vector<IntStringEntry> scriptnamecache;

// The name of script `id`, or of trigger `id` (16384 and up) of trigger kind
// `kind` (0 for a plain script id): "[none]" for 0, "[id N]" for an unknown
// script, a trigger's name in square brackets when it runs no script.
// Answers are cached per id and kind; opening another game empties the cache.
std::string getscriptname(int id, int kind = 0);
// Frees the cached texts.
void clearscriptnamecache();
