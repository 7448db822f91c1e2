/*
 * Builds the state the built-in screens are tested in and checks what they leave behind. Opening
 * gives each UI colour entry and interface sound a number of its own, so a pixel or a logged
 * effect identifies the entry used. Page and picture counts are noted at setup and again by
 * open(), and TearDown compares with the latest ones.
 */
#include "screentest.h"

#include <vector>

#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/fonts.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"
#include "graphics/text.h"
#include "testsupport.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

constexpr int kFirstInterfaceSound = genAcceptSFX, kLastInterfaceSound = genCannotSellSFX;
constexpr int kFontWords = 1024;

// Pictures in the sprite cache that someone still holds.
int heldpictures() { return sprite_cache_count() - static_cast<int>(sprite_cache_unreferenced().size()); }

}  // namespace

void ScreenTest::SetUp() {
  MenuTest::SetUp();
  pagesopen_ = livepages();
  picturesheld_ = heldpictures();
}

void ScreenTest::open() {
  MenuTest::open();
  for (int i = 0; i < kUiColorCount; ++i) uicolorset[static_cast<size_t>(i)] = uicolourof(i);
  std::vector<int> font(kFontWords, 0);
  copydefaultfont(font);
  installfont(font);
  // A general data word stores its effect number plus 1, with 0 for silence, so word w holds w + 1
  // and plays w.
  for (int word = kFirstInterfaceSound; word <= kLastInterfaceSound; ++word)
    gen[static_cast<size_t>(word)] = soundof(word) + 1;
  pagesopen_ = livepages();
  picturesheld_ = heldpictures();
}

void ScreenTest::TearDown() {
  // Pictures still held by the walkers would count as left behind, so they go before the
  // comparison.
  for (Walker& w : walkers) unloadspritegraphic(w.graphics);
  EXPECT_EQ(livepages(), pagesopen_) << "the screen left pages behind";
  EXPECT_EQ(heldpictures(), picturesheld_) << "the screen left pictures held";
  MenuTest::TearDown();
}

void ScreenTest::puthero(int slot, int heroid, const std::string& name, int level) {
  PartySlot& p = party[static_cast<size_t>(slot)];
  p = PartySlot{};
  p.hero = heroid + 1;
  p.name = name;
  p.stats[0][statLevel] = level;
  p.stats[0][statHP] = p.stats[1][statHP] = 10;
}
