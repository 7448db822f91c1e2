/*
 * Shows a shop's hub menu and its inn, both as modal screens. shopmenu turns the entry bits of the
 * shop's definition into rows, and its step callback runs the chosen entry's own screen to the end
 * before the menu goes on. An entry reports true to close the whole shop, which the inn can do
 * through a script. The fade counter is passed by reference through the menu and the inn, so a
 * stay can ask for a new fade-in. innscreen handles the payment and leaves healing, script and
 * fade to its caller.
 */
#include "menus/shopmenu.h"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/shops.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "menus/buyscreen.h"
#include "menus/equipscreen.h"
#include "menus/heropicker.h"
#include "menus/menustack.h"
#include "menus/minimap.h"
#include "menus/partyorder.h"
#include "menus/saveslotpicker.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "menus/sellscreen.h"
#include "graphics/input.h"
#include "world/controls.h"
#include "world/party.h"
#include "world/savegame.h"
#include "world/screenloop.h"

namespace {

// The shop menu's entries in their fixed order: bit k of the record's
// entries offers entry k; Exit always follows.
enum ShopEntry { shopbuy, shopsell, shophire, shopinn, shopequip, shopsave, shopmap, shopteam, shopexit };
// Indexed by ShopEntry value, so the texts must keep the enum's order. Exit is the ninth text but
// has no bit, which is why kOfferedEntries is 8.
constexpr std::array<GlobalText, 9> kEntryTexts{kTextBuy,  kTextSell, kTextHire, kTextInn,     kTextEquip,
                                                kTextSave, kTextMap,  kTextTeam, kTextShopExit};
constexpr int kOfferedEntries = 8;
constexpr int kTeamMode = 1;
constexpr int kSaveMode = 0;
constexpr int kInnFadeBlue = 80;
constexpr int kInnTriggerKind = 1;
constexpr int kMayRestart = -1;

// Shop menu layout.
constexpr int kCentreX = 160;
constexpr int kMenuWidth = 96, kMenuTop = 104, kRowHeight = 10, kFirstRowY = 109;
constexpr int kNameBoxY = 90, kNameY = 85, kNameBoxHeight = 16;
constexpr int kBoxStyle = 1;

// Inn layout.
constexpr int kPartyBoxX = 0, kPartyBoxY = 3, kPartyBoxWidth = 218, kPartyBoxPad = 4;
constexpr int kNameRightX = 128, kHpX = 136, kFirstHeroY = 5;
constexpr int kInnBoxY = 90, kInnBoxWidth = 200, kInnBoxHeight = 60;
constexpr int kChoiceBarX = 130, kChoiceBarY = 92, kChoiceBarWidth = 60, kChoiceBarHeight = 22;
constexpr int kCostY = 70, kHaveY = 80, kPayY = 94, kCancelY = 102;

struct ShopMenuState {
  int shop = 0;
  ShopDefinition definition;
  std::vector<int> rows;  // ShopEntry per row, Exit last
  bool single = false;
  int cursor = 0;
  int blink = 0;
};

// Runs the inn of the shop over the shop's background and does the stay.
// True when a script started by the stay closes the shop.
bool shopinnstay(ShopMenuState& state, int& fadecounter, Party& slots, int background) {
  int choice = 0;
  // innscreen returns 0 when the party cancels, and the menu then goes on with nobody healed and
  // no fade. After a payment it returns -1, which counts as true here.
  if (!innscreen(choice, state.definition.inn_price, fadecounter, slots, background)) return false;
  if (choice == 0) healparty(slots);
  // Without a script the stay is a fade out, and the counter is set to 1 because the menu's screen
  // watches this same variable to fade in again. With a script neither happens here.
  if (state.definition.inn_script < 1) {
    screenfadeout(0, 0, kInnFadeBlue);
    fadecounter = 1;
    return false;
  }
  // The hook is tested before the call because it may be unset; the menu then stays open. A result
  // of 1 from the hook closes the shop.
  return menustartscripthook &&
         menustartscripthook(state.definition.inn_script, kMayRestart, "inn", kInnTriggerKind) == 1;
}

// Runs the entry's screen; true when the shop closes.
bool runshopentry(ShopMenuState& state, int entry, int& fadecounter, Party& slots, int background) {
  switch (entry) {
    case shopbuy: buyscreen(state.shop, 0, state.definition, slots); break;
    case shopsell: sellscreen(state.shop, state.definition); break;
    case shophire: buyscreen(state.shop, 1, state.definition, slots); break;
    case shopinn: return shopinnstay(state, fadecounter, slots, background);
    case shopequip: {
      // A negative slot means no hero was picked, so the equip screen is skipped and the menu
      // continues. The save entry treats its slot the same way.
      const int slot = heropicker(screentext(kTextEquipWhom), false);
      if (slot >= 0) equipscreen(slot, slots);
      break;
    }
    case shopsave: {
      const int slot = saveslotpicker(kSaveMode);
      if (slot >= 0) writesaveslot(slot, slots);
      break;
    }
    case shopmap: minimapscreen(trail[0].x, trail[0].y); break;
    case shopteam: partyordermenu(kTeamMode, slots); break;
    default: break;
  }
  return false;
}

void drawshopmenu(const ShopMenuState& state, const std::vector<std::string>& captions, int page) {
  const int rows = static_cast<int>(state.rows.size());
  // The centre moves down with the height so that the top edge stays at kMenuTop. Four rows give a
  // height of 50 and a centre of 129, which puts the top at 104 and the first caption at 109.
  centerbox(kCentreX, kMenuTop + (kRowHeight * rows + kRowHeight) / 2, kMenuWidth, kRowHeight * rows + kRowHeight,
            kBoxStyle, page);
  const int namelength = static_cast<int>(state.definition.name.size());
  centerbox(kCentreX, kNameBoxY, 8 * namelength + 8, kNameBoxHeight, kBoxStyle, page);
  printoutlined(state.definition.name, centertextx(state.definition.name, kCentreX), kNameY, uicolor(uiText), page);
  for (int i = 0; i < rows; ++i) {
    const std::string& text = captions[static_cast<size_t>(state.rows[static_cast<size_t>(i)])];
    const int colour = i == state.cursor ? blinkcolour(uiSelectedItem, state.blink) : uicolor(uiMenuItem);
    printoutlined(text, centertextx(text, kCentreX), kFirstRowY + kRowHeight * i, colour, page);
  }
}

}  // namespace

