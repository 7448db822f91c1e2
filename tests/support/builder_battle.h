// Test-game builder: what battles read. Enemies (".dt1", 320 bytes),
// formations (".for", 80 bytes), attacks by their joined words, battle
// pictures (".pt0"-".pt6") and backdrops (".mxs"), and battlegame(), the
// small game the battle tests share.
#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gamebuilder.h"
#include "gamedata/heroes.h"

// The colour 0..15 of each pixel of a picture.
using PixelFn = std::function<int(int record, int frame, int x, int y)>;

struct EnemyDef {
  std::string name;                     // words 0-16
  int picture = 0, palette = 0, size = 0;  // words 53-55; size 0 small, 1 medium, 2 large
  std::array<int, 12> stats{};          // words 62-73
  int gold = 0, exp = 0;                // words 56, 57
  int item = 0, itemchance = 0, rareitem = 0, rarechance = 0;  // words 58-61
  std::array<int, 15> attacks{};        // words 92-106: attack id + 1, 0 empty
  std::vector<int> bits;                // bit numbers set in words 74-78
  std::array<int, 12> spawns{};         // words 79-90: enemy id + 1, 0 none
  int spawncount = 0;                   // word 91
  int steal = -1, stealitem = 0, stealrate = 0, rarestealitem = 0, rarestealrate = 0;  // words 17-21
  int dissolve = 0, dissolveticks = 0, deathsound = 0, cursorx = 0, cursory = 0;     // words 22-26
};
void setenemyrecord(GameBuilder& game, int id, const EnemyDef& enemy);

struct FormationDef {
  std::array<std::array<int, 3>, 8> slots{};  // per formation slot: enemy id + 1 (0 empty), x, y
  int backdrop = 0, song = 0, frames = 0, delay = 0;  // words 32-35
};
void setformationrecord(GameBuilder& game, int id, const FormationDef& formation);

// Attack `id`: words of the joined array (word, value), the flag bits
// (words 20-23) and second flag bits (word 65 on), and its name.
void setattackwords(GameBuilder& game, int id, std::initializer_list<std::pair<int, int>> words,
                    std::initializer_list<int> bits, std::initializer_list<int> bits2, const std::string& name);
// `records` records of sprite type `type` in its ".pt" lump, in the type's
// size and frame count; the general data's last record of the type follows.
void setbattlesprites(GameBuilder& game, int type, int records, const PixelFn& pixel);
// Screen `screen` of the ".mxs" backdrop lump (320 x 200, planar as the
// page files store it); the general data's backdrop count becomes screen + 1.
void setbackdrop(GameBuilder& game, int screen, const std::function<int(int x, int y)>& pixel);

// The battle test game: one open map, two heroes and what they fight with.
// Hero 0 "Ana" and hero 1 "Bo" (the second joins through addbattleheroes)
// fight with the sword; Ana casts Fire from her list "Magic", Bo Heal from
// his. Enemies: Slime (small), Wolf (medium) and Moth (small, always drops a
// Herb). One hit of a hero kills any enemy; an enemy's bite takes 1 HP of 100.
enum BattleGameAttack { kStrikeAttack = 0, kBiteAttack = 1, kFireAttack = 2, kHealAttack = 3 };
enum BattleGameEnemy { kSlimeEnemy = 0, kWolfEnemy = 1, kMothEnemy = 2 };
enum BattleGameItem { kSwordItem = 0, kHerbItem = 1 };
// Formation 0 a Slime, 1 a Slime and a Wolf, 2 all three, 3 nobody; each on
// backdrop 0, keeping the music.
enum BattleGameFormation { kOneSlime = 0, kSlimeAndWolf = 1, kThreeEnemies = 2, kNobody = 3 };
constexpr int kBattleGameHeroHP = 100;
GameBuilder battlegame();
// The battle game's definition of hero 0 (Ana) or 1 (Bo), for a test that
// changes one and sets it again.
HeroDef battlegamehero(int hero);
