// The mixer played for real: SDL's disk audio driver writes what is mixed
// into a file, which the tests then measure.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "audio/music.h"
#include "audio/music_sdl.h"
#include "audiotestfiles.h"
#include "testsupport.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/lumpindex.h"
#include "gamedata/binsize.h"
#include "graphics/backends/backend.h"
#include "platform/env.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

std::vector<int16_t> rawsamples(const std::string& path) {
  Bytes b = readallbytes(path);
  std::vector<int16_t> s(b.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
  return s;
}

void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

// A Scream Tracker 3 module: one pattern whose first row starts a looped
// square-wave sample on the first channel.
Bytes makes3m() {
  Bytes b(272, 0);
  b[28] = 0x1A;
  b[29] = 16;
  put16(b, 32, 2);       // orders
  put16(b, 34, 1);       // instruments
  put16(b, 36, 1);       // patterns
  put16(b, 40, 0x1320);  // made with version 3.20
  put16(b, 42, 2);       // unsigned samples
  std::copy_n("SCRM", 4, b.begin() + 44);
  b[48] = 64;            // global volume
  b[49] = 6;             // speed
  b[50] = 125;           // tempo
  b[51] = 0xB0;          // stereo, master volume 48
  for (int c = 0; c < 32; ++c) b[64 + c] = c < 4 ? static_cast<uint8_t>(c) : 255;
  b[96] = 0;  // order 0: pattern 0
  b[97] = 255;
  put16(b, 98, 112 / 16);   // instrument at byte 112
  put16(b, 100, 192 / 16);  // pattern at byte 192
  b[112] = 1;               // a sample
  b[112 + 14] = 272 / 16;   // its data at byte 272
  put16(b, 112 + 16, 4000);
  put16(b, 112 + 24, 4000);  // loop end
  b[112 + 28] = 64;          // volume
  b[112 + 31] = 1;           // looped
  put16(b, 112 + 32, 8363);
  std::copy_n("SCRS", 4, b.begin() + 112 + 76);
  // Row 0: channel 0 plays C-4 with instrument 1; rows 1 to 63 are empty.
  const Bytes rows = {0x20, 0x40, 1, 0};
  put16(b, 192, static_cast<uint32_t>(2 + rows.size() + 63));
  std::copy(rows.begin(), rows.end(), b.begin() + 194);
  for (int i = 0; i < 4000; ++i) b.push_back((i / 16) % 2 ? 228 : 28);
  return b;
}

void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// An Extended Module of the same tune: one pattern, one instrument, one
// looped square-wave sample stored as 8-bit deltas.
Bytes makexm() {
  Bytes b(336, 0);
  std::copy_n("Extended Module: ", 17, b.begin());
  b[37] = 0x1A;
  put16(b, 58, 0x0104);
  put32(b, 60, 276);  // header size from here
  put16(b, 64, 1);    // song length
  put16(b, 68, 4);    // channels
  put16(b, 70, 1);    // patterns
  put16(b, 72, 1);    // instruments
  put16(b, 74, 1);    // linear frequencies
  put16(b, 76, 6);
  put16(b, 78, 125);
  Bytes pattern(9, 0);
  put32(pattern, 0, 9);
  put16(pattern, 5, 64);  // rows
  Bytes rows = {0x83, 49, 1, 0x80, 0x80, 0x80};  // C-4 with instrument 1 on channel 0
  for (int r = 1; r < 64; ++r) rows.insert(rows.end(), {0x80, 0x80, 0x80, 0x80});
  put16(pattern, 7, static_cast<uint32_t>(rows.size()));
  b.insert(b.end(), pattern.begin(), pattern.end());
  b.insert(b.end(), rows.begin(), rows.end());
  Bytes instrument(263, 0);
  put32(instrument, 0, 263);
  put16(instrument, 27, 1);   // samples
  put32(instrument, 29, 40);  // sample header size
  b.insert(b.end(), instrument.begin(), instrument.end());
  Bytes sample(40, 0);
  put32(sample, 0, 4000);  // length
  put32(sample, 8, 4000);  // loop length
  sample[12] = 64;         // volume
  sample[14] = 1;          // forward loop
  sample[15] = 128;        // panning
  b.insert(b.end(), sample.begin(), sample.end());
  int8_t last = 0;
  for (int i = 0; i < 4000; ++i) {
    const int8_t v = (i / 16) % 2 ? 100 : -100;
    b.push_back(static_cast<uint8_t>(v - last));
    last = v;
  }
  return b;
}

// An Impulse Tracker module of the same tune, in sample mode.
Bytes makeit() {
  Bytes b(202, 0);
  std::copy_n("IMPM", 4, b.begin());
  put16(b, 32, 2);       // orders
  put16(b, 36, 1);       // samples
  put16(b, 38, 1);       // patterns
  put16(b, 40, 0x0214);  // made with version 2.14
  put16(b, 42, 0x0200);  // readable from version 2.00
  put16(b, 44, 1);       // stereo, no instruments
  b[48] = 128;           // global volume
  b[49] = 48;            // mixing volume
  b[50] = 6;             // speed
  b[51] = 125;           // tempo
  b[52] = 128;
  for (int c = 0; c < 64; ++c) {
    b[64 + c] = 32;   // centre
    b[128 + c] = 64;  // full volume
  }
  b[192] = 0;
  b[193] = 255;
  put32(b, 194, 202);  // the sample header
  put32(b, 198, 282);  // the pattern
  Bytes sample(80, 0);
  std::copy_n("IMPS", 4, sample.begin());
  sample[17] = 64;    // global volume
  sample[18] = 0x11;  // present, looped
  sample[19] = 64;    // volume
  sample[46] = 1;     // signed
  put32(sample, 48, 4000);  // length
  put32(sample, 56, 4000);  // loop end
  put32(sample, 60, 8363);
  put32(sample, 72, 358);   // data
  b.insert(b.end(), sample.begin(), sample.end());
  Bytes rows = {0x81, 0x03, 60, 1, 0};  // C-5 with sample 1 on channel 0
  rows.insert(rows.end(), 63, 0);
  Bytes pattern(8, 0);
  put16(pattern, 0, static_cast<uint32_t>(rows.size()));
  put16(pattern, 2, 64);
  b.insert(b.end(), pattern.begin(), pattern.end());
  b.insert(b.end(), rows.begin(), rows.end());
  for (int i = 0; i < 4000; ++i) b.push_back(static_cast<uint8_t>((i / 16) % 2 ? 100 : -100));
  return b;
}

Bytes makezum() {
  Bytes b = {'Q', 'Z', 'U', 'M', 0x50};
  for (int note : {60, 64, 67}) b.insert(b.end(), {0x10, static_cast<uint8_t>(note), 0xC0, 0x20});
  b.insert(b.end(), {0x60, 255, 0x00});
  return b;
}

class Mixer : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir = audioscratch(std::string("mixer_") + info->name());
    logfolder = dir;
    workfolder = dir + "game";
    gameprefix = workfolder + "/demo";
    tempfolder = dir + "tmp/";
    fs::create_directories(workfolder);
    fs::create_directories(tempfolder);
    useoutput("out.raw");
  }
  void TearDown() override {
    audioshutdown();
    platform::setenvvar("SDL_AUDIODRIVER", "dummy");
    logfolder.clear();
    workfolder.clear();
    gameprefix.clear();
    tempfolder.clear();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".raw") fs::remove(e.path());
  }
  void useoutput(const std::string& name) {
    platform::setenvvar("SDL_AUDIODRIVER", "disk");
    platform::setenvvar("SDL_DISKAUDIOFILE", dir + name);
    platform::setenvvar("SDL_DISKAUDIODELAY", "0");
  }
  std::string log() { return readtext(dir + "g_debug.txt"); }
  std::string game(const std::string& name) { return workfolder + "/" + name; }
  void writesfx(int n, double seconds = 0.05) { writesinewav(game("sfx" + std::to_string(n) + ".wav"), 22050, 880, seconds, 16000); }
  // Lets the mixer run until `bytes` more of output are written.
  bool mix(const std::string& raw, int64_t bytes) {
    const int64_t start = fs::exists(raw) ? static_cast<int64_t>(fs::file_size(raw)) : 0;
    return waitfor([&] { return fs::exists(raw) && static_cast<int64_t>(fs::file_size(raw)) >= start + bytes; });
  }
  // Encodes to OGG or MP3 with the encoders of deps/debian-packages.txt; a
  // missing encoder fails the test, so no format goes untested unseen.
  bool encode(const std::string& wav, const std::string& out) {
    const bool ogg = out.ends_with(".ogg");
    const std::string tool = ogg ? "/usr/bin/oggenc" : "/usr/bin/lame";
    if (!fs::exists(tool)) {
      ADD_FAILURE() << tool << " is missing: install " << (ogg ? "vorbis-tools" : "lame")
                    << " (listed in deps/debian-packages.txt)";
      return false;
    }
    const ProcessResult r = ogg ? runprocess({tool, "-Q", "-o", out, wav}) : runprocess({tool, "--quiet", wav, out});
    EXPECT_EQ(r.exitcode, 0) << tool << " failed on " << wav << ": " << r.output;
    return r.exitcode == 0;
  }

  std::string dir;
};

