// Sprite commands through the real runner, on a game holding three records
// of every sprite type: making each type with its size, refusing records past
// the type's last, replacing keeping frame and flips, frames, palettes and
// flips, copies, freeing, placing, every command's handle checks, the
// extremes of every argument, and drawing what a replace or a short lump
// leaves behind.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "builder_battle.h"
#include "builder_general.h"
#include "builder_slices.h"
#include "graphics/draw.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/slicehandles.h"
#include "scripttest.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

using namespace sc;

// Beside the two ends of int stands -1, which several arguments treat specially: it keeps a frame
// and selects the default palette.
constexpr int kExtremes[] = {INT_MIN, INT_MAX, -1};
constexpr int kRecords = 3;  // records 0..2 of each type

// Frame f of every record is drawn in colour f + 1 (1..15), so a page shows
// which frame was drawn.
int framecolour(int frame) { return frame % 15 + 1; }

// The colour depends on the frame alone, so records of a type look the same. With 16 border frames
// the colours wrap: frame 15 gives 15 % 15 + 1 = 1, the colour of frame 0.
void withsprites(GameBuilder& game) {
  for (int t = 0; t < SPRITETYPECOUNT; ++t)
    setbattlesprites(game, t, kRecords, [](int, int frame, int, int) { return framecolour(frame); });
}

// Each run builds a new game, but slices and their handles live on between runs of one test. Tests
// can therefore make a sprite in C++, hand its number to a script and inspect the slice
// afterwards.
class SpriteCommands : public ScriptTest {
 protected:
  // Runs the statements as script 1 of a fresh game with the sprites to
  // their end; the script errors they reported are kept for reports().
  void run(std::vector<ScriptNode> statements, void (*extra)(GameBuilder&) = withsprites) {
    // The order matters: the new game is put in place, then cached records of the old one are
    // dropped, and the log is measured last so that only the script's own lines count as added.
    usescripts({mainscript(std::move(statements))}, extra);
    sprite_empty_cache();  // records of an earlier game are not this one's
    const size_t before = log().size();
    runscript(1);
    added_ = log().substr(before);
    reports_ = scripterrorssince(before);
  }
  // One command's value.
  int value(int id, std::vector<int> args) {
    // The value travels through global 0, so a script run this way overwrites what an earlier run
    // left there.
    run({setvar(gvar(0), cmd(id, nums(args)))});
    return g(0);
  }
  const std::vector<std::string>& reports() const { return reports_; }
  // Comparing against a complete list also fails when a command reports the right thing twice or
  // adds a second report.
  std::vector<std::string> only(const std::string& report) const { return {report}; }
  std::vector<std::string> none() const { return {}; }
  // The log lines the last run added.
  const std::string& added() const { return added_; }

  // Dereferences without a check, so the handle must belong to a sprite that still exists.
  static SpriteSliceData& data(int handle) { return *GetSpriteSliceData(plotslice(handle)); }
  static int scriptchildren() { return slicelayers.script_layer->NumChildren; }

  // A sprite made in C++ under the script layer, with a handle.
  static int sprite(int type, int record = 0, int pal = -1) {
    const int h = scriptslice(slSprite);
    // The last three arguments keep the frame and both flips as they are. The frame's marker is
    // -1, but the flips need -2, because -1 is the value stored for a flipped sprite.
    ChangeSpriteSlice(plotslice(h), type, record, pal, -1, -2, -2);
    return h;
  }

  ScriptSliceLayers layers_;

 private:
  // Replaced by every run, so expectations on it must come before the next run() or value().
  std::vector<std::string> reports_;
  std::string added_;
};

// Counts the pixels of each colour a draw of the whole tree leaves on a fresh page.
struct DrawnPage {
  // The page is cleared to 0 first. Frame colours start at 1, so a pixel that nothing drew on
  // cannot be counted as part of a frame.
  DrawnPage() : page(newpage(kPageWidth, kPageHeight)) {
    fillpage(page, 0);
    DrawSlice(slicelayers.root, page);
  }
  ~DrawnPage() { releasepage(page); }
  // The destructor releases the page; a copy would release the same page a second time.
  DrawnPage(const DrawnPage&) = delete;
  DrawnPage& operator=(const DrawnPage&) = delete;
  int count(int colour) const {
    int n = 0;
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) n += readpixel(x, y, page) == colour;
    // Each comparison adds 0 or 1, so the sum is the number of matching pixels on the page.
    return n;
  }
  int page;
};

