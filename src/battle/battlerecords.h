// The records of one battle: the 25 battle slots (combatants and pictures),
// the battle's status, the victory display, the spoils and the per-battle
// arrays, all held by one Battle that lives for one fight. Every battle
// routine takes the Battle by reference, so a test can build one and run a
// single routine on it. A default-constructed Battle holds the values a
// battle starts from, apart from what set-up reads and draws.
//
// Slots: 0-3 the heroes of party slots 0-3, 4-11 the enemies of formation
// slots 0-7 (slot = formation slot + 4), 12-23 attack graphics (graphic i
// follows target i), 24 the attacking hero's weapon. Only 0-11 fight.
// Flags are -1 set, 0 clear, unless a field says 1.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/attacks.h"
#include "gamedata/enemies.h"
#include "gamedata/formations.h"
#include "gamedata/heroes.h"
#include "graphics/boxes.h"
#include "graphics/frame.h"
#include "graphics/listnav.h"
#include "graphics/sprites.h"
#include "world/party.h"

constexpr int kBattleSlotCount = 25;
constexpr int kCombatantCount = 12;
constexpr int kHeroSlotCount = activeslots;  // battle slots 0-3 are party slots 0-3
constexpr int kFirstEnemySlot = 4;
constexpr int kEnemySlotCount = 8;
constexpr int kFirstAttackGraphic = 12;
constexpr int kAttackGraphicCount = 12;
constexpr int kWeaponPictureSlot = 24;
static_assert(kFirstEnemySlot == kHeroSlotCount && kFirstEnemySlot + kEnemySlotCount == kCombatantCount);
static_assert(kFirstAttackGraphic == kCombatantCount &&
              kFirstAttackGraphic + kAttackGraphicCount == kWeaponPictureSlot &&
              kWeaponPictureSlot + 1 == kBattleSlotCount);

constexpr int kSpoilEntries = 17;
// A formation record (gamedata/formations.h) read into 41 words: word 40 stays 0.
constexpr int kFormationWordCount = kFormationWords + 1;
constexpr int kStatusRegisterFull = 1000;  // both rows of every register at the start
constexpr int kReadyMeterFull = 1000;
constexpr int kStatusClockFull = 1500;     // poison and regen act when their clock gets here
constexpr int kQueueGrowth = 16;           // the delayed-attack queue's entries at the start, and its growth
constexpr int kQueueTargets = 13;          // a target list and its closing -1
constexpr int kFramePatterns = 4, kFramePatternLength = 11;
// Enemy loads one spawning event (a death step, a hit, an enemy's turn) may
// make, counting the spawns of spawned enemies that arrive dead; past it
// spawns are skipped as if no slot were free.
constexpr int kSpawnBudget = 64;
constexpr int kCannotRunTicks = 10;  // the ticks "CANNOT RUN!" shows
constexpr int kSpellMenuEntries = spellsperlist;
constexpr int kUsableItemBits = 608;       // the usable-item bits of the item menu
constexpr int kHeroFrames = 8, kEnemyFrames = 1, kAttackFrames = 3, kWeaponFrames = 2;
constexpr int kHurtFrame = 6, kDeadFrame = 7;  // hero poses

// The 16 values of a combatant's stat block.
enum BattleStat {
  bstatHP = 0, bstatMP, bstatAtk, bstatAim, bstatDef, bstatDog, bstatMag, bstatWil,
  bstatSpeed, bstatCounter, bstatFocus, bstatHitX,
  bstatPoison = 12, bstatRegen, bstatStun, bstatMute,  // registers: active while current < maximum
};

// One flag (or a slot number) per combatant slot 0-11.
using SlotFlags = std::array<int, kCombatantCount>;
// One flag per element or enemy type 0-7.
using ElementRow = std::array<int, kElementCount>;

// An int array of every element the value.
template <size_t N>
constexpr std::array<int, N> filledints(int value) {
  std::array<int, N> a{};
  a.fill(value);
  return a;
}

