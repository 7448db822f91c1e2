// The file browser driven frame by frame: walking folders, choosing a game,
// cancelling, and what each frame shows.
#include "menus/filebrowser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/music_sdl.h"
#include "audiotestfiles.h"
#include "base/converters.h"
#include "base/files.h"
#include "graphics/backends/backend.h"
#include "graphics/input.h"
#include "menus/browselist.h"
#include "menus/textentry.h"
#include "screentest.h"

namespace {

namespace fs = std::filesystem;

class FileBrowserTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
    initkeytochar();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = testfolder("filebrowser_" + name);
    temp = root + "temp/";
    fs::create_directories(temp);
    tree = root + "tree/";
    fs::create_directories(tree + "mid/deeper");
    GameBuilder("fb").writerpg(tree + "mid/deeper/inner.rpg");
    GameBuilder("fb").writerpg(tree + "apple.rpg");
    GameBuilder("fb").writerpg(tree + "berry.rpg");
    GameBuilder("fb").writerpgdir(tree + "x.RpgDir");
    savedbrowsefolder = browsefolder;
    // The test's folder stands for the documents folder, so the pieces of the
    // path above it (wherever the tests run) are one entry, "My Documents/",
    // and typed letters meet only the tree's own names.
    saveddocuments = documentsfolder;
    documentsfolder = root.substr(0, root.size() - 1);
  }
  void TearDown() override {
    documentsfolder = saveddocuments;
    browsefolder = savedbrowsefolder;
    ScreenTest::TearDown();
  }
  // Runs the browser in mode 7 from `start` on the frames' key presses. The
  // fade-in after the first frame reads the keys once more: nothing is
  // pressed then.
  std::string run(std::string& start, std::vector<std::vector<int>> frames) {
    return runmode(kBrowseGames, "*.rpg", start, std::move(frames));
  }
  std::string runmode(int mode, const std::string& mask, std::string& start, std::vector<std::vector<int>> frames) {
    if (!frames.empty()) frames.insert(frames.begin() + 1, std::vector<int>{});
    KeyScript keys(std::move(frames));
    int fade = 1;
    const std::string chosen = filebrowser(mode, start, mask, temp, fade, "browse_rpg");
    EXPECT_FALSE(keys.overran());
    return chosen;
  }

  std::string root, temp, tree, savedbrowsefolder, saveddocuments;
};

struct WalkCase {
  const char* name;
  std::string start;  // under the tree
  std::vector<std::vector<int>> frames;
  std::string chosen;  // under the tree; "-" for nothing chosen
  std::string left;    // the folder the browser was left in, under the tree
};