// One sprite type: its number, the ids of its load and replace commands, the name the load command
// must use in reports, and the size and frame count a new sprite must have.
struct TypeRow {
  int type, load, replace;
  const char* loadname;
  int w, h, frames;
};
// Borders have the most frames, 16, and four types have just one. That spread is what makes a kept
// frame number valid for one type and too high for another.
constexpr TypeRow kTypes[] = {
    {0, cmdLoadHeroSprite, cmdReplaceHeroSprite, "loadherosprite", 32, 40, 8},
    {1, cmdLoadSmallEnemySprite, cmdReplaceSmallEnemySprite, "loadsmallenemysprite", 34, 34, 1},
    {2, cmdLoadMediumEnemySprite, cmdReplaceMediumEnemySprite, "loadmediumenemysprite", 50, 50, 1},
    {3, cmdLoadLargeEnemySprite, cmdReplaceLargeEnemySprite, "loadlargeenemysprite", 80, 80, 1},
    {4, cmdLoadWalkaboutSprite, cmdReplaceWalkaboutSprite, "loadwalkaboutsprite", 20, 20, 8},
    {5, cmdLoadWeaponSprite, cmdReplaceWeaponSprite, "loadweaponsprite", 24, 24, 2},
    {6, cmdLoadAttackSprite, cmdReplaceAttackSprite, "loadattacksprite", 50, 50, 3},
    {7, cmdLoadBorderSprite, cmdReplaceBorderSprite, "loadbordersprite", 16, 16, 16},
    {8, cmdLoadPortraitSprite, cmdReplacePortraitSprite, "loadportraitsprite", 50, 50, 1},
};

// Runs the load command of every type with the last valid record, 2, and then with numbers outside
// 0..2. Global 0 carries the new handle to the getters within the same script.
TEST_F(SpriteCommands, EachTypeLoadsInItsSizeAndOnlyItsRecords) {
  for (const TypeRow& t : kTypes) {
    const int before = scriptchildren();
    run({setvar(gvar(0), cmd(t.load, nums({kRecords - 1, 5}))),
         setvar(gvar(1), cmd(cmdGetSpriteType, {global(0)})),
         setvar(gvar(2), cmd(cmdGetSpriteSetNumber, {global(0)})),
         setvar(gvar(3), cmd(cmdGetSpritePalette, {global(0)})),
         setvar(gvar(4), cmd(cmdSpriteFrameCount, {global(0)})),
         setvar(gvar(5), cmd(cmdGetSpriteFrame, {global(0)}))});
    const int h = g(0);
    // A zero handle means that nothing was made; the lines below dereference the slice, so the
    // test has to stop here.
    ASSERT_GT(h, 0) << t.loadname;
    EXPECT_EQ(plotslice(h)->Parent, slicelayers.script_layer.get()) << t.loadname;
    // A new sprite goes to the end of the script layer, after slices made earlier.
    EXPECT_EQ(LastChildSlice(slicelayers.script_layer), plotslice(h)) << t.loadname;
    EXPECT_EQ(scriptchildren(), before + 1) << t.loadname;
    EXPECT_EQ(plotslice(h)->Width, t.w) << t.loadname;
    EXPECT_EQ(plotslice(h)->Height, t.h) << t.loadname;
    EXPECT_EQ(g(1), t.type) << t.loadname;
    EXPECT_EQ(g(2), kRecords - 1) << t.loadname;
    EXPECT_EQ(g(3), 5) << t.loadname;
    EXPECT_EQ(g(4), t.frames) << t.loadname;
    EXPECT_EQ(g(5), 0) << t.loadname;
    EXPECT_EQ(reports(), none()) << t.loadname;

    // A record past the type's last one, or below 0, makes nothing.
    for (int record : {kRecords, -1, INT_MIN, INT_MAX}) {
      // Counted anew for each record, because sprites made for earlier types remain in the layer.
      const int count = scriptchildren();
      EXPECT_EQ(value(t.load, {record, -1}), 0) << t.loadname << " " << record;
      EXPECT_EQ(scriptchildren(), count) << t.loadname << " " << record;
      EXPECT_EQ(reports(), only("Scripterr(4): " + std::string(t.loadname) + ": invalid sprite number " +
                                std::to_string(record)))
          << record;
    }
  }
}

