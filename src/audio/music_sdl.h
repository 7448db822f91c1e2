// The mixer backend: songs and sound effects through SDL_mixer on SDL's
// audio device. One song at a time, looped; up to 8 loaded effects in slots,
// slot n always playing on mixer channel n.
#pragma once
#include <string>

struct Lump;
struct SDL_RWops;

// Level 0..15 of MIDI songs (and of the music while no other song is loaded).
extern int midilevel;

constexpr int kSoundSlots = 8;

// 0 not started, 1 running, -1 failed (not tried again this run).
int musicstate();

void music_init();
void music_close();
// Plays `file` looped; `format` is the format bit of musicfileformat. Songs in
// the kit's own format (1) are converted to MIDI first, once per content.
void music_play(std::string file, int format);
void music_stop();
// 1 while a song plays, else 0.
int music_playing();
void music_resume();
void music_setvolume(int level);
int music_getvolume();

void sound_init();
void sound_freeall();
void sound_close();

// Loads a sound file for effect `id` into a free slot: the slot, or -1.
int LoadSound(const std::string& file, int id);
// `number` is an effect id, or a slot number when `isslot` is true.
void StartSound(int number, int loop, bool isslot);
void PauseSound(int number, bool isslot);
void HaltSound(int number, bool isslot);
int SoundIsPlaying(int number, bool isslot);
void UnloadSound(int id);
int FindSoundSlot(int id);
// The slot of the effect, loading it from the game's sound file if needed.
int GetSoundSlot(int id);
int FindFreeSoundSlot();
void FreeSoundSlot(int slot);
// Channel-finished callback of the mixer; runs on the audio thread.
void soundfinished(int channel);
// The fields of one slot as text, for the debug log.
std::string soundslotinfo(int slot);
// An SDL read stream over a lump (null when it cannot be opened); closing
// the stream closes the lump stream too.
SDL_RWops* lumprwops(Lump* lump);