TEST_F(Mixer, EffectsOfEachFormatPlayIntoTheOutput) {
  writesinewav(dir + "tone.wav", 22050, 880, 0.2, 16000);
  for (const char* ext : {".wav", ".ogg", ".mp3"}) {
    SCOPED_TRACE(ext);
    fs::remove_all(workfolder);
    fs::create_directories(workfolder);
    const std::string file = game(std::string("sfx4") + ext);
    if (std::string(ext) == ".wav") {
      fs::copy_file(dir + "tone.wav", file);
    } else if (!encode(dir + "tone.wav", file)) {
      continue;  // encode reported why
    }
    const std::string raw = dir + "sfx" + (ext + 1) + ".raw";
    useoutput(fs::path(raw).filename().string());
    audiostartup();
    ASSERT_EQ(musicstate(), 1);
    EXPECT_EQ(sfxfilepath(4), file);
    startsfx(4, 0);
    EXPECT_EQ(FindSoundSlot(4), 0);
    // The channel-finished callback clears the flag on the audio thread.
    EXPECT_TRUE(waitfor([] { return sfxisplaying(4) == 0; })) << soundslotinfo(0);
    audioshutdown();
    EXPECT_GT(peak(rawsamples(raw)), 4000);
  }
  EXPECT_EQ(log(), "");
}

