/*
 * Plays one looping song and up to eight effects through SDL_mixer. Everything hangs on one state
 * value: music_init opens the device and sets it, and playing or loading does nothing unless it is
 * 1. Effects are loaded into slots on first use and evicted in rotation when the slots run out; a
 * slot's number is also its mixer channel, which lets the channel-finished callback on the audio
 * thread clear the right playing mark. ZUM songs pass through temporary MIDI files that
 * music_close deletes.
 */
#include "audio/music_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/mp3chunk.h"
#include "audio/music.h"
#include "audio/zum2mid.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "graphics/backends/backend.h"

// The SDL and mixer versions are appended to this text as music_init starts them.
std::string musicbackendinfo = "music_sdl";
std::string musicbackendname = "sdl";
int midilevel = 0;

namespace {

// A MIDI file made from a song in the kit's own format, and a hash of the
// song it was made from: a later song with the same cache name but other
// content (say, of another game) is converted afresh.
struct ConvertedSong {
  std::string path;
  uint64_t contenthash;
};

// A failure leaves -1, and music_init returns at once for any value but 0, so a failed start is
// not repeated. music_close sets it back to 0 after a successful one.
int state = 0;
Mix_Music* song = nullptr;
// The mixer's music volume as found when the first song starts, given back in music_close; -1
// until then.
int savedvolume = -1;
// In mixer units, 0 to 128, whereas midilevel is kept as a level from 0 to 15.
int otherformatvolume = 128;
// Non-zero while the current song is not MIDI; it decides which of the two volumes the volume
// calls read and change.
int otherformatsong = 0;
std::vector<ConvertedSong> convertedsongs;

struct SoundSlot {
  int used = 0;
  int effectid = 0;
  // Pausing leaves playing at 1, so a paused effect still counts as playing.
  int paused = 0;
  // Cleared by the mixer's audio thread when the channel ends.
  std::atomic<int> playing{0};
  Mix_Chunk* chunk = nullptr;
};

int soundup = 0;
int callbackregistered = 0;
// The slot last considered for eviction; the next search starts after it, so that evictions go
// round the slots.
int rotation = 0;
std::array<SoundSlot, kSoundSlots> slots;

// Level 0 is silent, 1 gives 16, 8 gives 72 and 15 gives 128, the mixer's maximum.
int leveltovolume(int level) { return level <= 0 ? 0 : level * 8 + 8; }

std::string versiontext(const SDL_version* v) {
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

// Shuts down audio first, and the whole of SDL just when no other subsystem, such as video, is
// still in use.
void closesdlaudio() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The MIDI synthesizer needs a General MIDI sound font; point it at an
// installed one unless the user chose one.
void choosesoundfont() {
  const char* chosen = Mix_GetSoundFonts();
  if (chosen && *chosen) {
    std::string first(chosen);
    // The setting may list several fonts separated by semicolons; it is kept if the first one
    // exists.
    first = first.substr(0, first.find(';'));
    if (filepresent(first)) return;
  }
  static const char* const fonts[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf3/default-GM.sf3",
  };
  for (const char* font : fonts) {
    if (filepresent(font)) {
      Mix_SetSoundFonts(font);
      return;
    }
  }
}

// 64-bit FNV-1a of the file's bytes (of nothing when it cannot be read).
uint64_t hashfile(const std::string& path) {
  std::string bytes;
  readwholefile(path, bytes);
  uint64_t h = 14695981039346656037ull;
  for (char ch : bytes) {
    h ^= static_cast<uint8_t>(ch);
    h *= 1099511628211ull;
  }
  return h;
}

std::string lowerhex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

// The MIDI file to play for a song in the kit's own format, converted when
// this run has not converted that very content yet.
std::string convertedsong(const std::string& file) {
  const int64_t size = filesize(file);
  // The low 12 bits of the size go into the name: a song.zum of 5000 bytes gives 904, hex 388, so
  // the file is "song.zum-388.bmd". Different songs can still share a name, which is why the hash
  // is compared too.
  const unsigned sizebits = size < 0 ? 0u : static_cast<unsigned>(size & 4095);
  const std::string midi = tempfolder + filepart(file) + "-" + lowerhex(sizebits) + ".bmd";
  const uint64_t hash = hashfile(file);
  auto known = std::find_if(convertedsongs.begin(), convertedsongs.end(),
                            [&](const ConvertedSong& s) { return s.path == midi; });
  // The file is checked as well as the hash, since a temporary file may have been removed
  // meanwhile.
  if (known != convertedsongs.end() && known->contenthash == hash && filepresent(midi)) return midi;
  zum2mid(file, midi);
  if (known != convertedsongs.end()) {
    // Updating the record in place keeps one record per path.
    known->contenthash = hash;
  } else {
    convertedsongs.push_back({midi, hash});
  }
  return midi;
}

bool validslot(int slot) { return slot >= 0 && slot < kSoundSlots; }

// The slot a number names: an effect id looked up, or a checked slot number.
int slotof(int number, bool isslot) {
  // An effect that is not loaded gives -1 here; loading on demand is left to GetSoundSlot.
  if (isslot) return validslot(number) ? number : -1;
  return FindSoundSlot(number);
}

}  // namespace

int musicstate() { return state; }

void music_init() {
  if (state != 0) return;
  // SDL may be wholly down, up without audio, or up with audio already; the last case needs no
  // start here.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    musicbackendinfo += ", SDL " + versiontext(SDL_Linked_Version());
    // No parachute: SDL's own fatal-signal handler would end the process past
    // the player's exit path.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) != 0) {
      debug("Can't start SDL (audio): " + trimtrailingspace(SDL_GetError()));
      state = -1;
      return;
    }
  } else if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      debug("Can't start SDL audio subsys: " + trimtrailingspace(SDL_GetError()));
      state = -1;
      closesdlaudio();
      return;
    }
  }
  musicbackendinfo += ", SDL_Mixer " + versiontext(Mix_Linked_Version());
  choosesoundfont();
  // Asks for 22050 Hz, signed 16-bit stereo, in buffers of 1024 sample frames; 0 means success.
  if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == 0) {
    midilevel = 8;
    state = 1;
  } else {
    debug("Can't open audio : " + trimtrailingspace(SDL_GetError()));
    state = -1;
    closesdlaudio();
  }
}

