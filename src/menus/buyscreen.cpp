/*
 * Runs the modal screen on which the party spends money and trade-in items on a shop's stock, for
 * items or heroes by mode. One BuyScreen holds the state: findavailable marks which entries are
 * hidden or refused, describe builds the texts of the entry under the cursor, and the draw
 * functions show what these two left there. A purchase changes money, stock counters, tags and the
 * inventory or party, so settlecursor runs both again after each use. Cursor moves need describe
 * too, since its texts, the item record and the preview belong to one entry.
 */
#include "menus/buyscreen.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/debuglog.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "gamedata/shops.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/sprites.h"
#include "graphics/spritetypes.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/equipment.h"
#include "world/experience.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/screenloop.h"
#include "world/shopstock.h"
#include "world/tags.h"

namespace {

constexpr int kBuyMode = 0, kHireMode = 1;
constexpr int kMessageFrames = 10;
constexpr int kRefusedStyle = 3, kDoneStyle = 4;
constexpr int kListRows = 15;
constexpr int kCostLineMax = 38;         // a longer cost line is split
constexpr int kCostSplitFrom = 20;       // the split's space lies at character 20..38 (from 1)
constexpr int kDescriptionWords = 9, kDescriptionMax = 35, kDescriptionLine = 18;
constexpr int kItemEquipSlotWord = 49;   // 1 weapon, 2..5 armour slots 1..4
constexpr int kItemHpBonusWord = kItemStatBonusWord;
constexpr int kBattleSpriteType = 0;
constexpr int kAnimSteps = 16;
// Indexed by the animation step, which advances on every second screen step, so one round of the
// sixteen frames takes 32 steps.
constexpr std::array<int, kAnimSteps> kAnimFrames{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 3, 3, 0};
constexpr int kLevelZero = 0, kLevelTop = 99;

// Layout.
constexpr int kListBoxX = 80, kInfoBoxX = 240, kBoxesY = 94, kBoxWidth = 150, kBoxHeight = 168;
constexpr int kMoneyBoxY = 19, kMoneyY = 14, kLineBoxHeight = 14;
constexpr int kInfoFirstY = 30, kRowHeight = 10;
constexpr int kPreviewBoxY = 130, kPreviewBoxWidth = 36, kPreviewBoxHeight = 44, kPreviewX = 224, kPreviewY = 110;
constexpr int kPartyBoxX = 169, kPartyBoxY = 128, kPartyStep = 36, kPartyBoxWidth = 34, kPartyBoxHeight = 44;
constexpr int kPartySpriteX = 170, kPartySpriteY = 130;
constexpr int kListX = 10, kListY = 15;
constexpr int kCentreX = 160, kCostBoxY = 187, kCostY = 182, kCostSecondY = 187;
constexpr int kMessageBoxY = 178, kMessageY = 173;
constexpr int kBoxStyle = 1, kMoneyStyle = 4, kPreviewStyle = 4, kWearStyle = 3, kNoWearStyle = 0;

// A sprite and palette held while the screen is open.
struct HeldSprite {
  // The destructor unloads the graphic, so copying is deleted: two holders of one graphic would
  // unload it twice.
  SpriteGraphic graphic;
  HeldSprite() = default;
  HeldSprite(const HeldSprite&) = delete;
  HeldSprite& operator=(const HeldSprite&) = delete;
  ~HeldSprite() { unloadspritegraphic(graphic); }
  void draw(int frame, int x, int y, int page) const {
    // A sprite that failed to load, or a frame beyond its frame count, draws nothing; a missing
    // palette is passed on as null.
    if (!graphic.sprite || frame < 0 || frame >= graphic.sprite->arraylen) return;
    frame_blit(&graphic.sprite[frame], graphic.pal ? graphic.pal->colors.data() : nullptr, x, y, 1, true, page);
  }
};

// The texts are read once per visit. tradefor and refused carry their own trailing space from
// readtexts; for the others the code that joins them adds the spaces.
struct BuyTexts {
  std::string tradefor, refused, purchased, joined, instock, equipline, noroom, money, anda, and_, weapon;
};

// cursor and top are stock entry indexes, not row numbers, so code that moves them has to step
// over hidden entries. hidden and refused run parallel to stock, and entries 0 to last are in use;
// last is -1 for an empty stock.
struct BuyScreen {
  int shop = 0, mode = 0, last = -1;
  Party* slots = nullptr;
  BuyTexts texts;
  ShopStock stock{};
  std::array<bool, kShopStockEntries> hidden{}, refused{};
  int listed = 0, freeslots = 0;
  int cursor = 0, top = 0, blink = 0, anim = 0;
  std::string message;
  int messagestyle = 0, messagetimer = 0;
  std::string cost, cost2, description1, description2, statline;
  bool split = false, tradeflag = false, equippreview = false;
  std::vector<int> item = std::vector<int>(kItemWords, 0);  // the described item (its wear bits)
  int previewpicture = -1, previewpalette = -1;  // of the hireable hero's preview
  HeldSprite preview;
  std::array<HeldSprite, activeslots> partysprites;
  bool closing = false;

