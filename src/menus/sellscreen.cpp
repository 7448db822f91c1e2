/*
 * Runs the selling side of a shop as a modal grid of inventory slots, three to a row. sellscreen
 * gathers the stock, texts and slot range into one SellScreen, and pricesandflags works out a
 * price and a blocked flag for the used slots. While the screen runs, step moves the cursor or
 * sells, and draw shows the result. The info line is cached text, so buildinfo has to follow a
 * cursor move or a change in values, after pricesandflags.
 */
#include "menus/sellscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/general.h"
#include "gamedata/items.h"
#include "gamedata/savepacking.h"
#include "gamedata/shops.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/screenloop.h"
#include "world/shopstock.h"
#include "world/tags.h"

namespace {

constexpr int kMaxMoney = 2000000000;
constexpr int kMessageFrames = 10;
constexpr int kColumns = 3;
constexpr int kShownSlots = 63;            // 21 rows of 3
constexpr int kCannotSellWord = 73;        // 2: the item cannot be sold
constexpr int kCannotSellValue = 2;
constexpr int kValueWord = 46;

// Layout.
constexpr int kCentreX = 160, kGridBoxY = 92, kGridBoxWidth = 304, kGridBoxHeight = 176;
constexpr int kColumnWidth = 96, kGridX = 20, kGridY = 12, kGridRowHeight = 8;
constexpr int kInfoBoxY = 180, kInfoBoxWidth = 312, kInfoBoxHeight = 20, kInfoY = 175;
constexpr int kMoneyRightX = 310, kMoneyY = 1;
constexpr int kMessageBoxY = 178, kMessageY = 173, kMessageBoxHeight = 14;
// UI colours of the grid's cursor background and of the money line and a
// flagged cursor slot.
constexpr int kCursorBackColour = 8, kMoneyColour = 16;
constexpr int kGridStyle = 1, kInfoStyle = 4, kMessageStyle = 4;

struct SlotValue {
  int price = 0;
  bool cannotsell = false;
};

struct SellTexts {
  std::string cannotsell, worth, tradefor, anda, and_, worthnothing, sold, money;
};

// State shared by the screen's functions. With last at -1 the loop in foreachmatch runs zero
// times, so prices come from the items' own data and nothing is traded. values holds lastslot + 1
// elements, one for each slot the cursor can reach.
struct SellScreen {
  int shop = 0, last = -1;
  ShopStock stock{};
  SellTexts texts;
  std::vector<SlotValue> values;  // per usable inventory slot
  int lastslot = 0;               // maxinventoryslot
  int cursor = 0, top = 0, blink = 0;
  std::string info, message;
  int messagetimer = 0;
  bool quit = false;