// Starts from a hero sprite each time and replaces it with every type in turn, the hero type
// included.
TEST_F(SpriteCommands, AReplaceTakesTheNewTypesSizeAndKeepsFrameAndFlips) {
  for (const TypeRow& t : kTypes) {
    const int h = sprite(0);
    // For type, record and frame -1 means keep, for the palette and flips -2. So this changes just
    // the frame, to 1, and the two flips, to -1 and 0.
    ChangeSpriteSlice(plotslice(h), -1, -1, -2, 1, -1, 0);  // hero frame 1, flipped sideways
    run({cmd(t.replace, nums({h, 2, 4}))});
    const std::string name = getcommandname(t.replace);
    EXPECT_EQ(reports(), none()) << name;
    EXPECT_EQ(data(h).spritetype, t.type) << name;
    EXPECT_EQ(data(h).record, 2) << name;
    EXPECT_EQ(data(h).pal, 4) << name;
    // Frame 1 stays stored even for the types that have a single frame. The replace does not bring
    // it into range; that is left to drawing.
    EXPECT_EQ(data(h).frame, 1) << name;
    EXPECT_EQ(data(h).fliph, -1) << name;
    EXPECT_EQ(data(h).flipv, 0) << name;
    EXPECT_EQ(plotslice(h)->Width, t.w) << name;
    EXPECT_EQ(plotslice(h)->Height, t.h) << name;

    // A record the new type lacks changes nothing.
    value(t.replace, {h, kRecords, 0});
    EXPECT_EQ(reports(), only("Scripterr(4): " + name + ": invalid sprite number " + std::to_string(kRecords)));
    EXPECT_EQ(data(h).spritetype, t.type) << name;
    // The refused call asked for palette 0, so a palette still at 4 shows that the record is
    // checked before anything is stored.
    EXPECT_EQ(data(h).pal, 4) << name;
  }
}

// Frame 7 is the last of a hero's eight frames, and a weapon has two. The number survives the
// replace and is corrected when the sprite is first drawn.
TEST_F(SpriteCommands, AFrameTheNewTypeLacksIsKeptAndDrawnAsFrameZero) {
  run({setvar(gvar(0), cmd(cmdLoadHeroSprite, nums({0, -1}))), cmd(cmdPlaceSprite, {global(0), num(10), num(10)}),
       cmd(cmdSetSpriteFrame, {global(0), num(7)}), cmd(cmdReplaceWeaponSprite, {global(0), num(1), num(-1)}),
       setvar(gvar(1), cmd(cmdGetSpriteFrame, {global(0)}))});
  const int h = g(0);
  // Read by the script before any draw, hence still 7.
  EXPECT_EQ(g(1), 7);
  EXPECT_EQ(plotslice(h)->Width, 24);
  EXPECT_EQ(plotslice(h)->Height, 24);
  EXPECT_EQ(reports(), none());
  const size_t before = log().size();
  {
    const DrawnPage drawn;
    // Frame 0 must cover the whole weapon, 24 * 24 = 576 pixels of colour 1, and colour 8 of frame
    // 7 must not appear.
    EXPECT_EQ(drawn.count(framecolour(0)), 24 * 24);
    EXPECT_EQ(drawn.count(framecolour(7)), 0);
    EXPECT_EQ(readpixel(10, 10, drawn.page), framecolour(0));
  }
  EXPECT_EQ(log().find("Scripterr(", before), std::string::npos) << log().substr(before);
  // Drawing has written the correction back into the sprite, so the field no longer holds 7.
  EXPECT_EQ(data(h).frame, 0);
}