void music_play(std::string file, int format) {
  if (state != 1) return;
  while (!file.empty() && file.back() == ' ') file.pop_back();
  // The original name is kept for the log message, as toload may name the converted file.
  std::string toload = file;
  if (format == FORMAT_ZUM) {
    toload = convertedsong(file);
    format = FORMAT_MIDI;
  }
  // The old song is freed after any conversion, so it goes on playing while the new one is being
  // converted.
  if (song) {
    Mix_FreeMusic(song);
    song = nullptr;
  }
  // A failed load leaves no song, so the volume calls fall back to the MIDI level.
  otherformatsong = 0;
  song = Mix_LoadMUS(toload.c_str());
  if (!song) {
    debug("Could not load song " + file + " : " + trimtrailingspace(SDL_GetError()));
    return;
  }
  // A loop count of -1 repeats the song until it is halted.
  Mix_PlayMusic(song, -1);
  // Passing -1 reads the volume without changing it. This must happen before the new song's volume
  // is set below.
  if (savedvolume == -1) savedvolume = Mix_VolumeMusic(-1);
  // A MIDI level of 0 starts songs of other formats silent too.
  if (midilevel == 0) {
    Mix_VolumeMusic(0);
  } else {
    Mix_VolumeMusic(format == FORMAT_MIDI ? leveltovolume(midilevel) : otherformatvolume);
  }
  otherformatsong = format == FORMAT_MIDI ? 0 : -1;
}

// The song stays loaded after the halt, while the volume calls go back to the MIDI level.
void music_stop() {
  if (state == 1 && song) {
    Mix_HaltMusic();
    otherformatsong = 0;
  }
}

int music_playing() { return state == 1 && song && Mix_PlayingMusic() ? 1 : 0; }

void music_resume() {
  if (state == 1 && song) Mix_ResumeMusic();
}

void music_setvolume(int level) {
  // Levels outside the scale are pulled to its ends, so 20 counts as 15.
  level = std::clamp(level, 0, 15);
  if (otherformatsong) {
    otherformatvolume = leveltovolume(level);
    if (state == 1) Mix_VolumeMusic(otherformatvolume);
  } else {
    midilevel = level;
    if (state == 1) Mix_VolumeMusic(leveltovolume(level));
  }
}

int music_getvolume() {
  // Undoes leveltovolume: 72 gives (72 - 8) / 8 = 8. Zero is handled apart because the formula
  // would give -1.
  if (otherformatsong) return otherformatvolume == 0 ? 0 : (otherformatvolume - 8) / 8;
  return midilevel;
}

void music_close() {
  if (state == 1) {
    // The volume is restored while the device is still open; 64, half the maximum, stands in when
    // no volume above 0 was saved.
    Mix_VolumeMusic(savedvolume > 0 ? savedvolume : 64);
    if (song) {
      Mix_FreeMusic(song);
      song = nullptr;
    }
    otherformatsong = 0;
    Mix_CloseAudio();
    closesdlaudio();
    state = 0;
    // Makes the next sound_init register the callback again with the reopened mixer.
    callbackregistered = 0;
    for (const ConvertedSong& s : convertedsongs) {
      if (filepresent(s.path)) deleteifexists(s.path);
    }
    convertedsongs.clear();
  }
}

void sound_init() {
  if (soundup) return;
  // Harmless after audiostartup, since music_init returns once the state is set. Even if the
  // device failed, soundup becomes 1 and LoadSound does the refusing.
  music_init();
  if (!callbackregistered) {
    Mix_ChannelFinished(soundfinished);
    callbackregistered = 1;
  }
  soundup = 1;
}

void sound_freeall() {
  if (!soundup) return;
  for (int i = 0; i < kSoundSlots; ++i) FreeSoundSlot(i);
}

void sound_close() {
  sound_freeall();
  soundup = 0;
}

