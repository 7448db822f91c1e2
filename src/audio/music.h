// Music and sound effects for the rest of the player: songs and effects by
// number from the game's files, volumes on a 0..15 scale. Without working
// audio every call is harmless and the game runs silent.
#pragma once
#include <string>

// Music format bits, by file extension.
enum MusicFormat {
  FORMAT_ZUM = 1,  // the kit's own format (".zum" or a numbered song lump)
  FORMAT_MIDI = 2,
  FORMAT_MOD = 4,
  FORMAT_OGG = 8,
  FORMAT_MP3 = 16,
  FORMAT_XM = 32,
  FORMAT_IT = 64,
  FORMAT_S3M = 128,
  FORMAT_WAV = 256,
};

void audiostartup();
void audioshutdown();
void freeallsounds();

void playmusicfile(const std::string& file);
void endmusic();
// 1 while a song plays (stopped by endmusic), else 0.
int musicisplaying();
void continuemusic();
int getmusiclevel();
void setmusiclevel(int level);

// Told of every sound effect asked to start, whether or not it can play;
// unset by default. Tests listen through it to the sounds a screen plays.
extern void (*sfxstartlistener)(int effect);
void startsfx(int effect, int loop);
void haltsfx(int effect);
// Stops sound effect id - 1 and starts it again; 0 does nothing.
void restartsfx(int id);
void pausesfx(int effect);
void freesfx(int effect);
int sfxisplaying(int effect);

// The format bit of a music file from its extension, or 0 (an unknown
// extension is logged).
int musicfileformat(const std::string& file);
// Non-zero when the file's format bit is in `mask` (a sum of format bits)
// and the file passes that format's check: the own format and MIDI start
// with their signatures, XM with its title line, and an MP3 needs the MP3
// tools (then the -1 of havemp3tools); other formats need nothing more.
int validmusicfile(const std::string& file, int mask);
// Plays song n of the opened game; without a file for it the current song
// goes on.
void playgamesong(int n);
// The file of effect n in the game's work folder, or "".
std::string sfxfilepath(int n);

// The searches above, on a given work folder and game prefix.
std::string gamesongfile(int n, const std::string& workfolder, const std::string& gameprefix);
std::string gamesfxfile(int n, const std::string& workfolder);