void shopmenu(int shop, int& fadecounter, Party& slots) {
  std::vector<std::string> captions;
  for (const GlobalText& t : kEntryTexts) captions.push_back(screentext(t));
  if (shop < 0 || shop > std::min(gen[genMaxShop], kShopCounterShops - 1)) {
    debug("shopmenu: shop " + std::to_string(shop) + " does not exist");
    return;
  }
  ShopMenuState state;
  state.shop = shop;
  state.definition = loadshopdefinition(shop);
  // Rows hold entry numbers, not positions. An entries value of 5 has bits 0 and 2 set, so the
  // rows become 0, 2 and then 8 for Exit, and drawshopmenu uses these numbers to find the
  // captions.
  for (int k = 0; k < kOfferedEntries; ++k)
    if ((state.definition.entries >> k) & 1) state.rows.push_back(k);
  if (state.rows.empty()) return;
  // Taken before Exit is added, while the size is still the number of offered entries; afterwards
  // a lone entry would count as two. The empty check above depends on the same order.
  state.single = state.rows.size() == 1;
  state.rows.push_back(shopexit);
  interfacesound(genAcceptSFX);

  ModalScreen screen = gamescreen(ScreenShow::overlay);
  screen.fadecounter = &fadecounter;
  screen.exit = ScreenExit::clearusecancel;
  ScreenRun run(screen);
  refreshkeys();
  const int exitrow = static_cast<int>(state.rows.size()) - 1;
  screen.step = [&] {
    state.blink ^= 1;
    if (newlypressed(ccUp)) {
      interfacesound(genCursorSFX);
      state.cursor = std::max(state.cursor - 1, 0);
    }
    if (newlypressed(ccDown)) {
      interfacesound(genCursorSFX);
      state.cursor = std::min(state.cursor + 1, exitrow);
    }
    if (newlypressed(ccCancel)) {
      interfacesound(genCancelSFX);
      return true;
    }
    // A shop with one offered entry opens it without waiting for Use, as the cursor starts on row
    // 0, and closes once that screen is left. Cancel is tested earlier and wins over this.
    if (newlypressed(ccUse) || state.single) {
      if (state.cursor == exitrow) {
        interfacesound(genCancelSFX);
        return true;
      }
      if (runshopentry(state, state.rows[static_cast<size_t>(state.cursor)], fadecounter, slots, run.background()))
        return true;
      if (state.single) return true;
    }
    return false;
  };
  screen.draw = [&](int page) { drawshopmenu(state, captions, page); };
  while (!run.frame()) {
  }
}

