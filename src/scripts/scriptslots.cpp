/*
 * Runs scripts as a stack of instances whose locals lie end to end in scriptheap, each slot's
 * frame being fixed when the slot below it starts. Starting pushes an instance and takes a
 * reference on its loaded script; ending the top one, or stopping them all, gives that reference
 * back. The globals currentscript, scriptnodeptr and scriptresult are shared with the interpreter,
 * so they are moved together with the stack. Ending an instance either resumes a suspended one
 * below or hands the return value to a caller.
 */
#include "scripts/scriptslots.h"

#include <algorithm>
#include <span>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "gamedata/scriptnames.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/triggers.h"
#include "scripts/valuestack.h"
#include "world/gamestate.h"

std::array<RunningScript, kMaxScriptInstances + 1> scriptslots;
int currentscript = -1;
int scriptresult = 0;
int scriptrunagain = 0;
int insideinterpreter = 0;

namespace {

bool mayretrigger() {
  return readbit(std::span<const int>(gen.data(), gen.size()), genBits, genbitrescriptwhilerunning) != 0;
}

std::string failtext(const std::string& label, int n) {
  return label + " script " + std::to_string(n) + " " + getscriptname(n, 0);
}

}  // namespace

int startscript(int id, int slot, int triggered, const std::string& label, int kind, LoadedScript* known) {
  const int n = kind != 0 ? decodetrigger(id, kind) : id;
  if (n == 0) return 2;
  // A new instance always goes directly above the top one, whatever slot
  // the caller named.
  slot = currentscript + 1;
  if (slot > kMaxScriptInstances - 1) {
    Scripterr("failed to load " + failtext(label, n) + ", interpreter overloaded", errBadData);
    return 0;
  }
  if (triggered && slot > 0) {
    const RunningScript& below = scriptslots[static_cast<size_t>(slot) - 1];
    if (below.id == n && !mayretrigger()) return 2;
  }
  // The node words are copied before loadscript runs, so the top instance still knows its node
  // while its code pointer is null. Number, global and local nodes get a count of 0 without
  // node[2] being read.
  if (currentscript >= 0) {
    RunningScript& top = topscript();
    if (top.code) {
      const int32_t* node = top.code + top.ptr;
      top.kind = node[0];
      top.value = node[1];
      top.argc = node[0] == kindNumber || node[0] == kindGlobal || node[0] == kindLocal ? 0 : node[2];
    }
  }
  LoadedScript* scr = known ? known : loadscript(n);
  if (!scr) {
    Scripterr("Failed to load " + failtext(label, n), errBadData);
    return 0;
  }
  ++scr->totaluse;
  scr->lastuse = ++scriptuseclock;
  RunningScript& s = scriptslots[static_cast<size_t>(slot)];
  // With 5 locals in slot 0 and 3 in slot 1, slot 1 starts at 5 and slot 2 at 8.
  const int nextframe = s.frame + scr->vars;
  // Nothing of the slot changes until the instance is sure to start.
  if (nextframe > kScriptHeapTop) {
    Scripterr("failed to load " + failtext(label, n) + ", script heap overflow", errBadData);
    return 0;
  }
  // Kept aside because the reset below clears the slot's frame too.
  const int frame = s.frame;
  if (scriptheap.size() <= static_cast<size_t>(kScriptHeapTop)) scriptheap.resize(kScriptHeapTop + 1, 0);
  s = RunningScript{};
  s.scr = scr;
  s.code = scr->code.data();
  s.frame = frame;
  s.state = stRead;
  s.id = n;
  s.vars = scr->vars;
  s.args = scr->args;
  s.stackbase = valuestack_size(scriptstack);
  scriptslots[static_cast<size_t>(slot) + 1].frame = nextframe;
  std::fill_n(scriptheap.begin() + frame, scr->vars, 0);
  // Negating the state marks the suspension and keeps what to resume in: 3 becomes -3, and stdone
  // turns it back.
  if (triggered && slot > 0) {
    RunningScript& below = scriptslots[static_cast<size_t>(slot) - 1];
    below.state = -below.state;
  }
  ++scr->refcount;
  currentscript = slot;
  scriptnodeptr = s.code;
  return 1;
}

void storescriptarg(int n, int value) {
  if (currentscript < 0) return;
  const RunningScript& s = topscript();
  // Within the script's arguments, and always within its own locals.
  if (n < 0 || n >= s.args || n >= s.vars) return;
  scriptheap[static_cast<size_t>(s.frame + n)] = value;
}

// Frames are left as they are; slot 0's stays 0, so the next start begins at the bottom of the
// heap.
void stopallscripts() {
  for (int i = currentscript; i >= 0; --i) {
    RunningScript& s = scriptslots[static_cast<size_t>(i)];
    if (s.scr) --s.scr->refcount;
    s.scr = nullptr;
    s.code = nullptr;
    s.state = stNone;
  }
  currentscript = -1;
  scriptnodeptr = nullptr;
  valuestack_destroy(scriptstack);
  valuestack_create(scriptstack);
}

void resetscripts() {
  // Instances go first, so that no slot keeps a pointer to a script the cache then frees.
  if (currentscript >= 0) stopallscripts();
  // Every bucket is emptied, whatever the counters say: scripts of another
  // game must never answer for this one's ids.
  emptyscriptcache();
  if (!scriptstack.base) valuestack_create(scriptstack);
}

int stdone() {
  RunningScript& ended = topscript();
  if (ended.scr) --ended.scr->refcount;
  // Whatever the instance left on the stack goes with it.
  if (scriptstack.base && valuestack_size(scriptstack) > ended.stackbase)
    scriptstack.top = scriptstack.base + ended.stackbase;
  const int ret = ended.ret;
  ended.scr = nullptr;
  ended.code = nullptr;
  ended.state = stNone;
  --currentscript;
  if (currentscript < 0) return 1;
  // The instance may have lost its code while it waited below, so it is touched before s.code is
  // used. The second test covers a return with no instance left.
  touchscript(topscript(), 1);
  if (currentscript < 0) return 1;
  RunningScript& s = topscript();
  scriptnodeptr = s.code + s.ptr;
  // A suspended instance called nothing, so scriptresult is left alone and the ended script's
  // return value is dropped.
  if (s.state < 0) {
    s.state = -s.state;
    return 2;
  }
  scriptresult = ret;
  s.state = stReturn;
  return 0;
}
