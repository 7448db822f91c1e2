// Songs, sound effects, the music volume and the sound remap, through
// assembled scripts on a game with sound files, played on the dummy audio
// driver.
#include <climits>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/music_sdl.h"
#include "audiotestfiles.h"
#include "gamedata/binsize.h"
#include "commandcalls.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

// The game's sounds: 0 to kLastSound, files for these.
constexpr int kLastSound = 20;
// Sound 0 is here because a number outside the remap entries plays it; 2 and 9 are the remapped
// pair. The last sound, 20, has no file on purpose.
constexpr int kSounds[] = {0, 2, 9};
// A sound that ended by itself would make the playing checks fail.
constexpr double kSoundSeconds = 10.0;  // far longer than any test runs

// Each command with its number of arguments. The same list builds the scripts and later finds them
// in call, so a command has to be listed here before a test can use it.
const std::vector<CommandForm> kForms = {
    {cmdPlaySong, 1},     {cmdStopSong, 0},     {cmdCurrentSong, 0},      {cmdGetMusicVolume, 0},
    {cmdSetMusicVolume, 1}, {cmdRemapSound, 2}, {cmdUnmapSound, 1},       {cmdPlaySound, 3},
    {cmdPauseSound, 1},   {cmdStopSound, 1},    {cmdSoundIsPlaying, 1},   {cmdSoundRemapActive, 0},
};

class SoundCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    usescripts(commandcallscripts(kForms));
    gen[genMaxSFX] = kLastSound;
    // The files have to exist under these names before a test starts a sound.
    for (int s : kSounds) writesinewav(workfolder + "/sfx" + std::to_string(s) + ".wav", 22050, 440, kSoundSeconds, 8000);
    audiostartup();
    // -1 means that no song is current, the value that stopping a song also leaves.
    playingsong = -1;
  }
  void TearDown() override {
    audioshutdown();
    // The flag is global and clearing an entry does not turn it off, so without this a later test
    // would start with the remap on.
    sfxremapactive = false;
    ScriptTest::TearDown();
  }
  static int call(int id, const std::vector<int>& args = {}) { return callcommand(kForms, id, args); }
  // Asks the audio layer about the sound itself, whereas cmdSoundIsPlaying goes through the remap.
  static bool playing(int sound) { return sfxisplaying(sound) == 1; }
  static bool paused(int sound) {
    return soundslotinfo(FindSoundSlot(sound)).find("paused=1") != std::string::npos;
  }
  static void haltall() {
    for (int s : kSounds) haltsfx(s);
  }
};

