/*
 * Defines the one shared copy of the playthrough state, started with no song and no last battle.
 */
#include "world/playstate.h"

GameRecord gamerecord;
TextBoxStatus textboxstate;
int tickms = kDefaultTickMs;
int fadeinpending = 0;
int partydead = 0;
int quitrequest = 0;
int resetrequest = 0;
int& activenpc = textboxstate.sayer;
int harmflash = 0;
int lastformation = -1;
int recentsaveslot = 0;
int playingsong = -1;
std::string valuetext;
int camerax = 0, cameray = 0;

// The box's id, portrait and slice tree stay as they are.
void hidetextboxstatus() {
  textboxstate.showing = 0;
  textboxstate.fully_shown = 0;
  textboxstate.choicecursor = 0;
  textboxstate.showlines = 0;
}
