/*
 * Carries out what follows a text box. finishtextbox works from its own copy of the record and
 * tests each conditional action's tag just before running it, so a tag set by the choice or by an
 * earlier action already counts for the later ones. The hero changes look slots up afresh at each
 * step and call refillparty when they leave no active hero. The run ends either in opentextbox,
 * which leaves the next box on screen, or in closetextbox.
 */
#include "world/textboxactions.h"

#include <algorithm>
#include <cstdint>

#include "audio/music.h"
#include "base/debuglog.h"
#include "gamedata/doors.h"
#include "gamedata/general.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "slices/slice.h"
#include "world/battles.h"
#include "world/camera.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/doors.h"
#include "world/inventory.h"
#include "world/mapparts.h"
#include "world/mapsetup.h"
#include "world/money.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/walkabouts.h"
#include "world/worldhooks.h"

namespace {

constexpr int kLastSlot = partyslots - 1;
constexpr int kShopCount = 100;
constexpr int kInnFadeBlue = 80;

bool activeslotsempty() { return partyslotofhero(-1, 0, activeslots - 1, 1) < 0; }

void boxmusic(const TextBox& b) {
  if (!b.restore_music) return;
  // The map's music word is song + 1, so 5 plays song 4. 0 means silence, and a negative word
  // returns to the song opentextbox saved, or to silence if that was none.
  const int m = gmapword(gmapMusic);
  if (m > 0) {
    switchsong(m - 1);
  } else if (m == 0 || textboxstate.oldmusic < 0) {
    stopsong();
  } else {
    switchsong(textboxstate.oldmusic);
  }
}

void boxitem(const TextBox& b) {
  // A positive value is the item id + 1: 3 adds one of item 2. A negative value takes one away.
  if (b.item > 0) {
    if (b.item - 1 > gen[genMaxItem]) {
      debug("Text box " + std::to_string(textboxstate.id) + ": item " + std::to_string(b.item - 1) + " does not exist");
      return;
    }
    additems(b.item, 1);
  } else if (b.item < 0) {
    int count = 1;
    removeitems(-b.item, count);
  }
}

void boxshoporinn(const TextBox& b) {
  int choice = 0;
  if (b.shop > 0) {
    // The stock of shop s is entries s x 50 .. s x 50 + 49 of 100 shops.
    if (b.shop > kShopCount) {
      debug("Text box " + std::to_string(textboxstate.id) + ": shop " + std::to_string(b.shop - 1) + " does not exist");
      return;
    }
    worldshopmenu(b.shop - 1, fadeinpending, party);
    reloadwalkabouts(party);
  } else if (b.shop < 0) {
    const int page = newpage(kPageWidth, kPageHeight);
    blitpage(visiblepage, page);
    if (worldinnscreen(choice, -b.shop, fadeinpending, party, page)) {
      screenfadeout(0, 0, kInnFadeBlue);
      fadeinpending = 1;
    }
    releasepage(page);
  }
  // A shop visit never heals. The heal needs choice still at 0, which is also the case when the
  // box names neither shop nor inn.
  if (b.shop <= 0 && choice == 0) healparty(party);
}

void boxdoor(const TextBox& b) {
  // Door 0 is a real door, so the range is tested on the plain number and trydoor gets the number
  // + 1.
  if (b.door < 0 || b.door >= kDoorCount) {
    debug("Text box " + std::to_string(textboxstate.id) + ": door " + std::to_string(b.door) + " does not exist");
    return;
  }
  trydoor(b.door + 1);
  if (fadeinpending == 0) battlecountdownstep();
  updatecamera();
}

}  // namespace

// Call this with the active slots empty. Otherwise the first hero found may be an active one, who
// only changes places.
void refillparty(Party& slots) {
  const int slot = partyslotofhero(-1, 0, kLastSlot, 1);
  if (slot < 0) return;
  const int empty = partyslotofhero(0, 0, activeslots - 1, 1);
  if (empty >= 0) swappartyslots(slot, empty, slots);
}

void textboxherochanges(const TextBox& box, Party& slots) {
  if (box.hero_addrem >= 1) {
    const int slot = partyslotofhero(0, 0, kLastSlot, 1);
    if (slot >= 0) {
      newpartyhero(box.hero_addrem, slot, slots, -1);
      loadpartywalkabouts(slots);
    }
  } else if (box.hero_addrem < 0 && partyherocount(kLastSlot) > 1) {
    const int slot = partyslotofhero(-box.hero_addrem, 0, kLastSlot, 1);
    if (slot >= 0) {
      slots[static_cast<size_t>(slot)].hero = 0;
      if (activeslotsempty()) refillparty(slots);
    }
  }
  loadpartywalkabouts(slots);
  if (box.hero_swap >= 1) {
    // Searching from the last slot down finds a reserve hero before an active one. With no empty
    // active slot nothing moves.
    const int from = partyslotofhero(box.hero_swap, kLastSlot, 0, -1);
    const int to = partyslotofhero(0, 0, activeslots - 1, 1);
    if (from >= 0 && to >= 0) swappartyslots(from, to, slots);
  } else if (box.hero_swap < 0) {
    const int from = partyslotofhero(-box.hero_swap, 0, kLastSlot, 1);
    const int to = partyslotofhero(0, kLastSlot, activeslots, -1);
    if (from >= 0 && to >= 0) {
      swappartyslots(from, to, slots);
      // If the swap emptied the active party, the first hero found comes back, so a lone hero
      // cannot be swapped out for good.
      if (activeslotsempty()) refillparty(slots);
    }
  }
  if (box.hero_lock != 0) {
    const int slot = partyslotofhero(box.hero_lock > 0 ? box.hero_lock : -box.hero_lock, 0, kLastSlot, 1);
    // A negative value locks the hero's slot, a positive one unlocks it.
    if (slot >= 0) setslotlocked(slot, box.hero_lock < 0);
  }
}

void finishtextbox() {
  // A copy, because opening or closing a box overwrites the shared record.
  const TextBox b = textboxstate.box;
  if (b.backdrop > 0) {
    gen[genTextboxBackdrop] = 0;
    loadbackdrop();
  }
  if (b.choice_enabled) {
    restartsfx(gen[genAcceptSFX]);
    const int t = b.choice_tag[static_cast<size_t>(textboxstate.choicecursor == 1 ? 1 : 0)];
    if (t < kTagCount && t > -kTagCount) settag(t);
  }
  boxmusic(b);
  if (b.sound > 0 && b.stop_sound_after) haltsfx(b.sound - 1);
  // The default of 0 means a condition left at 0 skips its action, here and in the tests below.
  if (tagcheck(b.money_tag, 0)) {
    changemoney(b.money, MoneyFloor::zero);
  }
  if (tagcheck(b.battle_tag, 0)) fightbattle(b.battle, BattleCaller::textbox);
  if (tagcheck(b.item_tag, 0)) boxitem(b);
  if (tagcheck(b.shop_tag, 0)) boxshoporinn(b);
  if (tagcheck(b.hero_tag, 0)) textboxherochanges(b, party);
  if (tagcheck(b.door_tag, 0)) boxdoor(b);
  if (tagcheck(b.after_tag, 0)) {
    if (b.after >= 0) {
      // The next box replaces this one; an instead script in its chain shows
      // no box, and this one stays until the next use press.
      int next = b.after;
      opentextbox(next);
      // Returning here keeps closetextbox from taking down the box just opened; a script, by
      // contrast, is started and the box then closes.
      return;
    }
    worldstartscript(-b.after, "textbox");
  }
  closetextbox();
}