  // The item entries of the stock that name the item.
  template <typename F>
  void foreachmatch(int item, bool itemsonly, F f) const {
    for (int e = 0; e <= last; ++e) {
      const ShopStockEntry& entry = stock[static_cast<size_t>(e)];
      if (entry.id != item) continue;
      if (itemsonly && entry.kind != static_cast<int>(StockKind::item)) continue;
      f(e, entry);
    }
  }
};

const InventoryEntry& slotentry(int slot) { return inventoryslots[static_cast<size_t>(slot)]; }

// The item a sale of the entry gives with the money: item id + 1 and count,
// or nothing for a count below 1 or an item the game does not have.
bool givesitem(const ShopStockEntry& e) {
  // The two fields are shifted by one in opposite directions: tradeitem 5 with tradecount 2 gives
  // three of item 4, and tradeitem 0 gives nothing.
  return e.tradeitem >= 1 && e.tradeitem - 1 <= gen[genMaxItem] && e.tradecount + 1 >= 1;
}

void pricesandflags(SellScreen& s) {
  std::vector<int> item(kItemWords, 0);
  for (int slot = 0; slot <= s.lastslot; ++slot) {
    const InventoryEntry& inv = slotentry(slot);
    if (!inv.used) continue;
    SlotValue& v = s.values[static_cast<size_t>(slot)];
    loaditemdata(item, inv.id);
    if (item[kCannotSellWord] == kCannotSellValue) v.cannotsell = true;
    // The starting price is half the item's own value, rounded down, so 25 gives 12. A matching
    // stock entry of the item kind replaces it below; with several of them the last sets the
    // price, while a block raised by an earlier one stands.
    v.price = static_cast<int>(std::floor(item[kValueWord] * 0.5));
    s.foreachmatch(inv.id, false, [&](int, const ShopStockEntry& e) {
      if (e.selltag != 0 && tagcheck(e.selltag, -1) != -1) v.cannotsell = true;
      if (e.kind != static_cast<int>(StockKind::item)) return;
      v.price = e.sellprice;
      if (e.rule == stockcannotsell) v.cannotsell = true;
    });
  }
}

void buildinfo(SellScreen& s) {
  s.info.clear();
  const InventoryEntry& inv = slotentry(s.cursor);
  if (!inv.used) return;
  const SlotValue& v = s.values[static_cast<size_t>(s.cursor)];
  if (v.cannotsell) {
    s.info = s.texts.cannotsell;
    return;
  }
  if (v.price > 0) s.info = s.texts.worth + " " + std::to_string(v.price) + " " + s.texts.money;
  // Goods are listed after the money part. With a price of 50 and an entry giving three of an
  // item, the line reads worth, 50, money, and_, 3, name. A single item takes anda instead and
  // shows no number.
  s.foreachmatch(inv.id, true, [&](int, const ShopStockEntry& e) {
    if (!givesitem(e)) return;
    if (s.info.empty())
      s.info = s.texts.tradefor + " ";
    else
      s.info += " " + (e.tradecount > 0 ? s.texts.and_ : s.texts.anda) + " ";
    if (e.tradecount > 0) s.info += std::to_string(e.tradecount + 1) + " ";
    s.info += loaditemname(e.tradeitem - 1);
  });
  if (s.info.empty()) s.info = s.texts.worthnothing;
}

void sell(SellScreen& s) {
  const InventoryEntry& inv = slotentry(s.cursor);
  if (!inv.used) return;
  const SlotValue& v = s.values[static_cast<size_t>(s.cursor)];
  if (v.cannotsell) {
    interfacesound(genCannotSellSFX);
    return;
  }
  interfacesound(genSoldSFX);
  const int item = inv.id;
  s.message = s.texts.sold + " " + loaditemname(item);
  s.messagetimer = kMessageFrames;
  // A sale never takes money, and money stays within its range.
  money = static_cast<int>(std::clamp<int64_t>(int64_t{money} + std::max(v.price, 0), 0, kMaxMoney));
  // Traded goods go in while the sold item still holds its slot, since useupitem runs after this
  // loop. additems gets the stored id + 1, whereas loaditemname is called with the 1 taken off.
  s.foreachmatch(item, true, [&](int e, const ShopStockEntry& entry) {
    settag(entry.soldtag);
    if (givesitem(entry)) additems(entry.tradeitem, entry.tradecount + 1);
    int& counter = stockcounter(s.shop, e);
    if (entry.rule == stockunlimitedonsale) counter = -1;
    // A counter of 3 becomes 4, while 0 and -1 stay as they are; -1 is what the rule above stores.
    if (entry.rule == stockgrowsonsale && counter > 0) ++counter;
  });
  useupitem(s.cursor);
  // Tags are updated first because pricesandflags tests selltag conditions, and the info line
  // comes last because it reads the new prices and what the slot now holds.
  updateitemtags();
  pricesandflags(s);
  buildinfo(s);
}

void step(SellScreen& s) {
  s.blink ^= 1;
  if (newlypressed(ccCancel)) s.quit = true;
  if (newlypressed(ccUse)) sell(s);
  if (newlypressed(ccUp) && s.cursor >= kColumns) {
    interfacesound(genCursorSFX);
    s.cursor -= kColumns;
    buildinfo(s);
    if (s.cursor < s.top) s.top -= kColumns;
  }
  // The limit keeps the cursor on an existing slot: with lastslot 10, down takes 7 to 10 but
  // leaves 8 where it is. Going from 60 to 63 with top 0 passes the last shown slot, 62, so top
  // becomes 3.
  if (newlypressed(ccDown) && s.cursor <= s.lastslot - kColumns) {
    interfacesound(genCursorSFX);
    s.cursor += kColumns;
    buildinfo(s);
    if (s.cursor > s.top + kShownSlots - 1) s.top += kColumns;
  }
  // Left and right wrap within the row; a row the inventory ends in keeps
  // the cursor on its slots.
  const auto sideways = [&](int to) {
    if (to > s.lastslot) return;
    interfacesound(genCursorSFX);
    s.cursor = to;
    buildinfo(s);
  };
  // Left from slot 9 asks for 11, and right from 11 asks for 9. With lastslot 10 the request for
  // 11 is dropped, without a sound.
  if (newlypressed(ccLeft)) sideways(s.cursor + (s.cursor % kColumns == 0 ? kColumns - 1 : -1));
  if (newlypressed(ccRight)) sideways(s.cursor + (s.cursor % kColumns == kColumns - 1 ? -(kColumns - 1) : 1));
}

void draw(SellScreen& s, int page) {
  centerbox(kCentreX, kGridBoxY, kGridBoxWidth, kGridBoxHeight, kGridStyle, page);
  const int lastshown = std::min(s.top + kShownSlots - 1, s.lastslot);
  for (int slot = s.top; slot <= lastshown; ++slot) {
    const bool flagged = s.values[static_cast<size_t>(slot)].cannotsell;
    if (slot == s.cursor)
      setprintcolors(flagged ? uicolor(kMoneyColour) : blinkcolour(uiSelectedItem, s.blink),
                     uicolor(kCursorBackColour));
    else
      setprintcolors(flagged ? uicolor(uiDisabledItem) : uicolor(uiMenuItem), 0);
    printtext(slotentry(slot).text, kColumnWidth * (slot % kColumns) + kGridX,
              kGridRowHeight * ((slot - s.top) / kColumns) + kGridY, page);
  }
  centerboxtrans(kCentreX, kInfoBoxY, kInfoBoxWidth, kInfoBoxHeight, kInfoStyle, page);
  printcentred(s.info, kCentreX, kInfoY, uicolor(uiText), page);
  printright(std::to_string(money) + " " + s.texts.money, kMoneyRightX, kMoneyY, uicolor(kMoneyColour),
             page);
  // The timer counts drawn frames, because draw itself lowers it. A sale's message shows for 10 of
  // them, and another sale starts the count again.
  if (s.messagetimer > 0) {
    --s.messagetimer;
    centerbox(kCentreX, kMessageBoxY, 8 * static_cast<int>(s.message.size()) + 8, kMessageBoxHeight, kMessageStyle,
              page);
    printcentred(s.message, kCentreX, kMessageY, blinkcolour(uiSelectedItem, s.blink), page);
  }
}

// The braces fill SellTexts by position, and its members are all strings, so a swapped pair would
// compile and show the wrong words. Keep this order equal to the struct's.
SellTexts readtexts() {
  return {screentext(kTextCannotSell), screentext(kTextWorth),        screentext(kTextSellTradeFor),
          screentext(kTextAndA),       screentext(kTextAnd),          screentext(kTextWorthNothing),
          screentext(kTextSold),       screentext(kTextMoney)};
}

}  // namespace

void sellscreen(int shop, const ShopDefinition& definition) {
  SellScreen s;
  s.shop = shop;
  s.last = shophascounters(shop) ? std::clamp(definition.last_stock, -1, kShopStockEntries - 1) : -1;
  s.texts = readtexts();
  s.lastslot = std::clamp(maxinventoryslot(), 0, static_cast<int>(inventoryslots.size()) - 1);
  s.values.resize(static_cast<size_t>(s.lastslot) + 1);
  if (s.last >= 0) {
    s.stock = loadshopstock(shop);
    initshopstock(shop, definition, s.stock);
  }
  interfacesound(genAcceptSFX);
  pricesandflags(s);
  buildinfo(s);

  ModalScreen screen = gamescreen(ScreenShow::overlay);
  screen.step = [&] {
    step(s);
    return s.quit;
  };
  screen.draw = [&](int page) { draw(s, page); };
  refreshkeys();
  runscreen(screen);
  interfacesound(genCancelSFX);
}