TEST_F(SoundCommands, PlaySoundPlaysNumbersWithinTheLastSound) {
  const struct {
    int sound;
    int result;
  } cases[] = {{9, -1}, {0, -1}, {kLastSound, -1}, {kLastSound + 1, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(call(cmdPlaySound, {c.sound, 0, 0}), c.result) << c.sound;
    // Sound 20 is in range, so the command returns -1 although no file exists and nothing plays.
    // The result reports the number check, not that something is heard.
    if (c.sound == 9 || c.sound == 0) {
      EXPECT_TRUE(playing(c.sound)) << c.sound;
    }
    EXPECT_EQ(call(cmdSoundIsPlaying, {c.sound}), c.sound == 9 || c.sound == 0 ? 1 : 0) << c.sound;
    haltall();
  }
  EXPECT_EQ(call(cmdSoundRemapActive), 0) << "no remap entry was set";
}

TEST_F(SoundCommands, StopAndPauseTakeTheNumberAsGiven) {
  EXPECT_EQ(call(cmdPlaySound, {9, 1, 0}), -1);
  EXPECT_EQ(call(cmdPauseSound, {9}), -1);
  EXPECT_TRUE(paused(9));
  EXPECT_EQ(call(cmdSoundIsPlaying, {9}), 1) << "a paused sound still counts as playing";
  EXPECT_EQ(call(cmdPlaySound, {9, 1, 0}), -1);
  EXPECT_FALSE(paused(9)) << "playing a paused sound resumes it";
  EXPECT_EQ(call(cmdStopSound, {9}), -1);
  EXPECT_FALSE(playing(9));
  for (int bad : {kLastSound + 1, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(call(cmdPauseSound, {bad}), 0) << bad;
    EXPECT_EQ(call(cmdStopSound, {bad}), 0) << bad;
  }
}

TEST_F(SoundCommands, TheRemapRedirectsPlayingOnceAnEntryIsSet) {
  EXPECT_EQ(call(cmdRemapSound, {2, 9}), 0);
  // Reads 8 while the remap is on and 0 while it is off.
  EXPECT_EQ(call(cmdSoundRemapActive), 8);
  EXPECT_EQ(call(cmdPlaySound, {2, 0, 0}), -1);
  EXPECT_TRUE(playing(9));
  EXPECT_FALSE(playing(2));
  EXPECT_EQ(call(cmdSoundIsPlaying, {2}), 1) << "asks after sound 9";
  haltall();
  // A number outside the entries plays sound 0; an entry not set plays nothing.
  EXPECT_EQ(call(cmdPlaySound, {12, 0, 0}), -1);
  EXPECT_TRUE(playing(0));
  // Entry 3 lies within 0 to 7 but was not set, so the sound is dropped instead of playing under
  // its own number.
  EXPECT_EQ(call(cmdPlaySound, {3, 0, 0}), 0);
  EXPECT_FALSE(playing(3));
  haltall();
  // Pausing and stopping skip the remap: pausesound(2) pauses sound 2.
  startsfx(2, 1);
  // Both sounds run, so a pause that wrongly followed the remap from 2 to 9 would show on sound 9.
  startsfx(9, 1);
  EXPECT_EQ(call(cmdPauseSound, {2}), -1);
  EXPECT_TRUE(paused(2));
  EXPECT_FALSE(paused(9));
  EXPECT_EQ(call(cmdStopSound, {2}), -1);
  EXPECT_FALSE(playing(2));
  EXPECT_TRUE(playing(9));
}

TEST_F(SoundCommands, ClearingTheOnlyEntryLeavesTheRemapOn) {
  call(cmdRemapSound, {2, 9});
  EXPECT_EQ(call(cmdUnmapSound, {2}), 0);
  EXPECT_EQ(call(cmdSoundRemapActive), 8);
  // The cleared entry counts as not set, and with the remap still on sound 2 stays silent instead
  // of playing as itself.
  EXPECT_EQ(call(cmdPlaySound, {2, 0, 0}), 0);
  EXPECT_FALSE(playing(9));
  EXPECT_FALSE(playing(2));
  EXPECT_EQ(call(cmdPlaySound, {9, 0, 0}), -1) << "9 is outside the entries: it plays sound 0";
  EXPECT_TRUE(playing(0));
}

TEST_F(SoundCommands, RemapEntriesOutsideZeroToSevenAndExtremeSounds) {
  // Both neighbours of the range and both int limits must be ignored; writing any of them would
  // turn the remap on.
  for (int entry : {8, -1, INT_MIN, INT_MAX}) {
    call(cmdRemapSound, {entry, 9});
    call(cmdUnmapSound, {entry});
  }
  EXPECT_EQ(call(cmdSoundRemapActive), 0) << "no entry was set";
  // The largest sound number saturates its entry; such an entry plays nothing.
  const struct {
    int sound;
    int stored;
  } cases[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 1}, {-1, 0}, {kLastSound, kLastSound + 1}};
  // An entry stores the sound plus one, so that 0 can mean not set: 20 is stored as 21, and -1
  // becomes 0, the same as a cleared entry. INT_MAX stays as it is because adding one would
  // overflow.
  for (const auto& c : cases) {
    call(cmdRemapSound, {1, c.sound});
    EXPECT_EQ(sfxremap[1], c.stored) << c.sound;
    // Only 21 leads back to a number in range, 20. The other two arguments are extreme as well,
    // and must not change the result.
    EXPECT_EQ(call(cmdPlaySound, {1, INT_MIN, INT_MAX}), c.sound == kLastSound ? -1 : 0) << c.sound;
    EXPECT_EQ(call(cmdSoundIsPlaying, {1}), 0) << "no file for the last sound";
  }
}

TEST_F(SoundCommands, MusicVolumeIsStoredOnSixteenLevels) {
  const struct {
    int volume;
    int stored;
    int reads;
  } cases[] = {{255, 15, 255}, {31, 1, 17}, {15, 0, 0}, {300, 15, 255}, {-5, 0, 0}, {INT_MIN, 0, 0}, {INT_MAX, 15, 255}};
  // The volume is clamped to 0 to 255, divided by 16 for storage and multiplied by 17 when read:
  // 31 is stored as 1 and reads 17, while 255 is stored as 15 and reads 255 again.
  for (const auto& c : cases) {
    call(cmdSetMusicVolume, {c.volume});
    EXPECT_EQ(musicvolume, c.stored) << c.volume;
    EXPECT_EQ(getmusiclevel(), c.stored) << "the audio level follows " << c.volume;
    EXPECT_EQ(call(cmdGetMusicVolume), c.reads) << c.volume;
  }
}

TEST_F(SoundCommands, SongsBecomeCurrentAndStop) {
  // The number is recorded without a range check, so even INT_MIN becomes the current song. Song 0
  // is a real song, distinct from the -1 for none.
  for (int song : {3, 0, INT_MAX, INT_MIN}) {
    call(cmdPlaySong, {song});
    EXPECT_EQ(playingsong, song);
    EXPECT_EQ(call(cmdCurrentSong), song);
  }
  // Starts a song first, so that the -1 below can only come from the stop.
  call(cmdPlaySong, {4});
  call(cmdStopSong);
  EXPECT_EQ(call(cmdCurrentSong), -1);
}

}  // namespace
