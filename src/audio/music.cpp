/*
 * Gives the player music and effects by file or by number and passes the work to the mixer
 * backend. A song number is turned into a path by searching the work folder and then the numbered
 * lumps; the path's extension gives a format bit, which tells the backend whether to convert the
 * song first. Effects go down as plain ids, and the backend finds or loads their slots.
 */
#include "audio/music.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>
#include <utility>

#include "audio/music_sdl.h"
#include "base/converters.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/recordbytes.h"

namespace {

// ZUM is absent because musicfileformat tests for it before this table, numbered lumps included.
constexpr std::array<std::pair<const char*, int>, 8> kFormatOfExtension = {{
    {"mid", FORMAT_MIDI},
    {"mod", FORMAT_MOD},
    {"ogg", FORMAT_OGG},
    {"mp3", FORMAT_MP3},
    {"xm", FORMAT_XM},
    {"it", FORMAT_IT},
    {"s3m", FORMAT_S3M},
    {"wav", FORMAT_WAV},
}};

// The bytes a song file of a format starts with, where the format has them.
struct FormatSignature {
  int format;
  std::string_view start;
};
// A format without an entry here is accepted by validmusicfile on its extension alone.
constexpr std::array<FormatSignature, 3> kFormatSignatures = {{
    {FORMAT_ZUM, "QZUM"},
    {FORMAT_MIDI, "MThd"},
    {FORMAT_XM, "Extended Module: "},
}};

// The order is the priority: with both song3.mp3 and song3.ogg present, the MP3 is played.
constexpr const char* kSongExtensions[] = {".mp3", ".ogg", ".mod", ".xm", ".s3m", ".it", ".mid", ".zum"};
constexpr const char* kSfxExtensions[] = {".ogg", ".mp3", ".wav"};

// Old numbered song lumps have a number as extension: one that reads back
// as the same text ("12", not "012" or "1a").
bool iswholenumber(const std::string& text) {
  // Eighteen characters at most keep the number within the range of std::stoll, which would throw
  // beyond it.
  if (text.empty() || text.size() > 18) return false;
  std::size_t start = text[0] == '-' ? 1 : 0;
  // A lone minus sign has no digits to convert.
  if (start == text.size()) return false;
  if (!std::all_of(text.begin() + start, text.end(), [](unsigned char ch) { return std::isdigit(ch); }))
    return false;
  // Converting back rejects other spellings of a number: "012" returns as "12" and "-0" as "0".
  return std::to_string(std::stoll(text)) == text;
}

std::string joinfolder(const std::string& folder, const std::string& name) {
  // An empty folder leaves the bare name, which is relative to the current directory.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Returns the first candidate that exists, or an empty string, which callers take as no file.
std::string firstpresent(const std::string& stem, std::span<const char* const> extensions) {
  for (const char* ext : extensions) {
    std::string path = stem + ext;
    if (filepresent(path)) return path;
  }
  return {};
}

}  // namespace

void audiostartup() {
  // The music side goes first because it opens the audio device that effects share.
  music_init();
  sound_init();
}

void audioshutdown() {
  music_close();
  sound_close();
}

void freeallsounds() { sound_freeall(); }

void playmusicfile(const std::string& file) { music_play(file, musicfileformat(file)); }

void endmusic() { music_stop(); }

int musicisplaying() { return music_playing(); }

void continuemusic() { music_resume(); }

int getmusiclevel() { return music_getvolume(); }

void setmusiclevel(int level) { music_setvolume(level); }

void (*sfxstartlistener)(int effect) = nullptr;

void startsfx(int effect, int loop) {
  if (sfxstartlistener) sfxstartlistener(effect);
  StartSound(effect, loop, false);
}

void haltsfx(int effect) { HaltSound(effect, false); }

// Ids here count from 1, so id 1 restarts effect 0. The halt must come first: StartSound leaves an
// effect that is already playing alone.
void restartsfx(int id) {
  if (id <= 0) return;
  haltsfx(id - 1);
  startsfx(id - 1, 0);
}

void pausesfx(int effect) { PauseSound(effect, false); }

void freesfx(int effect) { UnloadSound(effect); }

int sfxisplaying(int effect) { return SoundIsPlaying(effect, false); }

int musicfileformat(const std::string& file) {
  // Empty names and folders return 0 without the log line that unknown extensions get.
  if (file.empty() || file.back() == '/' || folderpresent(file)) return 0;
  const std::string ext = lowercase(extensionof(file));
  // A lump such as "old.12" has the extension "12" and counts as ZUM.
  if (ext == "zum" || iswholenumber(ext)) return FORMAT_ZUM;
  for (const auto& [name, bit] : kFormatOfExtension)
    if (ext == name) return bit;
  debug("unknown format: " + file + " - " + ext);
  return 0;
}

int validmusicfile(const std::string& file, int mask) {
  const int format = musicfileformat(file);
  // An unknown format is 0 and so fails whatever the mask.
  if ((format & mask) == 0) return 0;
  if (format == FORMAT_MP3) return havemp3tools();
  for (const FormatSignature& sig : kFormatSignatures) {
    if (sig.format != format) continue;
    const std::vector<uint8_t> start = readfileregion(file, 0, sig.start.size());
    return std::equal(sig.start.begin(), sig.start.end(), start.begin(),
                      [](char want, uint8_t got) { return static_cast<uint8_t>(want) == got; })
               ? 1
               : 0;
  }
  return 1;
}

std::string gamesongfile(int n, const std::string& work, const std::string& prefix) {
  if (n < 0) return {};
  const std::string number = std::to_string(n);
  std::string path = firstpresent(joinfolder(work, "song" + number), kSongExtensions);
  // With the prefix "work/old", song 5 falls back to "work/old.5". Files named song5 in the work
  // folder win over it.
  if (path.empty() && !prefix.empty() && filepresent(prefix + "." + number)) path = prefix + "." + number;
  return path;
}

std::string gamesfxfile(int n, const std::string& work) {
  if (n < 0) return {};
  return firstpresent(joinfolder(work, "sfx" + std::to_string(n)), kSfxExtensions);
}

void playgamesong(int n) {
  const std::string file = gamesongfile(n, workfolder, gameprefix);
  if (!file.empty()) playmusicfile(file);
}

std::string sfxfilepath(int n) { return gamesfxfile(n, workfolder); }
