#include "base/endprogram.h"

#include <algorithm>
#include <vector>

#include "base/debuglog.h"
#include "platform/process.h"

EndProgramCleanup endprogramfadehook = nullptr;

namespace {
std::vector<EndProgramCleanup> cleanups;
bool ending = false;
}  // namespace

void atendprogram(EndProgramCleanup cleanup) {
  if (!cleanup || std::find(cleanups.begin(), cleanups.end(), cleanup) != cleanups.end()) return;
  cleanups.push_back(cleanup);
}

void endprogram(int fade, int exitcode) {
  if (ending) exitprocess(exitcode);
  ending = true;
  if (fade != 0 && endprogramfadehook) endprogramfadehook();
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) (*it)();
  closedebuglog();
  exitprocess(exitcode);
}
