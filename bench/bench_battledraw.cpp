// Drawing one battle frame, headless: the backdrop copy, 4 heroes, 8 enemies
// of both enemy picture sizes and 12 flipped attack pictures in motion by
// depth, a harm text on every combatant, the hero panels with the open
// hero's menu and its target cursors, the attack caption and the bottom
// caption box. Reports the share of the default tick's 55 ms (in per cent)
// and the heap allocations per frame, counted by the allocator of this
// program.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

#include "allocationcount.h"
#include "battle/battledraw.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "graphics/fonts.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

constexpr double kTickBudgetUs = kDefaultTickMs * 1000.0;
constexpr int kWarmFrames = 50;  // frames before counting: every mirrored copy made
constexpr int kBackdropPage = 2;

void showpicture(Battle& b, int slot, int type, int record, int x, int y) {
  BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  s.sprite = frame_fetch(type, record);
  s.spritepal = PaletteRef::fetch(0, type, record);
  s.framecount = s.sprite ? s.sprite->arraylen : 0;
  s.visible = 1;
  s.x = x;
  s.y = y;
  s.w = s.sprite ? s.sprite->w : 0;
  s.h = s.sprite ? s.sprite->h : 0;
}

// Four heroes and eight enemies, each with a harm text and an attack picture
// over it; hero 0 chooses the targets of an attack spread over all enemies.
void setscene(Battle& b) {
  std::array<int, gamefontwords> font{};
  copydefaultfont(font);
  installfont(font);
  for (int q = 0; q < kHeroSlotCount; ++q) {
    FixtureCombatant c;
    c.stats[0] = 80 + q;
    c.x = 240 + 8 * q;
    c.y = 82 + 20 * q;
    fixturehero(b, q, c);
    b.slots[static_cast<size_t>(q)].stat[1][0] = 100;
    showpicture(b, q, 0, q % 2, c.x, c.y);
    b.slots[static_cast<size_t>(q)].flipped = q % 2;
    b.hpbar[static_cast<size_t>(q)] = 70;
    b.readymeter[static_cast<size_t>(q)] = 250 * q;
  }
  for (int k = 0; k < kEnemySlotCount; ++k) {
    FixtureCombatant c;
    c.stats[0] = 10;
    c.x = 10 + 50 * (k % 4);
    c.y = 40 + 60 * (k / 4);
    fixtureenemy(b, k, c);
    if (k % 2) showpicture(b, kFirstEnemySlot + k, 2, 0, c.x, c.y);
    else showpicture(b, kFirstEnemySlot + k, 1, k % 4 / 2, c.x, c.y);
  }
  for (int i = 0; i < kAttackGraphicCount; ++i) {
    const BattleSlot& target = b.slots[static_cast<size_t>(i)];
    showpicture(b, kFirstAttackGraphic + i, 6, 0, target.x, target.y);
    b.slots[static_cast<size_t>(kFirstAttackGraphic + i)].flipped = 1;
  }
  showpicture(b, kWeaponPictureSlot, 5, 0, 230, 90);
  BattleSlot& hero = b.slots[0];
  const char* captions[] = {"Strike    ", "Magic     ", "Items     "};
  for (int i = 0; i < 3; ++i) hero.menu[static_cast<size_t>(i)].caption = captions[i];
  hero.menulast = 2;
  b.status.menuhero = 0;
  b.status.targetstate = 2;
  b.status.targetcursor = kFirstEnemySlot;
  for (int k = 0; k < kEnemySlotCount; ++k) b.status.chosen[static_cast<size_t>(kFirstEnemySlot + k)] = 1;
  b.status.caption = "Fire";
  b.captiontext = "CANNOT RUN!";
}

// What drawing changes as it goes, put back for the next frame: the attack
// pictures move and change frames, the harm texts and the caption never run out.
void nextframe(Battle& b, int n) {
  b.flash = 1 - b.flash;
  for (int i = 0; i < kAttackGraphicCount; ++i) {
    BattleSlot& s = b.slots[static_cast<size_t>(kFirstAttackGraphic + i)];
    s.frame = n % 3;
    s.x = b.slots[static_cast<size_t>(i)].x + n % 7 - 3;
  }
  for (int slot = 0; slot < kCombatantCount; ++slot) {
    BattleSlot& s = b.slots[static_cast<size_t>(slot)];
    s.harmticks = 10;
    s.harmx = s.x + 16;
    s.harmy = s.y;
  }
  b.status.captionticks = 10;
}

void drawframe(Battle& b) {
  blitpage(kBackdropPage, drawpage);
  drawbattle(b, drawpage);
  drawcaptiontimer(b, drawpage);
  drawtimertext(drawpage);
}

void BM_BattleDrawFrame(benchmark::State& state) {
  startworld(battlegame(), "bench_battledraw");
  std::unique_ptr<Battle> b = blankbattle();
  // Strings the scene's set-up assigns are made before counting.
  setscene(*b);
  int n = 0;
  for (; n < kWarmFrames; ++n) {
    nextframe(*b, n);
    drawframe(*b);
  }
  const long before = heapallocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    nextframe(*b, n++);
    drawframe(*b);
    benchmark::DoNotOptimize(pageframe(drawpage)->img[0]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(heapallocations() - before) / frames;
  state.counters["percent_of_tick"] = seconds / frames / (kTickBudgetUs * 1e-6) * 100;
  b.reset();
  stopworld();
}
BENCHMARK(BM_BattleDrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