// The rows run in order on one sprite, and each wanted frame builds on the row before: 7 is
// accepted, 8 and INT_MAX are refused and leave 7, then 0 is set and the negative markers keep it.
TEST_F(SpriteCommands, AFramePastTheTypesIsRefusedAndTheOldOneKept) {
  const int walkabout = sprite(4);
  const struct {
    int frame, want;
    std::vector<std::string> reports;
  } cases[] = {
      {3, 3, {}},
      {7, 7, {}},
      {8, 7, {"Scripterr(5): setspriteframe: Sprite frame 8 is out of range for Walkabout sprites, valid range 0 to 7"}},
      {INT_MAX, 7,
       {"Scripterr(5): setspriteframe: Sprite frame " + std::to_string(INT_MAX) +
        " is out of range for Walkabout sprites, valid range 0 to 7"}},
      {0, 0, {}},
      {-1, 0, {}},  // the marker that keeps the frame
      {INT_MIN, 0, {}},
  };
  for (const auto& c : cases) {
    value(cmdSetSpriteFrame, {walkabout, c.frame});
    EXPECT_EQ(data(walkabout).frame, c.want) << c.frame;
    // Negative frames are no error: they leave both the frame and the log alone.
    EXPECT_EQ(reports(), c.reports) << c.frame;
  }
  // A one-frame type takes only frame 0.
  const int enemy = sprite(1);
  value(cmdSetSpriteFrame, {enemy, 1});
  EXPECT_EQ(reports(), only("Scripterr(5): setspriteframe: Sprite frame 1 is out of range for Small Enemy sprites, "
                            "valid range 0 to 0"));
}

// Traces one sprite through a single script. Palette 9 is stored, the sideways flip resets it to
// -1, 3 is stored, the other flip resets it again, and 6 outlasts both markers.
TEST_F(SpriteCommands, PalettesAndFlips) {
  const int h = sprite(0, 1, 5);
  run({cmd(cmdSetSpritePalette, nums({h, 9})), setvar(gvar(0), cmd(cmdGetSpritePalette, nums({h}))),
       cmd(cmdHorizFlipSprite, nums({h, 1})), setvar(gvar(1), cmd(cmdGetSpritePalette, nums({h}))),
       setvar(gvar(2), cmd(cmdSpriteIsHorizFlipped, nums({h}))),
       setvar(gvar(3), cmd(cmdSpriteIsVertFlipped, nums({h}))), cmd(cmdSetSpritePalette, nums({h, 3})),
       cmd(cmdVertFlipSprite, nums({h, 7})), setvar(gvar(4), cmd(cmdGetSpritePalette, nums({h}))),
       setvar(gvar(5), cmd(cmdSpriteIsVertFlipped, nums({h}))),
       // Palettes below -1 are the marker that keeps the palette.
       cmd(cmdSetSpritePalette, nums({h, 6})), cmd(cmdSetSpritePalette, nums({h, -2})),
       cmd(cmdSetSpritePalette, nums({h, INT_MIN})), setvar(gvar(6), cmd(cmdGetSpritePalette, nums({h})))});
  EXPECT_EQ(g(0), 9);
  EXPECT_EQ(g(1), -1) << "a flip sets the default palette";
  EXPECT_EQ(g(2), 1);
  EXPECT_EQ(g(3), 0);
  EXPECT_EQ(g(4), -1);
  EXPECT_EQ(g(5), 1);
  EXPECT_EQ(g(6), 6);
  // Flips are stored as -1, whatever flag was given (1 and 7 here), while the query commands
  // answer 1.
  EXPECT_EQ(data(h).fliph, -1);
  EXPECT_EQ(data(h).flipv, -1);
  EXPECT_EQ(data(h).record, 1);
  EXPECT_EQ(reports(), none());

  // Any flag but 0 flips; flags below -1 are the marker that keeps the flip.
  const struct {
    int flag, stored;
  } flags[] = {{0, 0}, {1, -1}, {0, 0}, {-1, -1}, {INT_MIN, -1}, {0, 0}, {INT_MAX, -1}, {-2, -1}};
  for (const auto& f : flags) {
    run({cmd(cmdHorizFlipSprite, nums({h, f.flag})), cmd(cmdVertFlipSprite, nums({h, f.flag}))});
    EXPECT_EQ(data(h).fliph, f.stored) << f.flag;
    EXPECT_EQ(data(h).flipv, f.stored) << f.flag;
    EXPECT_EQ(reports(), none()) << f.flag;
  }
}

