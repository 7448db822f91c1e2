// Battles in tests. Unit level: a blank Battle and fixture combatants built
// straight into its slots, with attacks made from their words, no files
// needed. Battle level: BattleRun, a whole battle of a built game stepped
// tick by tick as runbattle runs it, with the keys of each tick injected.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "battle/battleloop.h"
#include "battle/battlerecords.h"
#include "gamebuilder.h"

// The ids a blank battle accepts: attacks, enemies and items 0..50.
constexpr int kBlankBattleLastId = 50;

// A battle of the start records, with nobody in it: the general data's last
// attack, enemy and item become kBlankBattleLastId, the party is emptied
// and the battle stack made afresh with its mark at 0.
std::unique_ptr<Battle> blankbattle();

struct FixtureCombatant {
  std::array<int, kStatCount> stats{};  // current and maximum alike
  int x = 0, y = 0, w = 32, h = 40;
};
// A hero in battle slot `slot` and party slot `slot`: visible, at x, y (its
// home too), both stat rows from the fixture, registers at 1000, named
// "Hero<slot>".
void fixturehero(Battle& b, int slot, const FixtureCombatant& c);
// An enemy in formation slot k (battle slot k + 4), enemy id 0 in the
// formation at x, y: the enemy data words given (word i = words[i]) with the
// stats in words 62-73, visible, both stat rows from the fixture, registers
// at 1000, named "Enemy<k>". Its flags and element rows are left to the test.
void fixtureenemy(Battle& b, int k, const FixtureCombatant& c, std::span<const int> words = {});
// An attack record from words of the joined attack array (word, value),
// flag bits and second flag bits.
AttackRecord attackwith(std::initializer_list<std::pair<int, int>> words, std::initializer_list<int> bits = {},
                        std::initializer_list<int> bits2 = {});

// A clock that stands still until the frame wait sleeps, and a sleep that
// advances it: every frame lasts its frame time, whatever the machine does.
// setclocksource(nullptr, nullptr) (or stopworld) brings the real clock back.
void usesteppingclock();

// Puts hero definitions 1, 2, ... into the empty party slots 1-3 (a new game
// starts with hero 0 alone).
void addbattleheroes();

// The debug log pointed at a folder of the test's own while it lives.
class BattleLog {
 public:
  explicit BattleLog(const std::string& name);
  ~BattleLog();
  BattleLog(const BattleLog&) = delete;
  BattleLog& operator=(const BattleLog&) = delete;
  // The lines logged since the last call.
  std::string take();

 private:
  std::string folder_, saved_;
};

// A whole battle on a built game: the game is started as the map harness
// starts it (seeded, headless, plain pages), the remaining heroes join, the
// clock becomes the stepping clock and the formation is prepared. Each tick
// runs one frame of the battle's screen with the keys given held (a key not
// held in the tick before is newly pressed); finish runs the exit.
class BattleRun {
 public:
  // arrange, when given, changes the party before the battle is set up.
  BattleRun(const GameBuilder& game, const std::string& name, int formation, uint32_t seed = 1,
            const std::function<void()>& arrange = nullptr);
  ~BattleRun();
  BattleRun(const BattleRun&) = delete;
  BattleRun& operator=(const BattleRun&) = delete;

  Battle& battle();
  // One tick; once the battle has ended it runs no more and gives the end.
  BattleEnd tick(const std::vector<int>& held = {});
  // Up to n ticks with the same keys held, stopping when the battle ends.
  BattleEnd ticks(int n, const std::vector<int>& held = {});
  // The exit, as runbattle ends: the battle's result.
  int finish(int& partydead);

 private:
  std::unique_ptr<Battle> battle_;
  BattleEnd end_ = BattleEnd::running;
  ModalScreen screen_;
  std::vector<int> heldbefore_;
};
