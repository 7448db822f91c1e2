// The outside audio converters: "madplay" (MP3 to WAV) and "oggenc" or
// "oggenc2" (WAV to Ogg Vorbis), looked for beside the player only.
#pragma once
#include <string>

// folder + "/support/" + name, else folder + "/" + name, whichever is a
// present file, else empty. `folder` is the player's own folder unless
// setsupportsearchfolder chose another.
std::string findsupportprogram(const std::string& name);
// Path of madplay, or empty. Looked up once per run (or per search folder).
std::string madplaypath();
// Path of oggenc, else of oggenc2, or empty. Looked up once likewise.
std::string oggencpath();
// -1 when an Ogg encoder was found, else 0.
int haveoggenc();
// -1 when both madplay and an Ogg encoder were found, else 0.
int havemp3tools();

// Each conversion replaces the output file. It succeeds when the tool exits
// with success and the output exists afterwards; otherwise it logs why and
// leaves no output file. One that cannot start (the input is missing, the
// tool is not found) logs why and leaves an existing output file alone.
void mp3_to_wav(const std::string& mp3, const std::string& wav);
void wav_to_ogg(const std::string& wav, const std::string& ogg, int quality);
void mp3_to_ogg(const std::string& mp3, const std::string& ogg, int quality);

// Searches `folder` in place of the player's folder from now on (empty: the
// player's folder again) and forgets the tool paths found so far.
void setsupportsearchfolder(const std::string& folder);
