// Formations and formation sets. A formation is an 80-byte record (40 words)
// of ".for", read and changed in its working copy "for.tmp" for the whole
// playthrough: battles start from it and scripts change it. A formation set
// is a 50-byte record of ".efs" that random battles draw formations from.
#pragma once
#include <array>
#include <span>

constexpr int kFormationWords = 40;
constexpr int kFormationSlots = 8;
// Formation slot k holds its enemy id + 1 (0 empty) in word 4k, the x of the
// picture's left edge in 4k + 1 and the y of its top edge in 4k + 2.
constexpr int kWordsPerFormationSlot = 4;
enum FormationSlotWord { fsEnemy = 0, fsX = 1, fsY = 2 };
// The words after the slots: the backdrop, the song + 1, the backdrop's
// further animation frames (0-49) and the ticks each one stays (0-1000).
enum FormationTailWord { ftBackdrop = 32, ftSong = 33, ftBackdropFrames = 34, ftBackdropTicks = 35 };

// Word `word` (FormationSlotWord) of slot k in a formation record.
constexpr int formationslotword(int k, int word) { return kWordsPerFormationSlot * k + word; }

// Formation `formation` of "for.tmp" into the first 40 words; the whole span
// is zeroed first, so words past 40 and a formation the copy does not hold
// read 0. False when the copy does not hold it (a missing copy is logged).
bool loadformation(std::span<int> words, int formation);
// Writes the first 40 words as formation `formation` of "for.tmp". Refused
// (false, logged) when the copy does not already hold that record: the copy
// never grows.
bool storeformation(std::span<const int> words, int formation);

constexpr int kFormationSets = 255;
constexpr int kFormationSetEntries = 20;

// One formation set: the frequency (the random battles' step rate) and its
// entries, each formation id + 1 (0 none).
struct FormationSet {
  int frequency = 0;
  std::array<int, kFormationSetEntries> entries{};
};

// Set `set` (counted from 0) of ".efs". False, with an empty set, when the
// lump does not hold it or set is outside 0..254; a missing lump is logged.
bool loadformationset(FormationSet& out, int set);
