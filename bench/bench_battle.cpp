// One tick of a battle, headless, exactly as runbattle runs it (input, the
// attack programs, movement, meters, turns, the drawing and the page swap):
// 4 heroes against 8 enemies of all three picture sizes, the enemies taking
// turns with an attack spread over the whole party, three hits each, that
// only shows its figures, so nobody dies and an attack's animation is
// running on most ticks. A hero's menu stays open, drawn every tick.
// Reports the time per tick, its share of the default tick's 55 ms (in per
// cent), the heap allocations per tick (counted by the allocator of this
// program), the share of ticks with an attack program running and whether
// the battle still runs after them (1: nobody died). The second case gives
// the formation an animated backdrop that changes picture every tick.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "allocationcount.h"
#include "battle/battleloop.h"
#include "battle/battlesetup.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamedata/general.h"
#include "world/playstate.h"

namespace {

constexpr double kTickBudgetUs = kDefaultTickMs * 1000.0;
// Ticks before counting: every attack read, every mirrored picture made,
// every text's buffer grown.
constexpr int kWarmTicks = 300;

// Added to the battle test game: two more heroes, a large enemy picture,
// the enemies' swipe and the eight-enemy formation (on backdrop 0, whose
// animation the second case switches on).
constexpr int kSwipeAttack = kHealAttack + 1;
constexpr int kFirstBenchEnemy = kMothEnemy + 1;  // small, medium, large
constexpr int kBenchFormation = kNobody + 1;
constexpr int kBackdropScreens = 3;
constexpr int kHeroes = 4;

HeroDef benchhero(int h) {
  HeroDef hero;
  hero.name = "Hero" + std::to_string(h);
  hero.battle_pic = h % 2;
  hero.walk_pic = h % 2;
  hero.start_level = 1;
  hero.weapon = kSwordItem;
  const std::array<int, 12> stats = {kBattleGameHeroHP, 20, 30, 20, 20, 5, 20, 10, 30, 0, 0, 0};
  hero.lev0 = hero.lev99 = stats;
  return hero;
}

GameBuilder benchgame() {
  GameBuilder game = battlegame();
  for (int h = 2; h < kHeroes; ++h) setherorecord(game, h, benchhero(h));
  setgeneralword(game, genMaxHero, kHeroes - 1);
  const PixelFn colours = [](int record, int frame, int x, int y) {
    return x == 0 || (x + y) % 7 == 0 ? 0 : 1 + (record * 8 + frame + x / 8) % 15;
  };
  setbattlesprites(game, 3, 1, colours);
  for (int screen = 1; screen < kBackdropScreens; ++screen)
    setbackdrop(game, screen, [screen](int x, int y) { return 16 + (x / 40 + y / 40 + screen) % 4; });
  // Joined words: 3 target class, 4 setting (1 spread), 6 aim (3 never
  // misses), 14 attacker animation, 15 kind (0 at the target), 17 hits;
  // bit 51 only shows the figure.
  setattackwords(game, kSwipeAttack, {{3, 0}, {4, 1}, {6, 3}, {14, 0}, {15, 0}, {17, 3}}, {51}, {}, "Swipe");
  setgeneralword(game, genMaxAttack, kSwipeAttack);
  for (int size = 0; size < 3; ++size) {
    EnemyDef e;
    e.name = "Foe" + std::to_string(size);
    e.size = size;
    e.stats = {500, 0, 10, 10, 10, 0, 0, 0, 200, 0, 0, 0};  // quick to be ready again
    e.attacks[0] = kSwipeAttack + 1;
    setenemyrecord(game, kFirstBenchEnemy + size, e);
  }
  setgeneralword(game, genMaxEnemy, kFirstBenchEnemy + 2);
  FormationDef f;
  const int sizes[8] = {0, 1, 2, 0, 1, 2, 0, 1};
  for (int k = 0; k < 8; ++k) f.slots[static_cast<size_t>(k)] = {kFirstBenchEnemy + sizes[k] + 1, 10 + 55 * (k % 4), 40 + 70 * (k / 4)};
  setformationrecord(game, kBenchFormation, f);
  setgeneralword(game, genMaxFormation, kBenchFormation);
  return game;
}

// The battle's ticks, counted after the warm-up.
void runbattleticks(benchmark::State& state, BattleRun& run) {
  const Battle& b = run.battle();
  for (int i = 0; i < kWarmTicks; ++i) run.tick();
  const long before = heapallocations();
  long animating = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.tick());
    animating += b.status.animattack >= 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(heapallocations() - before) / ticks;
  state.counters["percent_of_tick"] = seconds / ticks / (kTickBudgetUs * 1e-6) * 100;
  state.counters["anim_share"] = static_cast<double>(animating) / ticks;
  state.counters["running"] = run.tick() == BattleEnd::running;
}

void BM_BattleTick(benchmark::State& state) {
  BattleRun run(benchgame(), "bench_battle", kBenchFormation);
  runbattleticks(state, run);
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);

// The backdrop cycles through its three pictures, one a tick.
void BM_BattleTickAnimatedBackdrop(benchmark::State& state) {
  BattleRun run(benchgame(), "bench_battle_backdrop", kBenchFormation);
  run.battle().formationwords[ftBackdropFrames] = kBackdropScreens - 1;
  run.battle().formationwords[ftBackdropTicks] = 0;
  runbattleticks(state, run);
}
BENCHMARK(BM_BattleTickAnimatedBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