TEST_F(Mixer, NinthAndTenthEffectsReuseSlotsOneAndTwo) {
  for (int n = 10; n < 20; ++n) writesfx(n);
  audiostartup();
  ASSERT_EQ(musicstate(), 1);
  for (int n = 10; n < 20; ++n) {
    startsfx(n, 0);
    ASSERT_TRUE(waitfor([&] { return sfxisplaying(n) == 0; })) << n;
  }
  for (int n = 10; n < 18; ++n) {
    const int expected[] = {0, -1, -1, 3, 4, 5, 6, 7};
    EXPECT_EQ(FindSoundSlot(n), expected[n - 10]) << n;
  }
  EXPECT_EQ(FindSoundSlot(18), 1);
  EXPECT_EQ(FindSoundSlot(19), 2);
}

TEST_F(Mixer, BusySlotsAreNotTaken) {
  for (int n = 0; n < 9; ++n) writesfx(n, 5.0);
  audiostartup();
  for (int n = 0; n < 8; ++n) startsfx(n, 1);
  startsfx(8, 0);
  EXPECT_EQ(FindSoundSlot(8), -1);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(sfxisplaying(n), 1);
  EXPECT_NE(log().find("LoadSound(\"" + game("sfx8.wav") + "\", 8) no more sound slots available"),
            std::string::npos);
}

