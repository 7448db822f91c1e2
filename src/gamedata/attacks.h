// Attacks: 40 words in ".dt6" joined with the rest in "attack.bin".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "gamedata/recordbytes.h"

constexpr int kAttackDt6Words = 40;
constexpr int kAttackDt6Bytes = 80;

struct AttackChain {
  std::array<int, 5> values{};
  std::array<int, 2> flags{};  // -1 set, 0 clear
  bool operator==(const AttackChain&) const = default;
};

// The values of an attack record by name: v[atkMpCost] is the MP cost. In
// brackets the joined array's word where it is not the index.
enum AttackValue {
  atkPicture = 0,          // attack graphic (sprite type Attack)
  atkPalette = 1,
  atkAnimPattern = 2,      // the graphic's frame cycle, 0..3
  atkTargetClass = 3,      // 0..12
  atkTargetSetting = 4,    // 0 focused, 1 spread, 2 optional spread, 3 random, 4 first
  atkDamageMath = 5,       // 0..6
  atkAimMath = 6,          // 0..8
  atkBaseStat = 7,         // 0..22
  atkDefenceStat = 8,      // (58) defence stat + 1, 0 the usual
  atkMpCost = 9,           // (8)
  atkHpCost = 10,          // (9)
  atkMoneyCost = 11,       // (10)
  atkExtraDamage = 12,     // (11) percent
  atkAttackerAnim = 13,    // (14) 0..8
  atkAnimKind = 14,        // (15) 0..10
  atkDelay = 15,           // (16) ticks
  atkHits = 16,            // (17)
  atkTargetStat = 17,      // (18)
  atkPreference = 18,      // (19) target preference 0..8
  atkPreferenceStat = 19,  // (100) preference stat + 1, 0 the target stat
  atkCaptionTime = 20,     // (36) 0: as long as the attack
  atkCaptionDelay = 21,    // (57)
  atkSound = 22,           // (99) sound effect + 1, 0 none
  atkLearnSound = 23,      // (117) sound effect + 1, 0 none
  atkTransformEnemy = 24,  // (118) enemy id + 1 the target becomes, 0 none
  atkTransformHpRule = 25,     // (119) how HP carries over
  atkTransformOtherRule = 26,  // (120) how the other stats carry over
};

// The two tag records (triples): {tag, event, condition tag}; the event is
// the moment the record acts.
enum AttackTagField { tagrecTag = 0, tagrecEvent = 1, tagrecCondition = 2 };
enum AttackTagEvent { tageventUsed = 1, tageventHit = 2, tageventMissed = 3, tageventKilled = 4 };
// The three item costs (pairs): {item id + 1, count}; a negative count gives items.
enum AttackItemCostField { costItem = 0, costCount = 1 };
// A chain record (chain_a the chain, chain_b the else-chain, chain_c the
// instead-chain): values and flags by name.
enum AttackChainValue { chainAttack = 0, chainRate = 1, chainMode = 2, chainValue1 = 3, chainValue2 = 4 };
enum AttackChainFlag { chainKnows = 0, chainNoDelay = 1 };

// Elements and enemy types of the flag rows.
constexpr int kElementCount = 8;

// The flag bits (bits64) by name; a row of eight starts at its element 0
// or type 0 bit.
enum AttackBit {
  abitCure = 0,              // the amount is a gain
  abitDivide = 1,            // divided among the targets
  abitDrain = 2,             // the attacker gains what the target loses
  abitNoMirror = 3,          // graphics of an enemy's attack are not mirrored
  abitSteal = 4,
  abitElement0 = 5,          // 5..12 elements 0..7
  abitTypeBonus0 = 13,       // 13..20 bonus against enemy types 0..7
  abitFailStrong0 = 21,      // 21..28 fails on a target strong to elements 0..7
  abitFailType0 = 29,        // 29..36 fails on enemy types 0..7
  abitNoEnemyTarget0 = 37,   // 37..44 enemy slots 4..11 cannot be targeted
  abitNoHeroTarget0 = 45,    // 45..48 hero slots 0..3 cannot be targeted
  abitIgnoreExtraHits = 49,  // hits do not grow with HitX
  abitShowOnly = 51,         // the amount is shown, not applied
  abitRemember = 52,         // the target is remembered
  abitForget = 53,           // the remembered targets are forgotten
  abitAutoTarget = 54,       // targets are chosen without a cursor
  abitAppendName = 55,       // the harm text ends with the attack's name
  abitNoHarmText = 56,
  abitFillFirst = 57,        // the target stat is set to its maximum first
  abitAboveMax = 58,         // the stat may rise above its maximum
  abitOutsideBattle = 59,    // usable outside battle
  abitHpIsMp = 60,           // a target stat of HP means MP
  abitNoVariance = 61,
  abitAllowZero = 62,        // an amount of 0 stays 0
};
// The second flag bits (bits20) by name.
enum AttackBit2 {
  abit2MuteBlocks = 0,       // cannot be used while muted
  abit2FailPoisoned = 1,     // 1..4 fails on an active poison, regen, stun, mute register
  abit2PercentFirst = 5,     // percentage damage math computes the amount first
  abit2MenuCheck = 6,        // greyed in the battle menu when it cannot be used
  abit2ChainOnHit = 7,       // chains only after a hit
  abit2Cures0 = 8,           // 8..11 cure the poison, regen, stun, mute register
  abit2NoHitSpawn = 14,      // a hit spawns no enemies
  abit2ItemCosts = 16,       // an item using the attack checks the attack's costs
  abit2CheckUsable = 17,     // usability is checked again when the attack starts
  abit2NoFlinch = 18,        // targets do not recoil
  abit2NoOverkill = 19,      // the amount cannot exceed what the stat holds
};

struct AttackRecord {
  std::string name;    // up to 10 characters
  std::string text_b;  // up to 38 characters
  std::string text_a;  // up to 38 characters
  std::array<int, 27> v{};
  std::array<std::array<int, 3>, 2> triples{};
  std::array<std::array<int, 2>, 3> pairs{};
  AttackChain chain_a, chain_b, chain_c;
  std::array<int, 64> bits64{};  // -1 set, 0 clear
  std::array<int, 20> bits20{};
  bool operator==(const AttackRecord&) const = default;
};

// Words a joined attack array needs: both stored and current layouts + 1.
int attackwordcount();

// False for an id outside 0..last attack (the array is then zeroed).
// Both lumps of the attacks held in memory (".dt6" and "attack.bin"), for
// work that visits every attack; save writes back what was stored.
struct AttackLumps {
  AttackLumps();
  bool save();
  LumpInMemory dt6, bin;
};
// loadattackwords and saveattackwords on the lumps held in memory.
bool loadattackwords(std::vector<int>& words, int id, const AttackLumps& lumps);
void saveattackwords(const std::vector<int>& words, int id, AttackLumps& lumps);
bool loadattackrecord(AttackRecord& rec, int id);
bool loadattackwords(std::vector<int>& words, int id);
void unpackattack(const std::vector<int>& words, AttackRecord& rec);
bool saveattackwords(const std::vector<int>& words, int id);
bool loaddt6part(std::vector<int>& words, int id);
bool savedt6part(const std::vector<int>& words, int id);
bool loadattackbinpart(std::vector<int>& words, int id);
bool saveattackbinpart(const std::vector<int>& words, int id);