// The original is moved and hidden before it is copied, so that a copy taking over its place or
// visibility would differ from a new slice.
TEST_F(SpriteCommands, ACopyHasTheSpritesLooksAtANewSlicesPlace) {
  const int h = sprite(6, 2);
  Slice* original = plotslice(h);
  original->X = 50;
  original->Y = 60;
  original->Visible = 0;
  // The palette is set after the flip because a flip resets it to -1; the other way round the copy
  // would show -1 instead of 4.
  run({cmd(cmdHorizFlipSprite, nums({h, 1})), cmd(cmdSetSpriteFrame, nums({h, 2})),
       cmd(cmdSetSpritePalette, nums({h, 4})), setvar(gvar(0), cmd(cmdCloneSprite, nums({h})))});
  const int copy = g(0);
  ASSERT_GT(copy, 0);
  ASSERT_NE(copy, h);
  EXPECT_EQ(reports(), none());
  Slice* sl = plotslice(copy);
  EXPECT_EQ(sl->Parent, slicelayers.script_layer.get());
  EXPECT_EQ(LastChildSlice(slicelayers.script_layer), sl);
  // Position and visibility are those of a new slice, while type, record, palette, frame and flips
  // come from the original.
  EXPECT_EQ(sl->X, 0);
  EXPECT_EQ(sl->Y, 0);
  EXPECT_NE(sl->Visible, 0);
  EXPECT_EQ(sl->Width, 50);
  EXPECT_EQ(data(copy).spritetype, 6);
  EXPECT_EQ(data(copy).record, 2);
  EXPECT_EQ(data(copy).pal, 4);
  EXPECT_EQ(data(copy).frame, 2);
  EXPECT_EQ(data(copy).fliph, -1);
  EXPECT_EQ(data(copy).flipv, 0);

  // A copy of a non-sprite is refused.
  const int rect = scriptslice(slRectangle);
  EXPECT_EQ(value(cmdCloneSprite, {rect}), 0);
  EXPECT_EQ(reports(), only("Scripterr(5): clonesprite: slice handle " + std::to_string(rect) + " is not a sprite"));
}

// Follows one handle from live to deleted to reused, and shows that a rectangle survives the
// command.
TEST_F(SpriteCommands, FreeingDeletesOnlySprites) {
  const int h = sprite(4);
  const int rect = scriptslice(slRectangle);
  run({cmd(cmdFreeSprite, nums({h})), cmd(cmdFreeSprite, nums({rect}))});
  EXPECT_EQ(plotslice(h), nullptr);
  ASSERT_NE(plotslice(rect), nullptr);
  // This report says "free sprite" in two words and names the kind of slice; the handle reports
  // below use the command's name, "freesprite".
  EXPECT_EQ(reports(), only("Scripterr(5): free sprite: slice " + std::to_string(rect) + " is a Rectangle"));
  // A bad handle is a warning here, an error elsewhere.
  value(cmdFreeSprite, {h});
  EXPECT_EQ(reports(), only("Scripterr(2): freesprite: slice handle " + std::to_string(h) + " has already been deleted"));
  value(cmdFreeSprite, {0});
  EXPECT_EQ(reports(), only("Scripterr(2): freesprite: invalid slice handle 0"));
  // A deleted handle is recognised as such only until it is given out again, so this check has to
  // come before the load that reuses it.
  value(cmdGetSpriteFrame, {h});
  EXPECT_EQ(reports(),
            only("Scripterr(5): getspriteframe: slice handle " + std::to_string(h) + " has already been deleted"));
  // The freed handle is the next one given out.
  EXPECT_EQ(value(cmdLoadWalkaboutSprite, {0, -1}), h);
}

