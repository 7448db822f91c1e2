// Conversion of the kit's own FM music format ("QZUM" files) to a Standard
// MIDI File, so the mixer can play it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Bytes of one FM instrument patch in a ZUM stream.
constexpr int kZumPatchSize = 11;

// Most commands one conversion carries out. Two counted repeats on one channel
// share a counter and can loop forever; the cap ends such a song's track.
constexpr long kZumMaxCommands = 4000000;

// The General MIDI program of an FM patch: its row in the first patch bank,
// else the program of its row in the second bank, else 0.
int zumpatchprogram(std::span<const uint8_t, kZumPatchSize> patch);

// Converts a whole ZUM file image (magic included) to the bytes of a format 0
// MIDI file. Empty when the magic is wrong. `name` only labels log messages.
std::vector<uint8_t> zumtomidi(std::span<const uint8_t> zum, const std::string& name);

// Converts the ZUM file `zumfile` into the MIDI file `midifile` (empty: the
// ZUM name + ".mid"). On failure no MIDI file is left behind.
void zum2mid(const std::string& zumfile, std::string midifile);
