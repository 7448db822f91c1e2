// Riding a vehicle: each tick of the ridden vehicle (mounting, rising,
// falling, dismounting, walking ahead and its buttons), gathering the party
// on a point, and leaving the vehicle at once.
#pragma once

#include <vector>

#include "world/vehiclestate.h"

// The point the party walks to while vehiclestate.ahead is set (pixels).
extern int vehicletargetx, vehicletargety;

// One tick of the ridden vehicle (call while vehiclestate.active is set). Result:
// 0 nothing; 1 open the main menu; n >= 2 show text box n - 1; n < 0 start
// script -n.
int vehicletick();
// Walks the active party onto (x, y); once all stand there, phase = 0 and
// action the on_mount action (cleanup set with cleanupflag).
void vehiclegather(int& phase, int cleanupflag, int x, int y, int& action);
// Dismounts at once, whatever the vehicle is doing.
void leavevehicle();