int innscreen(int& choice, int price, int& fadecounter, Party& slots, int backgroundpage) {
  const std::string pay = screentext(kTextInnPay), cancel = screentext(kTextInnCancel);
  const std::string costs = screentext(kTextInnCosts), have = screentext(kTextYouHave);
  const std::string moneyname = screentext(kTextMoney);
  // A negative price from the game's data is charged as nothing.
  const int charge = std::max(price, 0);
  interfacesound(genAcceptSFX);
  refreshkeys();
  int blink = 0, result = 0;
  ModalScreen screen = gamescreen(ScreenShow::flip);
  screen.background = backgroundpage;
  screen.fadecounter = &fadecounter;
  screen.step = [&] {
    blink ^= 1;
    if (newlypressed(ccCancel)) {
      choice = 1;
      interfacesound(genCancelSFX);
      return true;
    }
    if (newlypressed(ccUp) || newlypressed(ccDown) || newlypressed(ccLeft) || newlypressed(ccRight)) {
      interfacesound(genCursorSFX);
      // The two choices simply swap on any direction, and two directions pressed in one frame
      // still swap once.
      choice = choice == 0 ? 1 : 0;
    }
    if (newlypressed(ccUse)) {
      if (choice == 0 && money >= charge) {
        money -= charge;
        interfacesound(genAcceptSFX);
        result = -1;
        return true;
      }
      // Reached when the party cancels or can't afford the stay. With 30 money and a charge of 50,
      // choice is still 0, so the sound plays and the screen stays open; choice 1 leaves with
      // result 0.
      interfacesound(genCancelSFX);
      if (choice == 1) return true;
    }
    return false;
  };
  screen.draw = [&](int page) {
    const int heroes = partyherocount(activeslots - 1);
    edgeboxstyle(kPartyBoxX, kPartyBoxY, kPartyBoxWidth, kRowHeight * heroes + kPartyBoxPad, 0, page, false, false);
    // Counts drawn heroes apart from the slot number so that empty slots leave no gap. Heroes in
    // slots 0 and 2 are drawn at y 5 and 15, matching the box, whose height is based on the number
    // of heroes.
    int row = 0;
    for (int s = 0; s < activeslots; ++s) {
      const PartySlot& hero = slots[static_cast<size_t>(s)];
      if (hero.hero <= 0) continue;
      const int y = kRowHeight * row + kFirstHeroY;
      printright(hero.name, kNameRightX, y, uicolor(uiText), page);
      const std::string hp = std::to_string(std::abs(hero.stats[0][statHP])) + "/" +
                             std::to_string(std::abs(hero.stats[1][statHP]));
      printoutlined(hp, kHpX, y, uicolor(uiText), page);
      ++row;
    }
    centerboxtrans(kCentreX, kInnBoxY, kInnBoxWidth, kInnBoxHeight, kBoxStyle, page);
    rectangle(kChoiceBarX, kChoiceBarY, kChoiceBarWidth, kChoiceBarHeight, uicolor(uiHighlight), page);
    printcentred(costs + " " + std::to_string(charge) + " " + moneyname, kCentreX, kCostY, uicolor(uiText), page);
    printcentred(have + " " + std::to_string(money) + " " + moneyname, kCentreX, kHaveY, uicolor(uiText), page);
    printcentred(pay, kCentreX, kPayY, choice == 0 ? blinkcolour(uiSelectedItem, blink) : uicolor(uiMenuItem), page);
    printcentred(cancel, kCentreX, kCancelY, choice == 1 ? blinkcolour(uiSelectedItem, blink) : uicolor(uiMenuItem),
                 page);
  };
  runscreen(screen);
  return result;
}
