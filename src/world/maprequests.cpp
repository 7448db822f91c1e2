/*
 * Keeps one optional value per request kind and hands the waiting ones to their handlers in the
 * order of a table. Posting only stores a value; the work happens when runmaprequests is called.
 */
#include "world/maprequests.h"

#include <array>
#include <climits>

#include "world/battles.h"
#include "world/camera.h"
#include "world/doors.h"
#include "world/mapsetup.h"
#include "world/npcuse.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/textboxes.h"

namespace {

// Counted from the last enumerator, so load must stay last or the array becomes too short.
constexpr size_t kRequestKinds = static_cast<size_t>(RequestKind::load) + 1;

std::array<std::optional<int>, kRequestKinds> waiting;

std::optional<int>& slotof(RequestKind kind) { return waiting[static_cast<size_t>(kind)]; }

void showbox(int box) {
  if (box > 0) opentextbox(box);
}

// As after walking through a door: the countdown steps for the leader's new
// tile unless the screen is about to fade in, and the camera follows.
void usedoor(int door) {
  if (door < 0) return;
  // trydoor takes the door number plus 1; the largest int is passed unchanged because adding 1
  // would overflow.
  trydoor(door < INT_MAX ? door + 1 : INT_MAX);
  if (fadeinpending == 0) battlecountdownstep();
  updatecamera();
}

void fight(int formation) {
  if (formation >= 0) fightbattle(formation, BattleCaller::script);
}

void preparemap(int) {
  setupmap(0, 0);
  gamerecord.battlecountdown = newbattlecountdown();
}

void activate(int npc) {
  if (npc < 0) return;
  activenpc = npc;
  usenpc(npcuseScript, 0, 0);
}

// What runmaprequests does for each kind, in its order.
struct RequestAction {
  RequestKind kind;
  void (*carryout)(int value);
};
// load has no row, so runmaprequests leaves it waiting.
constexpr RequestAction kActions[] = {
    {RequestKind::textbox, showbox},
    {RequestKind::door, usedoor},
    {RequestKind::battle, fight},
    {RequestKind::mapsetup, preparemap},
    {RequestKind::npcuse, activate},
};

}  // namespace

void postrequest(RequestKind kind, int value) { slotof(kind) = value; }

std::optional<int> pendingrequest(RequestKind kind) { return slotof(kind); }

std::optional<int> takerequest(RequestKind kind) {
  std::optional<int> value;
  value.swap(slotof(kind));
  return value;
}

void clearpendingrequests() { waiting.fill(std::nullopt); }

void runmaprequests() {
  // Because each slot is emptied first, a handler may post again: a later kind still runs in this
  // pass, while the same or an earlier kind waits for the next call.
  for (const RequestAction& action : kActions)
    if (const std::optional<int> value = takerequest(action.kind)) action.carryout(*value);
}