struct BattleMenuEntry {
  int code = 0;         // the party's battle-menu word: attack id + 1, -1..-4 spell list 1-4, -10 items, 0 empty
  std::string caption;  // padded with blanks to 10 characters
  int attack = -1;      // attack id, -1 none
  int spelllist = -1;   // spell list 0-3, -10 the items, -1 otherwise
};

struct BattleSlot {
  std::string name;
  int homex = 0, homey = 0;  // resting position
  int x = 0, y = 0;          // the picture's top-left corner
  int z = 0;                 // height above the ground: drawn at y - z
  int w = 0, h = 0;
  int flipped = 0;           // nonzero: drawn mirrored
  int movex = 0, movey = 0, movez = 0;  // signed ticks of movement left per axis
  int stepx = 0, stepy = 0, stepz = 0;  // pixels a tick per axis
  int visible = 0;           // 1 present and drawn
  CombatStats stat{};        // values 0-11 the stats, 12-15 the registers (BattleStat)
  int dissolve = 0;          // ticks of dying left; a dead hero keeps 1
  int fleeing = 0;           // 1: the killed enemy runs off instead of dissolving
  int lastattackhit = 0;     // 1: its latest attack took effect
  FrameRef sprite;           // the picture's frames; null draws nothing
  int framecount = 0, frame = 0;  // a frame not below framecount draws frame 0
  int animpattern = 0, animstep = 0;  // attack graphics: their frame pattern and place in it
  PaletteRef spritepal;
  int dissolvestyle = 0, dissolvetime = 0;
  int deathsound = 0;        // enemies: 0 the game's default, n sound n - 1; heroes -1
  int lastdamage = 0, lastcure = 0, lastdamagedealt = 0;
  int cursorx = 0, cursory = 0;  // the target cursor's offset from x, y
  std::array<BattleMenuEntry, battlemenuentries> menu;
  int menulast = 0;          // the last entry shown and chosen: the Items entry, 0 without one
  std::string harmtext;      // the damage or cure figure above the combatant
  int harmcolor = 0;         // a master-palette index
  int harmx = 0, harmy = 0, harmticks = 0;
  int ready = 0;             // -1: the meter is full, it may choose or act
  int pendingattack = 0;     // attack id + 1 of its next attack, 0 none
  int pendingdelay = 0;      // ticks before it may start
  SlotFlags targets = filledints<kCombatantCount>(-1);  // target slots in order, -1 none
  int targetsend = -1;       // always -1: closes the list
  int lastharmedby = -1, lastcuredby = -1;
  SlotFlags harmedby{}, curedby{}, lasttargets{}, storedtargets{}, targetmarks{};
  ElementRow weak{}, strong{}, absorb{}, enemytype{};
  // Enemy flags.
  int harmedbycure = 0, givesup = 0, isboss = 0, cannotrun = 0, dieswithoutboss = 0, fleeinstead = 0,
      untargetablebyenemies = 0, untargetablebyheroes = 0, notforvictory = 0, noflinch = 0, ignoredwhenalone = 0;
};

struct BattleStatus {
  int acting = 0;          // slot whose attack is carried out
  int menuhero = -1;       // hero whose battle menu is open, -1 none
  int aienemy = -1;        // enemy choosing now, -1 none
  int nextmenuhero = 0, enemypoll = 0;  // slots polled this tick (0-3, 4-11)
  int menustate = 0;       // 0 main menu, 1 spells, 2 items
  int outcome = 0;         // 0 undecided, 1 no enemy left, 2 no hero alive
  int targetstate = 0;     // 0 off, 1 to prepare, 2 choosing, 3 chosen automatically
  int targetcursor = 0;
  int maytargetdead = 0;
  SlotFlags targetable{}, chosen{};  // chosen: 1
  int spreadstate = 0;     // 0 cannot spread, 1 may spread, 2 spread over all
  int singletarget = 0, randomtarget = 0, firsttarget = 0;
  int animattack = -1;     // attack whose program is to run or runs, -1 none
  int lastanimattack = -1;
  int nonelemental = 0;
  ElementRow attackelements{};
  int costspaid = 0;
  int maincursor = 0, spelllist = 0, spellcursor = 0;  // spellcursor 24: the cancel line
  int itemcursor = 0, itemtop = 0;
  std::string itemdescription;
  std::string caption;     // the attack's name at the bottom
  int captionticks = 0, captiondelay = 0;
  int animready = 0;       // 0 program to build, -1 built and running
  // Attack graphic frames, one entry a tick; -1 ends a sequence, and
  // sequence 3 is a random frame every tick (its second -1 sends every
  // step back to the first, which is random).
  std::array<std::array<int, kFramePatternLength>, kFramePatterns> framepattern = {{
      {0, 0, 1, 1, 2, 2, -1},
      {2, 2, 1, 1, 0, 0, -1},
      {0, 0, 1, 1, 2, 2, 1, 1, 0, 0, -1},
      {-1, -1},
  }};
  int backdropframe = 0;
  int animwait = 0;        // ticks the program waits; -1 until nothing moves
  std::string lmptext;     // the level-MP label
};

