#include "world/playstate.h"

GameRecord gam;
TextBoxStatus txt;
int tickms = kDefaultTickMs;
int fadeinpending = 0;
int partydead = 0;
int quitrequest = 0;
int resetrequest = 0;
int& activenpc = txt.sayer;
int harmflash = 0;
int lastformation = -1;
int recentsaveslot = 0;
int playingsong = -1;
std::string valuetext;
int camerax = 0, cameray = 0;

void hidetextboxstatus() {
  txt.showing = 0;
  txt.fully_shown = 0;
  txt.choicecursor = 0;
  txt.showlines = 0;
}
