// Commands that put their script into a wait; the runner tests each one's
// condition by its id.
#include <span>

#include "base/binfile.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "world/gamestate.h"

namespace {

// Both bounds are inclusive: -300 and 99 start a wait, -301 and 100 leave the script running.
constexpr int kLowestNpcRef = -300, kHighestNpcRef = 99;

// A count of 0 or less starts no wait, so the script simply runs on.
void wait_(const CommandCall& cmd) {
  if (cmd.arg(0) >= 1) cmd.wait(cmd.arg(0));
}
// The command takes no argument; the 0 only fills waitarg, replacing whatever an earlier wait left
// there.
void waitforall(const CommandCall& cmd) { cmd.wait(0); }
void waitforhero(const CommandCall& cmd) {
  if (cmd.arg(0) >= 0 && cmd.arg(0) < activeslots) cmd.wait(cmd.arg(0));
}
void waitfornpc(const CommandCall& cmd) {
  if (cmd.arg(0) >= kLowestNpcRef && cmd.arg(0) <= kHighestNpcRef) cmd.wait(cmd.arg(0));
}
// Unlike the hero and NPC waits, the argument is passed on unchecked.
void waitforkey(const CommandCall& cmd) { cmd.wait(cmd.arg(0)); }
void waitforcamera(const CommandCall& cmd) { cmd.wait(0); }
// While the suspendboxadvance bit is set no wait starts, and the script goes on even if a box is
// showing.
void waitfortextbox(const CommandCall& cmd) {
  if (!readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, suspendboxadvance)) cmd.wait(0);
}
void waitforscancode(const CommandCall& cmd) { cmd.wait(cmd.arg(0)); }

constexpr CommandRow commands[] = {
    {cmdWait, "wait", 1, wait_},
    {cmdWaitForAll, "waitforall", 0, waitforall},
    {cmdWaitForHero, "waitforhero", 1, waitforhero},
    {cmdWaitForNpc, "waitfornpc", 1, waitfornpc},
    {cmdWaitForKey, "waitforkey", 1, waitforkey},
    {cmdWaitForCamera, "waitforcamera", 0, waitforcamera},
    {cmdWaitForTextBox, "waitfortextbox", 0, waitfortextbox},
    {cmdWaitForScanCode, "waitforscancode", 1, waitforscancode},
};

}  // namespace

std::span<const CommandRow> waitcommands() { return commands; }