// One placing command takes any slice, the other only sprites. The refused 99, 99 must leave the
// text at 12, -7.
TEST_F(SpriteCommands, PlacingAnySliceOrOnlyASprite) {
  const int text = scriptslice(slText);
  const int h = sprite(5);
  run({cmd(cmdPlaceSprite, nums({text, 12, -7})), cmd(cmdPlacePlotSprite, nums({text, 99, 99})),
       cmd(cmdPlacePlotSprite, nums({h, INT_MIN, INT_MAX})), setvar(gvar(0), cmd(cmdGetSpriteType, nums({text})))});
  EXPECT_EQ(plotslice(text)->X, 12);
  EXPECT_EQ(plotslice(text)->Y, -7);
  // Coordinates are stored as given, with no limit applied at either end of int.
  EXPECT_EQ(plotslice(h)->X, INT_MIN);
  EXPECT_EQ(plotslice(h)->Y, INT_MAX);
  // Asking a text slice for its sprite type gives -1 and adds no report; the single report below
  // is from the refused placing.
  EXPECT_EQ(g(0), -1);
  EXPECT_EQ(reports(), only("Scripterr(5): cmd444: slice handle " + std::to_string(text) + " is not a sprite"));
  const int container = scriptslice(slContainer);
  EXPECT_EQ(value(cmdGetSpriteType, {container}), -1);
  EXPECT_EQ(reports(), none());
  EXPECT_EQ(value(cmdGetSpriteType, {h}), 5);
}

// Every command of the group; the handle is argument 0 of all but the loads.
const int kHandleCommands[] = {
    cmdFreeSprite, cmdPlaceSprite, cmdPlacePlotSprite, cmdSetSpritePalette, cmdSetSpriteFrame,
    cmdReplaceHeroSprite, cmdReplaceSmallEnemySprite, cmdReplaceMediumEnemySprite, cmdReplaceLargeEnemySprite,
    cmdReplaceWalkaboutSprite, cmdReplaceWeaponSprite, cmdReplaceAttackSprite, cmdReplaceBorderSprite,
    cmdReplacePortraitSprite, cmdCloneSprite, cmdGetSpriteFrame, cmdSpriteFrameCount, cmdHorizFlipSprite,
    cmdVertFlipSprite, cmdSpriteIsHorizFlipped, cmdSpriteIsVertFlipped, cmdGetSpriteType, cmdGetSpriteSetNumber,
    cmdGetSpritePalette,
};
// Kept apart because their argument 0 is a record number. A test that puts a handle there must
// leave these out.
const int kLoadCommands[] = {cmdLoadHeroSprite,   cmdLoadSmallEnemySprite, cmdLoadMediumEnemySprite,
                             cmdLoadLargeEnemySprite, cmdLoadWalkaboutSprite, cmdLoadWeaponSprite,
                             cmdLoadAttackSprite, cmdLoadBorderSprite,     cmdLoadPortraitSprite};

// The commands that accept only sprites (the others take any slice).
bool spriteonly(int id) {
  // Excludes the replace commands by a range of ids, so it leans on their numbering;
  // cmdCloneSprite is taken back in by name in case its number lies between them. A sprite-only
  // command numbered inside that range would have to be added the same way.
  return id != cmdFreeSprite && id != cmdPlaceSprite && id != cmdSetSpritePalette && id != cmdSetSpriteFrame &&
         id != cmdGetSpriteType && (id < cmdReplaceHeroSprite || id > cmdReplacePortraitSprite || id == cmdCloneSprite);
}
bool replacecommand(int id) {
  // Goes by the table instead of the id range, so cmdCloneSprite cannot slip in.
  for (const TypeRow& t : kTypes)
    if (t.replace == id) return true;
  return false;
}

