// The debug tools on the demo game's map, with two more maps beside it (a
// small room, and a map whose tile lump is missing): the teleport tool driven
// by keys given frame by frame, its map preview, the tag debugger, the NPC
// overlay and dump.
#include "world/debugtools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/debuglog.h"
#include "builder_demo.h"
#include "builder_general.h"
#include "builder_maps.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "main/tickloop.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/tags.h"

namespace {

constexpr int kNewPress = 7;  // held, pressed and newly pressed
constexpr int kHeld = 1;
constexpr int kRoomMap = 1, kEmptyMap = 2;
constexpr int kRoomWide = 16, kRoomHigh = 12;  // the smallest width a map has, and a little taller

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }  // every reading is past any deadline

// Keys the backend reports frame by frame; once the script is used up, Esc is
// pressed on every other frame so that the tool always leaves.
using KeyFrame = std::vector<std::pair<int, int>>;
std::vector<KeyFrame> script;
size_t framecount = 0;

void scriptedkeys(int32_t* keys) {
  for (int c = 0; c < kScanCodeCount; ++c) keys[c] = 0;
  if (framecount < script.size()) {
    for (const auto& [code, value] : script[framecount]) keys[code] = value;
  } else if ((framecount - script.size()) % 2 == 0) {
    keys[scEsc] = kNewPress;
  }
  ++framecount;
}

KeyFrame press(int code) { return {{code, kNewPress}}; }
KeyFrame hold(int code) { return {{code, kHeld}}; }
KeyFrame nothing() { return {}; }