TEST_F(Mixer, PauseResumeHaltAndFree) {
  writesfx(2, 5.0);
  audiostartup();
  // The mixer marks a paused channel with the SDL clock, which reads 0 in the
  // first millisecond after start: a pause then would not show.
  ASSERT_TRUE(waitfor([] { return SDL_GetTicks() != 0; }));
  startsfx(2, 1);
  const int slot = FindSoundSlot(2);
  ASSERT_EQ(slot, 0);
  pausesfx(2);
  EXPECT_EQ(Mix_Paused(slot), 1);
  EXPECT_EQ(sfxisplaying(2), 1);
  startsfx(2, 1);
  EXPECT_EQ(Mix_Paused(slot), 0);
  EXPECT_EQ(Mix_Playing(slot), 1);
  haltsfx(2);
  EXPECT_EQ(sfxisplaying(2), 0);
  EXPECT_EQ(Mix_Playing(slot), 0);
  freesfx(2);
  EXPECT_EQ(FindSoundSlot(2), -1);
  // Slot numbers out of range are refused, not used.
  StartSound(8, 0, true);
  HaltSound(-1, true);
  EXPECT_EQ(SoundIsPlaying(99, true), 0);
  soundfinished(12);
}

// Songs found by number, and a WAV file played by name (songs are never
// looked for as WAV files).
TEST_F(Mixer, SongsOfEachFormatPlay) {
  writesinewav(dir + "tone.wav", 22050, 440, 1.0, 16000);
  struct Song {
    std::string name;
    int number;  // -1: played by file name
    std::function<bool(const std::string&)> make;
  };
  auto encoded = [&](const std::string& f) { return encode(dir + "tone.wav", f); };
  const std::vector<Song> songs = {
      {"song1.ogg", 1, encoded},
      {"song2.mp3", 2, encoded},
      {"song3.mod", 3, [&](const std::string& f) { writeallbytes(f, makemod()); return true; }},
      {"song7.it", 7, [&](const std::string& f) { writeallbytes(f, makeit()); return true; }},
      {"song6.xm", 6, [&](const std::string& f) { writeallbytes(f, makexm()); return true; }},
      {"song5.s3m", 5, [&](const std::string& f) { writeallbytes(f, makes3m()); return true; }},
      {"song4.zum", 4, [&](const std::string& f) { writeallbytes(f, makezum()); return true; }},
      {"tune.wav", -1, [&](const std::string& f) { return fs::copy_file(dir + "tone.wav", f); }},
  };
  for (const Song& song : songs) {
    SCOPED_TRACE(song.name);
    if (!song.make(game(song.name))) continue;  // the maker reported why
    const std::string raw = dir + song.name + ".raw";
    useoutput(fs::path(raw).filename().string());
    audiostartup();
    if (song.number < 0) {
      playmusicfile(game(song.name));
    } else {
      playgamesong(song.number);
    }
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_TRUE(mix(raw, 22050 * 4 * 2));
    audioshutdown();
    EXPECT_GT(peak(rawsamples(raw)), 1000);
  }
  EXPECT_EQ(log(), "");
}

