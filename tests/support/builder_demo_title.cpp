// The demo's title screen and load menu: a title picture of a meadow under
// a sky with a banner across it, shown until a key, then the load menu when
// a game has been saved.
#include "builder_battle.h"
#include "builder_demo.h"
#include "builder_demo_parts.h"
#include "builder_general.h"
#include "gamedata/general.h"

namespace {

constexpr int kSky = 1, kHills = 2, kGrass = 10, kBanner = 15, kBannerEdge = 4;
constexpr int kHorizonY = 120, kBannerTop = 40, kBannerBottom = 80, kBannerLeft = 40, kBannerRight = 280;

int titlepixel(int x, int y) {
  if (y >= kBannerTop && y < kBannerBottom && x >= kBannerLeft && x < kBannerRight) {
    const bool edge = y < kBannerTop + 2 || y >= kBannerBottom - 2 || x < kBannerLeft + 2 || x >= kBannerRight - 2;
    return edge ? kBannerEdge : kBanner;
  }
  // Rolling hills: a low wave along the horizon.
  const int hill = kHorizonY - 8 + ((x / 20) % 2 == 0 ? x % 20 : 20 - x % 20) / 2;
  if (y < hill) return kSky;
  return y < kHorizonY + 4 ? kHills : kGrass;
}

}  // namespace

void adddemotitle(GameBuilder& game) {
  setbackdrop(game, kDemoTitleScreen, titlepixel);
  raisegeneralword(game, genNumBackdrops, kDemoTitleScreen + 1);
  setgeneralword(game, genTitleScreen, kDemoTitleScreen);
  const int skips = (1 << genbitskiptitle) | (1 << genbitskipload);
  setgeneralword(game, genBits, generalword(game, genBits) & ~skips);
}
