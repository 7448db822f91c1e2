// Songs, sound effects and the music volume. Scripts may remap the sound
// numbers 0..7 onto other effects; once they do, every number a script
// plays goes through the remap.
#include <algorithm>
#include <cstdint>
#include <span>

#include "audio/music.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/playstate.h"

namespace {

// Volumes scripts see, 0..255, against the stored 0..15.
constexpr int kScriptVolumeMax = 255;
constexpr int kScriptVolumePerLevel = 16;  // stored = volume / 16
constexpr int kScriptVolumeShown = 17;     // shown = stored x 17
// What command 237 gives while the remap is on: the number of entries.
constexpr int kRemapEntries = sfxremapcount;

bool validremapentry(int entry) { return entry >= 0 && entry < sfxremapcount; }
bool validsound(int64_t sound) { return sound >= 0 && sound <= gen[genMaxSFX]; }

// The effect a script's sound number stands for: the number itself until a
// remap entry was set; then 0 outside the entries, else the entry's sound
// (-1 for an entry not set, which plays nothing).
int64_t remapsfx(int number) {
  if (!sfxremapactive) return number;
  if (!validremapentry(number)) return 0;
  return int64_t{sfxremap[static_cast<size_t>(number)]} - 1;
}

void playsong(const CommandCall& call) { switchsong(call.arg(0)); }
void stopsongcommand(const CommandCall&) { stopsong(); }
void currentsong(const CommandCall& call) { call.result = playingsong; }

void getmusicvolume(const CommandCall& call) { call.result = musicvolume * kScriptVolumeShown; }

void setmusicvolume(const CommandCall& call) {
  musicvolume = std::clamp(call.arg(0), 0, kScriptVolumeMax) / kScriptVolumePerLevel;
  setmusiclevel(musicvolume);
}

void remapsound(const CommandCall& call) {
  if (!validremapentry(call.arg(0))) return;
  sfxremapactive = true;
  // Sound + 1 in 64 bits: the largest sound saturates and then plays nothing.
  sfxremap[static_cast<size_t>(call.arg(0))] = saturate32(int64_t{call.arg(1)} + 1);
}

void unmapsound(const CommandCall& call) {
  if (validremapentry(call.arg(0))) sfxremap[static_cast<size_t>(call.arg(0))] = 0;
}

void soundremapactive(const CommandCall& call) { call.result = sfxremapactive ? kRemapEntries : 0; }

void playsound(const CommandCall& call) {
  const int64_t sound = remapsfx(call.arg(0));
  if (!validsound(sound)) return;
  const int effect = static_cast<int>(sound);
  if (call.arg(2) != 0) haltsfx(effect);
  startsfx(effect, call.arg(1) != 0 ? 1 : 0);
  call.result = -1;
}

// Pausing and stopping take the number as given, without the remap.
void pausesound(const CommandCall& call) {
  if (!validsound(call.arg(0))) return;
  pausesfx(call.arg(0));
  call.result = -1;
}

void stopsound(const CommandCall& call) {
  if (!validsound(call.arg(0))) return;
  haltsfx(call.arg(0));
  call.result = -1;
}

void soundisplaying(const CommandCall& call) {
  const int64_t sound = remapsfx(call.arg(0));
  if (validsound(sound)) call.result = sfxisplaying(static_cast<int>(sound));
}

constexpr CommandRow commands[] = {
    {cmdPlaySong, "playsong", 1, playsong},
    {cmdStopSong, "stopsong", 0, stopsongcommand},
    {cmdGetMusicVolume, "getmusicvolume", 0, getmusicvolume},
    {cmdSetMusicVolume, "setmusicvolume", 1, setmusicvolume},
    {cmdRemapSound, "cmd195", 2, remapsound},
    {cmdUnmapSound, "cmd196", 1, unmapsound},
    {cmdPlaySound, "playsound", 3, playsound},
    {cmdPauseSound, "pausesound", 1, pausesound},
    {cmdStopSound, "stopsound", 1, stopsound},
    {cmdCurrentSong, "currentsong", 0, currentsong},
    {cmdSoundIsPlaying, "soundisplaying", 1, soundisplaying},
    {cmdSoundRemapActive, "cmd237", 0, soundremapactive},
};

}  // namespace

std::span<const CommandRow> soundcommands() { return commands; }
