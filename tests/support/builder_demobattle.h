// The demo game's battles: the heroes' battle pictures, spells and sword,
// three enemies with pictures of their own, the attacks, the formations of
// the two random-battle zones, the backdrops, and a trainer on the meadow
// whose text box starts a battle. Part of demogame(); tests use the names.
#pragma once
#include <vector>

#include "builder_records.h"
#include "gamebuilder.h"
#include "gamedata/heroes.h"
#include "gamedata/npcs.h"

// Attacks. Strike is the sword's attack, Fire Ana's first spell (it always
// goes on into Spark), Frost the spell she learns on reaching level 2, Cure
// Bo's spell and the herb's use in battle, Bite the enemies' attack.
enum DemoAttack { kDemoStrike = 0, kDemoFire, kDemoSpark, kDemoFrost, kDemoCure, kDemoBite, kDemoAttackCount };
// Enemies: the Slime (small), the Wolf (medium) and the Moth (small), which
// always drops a herb.
enum DemoEnemy { kDemoSlime = 0, kDemoWolf, kDemoMoth, kDemoEnemyCount };
// Items after the herb (0) and the old map (1): the heroes' sword.
constexpr int kDemoHerbItem = 0, kDemoSwordItem = 2;
// Formations: the meadow's Slime and Moth (also the trainer's battle), the
// wood's Wolf and Slime, and the wood's three together.
enum DemoFormation { kDemoMeadowFormation = 0, kDemoWoodFormation, kDemoPackFormation, kDemoFormationCount };
// What each enemy is worth.
constexpr int kDemoSlimeGold = 6, kDemoSlimeExp = 30;
constexpr int kDemoMothGold = 4, kDemoMothExp = 25;
constexpr int kDemoWolfGold = 12, kDemoWolfExp = 40;
// Fire's MP cost, and the level at which Ana learns Frost.
constexpr int kDemoFireCost = 4, kDemoFrostLevel = 2;
// The trainer: NPC 6 of the meadow, right of the start, and its text box.
constexpr int kDemoTrainerNpc = 6, kDemoTrainerX = 8, kDemoTrainerY = 9, kDemoTrainerBox = 3;

// Writes the battle records into the demo game: attacks, enemies,
// formations, pictures, backdrops, the sword, the herb's use in battle and
// the trainer's text box. Its 16-colour palettes are appended to
// `palettes`, numbered after those already there.
void adddemobattles(GameBuilder& game, std::vector<Pal16>& palettes);
// Hero `id` (0 Ana, 1 Bo) of the demo made ready for battle: its battle
// picture (in its walkabout colours), the sword, its spell list and the
// hand points of its attack poses.
void armdemohero(HeroDef& hero, int id);
// The trainer's NPC definition, in the 16-colour palette given.
NpcDefinition demotrainer(int palette);

// A copy of the game with every formation emptied (records kept, no
// enemies): for tests that start battles on the demo and want them to end
// at once, as won battles.
GameBuilder withemptyformations(const GameBuilder& game);
