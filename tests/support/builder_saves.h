// Save files: slot s is records 2s and 2s + 1 of 30000 bytes; a loader reads
// the slot when word 0 of record 2s, its version, is 3.
#pragma once
#include <map>
#include <string>

#include "gamebuilder.h"

constexpr size_t kSaveRecordBytes = 30000;

// A save file long enough for the highest slot given; each given slot gets
// its version word, every other byte is 0.
Bytes savefilewithversions(const std::map<int, int>& versions);