TEST_F(Mixer, VolumesKeepMidiAndOtherSongsApart) {
  writesinewav(game("tune.wav"), 22050, 440, 0.5, 8000);
  writeallbytes(game("song2.zum"), makezum());
  audiostartup();
  EXPECT_EQ(getmusiclevel(), 8);
  playmusicfile(game("tune.wav"));
  EXPECT_EQ(Mix_VolumeMusic(-1), 128);
  EXPECT_EQ(getmusiclevel(), 15);
  const int levels[][2] = {{10, 88}, {0, 0}, {1, 16}, {15, 128}, {99, 128}, {-3, 0}};
  for (const auto& [level, volume] : levels) {
    setmusiclevel(level);
    EXPECT_EQ(Mix_VolumeMusic(-1), volume) << level;
    EXPECT_EQ(getmusiclevel(), std::clamp(level, 0, 15)) << level;
  }
  setmusiclevel(10);
  playgamesong(2);
  EXPECT_EQ(Mix_VolumeMusic(-1), 8 * 8 + 8);
  EXPECT_EQ(getmusiclevel(), 8);
  setmusiclevel(3);
  playmusicfile(game("tune.wav"));
  EXPECT_EQ(Mix_VolumeMusic(-1), 88);
  EXPECT_EQ(getmusiclevel(), 10);
  endmusic();
  EXPECT_EQ(getmusiclevel(), 3);
  continuemusic();
}

TEST_F(Mixer, AFailedLoadLeavesTheMidiLevelInCharge) {
  writesinewav(game("tune.wav"), 22050, 440, 0.5, 8000);
  std::ofstream(game("song2.ogg")) << "not an ogg file";
  audiostartup();
  playmusicfile(game("tune.wav"));
  setmusiclevel(12);
  EXPECT_EQ(getmusiclevel(), 12);
  playgamesong(2);
  EXPECT_NE(log().find("Could not load song " + game("song2.ogg") + " : "), std::string::npos);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  setmusiclevel(5);
  EXPECT_EQ(getmusiclevel(), 5);
  EXPECT_EQ(midilevel, 5);
}

TEST_F(Mixer, AMissingSongLeavesTheCurrentOnePlaying) {
  writeallbytes(game("song1.mod"), makemod());
  audiostartup();
  playgamesong(1);
  playgamesong(7);
  playgamesong(-1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(musicisplaying(), 1);
  endmusic();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(musicisplaying(), 0);
}

TEST_F(Mixer, ZumSongsAreConvertedOncePerContent) {
  const Bytes song = makezum();
  writeallbytes(game("song3.zum"), song);
  audiostartup();
  playgamesong(3);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(song.size() & 4095));
  const std::string bmd = tempfolder + "song3.zum-" + hex + ".bmd";
  ASSERT_TRUE(fs::exists(bmd));
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  // Played again, the cached file is used as it is.
  const Bytes first = readallbytes(bmd);
  Bytes marked = first;
  marked.push_back(0);
  writeallbytes(bmd, marked);
  playgamesong(3);
  EXPECT_EQ(readallbytes(bmd), marked);

  // Another song of the same name and size (as from another game) is not
  // taken for the cached one.
  Bytes other = song;
  other[6] = 70;
  writeallbytes(game("song3.zum"), other);
  playgamesong(3);
  EXPECT_NE(readallbytes(bmd), marked);
  EXPECT_NE(readallbytes(bmd), first);

  audioshutdown();
  EXPECT_FALSE(fs::exists(bmd));
}

TEST_F(Mixer, OldNumberedSongsPlayAsTheKitsOwnFormat) {
  writeallbytes(gameprefix + ".3", makezum());
  audiostartup();
  playgamesong(3);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(getmusiclevel(), 8);
  EXPECT_FALSE(fs::is_empty(tempfolder));
}

