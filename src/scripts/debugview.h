// What the script debugger shows of the running instances: the statement an
// instance is in, rebuilt from its script's code and the value stack, the
// names of its locals, the plot strings as lines, and the instance rows.
// Nothing here reads outside a script's checked code or the value stack.
#pragma once
#include <string>
#include <vector>

struct RunningScript;

// The name of local `index` of the instance: "local" + index when its
// script does not give its argument count, else "arg" + index or "var" +
// (index - argument count).
std::string debuglocalname(const RunningScript& s, int index);
// The statement instance `index` is in: the entered nodes from the root
// (the script's name) to the current one, each followed by a blank; "?"
// for what cannot be read. A stack that does not hold what the positions
// say is reported at level 1.
std::string debugstatementtext(int index);
// The plot strings as lines of up to 36 characters behind a 3-character
// prefix: the string's number on its first line, blanks on the others.
std::vector<std::string> debugplotstringlines();
// What the instance list shows of instance `index` from x 184 on: its wait,
// its suspension or its call of the instance above, else "" (the list then
// shows its state, kind and node id).
std::string debuginstancestate(int index);
// Stores the top instance's current node kind, id and argument count into
// it, read through the loader's checks.
void savetopnode();