  const ShopStockEntry& entry(int e) const { return stock[static_cast<size_t>(e)]; }
};

// A negative price counts as 0, so buying such an entry cannot add money.
int price(const ShopStockEntry& e) { return std::max(e.price, 0); }

bool tradeinused(const TradeIn& t) { return t.item >= 0 && t.item <= gen[genMaxItem] && t.count >= 1; }

// Entries this screen never offers: the other mode's kind, other kinds, and
// ids outside the game's items or heroes.
bool entryoffered(const ShopStockEntry& e, int mode) {
  // An entry's kind uses the same numbers as the screen's mode, 0 for items and 1 for heroes, so
  // the two compare directly.
  if (e.kind != mode) return false;
  if (e.kind == kBuyMode) return e.id >= 0 && e.id <= gen[genMaxItem];
  return e.id >= 0 && e.id <= gen[genMaxHero];
}

// Works out both flags afresh for each entry. Hidden entries drop out of the list; refused ones
// stay listed in another colour, and buy answers them with a message. The result goes stale as
// soon as money, inventory, party, counters or tags change.
void findavailable(BuyScreen& s) {
  s.hidden.fill(false);
  s.refused.fill(false);
  s.freeslots = activeslots - partyherocount(activeslots - 1);
  s.listed = 0;
  for (int e = 0; e <= s.last; ++e) {
    const ShopStockEntry& entry = s.entry(e);
    const size_t i = static_cast<size_t>(e);
    // A stock counter of 1 means sold out and a higher one means counter - 1 left, so 4 stands for
    // three in stock. A counter of 0 or less is not counted down by buy.
    s.hidden[i] = stockcounter(s.shop, e) == 1 || !entryoffered(entry, s.mode) || tagcheck(entry.listtag, -1) != -1;
    bool cannot = price(entry) > money || (entry.kind == kHireMode && s.freeslots <= 0);
    for (const TradeIn& t : entry.tradeins)
      if (tradeinused(t) && itemtotal(t.item + 1) < t.count) cannot = true;
    s.refused[i] = cannot;
    if (!s.hidden[i]) ++s.listed;
  }
}

// Breaks a description of 18 or more characters after the last space, hyphen, comma or full stop
// among its first 18. "Restores 50 HP to one hero" has a space as its 18th character, giving
// "Restores 50 HP to" and "one hero". The second line is set only on a split, so describe must
// have emptied it before.
void splitdescription(BuyScreen& s, const std::string& description) {
  std::string first = description;
  if (static_cast<int>(description.size()) >= kDescriptionLine) {
    const size_t p = description.find_last_of(" -,.", kDescriptionLine - 1);
    if (p != std::string::npos && p > 0) {
      first = description.substr(0, p + 1);
      s.description2 = description.substr(p + 1);
    }
  }
  // The break character stays on the first line, but a space there would push the centred text off
  // its middle.
  if (!first.empty() && first.back() == ' ') first.pop_back();
  s.description1 = first.substr(0, kDescriptionLine);
}

// Joins the price and the trade-ins into one line, appending to the strings describe has cleared.
// A price of 50 with two of one item and one of another reads as 50 and the money name, "and" with
// 2 and the name, then the "and a" text and the name without a number. With no price the line
// opens with the trade text; with neither it stays empty and draw leaves out the cost box.
void buildcostline(BuyScreen& s, const ShopStockEntry& e) {
  if (price(e) > 0) s.cost = std::to_string(price(e)) + " " + s.texts.money;
  for (const TradeIn& t : e.tradeins) {
    if (!tradeinused(t)) continue;
    s.tradeflag = true;
    if (s.cost.empty())
      s.cost = s.texts.tradefor;
    else
      s.cost += " " + (t.count == 1 ? s.texts.anda : s.texts.and_) + " ";
    if (t.count != 1) s.cost += std::to_string(t.count) + " ";
    s.cost += loaditemname(t.item);
  }
  if (static_cast<int>(s.cost.size()) <= kCostLineMax) return;
  // The last space among characters 20..38; a line without one breaks at 38.
  size_t cut = s.cost.find_last_of(' ', kCostLineMax - 1);
  const bool spaced = cut != std::string::npos && cut >= static_cast<size_t>(kCostSplitFrom - 1);
  // A space at the break is dropped, while a forced break loses no character. For a 45-character
  // line whose last usable space is at index 30, cost keeps 30 characters and cost2 gets the 14
  // after the space.
  if (!spaced) cut = kCostLineMax;
  s.cost2 = s.cost.substr(spaced ? cut + 1 : cut);
  s.cost.resize(cut);
  s.split = true;
}

void describeitem(BuyScreen& s, const ShopStockEntry& e) {
  // The record stays in s.item after this call, because drawpictures tests each party hero against
  // it.
  loaditemdata(s.item, e.id);
  const int slot = s.item[kItemEquipSlotWord];
  if (slot == 1) s.statline = s.texts.equipline + " " + s.texts.weapon;
  // Slot words 2 to 5 map to armour texts 1 to 4, so a word of 3 asks for the text of armour slot
  // 2.
  if (slot >= 2 && slot <= 5) s.statline = s.texts.equipline + " " + armourslottext(slot - 1);
  splitdescription(s, readunpackedstring(s.item, kDescriptionWords, kDescriptionMax));
  s.equippreview = slot >= 1;
}

// Builds the hit point line from the level the hero would join at: the hero's own start level, or
// the party's average when that is negative. The starting weapon's bonus is added; its number is
// the item id + 1, and without one the zero-filled record adds nothing.
void describehero(BuyScreen& s, const ShopStockEntry& e) {
  HeroDef hero;
  loadherodef(hero, e.id);
  std::vector<int> weapon(kItemWords, 0);
  if (hero.weapon > 0) loaditemdata(weapon, hero.weapon - 1);
  const int level = hero.start_level >= 0 ? hero.start_level : averagepartylevel(*s.slots);
  const int hp = statatlevel(level, hero.lev0[0], hero.lev99[0]) + weapon[kItemHpBonusWord];
  s.statline = std::to_string(hp) + " " + (statnames.empty() ? std::string() : statnames[0]);
  // The sprite is loaded again only when the picture or palette differs from the one held, so
  // moving between heroes who look alike costs no load.
  if (s.previewpicture != hero.battle_pic || s.previewpalette != hero.battle_pal) {
    s.previewpicture = hero.battle_pic;
    s.previewpalette = hero.battle_pal;
    loadspritegraphic(s.preview.graphic, kBattleSpriteType, hero.battle_pic, hero.battle_pal);
    if (!s.preview.graphic.pal)
      debug("Failed to load palette for hireable hero (#" + std::to_string(hero.battle_pal) + ")");
  }
  // Heroes have no description here, so the first description line is free to tell why hiring is
  // refused.
  if (s.freeslots <= 0) s.description1 = s.texts.noroom;
}

// Clears the texts and flags before the helpers run, since these set just the fields their entry
// needs; without that, parts of the previous entry would remain. The cursor must be on a valid
// entry.
void describe(BuyScreen& s) {
  s.cost.clear();
  s.cost2.clear();
  s.description1.clear();
  s.description2.clear();
  s.statline.clear();
  s.split = s.tradeflag = s.equippreview = false;
  const ShopStockEntry& e = s.entry(s.cursor);
  buildcostline(s, e);
  if (e.kind == kBuyMode)
    describeitem(s, e);
  else
    describehero(s, e);
  if (e.kind != kHireMode) {
    // -1 makes drawpictures skip the preview box, and makes describehero load afresh.
    s.previewpicture = -1;
    unloadspritegraphic(s.preview.graphic);
  }
}

bool hidden(const BuyScreen& s, int e) { return s.hidden[static_cast<size_t>(e)]; }

// Carries out the use of the cursor's entry. It relies on refused from the latest findavailable
// and on tradeflag from the latest describe, so both must match the current cursor; the price and
// trade-ins are not checked again here.
void buy(BuyScreen& s) {
  const ShopStockEntry& e = s.entry(s.cursor);
  if (s.refused[static_cast<size_t>(s.cursor)]) {
    interfacesound(genCannotBuySFX);
    s.message = s.texts.refused + e.name;
    s.messagestyle = kRefusedStyle;
    s.messagetimer = kMessageFrames;
    return;
  }
  int& counter = stockcounter(s.shop, s.cursor);
  // Counts down to 1, the sold-out value, and stops there: the last piece takes the counter from 2
  // to 1, and findavailable then hides the entry.
  if (counter > 1) --counter;
  settag(e.buytag);
  money -= price(e);
  if (s.tradeflag)
    for (const TradeIn& t : e.tradeins) {
      if (!tradeinused(t)) continue;
      int count = t.count;
      removeitems(t.item + 1, count);
    }
  if (e.kind == kBuyMode) {
    interfacesound(genBoughtSFX);
    additems(e.id + 1, 1);
    s.message = s.texts.purchased + " " + e.name;
  } else {
    interfacesound(genHiredSFX);
    // Hero number 0 marks an empty slot, so this searches the active slots for a free one.
    const int slot = partyslotofhero(0, 0, activeslots - 1, 1);
    if (slot >= 0) newpartyhero(e.id + 1, slot, *s.slots, e.rule);
    s.message = e.name + " " + s.texts.joined;
  }
  s.messagestyle = kDoneStyle;
  s.messagetimer = kMessageFrames;
  // The tags are brought up to date before settlecursor calls findavailable, whose list condition
  // depends on tagcheck.
  updateherotags(*s.slots);
  updateitemtags();
}

// After a use: the cursor leaves an entry that is no longer listed, upward
// first, then downward from entry 0; the screen closes when none is left.
void settlecursor(BuyScreen& s) {
  findavailable(s);
  while (s.cursor >= 0 && hidden(s, s.cursor)) --s.cursor;
  // Nothing was listed at or above the old position. With only entry 3 left and the cursor on 2,
  // the first loop ends at -1 and the second walks up to 3.
  if (s.cursor < 0) {
    s.cursor = 0;
    while (s.cursor <= s.last && hidden(s, s.cursor)) ++s.cursor;
    if (s.cursor > s.last) {
      s.closing = true;
      s.cursor = 0;
      return;
    }
  }
  s.top = std::min(s.top, s.cursor);
  describe(s);
}

// Handles one step of input. Up and down skip hidden entries and leave the cursor in place when
// none lies further on. Cancel returns before use is looked at, so pressing both at once closes
// the screen without buying.
void step(BuyScreen& s) {
  s.blink ^= 1;
  if (s.blink == 1) s.anim = (s.anim + 1) % kAnimSteps;
  if (newlypressed(ccUp)) {
    interfacesound(genCursorSFX);
    int e = s.cursor - 1;
    while (e >= 0 && hidden(s, e)) --e;
    if (e >= 0) s.cursor = e;
    // Scrolling up happens here; scrolling down is left to drawlist, which knows how many listed
    // entries fit.
    s.top = std::min(s.top, s.cursor);
    describe(s);
  }
  if (newlypressed(ccDown)) {
    interfacesound(genCursorSFX);
    int e = s.cursor + 1;
    while (e <= s.last && hidden(s, e)) ++e;
    if (e <= s.last) s.cursor = e;
    describe(s);
  }
  if (newlypressed(ccCancel)) {
    s.closing = true;
    return;
  }
  if (newlypressed(ccUse)) {
    buy(s);
    settlecursor(s);
  }
}

// Draws up to 15 listed entries from top on and scrolls for the next frame. After the loop, e is
// the first entry not looked at. With entries 0 to 19 all listed and the cursor moved to 15, the
// loop stops at e = 15, top becomes 1, and the next draw shows the cursor's row.
void drawlist(BuyScreen& s, int page) {
  int row = 0;
  int e = s.top;
  for (; e <= s.last && row < kListRows; ++e) {
    if (hidden(s, e)) continue;
    const bool cannot = s.refused[static_cast<size_t>(e)];
    int colour = cannot ? uicolor(uiDisabledItem) : uicolor(uiMenuItem);
    if (e == s.cursor) colour = cannot ? blinkcolour(uiMenuItem, s.blink) : blinkcolour(uiSelectedItem, s.blink);
    printoutlined(s.entry(e).name, kListX, kListY + kRowHeight * row, colour, page);
    ++row;
  }
  // The cursor below the last row shown: the list moves on by one entry.
  if (row == kListRows && s.cursor >= e) {
    int next = s.top + 1;
    while (next <= s.last && hidden(s, next)) ++next;
    if (next <= s.cursor) s.top = next;
  }
}

// Stacks the lines downward, each one moving y by a row. The first description line is printed
// even when empty, so it keeps its row; the other optional lines close up.
void drawinfo(const BuyScreen& s, int page) {
  int y = kInfoFirstY;
  auto line = [&](const std::string& text, int colour) {
    printcentred(text, kInfoBoxX, y, colour, page);
    y += kRowHeight;
  };
  line(s.entry(s.cursor).name, uicolor(uiMenuItem));
  line(s.description1, uicolor(uiDisabledItem));
  if (!s.description2.empty()) line(s.description2, uicolor(uiDisabledItem));
  if (!s.statline.empty()) line(s.statline, uicolor(uiMenuItem));
  const int counter = stockcounter(s.shop, s.cursor);
  if (counter > 1) line(std::to_string(counter - 1) + " " + s.texts.instock + " ", uicolor(uiMenuItem));
}

void drawpictures(const BuyScreen& s, int page) {
  if (s.previewpicture >= 0) {
    centerbox(kInfoBoxX, kPreviewBoxY, kPreviewBoxWidth, kPreviewBoxHeight, kPreviewStyle, page);
    s.preview.draw(kAnimFrames[static_cast<size_t>(s.anim)], kPreviewX, kPreviewY, page);
  }
  // s.item describes the current entry only in buy mode, and only an item with an equipment slot
  // sets this flag.
  if (!s.equippreview) return;
  for (int i = 0; i < activeslots; ++i) {
    const PartySlot& hero = (*s.slots)[static_cast<size_t>(i)];
    // Party slots store the hero id + 1, with 0 for empty, whereas itemwearable takes the id
    // itself.
    const bool wears = hero.hero > 0 && itemwearable(s.item, hero.hero - 1);
    edgeboxstyle(kPartyBoxX + kPartyStep * i, kPartyBoxY, kPartyBoxWidth, kPartyBoxHeight,
                 wears ? kWearStyle : kNoWearStyle, page, false, true);
    if (hero.hero > 0)
      s.partysprites[static_cast<size_t>(i)].draw(wears ? kAnimFrames[static_cast<size_t>(s.anim)] : 0,
                                                  kPartySpriteX + kPartyStep * i, kPartySpriteY, page);
  }
}

// Later parts cover earlier ones: the message box overlaps the top of the cost box and so comes
// last. Box widths allow 8 pixels a character plus 8, so a line of 8 characters gets 72.
void draw(BuyScreen& s, int page) {
  centerbox(kListBoxX, kBoxesY, kBoxWidth, kBoxHeight, kBoxStyle, page);
  centerbox(kInfoBoxX, kBoxesY, kBoxWidth, kBoxHeight, kBoxStyle, page);
  const std::string moneyline = std::to_string(money) + " " + s.texts.money;
  centerbox(kInfoBoxX, kMoneyBoxY, 8 * static_cast<int>(moneyline.size()) + 8, kLineBoxHeight, kMoneyStyle, page);
  printcentred(moneyline, kInfoBoxX, kMoneyY, uicolor(uiText), page);
  drawinfo(s, page);
  drawpictures(s, page);
  drawlist(s, page);
  if (!s.cost.empty()) {
    // A split cost makes the box one row higher, 24 instead of 14, and lifts the first line by 5
    // to make room for the second.
    const int split = s.split ? 1 : 0;
    centerbox(kCentreX, kCostBoxY, 8 * static_cast<int>(s.cost.size()) + 8, kRowHeight * split + kLineBoxHeight,
              kBoxStyle, page);
    printcentred(s.cost, kCentreX, kCostY - 5 * split, uicolor(uiText), page);
    if (s.split) printcentred(s.cost2, kCentreX, kCostSecondY, uicolor(uiText), page);
  }
  if (s.messagetimer > 0) {
    // The message timer counts draws, not steps, so a message lasts ten drawn frames.
    --s.messagetimer;
    centerbox(kCentreX, kMessageBoxY, 8 * static_cast<int>(s.message.size()) + 8, kLineBoxHeight, s.messagestyle,
              page);
    printcentred(s.message, kCentreX, kMessageY, blinkcolour(uiSelectedItem, s.blink), page);
  }
}

BuyTexts readtexts(int mode) {
  BuyTexts t;
  t.tradefor = screentext(mode == kHireMode ? kTextJoinsFor : kTextBuyTradeFor) + " ";
  t.refused = screentext(mode == kHireMode ? kTextCannotHire : kTextCannotAfford) + " ";
  t.purchased = screentext(kTextPurchased);
  t.joined = screentext(kTextJoined);
  t.instock = screentext(kTextInStock);
  t.equipline = screentext(kTextEquipLine);
  t.noroom = screentext(kTextNoRoom);
  t.money = screentext(kTextMoney);
  t.anda = screentext(kTextAndA);
  t.and_ = screentext(kTextAnd);
  t.weapon = screentext(kTextWeapon);
  return t;
}

// Logs the entries of the screen's kind whose id names no item or hero.
void logbadids(const BuyScreen& s) {
  for (int e = 0; e <= s.last; ++e) {
    const ShopStockEntry& entry = s.entry(e);
    if (entry.kind == s.mode && !entryoffered(entry, s.mode))
      debug("Shop " + std::to_string(s.shop) + " stock " + std::to_string(e) + ": no " +
            (s.mode == kBuyMode ? "item " : "hero ") + std::to_string(entry.id));
  }
}

// Also runs when the screen closes without opening its list. The walkabout sprites are loaded
// again because hiring may have changed the party.
void leave(BuyScreen& s) {
  interfacesound(genCancelSFX);
  loadpartywalkabouts(*s.slots);
}

}  // namespace