// Gives each handle command four bad handles and then a container, which is a valid slice but no
// sprite. The level and wording expected depend on the command.
TEST_F(SpriteCommands, EveryCommandChecksItsHandles) {
  // There are 24 handle commands and 9 loads. Changing either list means changing this number, so
  // a command cannot drop out unnoticed.
  EXPECT_EQ(std::size(kHandleCommands) + std::size(kLoadCommands), 33u);
  const int container = scriptslice(slContainer);
  const int deleted = scriptslice(slSprite);
  // The slice is deleted but its number is kept, giving a handle that once was valid.
  Slice* gone = plotslice(deleted);
  DeleteSlice(gone);
  for (int id : kHandleCommands) {
    ASSERT_TRUE(commandexists(id)) << id;
    const std::string name = getcommandname(id);
    // Freeing through a bad handle is a milder report, level 2, than the level 5 of the other
    // commands.
    const std::string level = id == cmdFreeSprite ? "Scripterr(2): " : "Scripterr(5): ";
    const struct {
      int handle;
      std::string report;
    } bad[] = {{0, name + ": invalid slice handle 0"},
               {INT_MIN, name + ": invalid slice handle " + std::to_string(INT_MIN)},
               {plotslicebound() + 1, name + ": invalid slice handle " + std::to_string(plotslicebound() + 1)},
               {deleted, name + ": slice handle " + std::to_string(deleted) + " has already been deleted"}};
    const int argc = commandrow(id)->argc;
    for (const auto& b : bad) {
      // The other arguments are 1, so the handle is the only thing wrong with the call.
      std::vector<int> args(static_cast<size_t>(argc), 1);
      args[0] = b.handle;
      EXPECT_EQ(value(id, args), 0) << name;
      EXPECT_EQ(reports(), only(level + b.report)) << name;
    }
    // A container: the sprite-only commands say so; a change of a sprite's
    // values is refused by the sprite itself.
    std::vector<int> args(static_cast<size_t>(argc), 1);
    args[0] = container;
    value(id, args);
    if (spriteonly(id)) {
      EXPECT_EQ(reports(), only("Scripterr(5): " + name + ": slice handle " + std::to_string(container) +
                                " is not a sprite"))
          << name;
    } else if (replacecommand(id) || id == cmdSetSpritePalette || id == cmdSetSpriteFrame) {
      ASSERT_EQ(reports().size(), 1u) << name;
      // The slice's description in the middle of the text is not fixed, so the start and the
      // ending phrase are matched separately. Searching backwards from position 0 can match only
      // at the very start.
      EXPECT_EQ(reports()[0].rfind("Scripterr(5): " + name + ": Attempt to use Container slice ", 0), 0u) << name;
      EXPECT_NE(reports()[0].find(" as a sprite"), std::string::npos) << name;
    }
    // The container must survive each command. For cmdFreeSprite, cmdPlaceSprite and
    // cmdGetSpriteType, which reach neither branch above, this is the one thing checked.
    EXPECT_NE(plotslice(container), nullptr) << name;
  }
}

// Puts each extreme in each argument position while the others stay ordinary. A command with three
// arguments gets nine calls, all in one script.
TEST_F(SpriteCommands, ExtremesInEveryArgumentAreSafeAndTheTreeStillDraws) {
  std::vector<int> all(std::begin(kHandleCommands), std::end(kHandleCommands));
  all.insert(all.end(), std::begin(kLoadCommands), std::end(kLoadCommands));
  for (int id : all) {
    const int argc = commandrow(id)->argc;
    const std::string name = getcommandname(id);
    const bool load = std::find(std::begin(kLoadCommands), std::end(kLoadCommands), id) != std::end(kLoadCommands);
    std::vector<ScriptNode> script;
    for (int pos = 0; pos < argc; ++pos) {
      for (int extreme : kExtremes) {
        // Every call gets its own sprite, so that a free or a replace in one call does not spoil
        // the next.
        const int target = sprite(0, 1);
        // Frame 7 with both flips set makes the replace commands leave a frame that most of the
        // new types lack, which the drawing below then has to cope with.
        ChangeSpriteSlice(plotslice(target), -1, -1, -2, 7, -1, -1);
        std::vector<int> args(static_cast<size_t>(argc), 1);
        if (!load) args[0] = target;
        // Written after the handle, so position 0 of a handle command tests an extreme handle, and
        // position 0 of a load an extreme record.
        args[static_cast<size_t>(pos)] = extreme;
        script.push_back(cmd(id, nums(args)));
      }
    }
    run(script);
    for (const std::string& r : reports()) {
      // Extremes may be reported or accepted, but a report must name the command under test.
      EXPECT_NE(r.find("): " + name + ": "), std::string::npos) << r;
      EXPECT_EQ(r.find("Scripterr(7)"), std::string::npos) << r;
    }
    // Sprites pile up in the layer from command to command, so each draw also covers the ones that
    // earlier commands changed.
    const DrawnPage drawn;
    EXPECT_EQ(added().find("Scripterr(7)"), std::string::npos) << name;
  }
}

