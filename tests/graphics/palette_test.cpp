/*
 * Checks where palette bytes are read from, what fills in for bytes that are absent, and how
 * screen fades move between palettes. The file tests write a small "palettes.bin" or ".mas" lump
 * into a scratch folder, load it through the global workfolder and gameprefix, and compare single
 * channels. Those globals and the fatal error hook are swapped before each such test and put back
 * afterwards. The built-in palette and the fades need no files; the fades run on a fake backend
 * and clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "gamedata/binsize.h"
#include "graphics/palette.h"
#include "gfxtest.h"

namespace {

// Kept at namespace scope because the hook is a plain function pointer and cannot carry a fixture
// with it. SetUp empties the list so messages do not leak from one test into the next.
std::vector<std::string> fatals;
void recordfatal(const std::string& m) { fatals.push_back(m); }

// Redirects the palette lookups to a private folder and turns fatal errors into recorded messages,
// so a test can go on after one and inspect the result. The old globals must be saved before they
// are overwritten, since TearDown restores them for later tests.
struct MasterPalette : ::testing::Test {
  void SetUp() override {
    folder = std::string(VELD_TEST_TMP) + "/gfx_palette_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    savedwork = workfolder;
    savedprefix = gameprefix;
    workfolder = folder;
    gameprefix = folder + "/game";
    savedfatal = fatalerrorhook;
    fatalerrorhook = recordfatal;
    fatals.clear();
  }
  void TearDown() override {
    workfolder = savedwork;
    gameprefix = savedprefix;
    fatalerrorhook = savedfatal;
    std::filesystem::remove_all(folder);
  }
  // "palettes.bin": header A, record size B, then the given bytes from byte 4.
  void writepalettes(int a, int b, const std::vector<uint8_t>& body) {
    // Opening the stream truncates the file, so each case in a loop replaces the palettes of the
    // case before.
    std::ofstream out(folder + "/palettes.bin", std::ios::binary);
    // Both numbers are stored as 16 bits, low byte first. A negative one keeps its two's
    // complement form: -4000 becomes the bytes 0x60, 0xF0.
    const unsigned char head[4] = {static_cast<unsigned char>(a & 255), static_cast<unsigned char>((a >> 8) & 255),
                                   static_cast<unsigned char>(b & 255), static_cast<unsigned char>((b >> 8) & 255)};
    out.write(reinterpret_cast<const char*>(head), 4);
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  }
  std::string folder, savedwork, savedprefix;
  void (*savedfatal)(const std::string&) = nullptr;
};

}  // namespace

TEST_F(MasterPalette, RecordsAtHeaderPlusNumberTimesRecordSize) {
  // Byte k of the file (from 4 on) holds k mod 251, so each read shows where it started.
  std::vector<uint8_t> body(4 * 800);
  // The starts tested leave different remainders, 34, 51, 145 and 10, so a read from another
  // case's start cannot pass.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>((i + 4) % 251);
  struct Case { int a, b, n; long start; } cases[] = {
      {4, 768, 2, 1540},
      {4, 800, 1, 804},
      {4, 800, 3, 2404},
      {10, 768, 0, 10},
  };
  for (const auto& c : cases) {
    writepalettes(c.a, c.b, body);
    Palette pal{};
    pal[7].a = 99;
    // loadpalette can change the number it is given, so it gets a copy and the case table stays
    // intact.
    int n = c.n;
    loadpalette(pal, n);
    EXPECT_EQ(pal[0].r, c.start % 251) << "palette " << c.n << " B " << c.b;
    EXPECT_EQ(pal[0].g, (c.start + 1) % 251);
    // Three bytes make an entry, so the blue of entry 7 is 7 * 3 + 2 = 23 bytes into the record.
    EXPECT_EQ(pal[7].b, (c.start + 23) % 251);
    EXPECT_EQ(pal[7].a, 99) << "the fourth byte is not written";
  }
}

TEST_F(MasterPalette, PastTheEndOrNegativeOffsetsAreBlack) {
  // The file is 872 bytes long and record 1 starts at 772, so only its first 100 bytes exist. They
  // cover 33 entries and the red of the next.
  std::vector<uint8_t> body(768 + 100, 200);
  struct Case { int a, b, n; int first, last; } cases[] = {
      {4, 768, 1, 200, 0},      // partly past the end: the rest is black
      {4, 768, 5, 0, 0},        // wholly past the end
      {-4000, 768, 0, 0, 0},    // negative header
      {4, -768, 3, 0, 0},       // negative record size
      {4, 32767, 32767, 0, 0},  // huge offset
  };
  for (const auto& c : cases) {
    writepalettes(c.a, c.b, body);
    Palette pal;
    // Starting from 1 instead of 0 shows that black is really written, not just left over.
    for (auto& e : pal) e = PaletteColor{1, 1, 1, 0};
    int n = c.n;
    loadpalette(pal, n);
    EXPECT_EQ(pal[0].r, c.first) << c.a << " " << c.b << " " << c.n;
    EXPECT_EQ(pal[255].b, c.last) << c.a << " " << c.b << " " << c.n;
  }
}

TEST_F(MasterPalette, NegativeNumberIsLoggedAndBecomesZero) {
  LogCapture log;
  writepalettes(4, 768, std::vector<uint8_t>(768, 9));
  Palette pal{};
  int n = -1;
  loadpalette(pal, n);
  // The correction reaches the caller's own variable, and record 0 is what gets loaded.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pal[3].g, 9);
  EXPECT_TRUE(log.contains("loadpalette: invalid palnum -1"));
}

TEST_F(MasterPalette, OldMasLumpAndMissingPalette) {
  std::vector<int> mas(768, 0);
  mas[0] = 1;
  mas[1] = 63;
  mas[5] = 32;
  // The old lump holds channels from 0 to 63, which are widened to 0 to 255: 1 becomes 7, 32
  // becomes 131 and 63 becomes 255, while 0 stays 0.
  mas[6] = -3;   // out of range: held to black
  mas[7] = 100;  // out of range: held to white
  ASSERT_TRUE(savebsave(gameprefix + ".mas", mas, 768 * 2));
  Palette pal;
  for (auto& e : pal) e = PaletteColor{5, 5, 5, 0};
  // The lump has a single palette, yet asking for number 4 still loads it.
  int n = 4;
  loadpalette(pal, n);
  EXPECT_EQ(pal[0].r, 7);
  EXPECT_EQ(pal[0].g, 255);
  EXPECT_EQ(pal[0].b, 0);
  EXPECT_EQ(pal[1].b, 131);
  EXPECT_EQ(pal[2].r, 0);
  EXPECT_EQ(pal[2].g, 255);
  EXPECT_TRUE(fatals.empty());
  std::filesystem::remove(gameprefix + ".mas");
  // Neither file exists now. The recording hook returns, so the load carries on and must replace
  // the colours from the previous load with black.
  loadpalette(pal, n);
  ASSERT_EQ(fatals.size(), 1u);
  EXPECT_EQ(fatals[0], "master palette missing from " + gameprefix);
  for (const PaletteColor& c : pal) {
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
  }
}

TEST_F(MasterPalette, PresentWhenTheRecordStartsWithinTheFile) {
  std::vector<uint8_t> body(2 * 768, 5);
  struct Case { int a, b, n; bool present; } cases[] = {
      {4, 768, 0, true},
      {4, 768, 1, true},
      {4, 768, 2, false},     // starts at the end
      {4, 800, 1, true},      // cut off by the end: loaded, black from there
      {-4000, 768, 0, false}, // negative header
      {4, -768, 1, false},    // negative record size
      {4, 32767, 32767, false},
      {4, 768, -1, false},
  };
  for (const auto& c : cases) {
    writepalettes(c.a, c.b, body);
    // Only the start of the record matters. Record 2 of 768 bytes starts at 1540, the file's exact
    // size, so it is absent; record 1 of 800 bytes starts at 804 and counts although it runs past
    // the end. A number of -1 is absent too, whereas loadpalette would turn it into 0.
    EXPECT_EQ(masterpalettepresent(c.n), c.present) << c.a << " " << c.b << " " << c.n;
  }
  // Without "palettes.bin" the older lump holds palette 0 alone.
  std::filesystem::remove(folder + "/palettes.bin");
  EXPECT_FALSE(masterpalettepresent(0)) << "no lump at all";
  ASSERT_TRUE(savebsave(gameprefix + ".mas", std::vector<int>(768, 1), 768 * 2));
  EXPECT_TRUE(masterpalettepresent(0));
  EXPECT_FALSE(masterpalettepresent(1));
  // Asking whether a palette is present must not raise the fatal error, even when no lump exists.
  EXPECT_TRUE(fatals.empty());
}

TEST(BuiltinPalette, GreysAndRampsFromTheTable) {
  Palette pal;
  // The fill of 9 covers the fourth byte too, which the built-in palette sets to 0, unlike
  // loadpalette, which leaves it alone.
  for (auto& e : pal) e = PaletteColor{9, 9, 9, 9};
  builtinpalette(pal);
  struct Case { int entry, r, g, b; } cases[] = {
      {0, 0, 0, 0}, {1, 35, 34, 34}, {13, 253, 188, 59}, {15, 250, 125, 83}, {16, 13, 15, 13},
      {40, 128, 132, 208}, {88, 220, 45, 45}, {240, 255, 255, 255}, {241, 0, 0, 0}, {255, 238, 249, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pal[c.entry].r, c.r) << c.entry;
    EXPECT_EQ(pal[c.entry].g, c.g) << c.entry;
    EXPECT_EQ(pal[c.entry].b, c.b) << c.entry;
    EXPECT_EQ(pal[c.entry].a, 0);
  }
}

TEST(ScreenFades, TrackFadedIn) {
  installfakebackend();
  installfakeclock();
  // The initializer's order is blue, green, red, so this is blue 10 and red 30. It has to be set
  // before the fade in, which takes its target colours from here.
  for (auto& e : masterpalette) e = PaletteColor{10, 20, 30, 0};
  screenfadeout(0, 0, 80);
  EXPECT_FALSE(fadedin);
  EXPECT_EQ(livepalette[9].b, 80);
  EXPECT_EQ(livepalette[9].r, 0);
  screenfadein();
  EXPECT_TRUE(fadedin);
  EXPECT_EQ(livepalette[9].b, 10);
  EXPECT_EQ(livepalette[9].g, 20);
  EXPECT_EQ(livepalette[9].r, 30);
  // Each fade sends 32 steps, so the two together make 64 uploads.
  EXPECT_EQ(fake.setpalcalls, 64);
  removefakeclock();
  removefakebackend();
}
