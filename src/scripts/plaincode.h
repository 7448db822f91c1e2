// Plain subtrees (math without short-circuit on leaves; blocks of them, of
// ifs, loops and returns of them, as the loader flags them) compiled on
// first use to linear steps with threaded dispatch and run without entering
// their nodes. What a run leaves (variables, the return value, scriptresult,
// scriptargs, error reports naming their node) is what stepping through the
// nodes would leave. A script read in again after an eviction compiles anew.
#pragma once
#include <cstdint>

struct LoadedScript;
struct RunningScript;

constexpr int32_t kPlainNotCompiled = -1;
constexpr int32_t kPlainRefused = -2;

// Runs the flagged subtree at code offset `off`, which would be entered at
// `depth`, for the top instance: its value (0 for blocks and loops) in
// `value`. False when the subtree has a shape the compiler leaves to the
// interpreter; nothing has run then.
bool runplain(RunningScript& s, LoadedScript& sc, int off, int depth, int32_t& value);
// Runs the top instance's whole script at once, from its start to its end,
// when it and every script it may call are made of plain statements and
// calls only and are all cached; what the run leaves (variables, return
// values, the instances' use counts, reports naming their node and call
// chain) is what stepping through them would leave. False when not; nothing
// has run then.
bool runwhole(RunningScript& s);
// Carries out math node `off` of the top instance, whose arguments are in
// scriptargs, as if it were current at `depth`, so that a report names it.
void mathatnode(RunningScript& s, const int32_t* code, int off, int depth);
