// Trigger ids: game data names scripts by trigger ids 16384 and up, turned
// into script ids through the trigger table "lookup" + kind + ".bin".
#pragma once

constexpr int kFirstTriggerId = 16384;
constexpr int kTriggerRecordWords = 20;

// The script id a trigger id stands for (ids below 16384 are script ids).
// A record that cannot be read gives the trigger id back; a trigger whose
// script was not imported is reported and gives 0.
int decodetrigger(int id, int kind);
