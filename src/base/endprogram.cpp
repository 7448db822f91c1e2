#include "base/endprogram.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "platform/process.h"
#include "platform/signals.h"

EndProgramCleanup endprogramfadehook = nullptr;

namespace {
std::vector<EndProgramCleanup> cleanups;
std::atomic<bool> ending{false};
}  // namespace

void atendprogram(EndProgramCleanup cleanup) {
  if (!cleanup || std::find(cleanups.begin(), cleanups.end(), cleanup) != cleanups.end()) return;
  cleanups.push_back(cleanup);
}

void endprogram(int fade, int exitcode) {
  // A second end (a cleanup failing, or another thread ending too) ends at once.
  if (ending.exchange(true)) exitprocess(exitcode);
  if (const int sig = platform::endsignal()) {
    // Asked to end from outside: no fade, and a code that says so. The line
    // alone does not make the log worth keeping.
    appenddebugline("Ending on signal " + std::to_string(sig));
    exitcode = exitsignalbase + sig;
    fade = 0;
  }
  if (fade != 0 && endprogramfadehook) endprogramfadehook();
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) (*it)();
  closedebuglog();
  exitprocess(exitcode);
}

void endifsignalled() {
  if (!ending && platform::endsignal() != 0) endprogram(0);
}