class Walk : public FileBrowserTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, ChoosesAndRemembersTheFolder) {
  const WalkCase& c = GetParam();
  std::string start = tree + c.start;
  const std::string chosen = run(start, c.frames);
  EXPECT_EQ(chosen, c.chosen == "-" ? "" : tree + c.chosen);
  EXPECT_EQ(start, tree + c.left);
  EXPECT_EQ(browsefolder, savedbrowsefolder) << "a browser given its folder leaves browsefolder alone";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Walk,
    ::testing::Values(
        // The first file is selected at the start.
        WalkCase{"EnterTakesTheFirstGame", "", {{scEnter}}, "apple.rpg", ""},
        WalkCase{"DownTakesTheNext", "", {{scDown}, {scEnter}}, "berry.rpg", ""},
        WalkCase{"GameFolderIsChosenLikeAFile", "", {{scX}, {scEnter}}, "x.RpgDir", ""},
        // Typing wraps from the last entry to the top of the list.
        WalkCase{"TypingWraps", "", {{scEnd}, {scA}, {scEnter}}, "apple.rpg", ""},
        WalkCase{"EscChoosesNothing", "mid/", {{scEsc}}, "-", "mid/"},
        // Up from the first file reaches the last subfolder (typing "m"
        // would meet "My Documents/" first).
        WalkCase{"IntoSubfoldersAndChoose", "", {{scUp}, {scEnter}, {scEnter}, {scEnter}}, "mid/deeper/inner.rpg",
                 "mid/deeper/"},
        WalkCase{"BackspaceGoesUpOne", "mid/deeper/", {{scBackspace}, {scEsc}}, "-", "mid/"},
        // Up from the first file reaches the folder's own entry, which opens it again.
        WalkCase{"OwnEntryReopensTheFolder", "mid/", {{scUp}, {scEnter}, {scEsc}}, "-", "mid/"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST_F(FileBrowserTest, BackspaceKeepsTheRoot) {
  std::string start = "/";
  EXPECT_EQ(run(start, {{scBackspace}, {scBackspace}, {scEsc}}), "");
  EXPECT_EQ(start, "/");
}

TEST_F(FileBrowserTest, WithoutAStartFolderBrowseFolderIsUsedAndRemembered) {
  browsefolder = tree + "mid/";
  std::string start;
  EXPECT_EQ(run(start, {{scBackspace}, {scEsc}}), "");
  EXPECT_EQ(start, "");
  EXPECT_EQ(browsefolder, tree);
}

TEST_F(FileBrowserTest, DocumentsFolderPieceOpensIt) {
  const std::string saved = documentsfolder;
  documentsfolder = tree + "mid";
  std::string start = tree + "mid/deeper/";
  // Up twice from the game: the "deeper/" entry, then the documents entry.
  EXPECT_EQ(run(start, {{scUp}, {scUp}, {scEnter}, {scEsc}}), "");
  documentsfolder = saved;
  EXPECT_EQ(start, tree + "mid/");
}

TEST_F(FileBrowserTest, FramesShowSeventeenRowsTheInfoBoxAndTheVersion) {
  fs::remove_all(tree);
  fs::create_directories(tree);
  for (int i = 0; i < 20; ++i) GameBuilder("fb").writerpg(tree + "g" + std::to_string(10 + i) + ".rpg");
  std::string start = tree;
  run(start, {{}, {}, {scEsc}});
  // The second frame: the first is drawn over the page as it was found.
  ASSERT_EQ(shown.count(), 2);
  const ShownFrame& frame = shown.at(1);
  // The drive, the root and the folder's pieces come first; count the rows of games drawn.
  int gamesshown = 0, firstrow = -1;
  for (int row = 0; row < 20; ++row)
    for (int i = 0; i < 20; ++i) {
      std::string caption = "g" + std::to_string(10 + i) + ".rpg";
      if (textshown(frame, caption, 10, 20 + 9 * row, uicolourof(1), false)) {
        ++gamesshown;
        if (firstrow < 0) firstrow = row;
        break;
      }
    }
  EXPECT_GT(gamesshown, 0);
  EXPECT_EQ(firstrow + gamesshown, 17) << "seventeen rows are drawn";
  EXPECT_TRUE(textshown(frame, "g10.rpg", 10, 20 + 9 * firstrow, uicolourof(1), false));
  EXPECT_EQ(pixel(frame, 3, 22 + 9 * firstrow), uicolourof(13)) << "the cursor beside the first game";
  EXPECT_TRUE(textshown(frame, start, 8, 6, uicolourof(13)));
  EXPECT_EQ(pixel(frame, 2, 190), uicolourof(2)) << "the version bar";
  EXPECT_TRUE(textshown(frame, "VELDRANE wip 20100302 " + gfxbackendname + "/" + musicbackendname, 8, 190,
                        uicolourof(1)));
  // The info box lies at 175 to 188, clear of the version bar.
  EXPECT_NE(pixel(frame, 160, 188), uicolourof(0));
  EXPECT_EQ(pixel(frame, 160, 189), uicolourof(0));
}

TEST_F(FileBrowserTest, InfoLineNamesTheSelectedKind) {
  std::string start = tree + "mid/";
  // The first frame shows the subfolder "deeper" selected.
  run(start, {{}, {scUp}, {}, {scEsc}});
  ASSERT_GE(shown.count(), 3);
  const int infoy = 16 * 9 + 34;
  EXPECT_TRUE(textshown(shown.at(0), "Subdirectory", 8, infoy, uicolourof(13)));
  EXPECT_TRUE(textshown(shown.at(1), "Directory", 8, infoy, uicolourof(13)));
}

// The 54 bytes a BMP file starts with: the file header and the
// information header with the sizes and the bits per pixel.
Bytes bmpheader(int width, int height, int bits) {
  Bytes b(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  return b;
}

Bytes sized(Bytes b, size_t size) {
  b.resize(size, 0);
  return b;
}

const Bytes kMas = {0xFD, 0x0D, 0x9E, 0x00, 0x00, 0x00, 0x06, 1, 2, 3};
const Bytes kTintworkMas = {0xFD, 0xD9, 0x9E, 0x00, 0x00, 0x07, 0x06, 1, 2, 3};
const Bytes kBadMas = {0xFD, 0x0D, 0x9E, 0x00, 0x00, 0x00, 0x07, 1, 2, 3};
const Bytes kZum = textbytes("QZUM\x50");
const Bytes kMidi = textbytes("MThd");
const Bytes kText = textbytes("just some text, long enough to pass for a header of anything at all");
constexpr size_t kLargeSound = 600000;

constexpr int kLeftOut = -1;

struct ModeCase {
  const char* name;
  int mode;
  std::string file;
  Bytes content;
  bool mp3tools;
  int kind;  // kLeftOut when the file is not listed
  std::string about;
  std::string info;  // the info line with the file selected
};

class Modes : public FileBrowserTest, public ::testing::WithParamInterface<ModeCase> {};

// The info box's text in the frame: the text in UI colour 13, or for an
// empty text no pixel of that colour in the box.
bool infoshown(const ShownFrame& frame, const std::string& text, int mode, int colour) {
  const int y = browserows(mode) * 9 + 34;
  if (!text.empty()) return textshown(frame, text, 8, y, colour);
  for (int row = y; row < y + 8; ++row)
    for (int x = 8; x < 312; ++x)
      if (pixel(frame, x, row) == colour) return false;
  return true;
}

TEST_P(Modes, ListsChecksAndDescribesTheFile) {
  const ModeCase& c = GetParam();
  const std::string tools = root + "tools/";
  fs::create_directories(tools);
  if (c.mp3tools) {
    writeallbytes(tools + "madplay", textbytes("x"));
    writeallbytes(tools + "oggenc", textbytes("x"));
  }
  setsupportsearchfolder(tools);
  const std::string folder = root + "files/";
  fs::create_directories(folder);
  writeallbytes(folder + c.file, c.content);

  BrowseList list;
  std::string listed = folder;
  buildbrowselist(list, listed, c.mode, "*.*", temp, false, false);
  const auto entry = std::find_if(list.entries.begin(), list.entries.end(),
                                  [&](const BrowseEntry& e) { return e.filename == c.file; });
  if (c.kind == kLeftOut) {
    EXPECT_EQ(entry, list.entries.end()) << "left out";
  } else {
    ASSERT_NE(entry, list.entries.end()) << "listed";
    EXPECT_EQ(entry->kind, c.kind);
    EXPECT_EQ(entry->about, c.about);
    // With the file selected (the last entry), the info line tells of it.
    std::string start = folder;
    runmode(c.mode, "*.*", start, {{}, {scEnd}, {scEsc}});
    ASSERT_EQ(shown.count(), 2);
    EXPECT_TRUE(infoshown(shown.at(1), c.info, c.mode, uicolourof(13))) << c.info;
  }
  setsupportsearchfolder("");
}

INSTANTIATE_TEST_SUITE_P(
    Files, Modes,
    ::testing::Values(
        ModeCase{"AnyFile", kBrowseAny, "notes.txt", kText, false, browseFile, "", ""},
        // The kit's own songs: every song format but WAV is listed as choosable.
        ModeCase{"OwnSong", kBrowseOwnSongs, "song.zum", kZum, false, browseFile, "", ""},
        ModeCase{"OwnSongWithoutSignature", kBrowseOwnSongs, "bad.zum", kText, false, browseUnchoosable,
                 "Not a valid music file", "bad.zum is not a valid ZUM file"},
        ModeCase{"OtherSongInOwnMode", kBrowseOwnSongs, "tune.ogg", kText, false, browseFile, "",
                 "tune.ogg is not a valid ZUM file"},
        ModeCase{"WavIsNoSong", kBrowseOwnSongs, "tune.wav", kText, false, browseUnchoosable,
                 "Not a valid music file", "tune.wav is not a valid ZUM file"},
        ModeCase{"TextIsNoSong", kBrowseOwnSongs, "notes.txt", kText, false, browseUnchoosable,
                 "Not a valid music file", "notes.txt is not a valid ZUM file"},
        // 16-colour pictures of at most 320 by 200.
        ModeCase{"SmallPicture", kBrowseSmallPictures, "s.bmp", bmpheader(320, 200, 4), false, browseFile, "",
                 "320*200 pixels, 4-bit color"},
        ModeCase{"SmallPictureTooWide", kBrowseSmallPictures, "w.bmp", bmpheader(321, 20, 4), false,
                 browseUnchoosable, "", "321*20 pixels, 4-bit color"},
        ModeCase{"SmallPictureTooHigh", kBrowseSmallPictures, "h.bmp", bmpheader(20, 201, 4), false,
                 browseUnchoosable, "", "20*201 pixels, 4-bit color"},
        ModeCase{"SmallPictureOf8Bits", kBrowseSmallPictures, "e.bmp", bmpheader(16, 16, 8), false,
                 browseUnchoosable, "", "16*16 pixels, 8-bit color"},
        ModeCase{"NoPictureLeftOut", kBrowseSmallPictures, "n.bmp", kText, false, kLeftOut, "", ""},
        ModeCase{"CutHeaderLeftOut", kBrowseSmallPictures, "c.bmp", sized(bmpheader(8, 8, 4), 40), false, kLeftOut, "", ""},
        // Whole screens of 8 or 24 bits.
        ModeCase{"Screen8", kBrowseScreens, "a.bmp", bmpheader(320, 200, 8), false, browseFile, "",
                 "320*200 pixels, 8-bit color"},
        ModeCase{"Screen24", kBrowseScreens, "b.bmp", bmpheader(320, 200, 24), false, browseFile, "",
                 "320*200 pixels, 24-bit color"},
        ModeCase{"ScreenOf4Bits", kBrowseScreens, "c.bmp", bmpheader(320, 200, 4), false, browseUnchoosable,
                 "", "320*200 pixels, 4-bit color"},
        ModeCase{"ScreenTooSmall", kBrowseScreens, "d.bmp", bmpheader(319, 200, 8), false, browseUnchoosable,
                 "", "319*200 pixels, 8-bit color"},
        ModeCase{"NoScreenLeftOut", kBrowseScreens, "e.txt", kText, false, kLeftOut, "", ""},
        // Palettes: ".mas" files by their header, BMPs of 8 bits or 16 by 16 at 24 bits.
        ModeCase{"Mas", kBrowsePalettes, "a.mas", kMas, false, browseFile, "", "MAS format"},
        ModeCase{"TintworkMas", kBrowsePalettes, "b.MAS", kTintworkMas, false, browseFile, "",
                 "MAS format (Tintwork)"},
        ModeCase{"BadMas", kBrowsePalettes, "c.mas", kBadMas, false, browseUnchoosable, "",
                 "Not a valid MAS file"},
        ModeCase{"PaletteBmp8", kBrowsePalettes, "p.bmp", bmpheader(320, 200, 8), false, browseFile, "",
                 "8-bit color BMP"},
        ModeCase{"PaletteBmp24", kBrowsePalettes, "q.bmp", bmpheader(16, 16, 24), false, browseFile, "",
                 "16*16 pixels, 24-bit color"},
        ModeCase{"PaletteBmp24OtherSize", kBrowsePalettes, "r.bmp", bmpheader(32, 16, 24), false,
                 browseUnchoosable, "", "32*16 pixels, 24-bit color"},
        ModeCase{"PaletteBmp4", kBrowsePalettes, "s.bmp", bmpheader(16, 16, 4), false, browseUnchoosable, "",
                 "4-bit color BMP"},
        ModeCase{"BmpNamedTextLeftOut", kBrowsePalettes, "u.bmp", kText, false, kLeftOut, "", ""},
        ModeCase{"PalettesListNoOtherFiles", kBrowsePalettes, "v.pal", kMas, false, kLeftOut, "", ""},
        // Songs of every format.
        ModeCase{"SongOgg", kBrowseSongs, "a.ogg", kText, false, browseFile, "", ""},
        ModeCase{"SongMidi", kBrowseSongs, "b.mid", kMidi, false, browseFile, "", ""},
        ModeCase{"SongMidiWithoutSignature", kBrowseSongs, "c.mid", kText, false, browseUnchoosable,
                 "Not a valid music file", "Not a valid music file"},
        ModeCase{"SongXmWithoutTitle", kBrowseSongs, "d.xm", kText, false, browseUnchoosable,
                 "Not a valid music file", "Not a valid music file"},
        ModeCase{"SongMp3WithoutTools", kBrowseSongs, "e.mp3", kText, false, browseUnchoosable,
                 "Not a valid music file", "madplay & oggenc required. See README"},
        ModeCase{"SongMp3WithTools", kBrowseSongs, "e.mp3", kText, true, browseFile, "",
                 "Cannot preview MP3, try importing"},
        ModeCase{"SongsListNoWav", kBrowseSongs, "f.wav", kText, false, kLeftOut, "", ""},
        // Sound effects.
        ModeCase{"SoundWav", kBrowseSounds, "a.wav", kText, false, browseFile, "", ""},
        ModeCase{"LargeOgg", kBrowseSounds, "big.ogg", sized(kText, kLargeSound), false, browseUnchoosable,
                 "File is too large (limit 500kB)", "File is too large (limit 500kB)"},
        ModeCase{"LargeWav", kBrowseSounds, "big.wav", sized(kText, kLargeSound), false, browseFile, "", ""},
        ModeCase{"LargeWavInCapitals", kBrowseSounds, "big.WAV", sized(kText, kLargeSound), false,
                 browseUnchoosable, "File is too large (limit 500kB)", "File is too large (limit 500kB)"},
        ModeCase{"SoundMp3WithoutTools", kBrowseSounds, "e.mp3", kText, false, browseUnchoosable,
                 "Not a valid sound effect file", "Not a valid sound effect file"},
        ModeCase{"SoundMp3WithTools", kBrowseSounds, "e.mp3", kText, true, browseFile, "",
                 "Cannot preview MP3, try importing"},
        ModeCase{"SoundsListNoMidi", kBrowseSounds, "m.mid", kMidi, false, kLeftOut, "", ""}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// On each keyboard read: the sound slots holding the browser's preview, and
// whether a song plays.
struct PreviewsSeen {
  int sounds, song;
};
std::vector<PreviewsSeen> previewsseen;
void (*scriptedkeybits)(int32_t*) = nullptr;
void keysandpreviews(int32_t* keys) {
  int loaded = 0;
  for (int slot = 0; slot < kSoundSlots; ++slot)
    if (soundslotinfo(slot).find("used=1 effect=-1 ") != std::string::npos) ++loaded;
  previewsseen.push_back({loaded, musicisplaying()});
  scriptedkeybits(keys);
}

// Runs the browser on the frames without a fade, one keyboard read a frame,
// noting the previews before each read.
void runwatched(int mode, const std::string& folder, const std::string& temp,
                const std::vector<std::vector<int>>& frames) {
  previewsseen.clear();
  KeyScript keys(frames);
  scriptedkeybits = gfxfuncs.io_keybits;
  gfxfuncs.io_keybits = keysandpreviews;
  std::string start = folder;
  int fade = 0;
  filebrowser(mode, start, "*.*", temp, fade, "");
  gfxfuncs.io_keybits = scriptedkeybits;
  EXPECT_FALSE(keys.overran());
}

TEST_F(FileBrowserTest, SongPreviewEndsOnLeavingTheFileAndOnClosing) {
  audiostartup();
  const std::string folder = root + "songs/";
  fs::create_directories(folder + "sub");
  writeallbytes(folder + "tune.mod", makemod());
  runwatched(kBrowseSongs, folder, temp, {{}, {}, {scEsc}});
  ASSERT_EQ(previewsseen.size(), 3U);
  EXPECT_EQ(previewsseen[0].song, 0);
  EXPECT_EQ(previewsseen[1].song, 1) << "the first frame selects the song and plays it";
  EXPECT_EQ(musicisplaying(), 0) << "closed";
  runwatched(kBrowseSongs, folder, temp, {{}, {scUp}, {}, {scEsc}});
  ASSERT_EQ(previewsseen.size(), 4U);
  EXPECT_EQ(previewsseen[1].song, 1);
  EXPECT_EQ(previewsseen[2].song, 0) << "moved up to the subfolder";
  audioshutdown();
}

TEST_F(FileBrowserTest, SoundPreviewEndsOnLeavingTheFileAndOnClosing) {
  audiostartup();
  const std::string folder = root + "sounds/";
  fs::create_directories(folder + "sub");
  writesinewav(folder + "tone.wav", 22050, 440, 2.0, 8000);
  auto slotsleft = [] {
    int left = 0;
    for (int slot = 0; slot < kSoundSlots; ++slot) left += soundslotinfo(slot).find("used=1") != std::string::npos;
    return left;
  };
  runwatched(kBrowseSounds, folder, temp, {{}, {}, {scEsc}});
  ASSERT_EQ(previewsseen.size(), 3U);
  EXPECT_EQ(previewsseen[0].sounds, 0);
  EXPECT_EQ(previewsseen[1].sounds, 1) << "the first frame selects the sound and plays it";
  EXPECT_EQ(slotsleft(), 0) << "closed";
  runwatched(kBrowseSounds, folder, temp, {{}, {scUp}, {}, {scEsc}});
  ASSERT_EQ(previewsseen.size(), 4U);
  EXPECT_EQ(previewsseen[1].sounds, 1);
  EXPECT_EQ(previewsseen[2].sounds, 0) << "moved up to the subfolder";
  EXPECT_EQ(slotsleft(), 0) << "closed";
  audioshutdown();
}

}  // namespace