class DebugTools : public ::testing::Test {
 protected:
  void SetUp() override {
    resetinputstate();
    const std::string name = std::string("debugtools_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    startdemomap(name, fakeclock);
    // The demo game with a small room and a map without tiles beside its meadow.
    GameBuilder game = demogame();
    settilemap(game, kRoomMap, 't', kRoomWide, kRoomHigh, {Bytes(kRoomWide * kRoomHigh, 1)});
    settilemap(game, kRoomMap, 'p', kRoomWide, kRoomHigh, {Bytes(kRoomWide * kRoomHigh, 0)});
    Bytes& maps = game.lump(game.lumpname(".map"));
    putrecordword(maps, 64, kRoomMap, gmapNameTicks, 33);
    putrecordword(maps, 64, kEmptyMap, gmapNameTicks, 44);
    setmapnamerecord(game, kRoomMap, "Small Room");
    game.writerpgdir(workfolder + "/");
    gen[genMaxMap] = kEmptyMap;
    // The game's font, so that texts are drawn.
    std::vector<int> font(gamefontwords, 0);
    copydefaultfont(font);
    installfont(font);
    logfolder = workfolder + "/";
    gfxfuncs = GfxBackendFuncs{};
    gfxfuncs.io_keybits = scriptedkeys;
    script.clear();
    framecount = 0;
    tagdebugcursor = tagdebugtop = 0;
  }
  void TearDown() override {
    gfxfuncs = GfxBackendFuncs{};
    logfolder.clear();
    stopdemomap();
    freemaptiles();
    resetinputstate();
  }
  // Ctrl+F1 on the map, as the player presses it.
  void openteleport(std::vector<KeyFrame> frames) {
    script = std::move(frames);
    framecount = 0;
    resetinputstate();
    keystate[scCtrl] = kHeld;
    keystate[scF1] = kNewPress;
    debugkeys();
  }
  void putleader(int tx, int ty) {
    for (int i = 0; i < trailsize; ++i) {
      trail[static_cast<size_t>(i)].x = tx * 20;
      trail[static_cast<size_t>(i)].y = ty * 20;
    }
  }
  int pixel(int x, int y) {
    const Frame* f = pageframe(drawpage);
    return f->img[y * f->pitch + x];
  }
  // Whether the 7 x 8 character cell at (x, y) of the draw page holds the colour.
  bool cellhas(int x, int y, int colour) {
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 7; ++dx)
        if (pixel(x + dx, y + dy) == colour) return true;
    return false;
  }
  std::string logtext() {
    std::ifstream in(workfolder + "/g_debug.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
};

TEST_F(DebugTools, TeleportChoosesMapAndTile) {
  struct Case {
    const char* what;
    int leaderx, leadery;  // the leader's tile when the tool opens
    std::vector<KeyFrame> frames;
    int mapnum, tx, ty;  // where the party ends up
    int mapwide;         // the current map's width afterwards
    int namecountdown;   // 5 unless the map was prepared again
  } cases[] = {
      {"same map, new tile: not prepared again", 5, 3,
       {press(scEnter), press(scRight), hold(scRight), press(scDown), press(scEnter)}, 0, 7, 4, 32, 5},
      {"Shift steps 8 across and 5 down", 5, 3, {press(scSpace), {{scLeftShift, kHeld}, {scRight, kNewPress}},
                                           {{scRightShift, kHeld}, {scDown, kNewPress}}, press(scSpace)},
       0, 13, 8, 32, 5},
      {"arrows stop at the map's edges", 5, 3,
       {press(scEnter), {{scLeftShift, kHeld}, {scLeft, kNewPress}}, hold(scUp), hold(scUp), hold(scUp),
        hold(scUp), press(scEnter)},
       0, 0, 0, 32, 5},
      {"another map: smaller, so the cursor moves inside it once rebuilt", 20, 15,
       {press(scUp), press(scRight), nothing(), nothing(), nothing(), nothing(), nothing(), nothing(), nothing(),
        nothing(), nothing(), nothing(), nothing(), nothing(), press(scEnter), press(scEnter)},
       kRoomMap, kRoomWide - 1, kRoomHigh - 1, kRoomWide, 33},
      {"a map whose tile lump is missing reads as an empty 16 x 10 one", 20, 15,
       {press(scUp), press(sc2), nothing(), nothing(), nothing(), nothing(), nothing(), nothing(), nothing(),
        nothing(), nothing(), nothing(), nothing(), nothing(), press(scEnter), press(scEnter)},
       kEmptyMap, 15, 9, 16, 44},
      {"Enter before the preview is rebuilt keeps the tile", 5, 3,
       {press(scUp), press(sc1), press(scEnter), press(scEnter)}, kRoomMap, 5, 3, kRoomWide, 33},
      {"Esc after editing the map leaves everything", 5, 3, {press(scUp), press(scRight), press(scEsc)}, 0, 5, 3, 32, 5},
      {"Esc ends positioning, the next Esc leaves", 5, 3,
       {press(scEnter), press(scRight), press(scEsc), press(scEsc), press(scEnter)}, 0, 5, 3, 32, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamerecord.mapnum = 0;
    setupmap(0, 0);
    putleader(c.leaderx, c.leadery);
    gamerecord.mapnamecountdown = 5;
    openteleport(c.frames);
    EXPECT_EQ(gamerecord.mapnum, c.mapnum);
    for (int i = 0; i < trailsize; ++i) {
      EXPECT_EQ(trail[static_cast<size_t>(i)].x, c.tx * 20) << i;
      EXPECT_EQ(trail[static_cast<size_t>(i)].y, c.ty * 20) << i;
    }
    EXPECT_EQ(maptilewidth, c.mapwide);
    EXPECT_EQ(gamerecord.mapnamecountdown, c.namecountdown);
    EXPECT_LE(framecount, c.frames.size() + 1) << "left when the keys said so";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controls[static_cast<size_t>(i)], 0) << i;
  }
}

TEST_F(DebugTools, DamagedLastMapWordOffersOnlyMapZero) {
  gen[genMaxMap] = -4;
  putleader(5, 3);
  openteleport({press(scUp), press(scLeft), press(scBackspace), press(scEnter), press(scEnter)});
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(maptilewidth, 32);
  EXPECT_EQ(trail[0].x, 100);
}

TEST_F(DebugTools, TeleportKeepsTheBackdropPage) {
  fillpage(backdroppage, 77);
  fillpage(visiblepage, 12);
  openteleport({press(scEsc)});
  EXPECT_EQ(pageframe(backdroppage)->img[0], 77);
  EXPECT_EQ(pageframe(backdroppage)->img[320 * 200 - 1], 77);
  // The pages of the tool are given back.
  EXPECT_EQ(pageframe(kStandardPageCount), nullptr);
}

TEST_F(DebugTools, TeleportShowsThePreviewAndTheCursor) {
  putleader(5, 3);
  // Enter starts positioning; the frames that follow blink the cursor.
  openteleport({press(scEnter), nothing(), nothing(), press(scEsc), press(scEsc)});
  // The meadow fills the view at zoom 10: the leader's tile (5, 3) is the
  // 10 x 10 block at (50, 30), drawn in UI colour 3 and 0 on alternate
  // frames; the last frame drawn was the fourth.
  EXPECT_EQ(pixel(55, 35), uicolor(uiBackground));
  EXPECT_EQ(pixel(50, 30), uicolor(uiBackground));
  EXPECT_EQ(pixel(59, 39), uicolor(uiBackground));
  EXPECT_NE(uicolor(uiBackground), pageframe(visiblepage)->img[35 * 320 + 60]) << "the preview beside it";
  // The menu's two rows at the bottom.
  bool menu = false;
  for (int x = 0; x < 320 && !menu; ++x) menu = pixel(x, 186) != readpixel(x, 186, visiblepage);
  EXPECT_TRUE(menu);
}

TEST_F(DebugTools, MapPreviewZoomViewAndMargins) {
  struct Case {
    int map, zoom, w, h, mx, my, vw, vh;
    bool image;
  } cases[] = {
      {-1, 10, 32, 20, 0, 0, 320, 200, true},
      {kRoomMap, 16, kRoomWide, kRoomHigh, 32, 4, 256, 192, true},
      {kEmptyMap, 20, 16, 10, 0, 0, 320, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    std::vector<TileMap> own;
    LayerTilesetTable tilesets;
    MapPreview p;
    buildmappreview(p, c.map == -1 ? maplayers : own, tilesets, c.map);
    EXPECT_EQ(p.zoom, c.zoom);
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    EXPECT_EQ(p.mx, c.mx);
    EXPECT_EQ(p.my, c.my);
    EXPECT_EQ(p.vw, c.vw);
    EXPECT_EQ(p.vh, c.vh);
    EXPECT_EQ(p.image != nullptr, c.image);
    if (p.image) {
      EXPECT_EQ(p.image->w, c.w * c.zoom);
      EXPECT_EQ(p.image->h, c.h * c.zoom);
    }
    freelayertilesets(tilesets);
  }
}

TEST_F(DebugTools, NoTilesAtAllHaveNoSizeToDivide) {
  // Before any map's tiles are read the current map has no size.
  maplayers.assign(1, TileMap{});
  LayerTilesetTable tilesets;
  MapPreview p;
  buildmappreview(p, maplayers, tilesets, -1);
  EXPECT_EQ(p.zoom, 1);
  EXPECT_EQ(p.image, nullptr);
  EXPECT_EQ(p.mx, 160);
  EXPECT_EQ(p.my, 100);
  EXPECT_EQ(p.vw, 0);
  EXPECT_EQ(p.vh, 0);
  freelayertilesets(tilesets);
  // The tool opens on it all the same, and its cursor has nowhere to go.
  putleader(5, 3);
  openteleport({press(scEnter), press(scRight), press(scEnter)});
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(trail[0].x, 0);
  EXPECT_EQ(trail[0].y, 0);
}

TEST_F(DebugTools, TagDebuggerKeysAndLines) {
  EXPECT_EQ(tagdebugline(0), "0  Reserved Tag");
  EXPECT_EQ(tagdebugline(1), "1  Reserved Tag");
  EXPECT_EQ(tagdebugline(2), "2  ");
  struct Case {
    int cursor, top;
    KeyFrame keys;
    int wantcursor, wanttop;
  } cases[] = {
      {0, 0, {}, 0, 0},
      {-3, 0, {}, 0, 0},
      {0, 0, {{scMinus, kNewPress}}, 0, 0},
      {5, 5, {{scNumpadMinus, kNewPress}}, 4, 4},
      {kLastDebugTag, 1995, {{scEquals, kNewPress}}, kLastDebugTag, 1995},
      {10, 0, {{scNumpadPlus, kNewPress}}, 11, 7},
      {10, 0, {{scEquals, kHeld}}, 10, 6},
  };
  for (const Case& c : cases) {
    resetinputstate();
    for (const auto& [code, value] : c.keys) keystate[code] = value;
    tagdebugcursor = c.cursor;
    tagdebugtop = c.top;
    tagdebugger();
    EXPECT_EQ(tagdebugcursor, c.wantcursor) << c.cursor;
    EXPECT_EQ(tagdebugtop, c.wanttop) << c.cursor;
  }
  // With Ctrl the keys set and clear the tag under the cursor.
  resetinputstate();
  tagdebugcursor = 5;
  keystate[scCtrl] = kHeld;
  keystate[scEquals] = kNewPress;
  tagdebugger();
  EXPECT_EQ(tagcheck(5, 0), -1);
  EXPECT_EQ(tagdebugcursor, 5);
  keystate[scEquals] = 0;
  keystate[scNumpadMinus] = kNewPress;
  fillpage(drawpage, 99);
  tagdebugger();
  EXPECT_EQ(tagcheck(5, 0), 0);
  // The checkered panel in UI colour 14 over the map's top-left corner.
  EXPECT_EQ(pixel(207, 49), uicolor(uiOutline));
  EXPECT_EQ(pixel(206, 49), 99) << "every other pixel";
}

TEST_F(DebugTools, FrameDrawingShowsTheOverlaysWhileTheirFlagsAreOn) {
  camerax = cameray = 0;  // map preparation put the camera on the party
  drawmapframe();
  const int before = pixel(207, 49);
  debugtagflag = 1;
  drawmapframe();
  EXPECT_EQ(pixel(207, 49), uicolor(uiOutline));
  debugtagflag = 0;
  npcl[0] = NpcInstance{};
  npcl[0].x = 200;
  npcl[0].y = 120;
  npcl[0].id = 1;
  drawmapframe();
  EXPECT_EQ(pixel(207, 49), before);
  EXPECT_FALSE(cellhas(200, 124, uicolor(uiText)));
  npcoverlayflag = 1;
  drawmapframe();
  EXPECT_TRUE(cellhas(200, 124, uicolor(uiText)));
  npcoverlayflag = 0;
}

TEST_F(DebugTools, NpcOverlayNumbersEveryPlacedNpc) {
  for (NpcInstance& n : npcl) n = NpcInstance{};
  camerax = cameray = 0;  // map preparation put the camera on the party
  npcl[0].x = 40;
  npcl[0].y = 20;
  npcl[0].id = 3;     // definition 2
  npcl[299].x = 100;
  npcl[299].y = 60;
  npcl[299].id = -5;  // definition 4, disabled
  npcl[300].id = 1;   // past the 300 placements: never drawn
  gmap[11] = 6;       // the walkabouts' y offset
  fillpage(drawpage, 0);
  npcidoverlay();
  const int def = uicolor(uiText), inst = uicolor(uiInfoText);
  EXPECT_TRUE(cellhas(40, 30, def));      // "2"
  EXPECT_TRUE(cellhas(40, 38, inst));     // "1"
  EXPECT_FALSE(cellhas(49, 38, inst));
  EXPECT_FALSE(cellhas(0, 10, def)) << "slot 300 is past the placements";
  EXPECT_TRUE(cellhas(100, 70, def));     // "-4"
  EXPECT_TRUE(cellhas(107, 70, def));
  EXPECT_TRUE(cellhas(100, 78, inst));    // "300"
  EXPECT_TRUE(cellhas(107, 78, inst));
  EXPECT_TRUE(cellhas(114, 78, inst));
  // The camera moves them with the map.
  camerax = 20;
  fillpage(drawpage, 0);
  npcidoverlay();
  EXPECT_TRUE(cellhas(20, 30, def));
  EXPECT_FALSE(cellhas(40, 30, def));
  camerax = 0;
}

TEST_F(DebugTools, DumpListsDefinitionsAndPlacedNpcs) {
  for (NpcInstance& n : npcl) n = NpcInstance{};
  npcdefs[0].pic = 4;
  npcdefs[0].pal = -1;
  npcdefs[99].pic = 7;
  npcdefs[99].pal = 2;
  npcl[0].x = 40;
  npcl[0].y = 20;
  npcl[0].id = 3;
  npcl[12].x = 630;
  npcl[12].y = 390;
  npcl[12].id = -1;
  camerax = 10;
  cameray = 0;
  dumpnpcs();
  // A wrapping map shows the copy of a point nearer the page.
  gmap[gmapEdgeMode] = edgewrap;
  dumpnpcs();
  const std::string log = logtext();
  EXPECT_NE(log.find("NPC types:\r\n ID 0: pic=4 pal=-1\r\n ID 1: "), std::string::npos) << log;
  EXPECT_NE(log.find(" ID 99: pic=7 pal=2\r\nNPC instances:\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NPC instances:\r\n 0: ID=2 x=40 y=20 screenx=30 screeny=20\r\n"
                     " 12: ID=0 x=630 y=390 screenx=620 screeny=390\r\nNPC types:"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" 12: ID=0 x=630 y=390 screenx=-20 screeny=-10\r\n"), std::string::npos) << log;
  camerax = 0;
}

}  // namespace