struct VictoryDisplay {
  int state = 0;           // 0 idle, 1 gold and experience, 2 levels, 3 spells, 4 items, -1 finished, -2 may end
  int boxshown = 0, waiting = 0;
  int herocursor = 0, listcursor = 0, slotcursor = -1;
  std::string line;
  int itemindex = 0;
  std::array<bool, kSpoilEntries> itemadded{};  // each found item enters the inventory once
  // The texts "Found", "Gained", "Found a", "Found" (before a count),
  // "Gold", "Exp", "Level up for", "levels for" and " learned ".
  std::string foundtext, gainedtext, foundatext, foundnumbertext, goldtext, exptext, levelupfortext,
      levelsfortext, learnedtext;
};

struct SpoilItem {
  int item = 0, count = 0;  // item id; count 0 a free entry
};
struct BattleSpoils {
  int gold = 0, experience = 0;  // experience at most 1,000,000
  std::array<SpoilItem, kSpoilEntries> items{};  // filled from the front
};

// An entry of the delayed-attack queue.
struct QueuedAttack {
  int used = 0, attack = -1, attacker = -1;
  std::array<int, kQueueTargets> targets = filledints<kQueueTargets>(-1);
  int blocking = -1;
};

// The picture and palette numbers a group of slots was last given (set
// false: none yet).
struct HeldPicture {
  bool set = false;
  int picture = 0, palette = 0;
};

// The attacks a battle has used, by id: a record is read on its first use and
// handed out by reference from then on. Battles write no attack data, so this
// gives what reading each time would, without file reads and allocations in
// the tick. An id outside 0..the last attack gets an all-zero record, logged
// once per id.
class AttackCache {
 public:
  // Forgets every record.
  void reset();
  const AttackRecord& get(int id);
  // 0..the last attack of the general data.
  static bool valid(int id);
  // Stores a record for a valid id (a test's attack with no file behind it).
  void put(int id, AttackRecord record);

 private:
  std::vector<std::unique_ptr<AttackRecord>> records_;
  std::vector<int> logged_;  // invalid ids already logged
};

struct Battle {
  std::array<BattleSlot, kBattleSlotCount> slots;
  BattleStatus status;
  VictoryDisplay victory;
  BattleSpoils spoils;

  std::array<int, kCombatantCount> readymeter{};   // 0-1000
  std::array<std::array<int, 2>, kCombatantCount> statusclock{};  // poison and regen, counted to 1500
  std::array<int, kHeroSlotCount> hpbar{};         // the HP bar's shown length
  std::array<int, kCombatantCount> itemslot = filledints<kCombatantCount>(-1);  // inventory slot used up, -1 none
  std::array<int, kCombatantCount> lmplevel{};     // level-MP level + 1 being spent, 0 none
  std::array<int, kHeroSlotCount> walktoggle{};    // 1: the frame alternates every tick
  std::array<std::array<int, kEnemyWords>, kEnemySlotCount> enemydata{};  // read through enemyword
  std::array<int, kFormationWordCount> formationwords{};
  std::array<HeroDef, kHeroSlotCount> herodefs;
  AttackCache attacks;
  // The hero's chosen attack, a scratch one and the one carried out, as ids
  // into the cache (-1 none).
  int chosenattack = -1, scratchattack = -1, currentattack = -1;

