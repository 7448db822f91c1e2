/*
 * Sets up battles for tests through the program's global state: the general data, the party, the
 * battle stack, the clock source, the key states and the log folder. The fixture functions fill a
 * Battle from blankbattle by hand, while BattleRun starts a built game, prepares a formation and
 * then drives the battle's screen one frame per tick until end_ leaves running. As the state is
 * shared, what one test sets stays for the next unless it is put back, as BattleLog and BattleRun
 * do in their destructors.
 */
#include "battleharness.h"

#include <algorithm>
#include <cmath>

#include "base/debuglog.h"
#include "battle/battlesetup.h"
#include "battle/battlestack.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "platform/clock.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/worldhooks.h"
#include "worldharness.h"

namespace {

constexpr int kEnemyStatWord = 62;  // 62..73: the twelve stats
constexpr int kAttackBitsWord = 20, kAttackBits2Word = 65;
constexpr size_t kJoinedAttackWords = 121;  // the words an attack record is unpacked from

// Advances by 1000 for each millisecond slept and by nothing else, so time depends only on the
// waits asked for.
int64_t steppingnow = 0;
int64_t steppingclock() { return steppingnow; }
void steppingsleep(int ms) { steppingnow += static_cast<int64_t>(ms) * 1000; }

void setstats(BattleSlot& s, const FixtureCombatant& c) {
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < kStatCount; ++i) s.stat[static_cast<size_t>(r)][static_cast<size_t>(i)] = c.stats[static_cast<size_t>(i)];
    for (int reg = bstatPoison; reg <= bstatMute; ++reg) s.stat[static_cast<size_t>(r)][static_cast<size_t>(reg)] = kStatusRegisterFull;
  }
}

void place(BattleSlot& s, const FixtureCombatant& c) {
  s.visible = 1;
  s.x = s.homex = c.x;
  s.y = s.homey = c.y;
  s.w = c.w;
  s.h = c.h;
  // Halves go to the even number in the default rounding mode: a width of 33 gives 16, a width of
  // 35 gives 18.
  s.cursorx = static_cast<int>(std::nearbyint(c.w / 2.0));
  s.cursory = 0;
  setstats(s, c);
}

}  // namespace

std::unique_ptr<Battle> blankbattle() {
  gen[genMaxAttack] = gen[genMaxEnemy] = gen[genMaxItem] = kBlankBattleLastId;
  party = Party{};
  bstack_release();
  bstack_create();
  bstack_setmark();
  return std::make_unique<Battle>();
}

void fixturehero(Battle& b, int slot, const FixtureCombatant& c) {
  BattleSlot& s = b.slots[static_cast<size_t>(slot)];
  place(s, c);
  s.framecount = kHeroFrames;
  s.deathsound = -1;
  s.name = "Hero" + std::to_string(slot);
  PartySlot& p = party[static_cast<size_t>(slot)];
  // A hero the test has already put here is kept. The field is one above the hero's number, as 0
  // means an empty slot.
  if (p.hero == 0) p.hero = slot + 1;
  p.name = s.name;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < kStatCount; ++i) p.stats[static_cast<size_t>(r)][static_cast<size_t>(i)] = c.stats[static_cast<size_t>(i)];
}

void fixtureenemy(Battle& b, int k, const FixtureCombatant& c, std::span<const int> words) {
  std::array<int, kEnemyWords>& data = b.enemydata[static_cast<size_t>(k)];
  data.fill(0);
  // Words beyond the record's size are dropped. The stats are copied afterwards, so they replace
  // anything given for words 62 to 73.
  std::copy_n(words.begin(), std::min(words.size(), data.size()), data.begin());
  std::copy(c.stats.begin(), c.stats.end(), data.begin() + kEnemyStatWord);
  // The formation holds the enemy id plus one, so 1 stands for enemy 0.
  b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k)] = 1;
  b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k + 1)] = c.x;
  b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k + 2)] = c.y;
  BattleSlot& s = b.slots[static_cast<size_t>(kFirstEnemySlot + k)];
  place(s, c);
  s.framecount = kEnemyFrames;
  s.name = "Enemy" + std::to_string(k);
}

AttackRecord attackwith(std::initializer_list<std::pair<int, int>> words, std::initializer_list<int> bits,
                        std::initializer_list<int> bits2) {
  std::vector<int> w(kJoinedAttackWords, 0);
  for (auto [word, value] : words) w.at(static_cast<size_t>(word)) = value;
  // Bit 20 goes to word 21 as 1 << 4, that is 16. The bits are added to any value already given
  // for that word, and at() throws when a word lies outside the record.
  for (int bit : bits) w.at(static_cast<size_t>(kAttackBitsWord + bit / 16)) |= 1 << (bit % 16);
  for (int bit : bits2) w.at(static_cast<size_t>(kAttackBits2Word + bit / 16)) |= 1 << (bit % 16);
  AttackRecord rec;
  unpackattack(w, rec);
  return rec;
}

void usesteppingclock() {
  steppingnow = 0;
  setclocksource(steppingclock, steppingsleep);
}

void addbattleheroes() {
  // Heroes that ask for a name as they join are not asked here.
  const auto naming = worldhooks.heronamescreen;
  // Taken away only while the heroes join, then put back, so that no join waits for input.
  worldhooks.heronamescreen = nullptr;
  for (int slot = 1; slot < activeslots && slot <= gen[genMaxHero]; ++slot)
    if (party[static_cast<size_t>(slot)].hero == 0) newpartyhero(slot + 1, slot, party, -1);
  worldhooks.heronamescreen = naming;
}

BattleLog::BattleLog(const std::string& name) : folder_(testfolder(name + "_log")), saved_(logfolder) {
  logfolder = folder_;
}

BattleLog::~BattleLog() { logfolder = saved_; }

std::string BattleLog::take() {
  const std::string path = folder_ + "g_debug.txt";
  const Bytes b = readfilebytes(path);
  // The file is emptied after reading, so the next call returns only what was logged in between.
  writefilebytes(path, {});
  return std::string(b.begin(), b.end());
}

BattleRun::BattleRun(const GameBuilder& game, const std::string& name, int formation, uint32_t seed,
                     const std::function<void()>& arrange) {
  // The order matters: the world must exist before heroes can join, and arrange has to see the
  // full party yet run before preparebattle.
  startworld(game, name, seed);
  addbattleheroes();
  if (arrange) arrange();
  usesteppingclock();
  battle_ = preparebattle(formation);
  screen_ = battlescreen(*battle_, end_);
}

BattleRun::~BattleRun() {
  // The battle is released while the world it was prepared from still stands.
  battle_.reset();
  stopworld();
}

Battle& BattleRun::battle() { return *battle_; }

BattleEnd BattleRun::tick(const std::vector<int>& held) {
  if (end_ != BattleEnd::running) return end_;
  for (int code = 0; code < kScanCodeCount; ++code) keystate[code] = 0;
  for (int code : held) {
    const bool before = std::find(heldbefore_.begin(), heldbefore_.end(), code) != heldbefore_.end();
    // A key held over two ticks reads 7 and then 1; let go for one tick, it reads 7 again.
    keystate[code] = before ? 1 : 7;
  }
  heldbefore_ = held;
  runscreenframe(screen_);
  return end_;
}

BattleEnd BattleRun::ticks(int n, const std::vector<int>& held) {
  for (int i = 0; i < n && end_ == BattleEnd::running; ++i) tick(held);
  return end_;
}

int BattleRun::finish(int& partydead) { return finishbattle(*battle_, end_, partydead); }