TEST_F(SpriteCommands, ARecordTheLumpLacksDrawsNothingAndIsLoggedOnce) {
  // The general data claims ten walkabout records; the lump holds three.
  run({setvar(gvar(0), cmd(cmdLoadWalkaboutSprite, nums({7, -1}))),
       setvar(gvar(1), cmd(cmdLoadWalkaboutSprite, nums({1, -1})))},
      [](GameBuilder& game) {
        withsprites(game);
        // Set after withsprites, so that this count is the one that stays: a last record of 9 lets
        // the load of record 7 through.
        setgeneralword(game, spritetypes[4].genmax, 9);
      });
  ASSERT_GT(g(0), 0);
  ASSERT_GT(g(1), 0);
  // Moved aside so that the two sprites do not overlap and each would show its own pixels.
  plotslice(g(1))->X = 100;
  const size_t before = log().size();
  for (int pass = 0; pass < 3; ++pass) {
    const DrawnPage drawn;
    // One walkabout is 20 * 20 = 400 pixels. Had record 7 been drawn from some other record, the
    // count would be 800.
    EXPECT_EQ(drawn.count(framecolour(0)), 20 * 20) << "only the record the lump holds";
  }
  const std::string drawlog = log().substr(before);
  EXPECT_EQ(drawlog.find("Scripterr("), std::string::npos) << drawlog;
  EXPECT_NE(drawlog.find("Walkabout record 7 is beyond the end"), std::string::npos) << drawlog;
  // The log is taken over all three draws, so a single line break means one message in total.
  EXPECT_EQ(std::count(drawlog.begin(), drawlog.end(), '\n'), 1) << "said once, not on every draw: " << drawlog;
}

// Walkabouts whose frame f has colour f + 1 in its five leftmost columns only.
void withleftstripes(GameBuilder& game) {
  // The stripe is lopsided on purpose: flipping a walkabout 20 wide moves columns 0..4 to 15..19,
  // which a sprite of one colour could not show.
  setbattlesprites(game, 4, 1, [](int, int frame, int x, int) { return x < 5 ? framecolour(frame) : 0; });
}

TEST_F(SpriteCommands, AFlippedSpriteShowsItsCurrentFrameAndFlips) {
  run({setvar(gvar(0), cmd(cmdLoadWalkaboutSprite, nums({0, -1})))}, withleftstripes);
  const int h = g(0);
  ASSERT_GT(h, 0);
  // Each step keeps what the earlier ones did, so the order matters: frame 3 is set while the
  // sprite is flipped and must still show after flipping back.
  const struct {
    const char* what;
    int command, value;
    int left, right;  // the colours drawn at columns 2 and 17
  } steps[] = {
      {"as loaded", cmdSetSpriteFrame, 0, framecolour(0), 0},
      {"flipped sideways", cmdHorizFlipSprite, 1, 0, framecolour(0)},
      {"another frame, still flipped", cmdSetSpriteFrame, 3, 0, framecolour(3)},
      {"flipped back", cmdHorizFlipSprite, 0, framecolour(3), 0},
      {"flipped again", cmdHorizFlipSprite, 1, 0, framecolour(3)},
  };
  for (const auto& s : steps) {
    // The same game is built again for every step, because run() would otherwise install the plain
    // sprites without stripes.
    run({cmd(s.command, nums({h, s.value}))}, withleftstripes);
    const DrawnPage drawn;
    // Columns 2 and 17 mirror each other in a width of 20 (19 - 2 = 17), so the stripe is always
    // under exactly one of them.
    EXPECT_EQ(readpixel(2, 10, drawn.page), s.left) << s.what;
    EXPECT_EQ(readpixel(17, 10, drawn.page), s.right) << s.what;
  }
}

}  // namespace
