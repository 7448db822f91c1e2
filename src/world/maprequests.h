// The requests that script commands, menus and the debug keys leave for the
// map loop. At most one request of each kind waits: a second one of the same
// kind replaces the first. The tick loop carries them out, the script
// requests after all of the tick's scripts ran (runmaprequests) and a load
// after the debug keys, so that what a request starts (a battle, a map
// preparation) runs from the map loop, never from inside a script command.
#pragma once
#include <optional>

// The kinds, in the order runmaprequests carries them out, with their values.
enum class RequestKind {
  textbox,   // the text box number; only a box above 0 opens
  door,      // the door number; only a door from 0 on is used
  battle,    // the formation; only a formation from 0 on is fought
  mapsetup,  // no value: the current map is prepared again
  npcuse,    // the NPC instance, activated as a script activates it; only from 0 on
  load,      // the save slot; only a slot from 0 on is loaded (by the tick loop itself)
};

// Asks for a request, replacing one of the same kind that still waits.
void postrequest(RequestKind kind, int value = 0);
// The value of the waiting request of that kind; empty when none waits.
std::optional<int> pendingrequest(RequestKind kind);
// As pendingrequest, and the request no longer waits.
std::optional<int> takerequest(RequestKind kind);
// No request waits any more.
void clearpendingrequests();
// Carries out the waiting requests of the kinds text box to NPC use, in that
// order, each taken before it is carried out.
void runmaprequests();