  // Hero menus: one row of disabled flags per hero; the spell list shown.
  std::array<std::array<int, battlemenuentries>, kHeroSlotCount> menudisabled{};
  std::array<std::string, kSpellMenuEntries> spellnames, spelldescriptions, spellcosts;
  std::array<int, kSpellMenuEntries> spellattacks = filledints<kSpellMenuEntries>(-1);
  std::array<int, kSpellMenuEntries> spellusable{};
  std::array<int, kUsableItemBits> itemusable{};  // per inventory slot
  MenuCursorState itemmenustate;
  RectType itemmenurect{20, 8, 292, 0};

  std::vector<QueuedAttack> queue = std::vector<QueuedAttack>(kQueueGrowth);

  // Loop variables.
  int flash = 0, runcounter = 0, fleetimer = 0, captiontimer = 0, debugview = 0;
  std::string captiontext, canceltext, pausetext, cannotruntext;
  bool fadein = true;
  double laststatussecond = 0;  // seconds
  int attackpoll = 0, backdroptick = 0;
  int spawnsleft = 0;           // loads a spawning event may still make
  int spawndepth = 0;           // spawning calls under way: the outermost opens the event's budget

  // The pictures the animation builder last gave the attack graphics and
  // the weapon, so that an attack showing the same ones fetches nothing.
  HeldPicture graphicsheld, weaponheld;
  // The handle points (x, y of weapon frames 0 and 1) of the weapon the
  // hero whose attack is being built holds, read once per build.
  std::array<int, 4> weaponhandles{};
  bool hitscutlogged = false;  // an attack's hits cut to the most is logged once a battle
  // The backdrop screens an animated backdrop cycles through, read from the
  // file the first time each is shown (null: not read yet, or missing).
  std::vector<FrameRef> backdropscreens;

  // Drawing scratch: a mirrored copy of a flipped picture's frames, kept
  // while the slot shows the same frames. The frames it was made from are
  // held too, so that no other picture can come to share their address.
  std::array<FrameRef, kBattleSlotCount> mirrored;
  std::array<FrameRef, kBattleSlotCount> mirroredfrom;
};

bool isheroslot(int slot);     // 0-3
bool isenemyslot(int slot);    // 4-11
bool iscombatant(int slot);    // 0-11
// Whether register 12-15 is active: current below maximum. A register cured
// above its maximum is inactive, like one at it.
bool registeractive(const BattleSlot& s, int reg);
// Word of the enemy record of an enemy slot; 0 for a hero slot or a word
// outside the 160.
int enemyword(const Battle& b, int slot, int word);
// The low-health pose: a hero below a fifth of its maximum HP shows its hurt
// frame while no victory display runs.
void hurtpose(Battle& b, int heroslot);
// Enemies with HP above 0 that are visible; with ignoreflag those that do
// not count as company are skipped.
int livingenemycount(const Battle& b, bool ignoreflag);
// Enemy slots still dying (dissolve above 0).
int dyingcount(const Battle& b);
// 1 when a living, visible enemy the party cannot run from is present.
int enemyblocksrunning(const Battle& b);
void setbattlecaption(BattleStatus& s, const std::string& text, int ticks, int delay);
// The combatant's next attack is given up before it runs: nothing is
// pending, and the level-MP charge and the inventory item it was to spend
// are no longer spent, so that its next attack spends neither.
void dropnextattack(Battle& b, int slot);
// Takes the dead slot out of a target list: later entries move forward and
// the last becomes -1; a target marked in targetmarks stays. targetsend is -1.
void removetarget(BattleSlot& s, int dead);

// Flags that attack records carry no bit for (run away, erase the target's
// rewards, cancel the target's attack, cannot be cancelled, no spawning on
// death): inventing a bit would misread real games, so each reads as clear.
bool attackrunsaway(const AttackRecord&);
bool attackerasesrewards(const AttackRecord&);
bool attackcancelstarget(const AttackRecord&);
bool attackcannotbecancelled(const AttackRecord&);
bool attacknodeathspawn(const AttackRecord&);
