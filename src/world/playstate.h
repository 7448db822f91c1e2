// The state of one playthrough on the map: the game record, the text box on
// screen, and the flags that end a tick loop.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "gamedata/doors.h"
#include "gamedata/textboxes.h"
#include "graphics/spritetypes.h"
#include "slices/slice.h"

struct GameRecord {
  int mapnum = 0;
  int prevmapnum = -1;     // map whose state is saved before the next one; -1 none
  int keepvehicle = 0;     // -1: the next map preparation keeps the ridden vehicle
  int mapnamecountdown = 0;
  std::string mapname;
  std::array<Door, kDoorCount> doors{};
  std::array<DoorLink, kDoorLinkCount> doorlinks{};
  int lastbattleresult = 0;
  int prebattlemusic = -1;
  int battlecountdown = 0;
  std::vector<int> shopstock = std::vector<int>(5000, 0);  // shop x 50 + entry
  std::array<int, 255> steprates{};                         // per formation set
  int nowalls = 0;    // -1: the party walks through walls
  int mouseused = 0;
};
extern GameRecord gamerecord;

// The one text box that can be on screen.
struct TextBoxStatus {
  int id = -1;            // text box number, -1 none
  TextBox box;            // the loaded record, its lines with their codes expanded
  int showing = 0;        // -1 while shown
  int fully_shown = 0;    // -1 once every line is revealed
  int choicecursor = 0;
  int oldmusic = 0;       // song playing when the box started its own music
  int showlines = 0;      // line-reveal counter, 0..7
  int sayer = -1;         // NPC instance that opened the box (also `activenpc`)
  int sayerdir = 0;       // the sayer's facing before it turned, -1 when it did not
  SpriteGraphic portrait; // owned, released on close
  int blink = 0;          // alternates each drawn frame while shown
  SliceRef sl;            // the box's tree under the text box layer, deleted on close
};
extern TextBoxStatus textboxstate;

// The length of a tick in ms: the default and the range the debug keys keep it in.
constexpr int kDefaultTickMs = 55, kMinTickMs = 10, kMaxTickMs = 160;
// The save slot of the quick save and quick load keys.
constexpr int kQuickSaveSlot = 32;

extern int tickms;          // length of a tick, 10..160 ms
extern int fadeinpending;   // 0 none, 1 fade in after the next frame, n > 1 count down first
extern int partydead;       // 1 when the party has been defeated
extern int quitrequest;     // above 0 ends the playthrough
extern int resetrequest;    // non-zero ends it and starts a new game
extern int& activenpc;  // the same storage as textboxstate.sayer
extern int harmflash;       // -1: cover the next frame with the harm flash colour
extern int lastformation;   // formation of the last battle, -1 none
extern int recentsaveslot;  // last save slot chosen + 1; 0 after a reset
extern int playingsong;     // song now playing, -1 none
extern std::string valuetext;  // printed at (0, 190) on every frame
extern int camerax, cameray;   // the top-left map pixel on screen

// The text box marked not shown and not fully shown, cursor and lines 0.
void hidetextboxstatus();