// A sound device that cannot start leaves a silent game that works.
TEST_F(Mixer, NoAudioDeviceMeansSilence) {
  writesfx(1);
  writeallbytes(game("song1.mod"), makemod());
  EXPECT_EXIT(
      {
        platform::setenvvar("SDL_AUDIODRIVER", "nosuchdriver");
        audiostartup();
        audiostartup();
        bool ok = musicstate() == -1;
        // SDL itself starts without a driver; the mixer then finds no device.
        ok = ok && log().find("Can't open audio : ") == 0 && log().find("\r\n") == log().size() - 2;
        playgamesong(1);
        startsfx(1, 0);
        pausesfx(1);
        haltsfx(1);
        setmusiclevel(4);
        ok = ok && getmusiclevel() == 4 && sfxisplaying(1) == 0 && FindSoundSlot(1) == -1;
        endmusic();
        continuemusic();
        freeallsounds();
        audioshutdown();
        audiostartup();
        ok = ok && musicstate() == -1;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

TEST_F(Mixer, LumpStreamsFeedTheMixer) {
  writesfx(1);
  std::unique_ptr<LumpIndex> index = indexlumpfolder(workfolder);
  ASSERT_TRUE(index);
  Lump* lump = LumpIndex_findlump(*index, "sfx1.wav");
  ASSERT_NE(lump, nullptr);
  EXPECT_EQ(lumprwops(nullptr), nullptr);

  SDL_RWops* rw = lumprwops(lump);
  ASSERT_NE(rw, nullptr);
  char head[4];
  EXPECT_EQ(SDL_RWread(rw, head, 1, 4), 4);
  EXPECT_EQ(std::string(head, 4), "RIFF");
  EXPECT_EQ(SDL_RWseek(rw, 0, RW_SEEK_END), static_cast<int>(fs::file_size(game("sfx1.wav"))));
  EXPECT_EQ(SDL_RWread(rw, head, 1, 4), 0);
  EXPECT_EQ(SDL_RWseek(rw, 8, RW_SEEK_SET), 8);
  EXPECT_EQ(SDL_RWread(rw, head, 4, 1), 1);
  EXPECT_EQ(std::string(head, 4), "WAVE");
  EXPECT_EQ(SDL_RWwrite(rw, head, 1, 4), -1);
  SDL_RWclose(rw);

  audiostartup();
  Mix_Chunk* chunk = Mix_LoadWAV_RW(lumprwops(lump), 1);
  ASSERT_NE(chunk, nullptr);
  EXPECT_GT(chunk->alen, 0u);
  Mix_FreeChunk(chunk);
}

}  // namespace

namespace {

// Damaged song and effect files of a game are refused or played, never fatal.
TEST_F(Mixer, DamagedFilesAreHarmless) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"song1.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 37, 'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x90}},
      {"song2.mid", {'M', 'T', 'h'}},
      {"song3.mod", Bytes(1084, 0xEE)},
      {"song4.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0}},
      {"song5.zum", {'Q', 'Z', 'U', 'M', 0x30, 1, 2}},
      {"song6.mp3", {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5}},
      {"sfx1.wav", {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 1}},
      {"sfx2.ogg", {'O', 'g', 'g', 'S'}},
      {"sfx3.mp3", {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}},
  };
  for (const auto& [name, bytes] : files) writeallbytes(game(name), bytes);
  audiostartup();
  ASSERT_EQ(musicstate(), 1);
  for (int n = 1; n <= 6; ++n) playgamesong(n);
  for (int n = 1; n <= 3; ++n) {
    startsfx(n, 0);
    EXPECT_EQ(FindSoundSlot(n), -1) << n;
  }
  setmusiclevel(7);
  audioshutdown();
  EXPECT_TRUE(fs::is_empty(tempfolder));
}

}  // namespace

namespace {

// Audio started beside a running video subsystem joins it and, when closed,
// leaves it running.
TEST_F(Mixer, SharesSdlWithTheGraphics) {
  musicbackendinfo = "music_sdl";
  audiostartup();
  audioshutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_TRUE(musicbackendinfo.starts_with("music_sdl, SDL 1.2.")) << musicbackendinfo;
  EXPECT_NE(musicbackendinfo.find(", SDL_Mixer 1.2."), std::string::npos) << musicbackendinfo;

  platform::setenvvar("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  musicbackendinfo = "music_sdl";
  audiostartup();
  EXPECT_EQ(musicstate(), 1);
  EXPECT_TRUE(musicbackendinfo.starts_with("music_sdl, SDL_Mixer 1.2.")) << musicbackendinfo;
  audioshutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  SDL_Quit();
  musicbackendinfo = "music_sdl";
}

}  // namespace
