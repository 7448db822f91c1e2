// Scripts reading and changing the formations of the working copy "for.tmp"
// (enemies, places, backdrop and song), the enemy records of "dt1.tmp", and
// the formation sets random battles draw from. Every change lasts until the
// playthrough ends, and every later battle sees it.
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/utils.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "gamedata/general.h"
#include "graphics/spritetypes.h"
#include "scripts/commandframe.h"
#include "scripts/validators.h"
#include "world/playstate.h"
#include "world/randombattles.h"

namespace {

using Formation = std::array<int, kFormationWords>;

constexpr int kFirstEnemySpriteType = 1;  // sprite types 1..3: small, medium and large enemy
constexpr int kLargestEnemySize = 2;
// A placed enemy's picture keeps its centre at most at this x and its bottom
// at most at this y.
constexpr int kLastPlacedCentreX = 230, kLastPlacedBottomY = 199;
constexpr int kLastBackdropFrame = 49, kLastBackdropTicks = 1000;
constexpr int kLowestSong = -2;  // song + 1 is stored, and -1 keeps the music playing
constexpr int kFirstScriptSet = 1;  // scripts number the formation sets 1..255

int genword(int w) { return gen[static_cast<size_t>(w)]; }

// True when the formation lies in 0..the last formation, with no message.
bool formationinrange(int formation) { return formation >= 0 && formation <= genword(genMaxFormation); }

int& slotword(Formation& f, int slot, int word) {
  return f[static_cast<size_t>(formationslotword(slot, word))];
}

// The side in pixels of the enemy's picture, 0 for a size word that names
// none of the three enemy sizes.
int enemypicturesize(int enemy) {
  const int size = readenemyword(enemy, kEnemyPictureSizeWord);
  if (size < 0 || size > kLargestEnemySize) return 0;
  return spritetypes[static_cast<size_t>(kFirstEnemySpriteType + size)].wide;
}

// The enemy held by a slot word (enemy id + 1), or -1 for none.
int slotenemy(int word) { return word > 0 ? word - 1 : -1; }

// The set 1..255 a script names as the loader counts it (0..254), or -1.
int scriptset(int set) {
  return set >= kFirstScriptSet && set < kFirstScriptSet + kFormationSets ? set - kFirstScriptSet : -1;
}

void formationsongword(const CommandCall& cmd) {
  Formation f{};
  if (formationinrange(cmd.arg(0)) && loadformation(f, cmd.arg(0))) cmd.result = f[ftSong];
}

void getformationsong(const CommandCall& cmd) {
  Formation f{};
  if (!formationinrange(cmd.arg(0))) return;
  loadformation(f, cmd.arg(0));
  cmd.result = f[ftSong] - 1;
}

void setformationsong(const CommandCall& cmd) {
  const int formation = cmd.arg(0), song = cmd.arg(1);
  cmd.result = -1;
  if (!valid_formation(formation) || song < kLowestSong || song > genword(genMaxSong)) return;
  Formation f{};
  if (!loadformation(f, formation)) return;
  f[ftSong] = song + 1;
  if (storeformation(f, formation)) cmd.result = 0;
}

// The enemy arguments are clamped to the enemies and words there are.
int clampedenemy(int enemy) { return clampint(enemy, 0, std::max(genword(genMaxEnemy), 0)); }
int clampedenemyword(int word) { return clampint(word, 0, kEnemyWords - 1); }

void readenemydata(const CommandCall& cmd) {
  cmd.result = readenemyword(clampedenemy(cmd.arg(0)), clampedenemyword(cmd.arg(1)));
}

void writeenemydata(const CommandCall& cmd) {
  writeenemyword(clampedenemy(cmd.arg(0)), clampedenemyword(cmd.arg(1)), cmd.arg(2));
}

// The slot a new enemy goes into: the asked slot when it is empty, else the
// first empty one; -1 when every slot holds an enemy.
int freeslot(Formation& f, int asked) {
  if (asked >= 0 && asked < kFormationSlots && slotword(f, asked, fsEnemy) == 0) return asked;
  for (int k = 0; k < kFormationSlots; ++k)
    if (slotword(f, k, fsEnemy) == 0) return k;
  return -1;
}

// x and y name the centre and the bottom of the enemy's picture.
void addenemytoformation(const CommandCall& cmd) {
  const int formation = cmd.arg(0), enemy = cmd.arg(1), x = cmd.arg(2), y = cmd.arg(3);
  cmd.result = -1;
  if (!valid_formation(formation) || enemy < 0 || enemy > genword(genMaxEnemy)) return;
  Formation f{};
  // A formation the copy does not hold gets nothing, not a record of zeros.
  if (!loadformation(f, formation)) return;
  const int slot = freeslot(f, cmd.arg(4));
  if (slot < 0) return;
  const int size = enemypicturesize(enemy);
  slotword(f, slot, fsEnemy) = enemy + 1;
  slotword(f, slot, fsX) = std::max(roundhalfeven(std::min(x, kLastPlacedCentreX) - size / 2.0), 0);
  slotword(f, slot, fsY) = saturate32(std::max(int64_t{std::min(y, kLastPlacedBottomY)} - size, int64_t{0}));
  if (storeformation(f, formation)) cmd.result = slot;
}

void findenemyinformation(const CommandCall& cmd) {
  const int64_t wanted = int64_t{cmd.arg(1)} + 1;
  const bool anyenemy = cmd.arg(1) == -1;
  const int n = cmd.arg(2);
  if (!valid_formation(cmd.arg(0))) return;
  cmd.result = -1;
  Formation f{};
  loadformation(f, cmd.arg(0));
  int matches = 0;
  for (int k = 0; k < kFormationSlots; ++k) {
    const int word = slotword(f, k, fsEnemy);
    if (word <= 0 || (!anyenemy && word != wanted)) continue;
    if (matches == n) {
      cmd.result = k;
      return;
    }
    ++matches;
  }
  if (n == -1) cmd.result = matches;
}

void deleteenemyfromformation(const CommandCall& cmd) {
  const int formation = cmd.arg(0), slot = cmd.arg(1);
  if (!valid_formation_slot(formation, slot)) return;
  Formation f{};
  if (!loadformation(f, formation)) return;
  slotword(f, slot, fsEnemy) = 0;  // its place stays for the next enemy put there
  storeformation(f, formation);
}

void formationslotenemy(const CommandCall& cmd) {
  cmd.result = -1;
  if (!valid_formation_slot(cmd.arg(0), cmd.arg(1))) return;
  Formation f{};
  loadformation(f, cmd.arg(0));
  cmd.result = slotword(f, cmd.arg(1), fsEnemy) - 1;
}

// The slot's stored edge, moved to the centre (x) or the bottom (y) of the
// picture of the enemy it holds.
void formationslotplace(const CommandCall& cmd, int word) {
  if (!valid_formation_slot(cmd.arg(0), cmd.arg(1))) return;
  Formation f{};
  loadformation(f, cmd.arg(0));
  const int slot = cmd.arg(1);
  const int enemy = slotenemy(slotword(f, slot, fsEnemy));
  const int size = enemy >= 0 ? enemypicturesize(enemy) : 0;
  cmd.result = slotword(f, slot, word) + (word == fsX ? size / 2 : size);
}

void formationslotx(const CommandCall& cmd) { formationslotplace(cmd, fsX); }
void formationsloty(const CommandCall& cmd) { formationslotplace(cmd, fsY); }

void setformationbackground(const CommandCall& cmd) {
  const int formation = cmd.arg(0), backdrop = cmd.arg(1);
  if (!valid_formation(formation) || backdrop < 0 || backdrop >= genword(genNumBackdrops)) return;
  Formation f{};
  if (!loadformation(f, formation)) return;
  f[ftBackdrop] = backdrop;
  f[ftBackdropFrames] = saturate32(std::clamp(int64_t{cmd.arg(2)} - 1, int64_t{0}, int64_t{kLastBackdropFrame}));
  f[ftBackdropTicks] = clampint(cmd.arg(3), 0, kLastBackdropTicks);
  storeformation(f, formation);
}

void getformationbackground(const CommandCall& cmd) {
  if (!valid_formation(cmd.arg(0))) return;
  Formation f{};
  loadformation(f, cmd.arg(0));
  cmd.result = f[ftBackdrop];
}

void lastformationcommand(const CommandCall& cmd) { cmd.result = lastformation; }

void randomformation(const CommandCall& cmd) {
  const int set = scriptset(cmd.arg(0));
  if (set >= 0) cmd.result = pickformation(set);
}

void formationsetfrequency(const CommandCall& cmd) {
  FormationSet set;
  if (loadformationset(set, scriptset(cmd.arg(0)))) cmd.result = set.frequency;
}

// The share of the set's filled entries naming the formation, in percent.
// Only a filled entry names one: formation -1 is not matched by the empty
// entries, which would give shares above 100.
void formationprobability(const CommandCall& cmd) {
  FormationSet set;
  if (!loadformationset(set, scriptset(cmd.arg(0)))) return;
  const int64_t wanted = int64_t{cmd.arg(1)} + 1;
  const auto filled = std::count_if(set.entries.begin(), set.entries.end(), [](int e) { return e > 0; });
  const auto matches =
      std::count_if(set.entries.begin(), set.entries.end(), [wanted](int e) { return e > 0 && e == wanted; });
  if (filled > 0) cmd.result = roundhalfeven(static_cast<double>(matches) * 100 / static_cast<double>(filled));
}

constexpr CommandRow commands[] = {
    {cmdFormationSongWord, "cmd189", 1, formationsongword},
    {cmdSetFormationSong, "setformationsong", 2, setformationsong},
    {cmdReadEnemyData, "readenemydata", 2, readenemydata},
    {cmdWriteEnemyData, "writeenemydata", 3, writeenemydata},
    {cmdGetFormationSong, "getformationsong", 1, getformationsong},
    {cmdAddEnemyToFormation, "addenemytoformation", 5, addenemytoformation},
    {cmdFindEnemyInFormation, "findenemyinformation", 3, findenemyinformation},
    {cmdDeleteEnemyFromFormation, "deleteenemyfromformation", 2, deleteenemyfromformation},
    {cmdFormationSlotEnemy, "formationslotenemy", 2, formationslotenemy},
    {cmdFormationSlotX, "formationslotx", 2, formationslotx},
    {cmdFormationSlotY, "formationsloty", 2, formationsloty},
    {cmdSetFormationBackground, "setformationbackground", 4, setformationbackground},
    {cmdGetFormationBackground, "getformationbackground", 1, getformationbackground},
    {cmdLastFormation, "lastformation", 0, lastformationcommand},
    {cmdRandomFormation, "randomformation", 1, randomformation},
    {cmdFormationSetFrequency, "formationsetfrequency", 1, formationsetfrequency},
    {cmdFormationProbability, "formationprobability", 2, formationprobability},
};

}  // namespace

std::span<const CommandRow> formationcommands() { return commands; }