void buyscreen(int shop, int mode, const ShopDefinition& definition, Party& slots) {
  if (!shophascounters(shop) || (mode != kBuyMode && mode != kHireMode)) {
    debug("buyscreen: shop " + std::to_string(shop) + " has no stock");
    return;
  }
  BuyScreen s;
  s.shop = shop;
  s.mode = mode;
  // The clamp keeps each loop up to last inside the stock arrays; -1 makes those loops run zero
  // times.
  s.last = std::clamp(definition.last_stock, -1, kShopStockEntries - 1);
  s.slots = &slots;
  s.texts = readtexts(mode);
  // Loading once is enough: these sprites are drawn for items only, and buying an item leaves the
  // party's members as they are. Empty slots go through the load as well, but a failure is logged
  // only for a real hero.
  for (int i = 0; i < activeslots; ++i) {
    const PartySlot& hero = slots[static_cast<size_t>(i)];
    SpriteGraphic& graphic = s.partysprites[static_cast<size_t>(i)].graphic;
    loadspritegraphic(graphic, kBattleSpriteType, hero.stats[0][statPicture], hero.stats[0][statPalette]);
    if (hero.hero <= 0) continue;
    if (!graphic.sprite)
      debug("Couldn't load hero sprite: " + gameprefix + ".pt0#" + std::to_string(hero.stats[0][statPicture]));
    if (!graphic.pal) debug("Failed to load palette for hero (#" + std::to_string(i) + ")");
  }
  s.stock = loadshopstock(shop);
  initshopstock(shop, definition, s.stock);
  findavailable(s);
  logbadids(s);
  // This return also guards the loop below it, which has no bound of its own and relies on at
  // least one listed entry.
  if (s.listed == 0) {
    leave(s);
    return;
  }
  while (hidden(s, s.cursor)) ++s.cursor;
  describe(s);
  interfacesound(genAcceptSFX);

  ModalScreen screen = gamescreen(ScreenShow::overlay);
  // The callbacks hold s by reference, which is sound because runscreen returns before s goes out
  // of scope.
  screen.step = [&] {
    step(s);
    return s.closing;
  };
  screen.draw = [&](int page) { draw(s, page); };
  refreshkeys();
  runscreen(screen);
  leave(s);
}