int LoadSound(const std::string& file, int id) {
  if (state != 1 || !filepresent(file)) return -1;
  // The final 1 hands the stream to the mixer, which closes it whether or not loading succeeds.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  if (!chunk) chunk = loadmp3chunk(file);
  if (!chunk) return -1;
  // A slot is sought after decoding has succeeded, so an unreadable file does not evict a loaded
  // effect.
  const int slot = FindFreeSoundSlot();
  if (slot < 0) {
    debug("LoadSound(\"" + file + "\", " + std::to_string(id) + ") no more sound slots available");
    // No slot owns the chunk yet, so it has to be freed here.
    Mix_FreeChunk(chunk);
    return -1;
  }
  SoundSlot& s = slots[slot];
  s.used = 1;
  s.effectid = id;
  s.chunk = chunk;
  s.playing = 0;
  s.paused = 0;
  return slot;
}

// Takes an empty slot if there is one, otherwise evicts an idle effect. With rotation at 6 the
// search tries slot 7, then 0, 1 and onwards; playing and paused effects are passed over, and -1
// means that all eight are busy.
int FindFreeSoundSlot() {
  for (int i = 0; i < kSoundSlots; ++i)
    if (!slots[i].used) return i;
  for (int tries = 0; tries < kSoundSlots; ++tries) {
    rotation = (rotation + 1) % kSoundSlots;
    SoundSlot& s = slots[rotation];
    if (!s.playing && !s.paused) {
      FreeSoundSlot(rotation);
      return rotation;
    }
  }
  return -1;
}

int FindSoundSlot(int id) {
  for (int i = 0; i < kSoundSlots; ++i)
    if (slots[i].used && slots[i].effectid == id) return i;
  return -1;
}

int GetSoundSlot(int id) {
  const int slot = FindSoundSlot(id);
  if (slot >= 0) return slot;
  return LoadSound(sfxfilepath(id), id);
}

void StartSound(int number, int loop, bool isslot) {
  const int slot = isslot ? slotof(number, true) : GetSoundSlot(number);
  if (slot < 0) return;
  SoundSlot& s = slots[slot];
  if (!s.chunk) return;
  // A paused effect continues from where it stopped: its playing mark is still 1, so the start
  // below is skipped.
  if (s.paused) {
    Mix_Resume(slot);
    s.paused = 0;
  }
  if (!s.playing) {
    // Marked before the mixer starts: a short effect can end, and clear the
    // mark from the audio thread, before the call below returns.
    s.playing = 1;
    // The slot number is given as the channel, which soundfinished relies on. If the start fails,
    // no finish callback will come, so the mark is taken back here.
    if (Mix_PlayChannelTimed(slot, s.chunk, loop ? -1 : 0, -1) < 0) s.playing = 0;
  }
}

void PauseSound(int number, bool isslot) {
  const int slot = slotof(number, isslot);
  if (slot < 0) return;
  SoundSlot& s = slots[slot];
  if (s.playing && !s.paused) {
    s.paused = 1;
    Mix_Pause(slot);
  }
}

void HaltSound(int number, bool isslot) {
  const int slot = slotof(number, isslot);
  if (slot < 0) return;
  SoundSlot& s = slots[slot];
  // The callback clears playing but not paused, so a halted effect must have its pause cleared
  // here, or the next start would try to resume it.
  if (s.playing) {
    Mix_HaltChannel(slot);
    s.playing = 0;
    s.paused = 0;
  }
}

int SoundIsPlaying(int number, bool isslot) {
  const int slot = slotof(number, isslot);
  if (slot < 0 || !slots[slot].used) return 0;
  return slots[slot].playing ? 1 : 0;
}

void UnloadSound(int id) {
  // Goes through all the slots instead of stopping at the first match, in case the effect was
  // loaded more than once.
  for (int i = 0; i < kSoundSlots; ++i)
    if (slots[i].used && slots[i].effectid == id) FreeSoundSlot(i);
}

void FreeSoundSlot(int slot) {
  if (!validslot(slot)) return;
  SoundSlot& s = slots[slot];
  if (!s.used) return;
  // Mix_FreeChunk halts a channel still playing the chunk before releasing it, so a busy slot can
  // be freed.
  if (s.chunk) Mix_FreeChunk(s.chunk);
  s.chunk = nullptr;
  s.paused = 0;
  s.playing = 0;
  s.used = 0;
  s.effectid = 0;
}

void soundfinished(int channel) {
  // Runs on the audio thread, so it changes nothing but the atomic mark.
  if (validslot(channel)) slots[channel].playing = 0;
}

std::string soundslotinfo(int slot) {
  if (!validslot(slot)) return "sound slot " + std::to_string(slot) + ": no such slot";
  const SoundSlot& s = slots[slot];
  return "sound slot " + std::to_string(slot) + ": used=" + std::to_string(s.used) +
         " effect=" + std::to_string(s.effectid) + " paused=" + std::to_string(s.paused) +
         " playing=" + std::to_string(s.playing.load()) + " chunk=" + (s.chunk ? "yes" : "none");
}
