// The NPC commands run as small scripts on a built map with placed NPCs:
// references, finding NPCs by tile and by pixel, creating and destroying
// them, moving, turning and querying them, the camera following one, and
// walks carried out by whole ticks of the tick loop.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/commandline.h"
#include "builder_world.h"
#include "gamedata/general.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptservices.h"
#include "scripttest.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/npcs.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/walls.h"
#include "worldharness.h"

namespace {

using namespace sc;

constexpr int kFirstArgGlobal = 1;  // a command's arguments come from globals 1, 2, ...
// Put in global 0 before each run, so a script that never stores its result can't pass on an old
// value.
constexpr int kUnset = 12345;
constexpr int kWide = 20, kHigh = 12;   // the test map, in tiles
constexpr int kStartX = 1, kStartY = 10;  // the party, out of the NPCs' way

// The definitions of the test map: every one stands still and walks 4
// pixels a tick when a script walks it.
constexpr int kPlainDef = 0;
constexpr int kTaggedDef = 2;   // shown only while kShowTag is set
constexpr int kShowTag = 5;
constexpr int kPairDef = 5;     // instances 3, 7 and 9
constexpr int kRichDef = 7;     // fields worth reading
constexpr int kRichPic = 3, kRichTextBox = 6;
constexpr int kWalkSpeed = 4;

// Instances placed on the map (instance 0 is free).
constexpr int kPairA = 3, kPairB = 7, kPairC = 9, kTagged = 10, kRich = 12, kPlain = 20;

// A reference is a negative number, so it can't be confused with a definition number: instance 0
// is -1, instance 20 is -21 and instance 299 is -300. The same sum turns a reference back into its
// instance.
int ref(int instance) { return -1 - instance; }

NpcDefinition standing() {
  NpcDefinition d;
  d.speed = kWalkSpeed;
  return d;
}

WorldMapSpec testmap() {
  WorldMapSpec m;
  m.pass.assign(kHigh, std::string(kWide, '.'));
  // Ten definitions make 9 a valid number that no placed NPC uses, which the tests rely on for
  // lookups that find nothing.
  m.npcdefs.assign(10, standing());
  m.npcdefs[kTaggedDef].tag1 = kShowTag;
  m.npcdefs[kRichDef].pic = kRichPic;
  m.npcdefs[kRichDef].textbox = kRichTextBox;
  // An instance's id is its definition plus one, because 0 marks a free instance and a negative id
  // a hidden one. Definition 5 is therefore stored as 6 when shown and -6 when hidden.
  m.npcs = {{kPairA, 2, 2, kPairDef + 1, 2, 0}, {kPairB, 4, 2, kPairDef + 1, 2, 0},
            {kPairC, 6, 2, kPairDef + 1, 2, 0}, {kTagged, 8, 2, kTaggedDef + 1, 1, 0},
            {kRich, 3, 6, kRichDef + 1, 0, 0},  {kPlain, 10, 6, kPlainDef + 1, 3, 0}};
  return m;
}

// One script per command, numbered by the command's id: it hands the
// command globals 1..argc and keeps the value in global 0.
std::vector<ScriptDef> commandscripts(const std::vector<int>& ids) {
  std::vector<ScriptDef> defs;
  for (int id : ids) {
    std::vector<ScriptNode> args;
    // The argument count comes from the command table, so a script always reads as many globals as
    // its command takes: three for cmdSetNpcExtra, globals 1 to 3.
    for (int i = 0; i < commandrow(id)->argc; ++i) args.push_back(global(kFirstArgGlobal + i));
    // Giving the script the command's own id lets run() start it without any lookup.
    defs.push_back(mainscript({setvar(gvar(0), cmd(id, std::move(args)))}, 0, 0, id));
  }
  return defs;
}

const std::vector<int> kNpcCommandIds = {
    cmdSetNpcFrame,    cmdCameraFollowsNpc, cmdNpcX,         cmdNpcY,          cmdWalkNpc,     cmdSetNpcDirection,
    cmdSetNpcPosition, cmdNpcDirection,     cmdNpcIsStill,   cmdNpcReference,  cmdNpcAtSpot,   cmdGetNpcId,
    cmdNpcCopyCount,   cmdChangeNpcId,      cmdCreateNpc,    cmdDestroyNpc,    cmdPutNpc,      cmdNpcPixelX,
    cmdNpcPixelY,      cmdNpcAtPixel,       cmdNpcIsWalking, cmdReadNpc,       cmdNpcFrame,    cmdNpcExtra,
    cmdSetNpcExtra,
};

// Scripts from kWalkScript on that walk NPCs and wait for them.
constexpr int kWalkScript = 1000;

// A test calls start() once, places or alters instances directly in npcl, and then calls run() for
// each command. Scripts beyond the command set have to be passed to start(), since they are built
// into the game before the world starts.
class NpcCommands : public ScriptTest {
 protected:
  void TearDown() override {
    // A test that never got through start() has no world to stop.
    if (started_) stopworld();
    ScriptTest::TearDown();
  }
  // The test map with a script for every NPC command and these more.
  void start(std::vector<ScriptDef> more = {}) {
    std::vector<ScriptDef> scripts = commandscripts(kNpcCommandIds);
    scripts.insert(scripts.end(), more.begin(), more.end());
    GameBuilder game = worldgame({testmap()}, kStartX, kStartY);
    addscripts(game, scripts);
    startworld(game, "cmdnpcs_" + testname());
    started_ = true;
    resetscripts();
    // Messages still reach the log at this level: the creation tests look for Scripterr(1) and
    // Scripterr(4) lines with it set.
    errorsuppresslevel = 99;
  }
  // Runs command `id` to its end with these arguments; its value.
  int run(int id, const std::vector<int>& args) {
    // Only the globals for the given arguments are written, so a caller must pass as many as the
    // command takes. A missing one would be read from whatever an earlier run left there.
    for (size_t i = 0; i < args.size(); ++i) globals[kFirstArgGlobal + i] = args[i];
    globals[0] = kUnset;
    runscript(id);
    // No script may be left running, so the value returned is the finished command's and the next
    // run starts from the same state.
    EXPECT_EQ(currentscript, -1);
    return g(0);
  }
  // This is the live instance and not a copy, so a reference a test holds shows the changes made
  // by later commands and ticks.
  static NpcInstance& npc(int i) { return npcl[static_cast<size_t>(i)]; }
  // Every instance of the map's NPC slots.
  static std::vector<NpcInstance> snapshot() { return {npcl.begin(), npcl.begin() + kNpcSlotCount}; }
  // Fills every instance with a shown, still instance of the plain
  // definition at the map's origin.
  static void fillinstances() {
    // The placed NPCs are overwritten too, which leaves no instance free or hidden. A test then
    // opens up exactly the ones it wants found.
    for (int i = 0; i < kNpcSlotCount; ++i) {
      NpcInstance& n = npc(i);
      n = NpcInstance{};
      n.id = kPlainDef + 1;
    }
  }

 private:
  bool started_ = false;
};

// ---- References ----

TEST_F(NpcCommands, ReferencesNameInstancesOrDefinitionCopies) {
  start();
  // Negating the id hides the instance but keeps its definition: 6 becomes -6. The shown copies of
  // definition 5 are now instances 3 and 9, so copy 1 is 9.
  npc(kPairB).id = -npc(kPairB).id;  // hidden, as its tags would hide it
  ASSERT_EQ(npc(0).id, 0) << "instance 0 is free";
  // Looking up by definition skips hidden instances, while a reference reaches them, as getnpcid
  // of instance 7 shows. For getnpcid, -300 and -301 both give -1 for different reasons: the first
  // names instance 299, which is free, and the second names nothing.
  const struct {
    const char* name;
    int id;
    std::vector<int> args;
    int result;
  } cases[] = {
      {"the second shown copy skips the hidden one", cmdNpcReference, {kPairDef, 1}, ref(kPairC)},
      {"the first copy", cmdNpcReference, {kPairDef, 0}, ref(kPairA)},
      {"no third shown copy", cmdNpcReference, {kPairDef, 2}, 0},
      {"a negative copy", cmdNpcReference, {kPairDef, -1}, 0},
      {"a definition past 99", cmdNpcReference, {100, 0}, 0},
      {"an instance reference is no definition", cmdNpcReference, {-1, 0}, 0},
      {"a definition no instance has", cmdNpcReference, {9, 0}, 0},
      {"getnpcid of a hidden instance", cmdGetNpcId, {ref(kPairB)}, kPairDef},
      {"getnpcid by definition", cmdGetNpcId, {kPairDef}, kPairDef},
      {"getnpcid of -300", cmdGetNpcId, {-300}, -1},
      {"getnpcid of -301", cmdGetNpcId, {-301}, -1},
      {"getnpcid of 100", cmdGetNpcId, {100}, -1},
      {"getnpcid of a definition with no instance", cmdGetNpcId, {9}, -1},
      {"copies count shown instances only", cmdNpcCopyCount, {kPairDef}, 2},
      {"copy count of a tag-hidden definition", cmdNpcCopyCount, {kTaggedDef}, 0},
      {"copy count past 99", cmdNpcCopyCount, {100}, 0},
      {"copy count below 0", cmdNpcCopyCount, {-1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.id, c.args), c.result);
  }
  EXPECT_LT(npc(kTagged).id, 0) << "hidden by its tag when the map was loaded";
  // -1 names instance 0 although it is free, -300 instance 299; -301 and
  // 100 name nothing.
  run(cmdSetNpcExtra, {-1, 0, 42});
  EXPECT_EQ(npc(0).extra[0], 42);
  run(cmdSetNpcExtra, {-300, 1, 43});
  EXPECT_EQ(npc(299).extra[1], 43);
  // Comparing all instances catches a write that lands on the wrong one, which checking a single
  // instance would miss.
  const std::vector<NpcInstance> before = snapshot();
  for (int nothing : {-301, 100, INT_MIN, INT_MAX}) run(cmdSetNpcExtra, {nothing, 0, 44});
  EXPECT_EQ(snapshot(), before);
  // A reference that names nothing is ignored quietly, without a script error.
  EXPECT_FALSE(logged("Scripterr")) << log();
}

// ---- Creating and destroying ----

TEST_F(NpcCommands, CreateTakesTheHighestFreeInstance) {
  start();
  fillinstances();
  npc(10).id = 0;
  npc(200).id = 0;
  // These leftovers show which fields creation resets: the pending walk in xgo is cleared, while
  // wtog and the extra values survive from the previous user of the instance.
  npc(200).wtog = 3;
  npc(200).extra = {7, 8, 9};
  npc(200).xgo = 40;
  // Tile (4, 5) becomes pixel (80, 100) at 20 pixels a tile. The direction is the size of the
  // remainder by 4, so -7 gives 3 and not the 1 that wrapping upwards would give.
  EXPECT_EQ(run(cmdCreateNpc, {kRichDef, 4, 5, -7}), ref(200));
  const NpcInstance& n = npc(200);
  EXPECT_EQ(n.id, kRichDef + 1);
  EXPECT_EQ(n.x, 80);
  EXPECT_EQ(n.y, 100);
  EXPECT_EQ(n.dir, 3);
  EXPECT_EQ(n.xgo, 0);
  EXPECT_EQ(n.wtog, 3) << "the walk counter is kept";
  EXPECT_EQ(n.extra, (std::array<int, 3>{7, 8, 9})) << "the extra values are kept";
  // Instance 10 was free as well, so its being untouched shows that the search prefers the
  // highest.
  EXPECT_EQ(npc(10).id, 0);
  EXPECT_FALSE(logged("create NPC")) << "a free instance needs no report";
  // The next one takes 10; a definition outside 0..99 makes none.
  EXPECT_EQ(run(cmdCreateNpc, {0, 1, 1, 0}), ref(10));
  for (int def : {-1, 100, INT_MIN, INT_MAX}) EXPECT_EQ(run(cmdCreateNpc, {def, 1, 1, 0}), 0) << def;
  EXPECT_FALSE(logged("Scripterr")) << log();
}

TEST_F(NpcCommands, CreateOverwritesTheHighestHiddenInstanceWhenNoneIsFree) {
  start();
  fillinstances();
  for (int i : {40, 150}) {
    // Two hidden instances are needed to show that the highest one is chosen, here 150 over 40.
    // Its old position, x 60 + 150 = 210 and y 20, is what the warning reports.
    npc(i).id = -(kTaggedDef + 1);
    npc(i).x = 60 + i;
    npc(i).y = 20;
  }
  npc(150).extra = {1, 2, 3};
  EXPECT_EQ(run(cmdCreateNpc, {kPairDef, 2, 3, 2}), ref(150));
  EXPECT_EQ(npc(150).id, kPairDef + 1);
  EXPECT_EQ(npc(150).x, 40);
  EXPECT_EQ(npc(150).y, 60);
  EXPECT_EQ(npc(150).extra, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(npc(40).id, -(kTaggedDef + 1));
  // The first message gives the new NPC's position in pixels: tile (2, 3) is 40,60. The second
  // names the NPC being lost, by its definition and not by its stored id.
  EXPECT_TRUE(logged("Scripterr(1): create NPC: trying to create NPC id 5 at 40,60")) << log();
  EXPECT_TRUE(logged("Scripterr(4): create NPC warning: had to overwrite tag-disabled NPC id 2 at 210,20: "
                     "too many NPCs exist"))
      << log();
}

TEST_F(NpcCommands, CreateFailsWhenEveryInstanceIsShown) {
  start();
  fillinstances();
  // With nothing free and nothing hidden, creation must refuse rather than replace a shown NPC, so
  // the whole set has to compare equal.
  const std::vector<NpcInstance> before = snapshot();
  EXPECT_EQ(run(cmdCreateNpc, {kPairDef, 2, 3, 2}), 0) << "which as a reference names definition 0's first instance";
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(logged("Scripterr(1): create NPC: trying to create NPC id 5 at 40,60")) << log();
  EXPECT_TRUE(logged("Scripterr(4): create NPC error: couldn't create NPC: too many NPCs exist")) << log();
  EXPECT_FALSE(logged("warning")) << log();
  // Tile numbers too large for pixels wrap in the message as the script
  // math wraps; the position is kept on the map.
  EXPECT_EQ(run(cmdCreateNpc, {1, INT_MAX, INT_MIN, INT_MIN}), 0);
  EXPECT_TRUE(logged("create NPC: trying to create NPC id 1 at -20,0")) << log();
  npc(kPlain).id = 0;
  // The position is cropped from the tile number and not from the wrapped pixels. INT_MAX lands on
  // the last column, x = 19 * 20 = 380, whereas cropping -20 would have given 0.
  EXPECT_EQ(run(cmdCreateNpc, {1, INT_MAX, INT_MIN, INT_MIN}), ref(kPlain));
  EXPECT_EQ(npc(kPlain).x, (kWide - 1) * kTileSize);
  EXPECT_EQ(npc(kPlain).y, 0);
  EXPECT_EQ(npc(kPlain).dir, 0);
}

TEST_F(NpcCommands, DestroyFreesTheInstanceAndChangeShowsIt) {
  start();
  run(cmdDestroyNpc, {ref(kPairA)});
  EXPECT_EQ(npc(kPairA).id, 0);
  // Copy numbers aren't fixed to instances: once instance 3 is freed, copy 0 is instance 7.
  EXPECT_EQ(run(cmdNpcReference, {kPairDef, 0}), ref(kPairB));
  // A hidden instance reached by its reference becomes shown by its new
  // definition, until the tags are looked at again.
  ASSERT_LT(npc(kTagged).id, 0);
  // The command stores the positive id without looking at the tags, so the NPC counts as shown
  // although kShowTag is still unset.
  run(cmdChangeNpcId, {ref(kTagged), kTaggedDef});
  EXPECT_EQ(npc(kTagged).id, kTaggedDef + 1);
  EXPECT_EQ(run(cmdNpcCopyCount, {kTaggedDef}), 1);
  // Now the tags are applied, and the same NPC goes back to the negative id -3.
  updatenpcvisibility();
  EXPECT_EQ(npc(kTagged).id, -(kTaggedDef + 1));
  // A definition outside 0..99 changes nothing; a free instance becomes shown.
  for (int def : {-1, 100}) run(cmdChangeNpcId, {ref(kPlain), def});
  EXPECT_EQ(npc(kPlain).id, kPlainDef + 1);
  // Instance 0 now comes before instance 12 among the copies of definition 7, which decides what
  // the destroy by definition below removes.
  run(cmdChangeNpcId, {ref(0), kRichDef});
  EXPECT_EQ(npc(0).id, kRichDef + 1);
  // destroynpc by definition frees the first shown copy.
  run(cmdDestroyNpc, {kRichDef});
  EXPECT_EQ(npc(0).id, 0);
  EXPECT_EQ(npc(kRich).id, kRichDef + 1);
}

// ---- Finding by tile and by pixel ----

TEST_F(NpcCommands, FindByTileAndPixelCountsShownInstancesOnly) {
  start();
  // On tile (3, 4): instance 12 at pixel (79, 80), instance 20 at (60, 99),
  // hidden instance 7 at (70, 85). Instance 3 at (0, 0).
  npc(kRich).x = 79, npc(kRich).y = 80;
  // The tile is the position divided by 20, rounded down, so 79 / 20 and 60 / 20 are both 3, and
  // 80 / 20 and 99 / 20 are both 4. The two NPCs share a tile while standing at opposite corners
  // of it.
  npc(kPlain).x = 60, npc(kPlain).y = 99;
  npc(kPairB).x = 70, npc(kPairB).y = 85, npc(kPairB).id = -npc(kPairB).id;
  npc(kPairA).x = 0, npc(kPairA).y = 0;
  // A copy of -1 asks for the number found, and 0 and up pick one in instance order. By pixel, a
  // square covers its position and the next 19 pixels: at (79, 99) instance 12 covers 79 to 98 by
  // 80 to 99 and instance 20 covers 60 to 79 by 99 to 118, so both are found.
  const struct {
    const char* name;
    int id;
    std::vector<int> args;
    int result;
  } cases[] = {
      {"count on the tile", cmdNpcAtSpot, {3, 4, -1}, 2},
      {"the first on the tile", cmdNpcAtSpot, {3, 4, 0}, ref(kRich)},
      {"the second on the tile", cmdNpcAtSpot, {3, 4, 1}, ref(kPlain)},
      {"no third", cmdNpcAtSpot, {3, 4, 2}, 0},
      {"copy below -1", cmdNpcAtSpot, {3, 4, -2}, 0},
      {"an empty tile counts 0", cmdNpcAtSpot, {15, 9, -1}, 0},
      {"the instance at the origin", cmdNpcAtSpot, {0, 0, 0}, ref(kPairA)},
      {"a pixel inside the square", cmdNpcAtPixel, {19, 19, 0}, ref(kPairA)},
      {"the square ends at 19", cmdNpcAtPixel, {20, 0, 0}, 0},
      {"nor above the square", cmdNpcAtPixel, {0, 20, -1}, 0},
      {"squares overlap at a pixel", cmdNpcAtPixel, {79, 99, -1}, 2},
      {"the second square at a pixel", cmdNpcAtPixel, {79, 99, 1}, ref(kPlain)},
      {"a hidden square is not found", cmdNpcAtPixel, {70, 85, -1}, 0},
      {"the far corner", cmdNpcAtPixel, {INT_MAX, INT_MAX, -1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.id, c.args), c.result);
  }
  // A square that ends past the largest coordinate is compared without overflow.
  npc(kPairA).x = INT_MAX - 5;
  npc(kPairA).y = INT_MAX - 5;
  EXPECT_EQ(run(cmdNpcAtPixel, {INT_MAX, INT_MAX, 0}), ref(kPairA));
  // One pixel left of the square, so the lower bound holds here as well.
  EXPECT_EQ(run(cmdNpcAtPixel, {INT_MAX - 6, INT_MAX, 0}), 0);
}

// ---- Queries and changes of one instance ----

TEST_F(NpcCommands, QueriesReadTheInstance) {
  start();
  NpcInstance& n = npc(kRich);
  // The y of -19 is chosen because -19 / 20 truncates to 0, where rounding down would give -1. The
  // wtog of 3 gives frame 1, since the frame is half the counter, rounded down.
  n.x = 79, n.y = -19, n.dir = 3, n.wtog = 3, n.extra = {4, -5, 6};
  // Fields 0, 4 and 9 of readnpc are the picture, the text box and the first tag. They belong to
  // the definition, so a hidden instance still gives them, while a free one has no definition and
  // gives 0. An unnamed instance is not still either: that query also gives 0.
  const struct {
    const char* name;
    int id;
    std::vector<int> args;
    int result;
  } cases[] = {
      {"npcx truncates", cmdNpcX, {ref(kRich)}, 3},
      {"npcy truncates towards 0", cmdNpcY, {ref(kRich)}, 0},
      {"npcpixelx", cmdNpcPixelX, {ref(kRich)}, 79},
      {"npcpixely", cmdNpcPixelY, {ref(kRich)}, -19},
      {"npcpixelx by definition", cmdNpcPixelX, {kRichDef}, 79},
      {"npcdirection", cmdNpcDirection, {ref(kRich)}, 3},
      {"npcframe", cmdNpcFrame, {ref(kRich)}, 1},
      {"npcextra 1", cmdNpcExtra, {ref(kRich), 1}, -5},
      {"npcextra 3", cmdNpcExtra, {ref(kRich), 3}, 0},
      {"npcextra -1", cmdNpcExtra, {ref(kRich), -1}, 0},
      {"still", cmdNpcIsStill, {ref(kRich)}, 1},
      {"not walking", cmdNpcIsWalking, {ref(kRich)}, 0},
      {"nothing named", cmdNpcX, {-301}, 0},
      {"nothing named: still", cmdNpcIsStill, {100}, 0},
      {"readnpc by definition", cmdReadNpc, {kRichDef, 0}, kRichPic},
      {"readnpc by reference", cmdReadNpc, {ref(kRich), 4}, kRichTextBox},
      {"readnpc of a hidden instance", cmdReadNpc, {ref(kTagged), 9}, kShowTag},
      {"readnpc of a free instance", cmdReadNpc, {ref(0), 3}, 0},
      {"readnpc field 15", cmdReadNpc, {kRichDef, 15}, 0},
      {"readnpc field -1", cmdReadNpc, {kRichDef, -1}, 0},
      {"readnpc of nothing", cmdReadNpc, {-301, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.id, c.args), c.result);
  }
  // A distance left on either axis, of either sign, counts as walking, and the two queries must
  // give opposite answers.
  for (const auto& [xgo, ygo] : {std::pair{20, 0}, std::pair{0, -3}}) {
    n.xgo = xgo, n.ygo = ygo;
    EXPECT_EQ(run(cmdNpcIsStill, {ref(kRich)}), 0);
    EXPECT_EQ(run(cmdNpcIsWalking, {ref(kRich)}), 1);
  }
  EXPECT_FALSE(logged("Scripterr")) << log();
}

TEST_F(NpcCommands, TurningFramesAndExtras) {
  start();
  NpcInstance& n = npc(kPlain);
  // Any direction is accepted and reduced to the size of its remainder by 4: -5 leaves 1, 6 leaves
  // 2, INT_MIN leaves 0 and INT_MAX leaves 3.
  const struct {
    int direction, facing;
  } turns[] = {{-5, 1}, {6, 2}, {3, 3}, {INT_MIN, 0}, {INT_MAX, 3}, {-1, 1}};
  for (const auto& t : turns) {
    run(cmdSetNpcDirection, {ref(kPlain), t.direction});
    EXPECT_EQ(n.dir, t.facing) << t.direction;
  }
  // The frame is first held to 0 or 1 and then doubled into wtog, so 5 becomes frame 1 and a wtog
  // of 2, and -3 becomes 0. Reading the frame halves it again.
  const struct {
    int frame, wtog;
  } frames[] = {{1, 2}, {0, 0}, {5, 2}, {-3, 0}, {INT_MAX, 2}, {INT_MIN, 0}};
  for (const auto& f : frames) {
    run(cmdSetNpcFrame, {ref(kPlain), f.frame});
    EXPECT_EQ(n.wtog, f.wtog) << f.frame;
  }
  run(cmdSetNpcExtra, {ref(kPlain), 2, INT_MIN});
  EXPECT_EQ(n.extra[2], INT_MIN);
  // Just slots 0 to 2 exist; other numbers must neither write past the array nor be clamped into
  // it.
  for (int which : {3, -1, INT_MAX}) run(cmdSetNpcExtra, {ref(kPlain), which, 9});
  EXPECT_EQ(n.extra, (std::array<int, 3>{0, 0, INT_MIN}));
}

TEST_F(NpcCommands, PositionsAreKeptOnTheMap) {
  start();
  NpcInstance& n = npc(kPlain);
  // Distances still to walk, set so that each case below can check that a change of position
  // leaves them alone.
  n.xgo = 12, n.ygo = -8;
  // Cropping holds a position to 0..380 by 0..220. Wrapping takes the remainder by the map's size,
  // always as 0 or more: tile row -1 becomes 11, and INT_MIN mod 20 is 12. In pixels the sizes are
  // 400 and 240, so x 405 gives 5, INT_MIN gives 352, and a y of INT_MAX gives 127.
  const struct {
    const char* name;
    int edge;
    int id;
    int x, y;
    int px, py;
  } cases[] = {
      {"tiles on a cropped map", edgecrop, cmdSetNpcPosition, 30, -4, (kWide - 1) * kTileSize, 0},
      {"tiles inside", edgecrop, cmdSetNpcPosition, 5, 7, 100, 140},
      {"huge tiles", edgecrop, cmdSetNpcPosition, INT_MIN, INT_MAX, 0, (kHigh - 1) * kTileSize},
      {"tiles on a wrapping map", edgewrap, cmdSetNpcPosition, 21, -1, 20, (kHigh - 1) * kTileSize},
      {"huge tiles wrapping", edgewrap, cmdSetNpcPosition, INT_MIN, INT_MAX, 12 * kTileSize, 7 * kTileSize},
      {"pixels on a cropped map", edgecrop, cmdPutNpc, 1000, -5, (kWide - 1) * kTileSize, 0},
      {"pixels between tiles", edgecrop, cmdPutNpc, 33, 47, 33, 47},
      {"pixels on a wrapping map", edgewrap, cmdPutNpc, 405, -5, 5, kHigh * kTileSize - 5},
      {"huge pixels wrapping", edgewrap, cmdPutNpc, INT_MIN, INT_MAX, 352, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The edge mode is read from the map when the command runs, so changing it between cases is
    // enough.
    gmap[gmapEdgeMode] = c.edge;
    run(c.id, {ref(kPlain), c.x, c.y});
    EXPECT_EQ(n.x, c.px);
    EXPECT_EQ(n.y, c.py);
    EXPECT_EQ(n.xgo, 12) << "a walk under way is left as it is";
    EXPECT_EQ(n.ygo, -8);
  }
}

// ---- The camera ----

TEST_F(NpcCommands, CameraFollowsTheNamedInstanceEvenAFreeOne) {
  start();
  gen[genCameraMode] = cameraStopped;
  // A marker that is no result of any case, so a command that names nothing can be seen to leave
  // both camera settings alone.
  gen[genCameraArg1] = 77;
  for (int nothing : {-301, 100, 9, INT_MIN}) run(cmdCameraFollowsNpc, {nothing});
  EXPECT_EQ(gen[genCameraMode], cameraStopped);
  EXPECT_EQ(gen[genCameraArg1], 77);
  run(cmdCameraFollowsNpc, {kPairDef});
  EXPECT_EQ(gen[genCameraMode], cameraNpc);
  // The camera stores the instance number, not the reference: 3 here, and 0 for the reference -1
  // below.
  EXPECT_EQ(gen[genCameraArg1], kPairA);
  ASSERT_EQ(npc(0).id, 0);
  npc(0).x = 200, npc(0).y = 120;
  run(cmdCameraFollowsNpc, {-1});
  EXPECT_EQ(gen[genCameraMode], cameraNpc);
  EXPECT_EQ(gen[genCameraArg1], 0);
  // The command only records whom to follow; camerax and cameray change when a tick runs.
  ASSERT_TRUE(worldtick());
  // Half the 320 by 200 view is taken off and half a tile added to reach the NPC's middle: 200 -
  // 160 + 10 = 50 and 120 - 100 + 10 = 30. Both fit within the 400 by 240 map, so the edges play
  // no part.
  EXPECT_EQ(camerax, 200 - 160 + kTileSize / 2) << "the camera centres the free instance's stale position";
  EXPECT_EQ(cameray, 120 - 100 + kTileSize / 2);
}

// ---- Walking, through whole ticks ----

// Walks the instance and waits for it; global 0 counts the script's end.
ScriptDef walkandwait(int id, int reference, int direction, int tiles) {
  // The arguments are fixed numbers in the script, unlike in the command scripts, so global 0 is
  // free to count. It is raised only after the wait, so a 1 shows that the script got past it.
  return mainscript({cmd(cmdWalkNpc, {num(reference), num(direction), num(tiles)}),
                     cmd(cmdWaitForNpc, {num(reference)}), inc(gvar(0), num(1))},
                    0, 0, id);
}

TEST_F(NpcCommands, WalkEndsTheDistanceAwayAfterTheWait) {
  const struct {
    const char* name;
    int direction, tiles;
    int dx, dy;
  } cases[] = {
      {"up", dirUp, 2, 0, -40}, {"right", dirRight, 3, 60, 0}, {"down", dirDown, 1, 0, 20},
      {"left", dirLeft, 4, -80, 0}, {"back down by walking up -2", dirUp, -2, 0, 40},
  };
  std::vector<ScriptDef> scripts;
  for (size_t i = 0; i < std::size(cases); ++i)
    scripts.push_back(walkandwait(kWalkScript + static_cast<int>(i), ref(kPlain), cases[i].direction,
                                  cases[i].tiles));
  // The scripts are built from the table first, because start() puts them into the game before it
  // loads.
  start(scripts);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    NpcInstance& n = npc(kPlain);
    // From (200, 120) every walk in the table stays on the map: the longest, 80 pixels left, ends
    // at 120. The map's edges therefore can't shorten a walk.
    n.x = 200, n.y = 120, n.xgo = n.ygo = 0, n.dir = 0;
    globals[0] = 0;
    // The script is only started here and not run to its end as run() does, since its wait needs
    // ticks to pass.
    ASSERT_EQ(startscript(kWalkScript + static_cast<int>(i), currentscript + 1, 0, "test", 0), 1);
    int ticks = 0;
    // The limit keeps a wait that never ends from hanging the test. The longest walk, 80 pixels at
    // 4 a tick, needs 20 ticks.
    while (currentscript >= 0 && ticks < 100) {
      ASSERT_TRUE(worldtick());
      ++ticks;
    }
    EXPECT_EQ(currentscript, -1) << "the wait ends when the walk does";
    EXPECT_EQ(g(0), 1);
    EXPECT_EQ(n.x, 200 + c.dx);
    EXPECT_EQ(n.y, 120 + c.dy);
    // The facing follows the direction asked for, not the movement: walking up by -2 goes down 40
    // pixels while facing up.
    EXPECT_EQ(n.dir, c.direction);
    // One of the two is always 0, so the sum is the signed distance.
    const int pixels = std::abs(c.dx + c.dy);
    // This is a lower bound only, as starting the walk and ending the wait may take ticks of their
    // own.
    EXPECT_GE(ticks, pixels / kWalkSpeed) << "at the definition's speed";
  }
}

TEST_F(NpcCommands, WalkSetsOneAxisAndOtherDirectionsChangeNothing) {
  start();
  NpcInstance& n = npc(kPlain);
  n.xgo = 40, n.ygo = 0, n.dir = 3;
  run(cmdWalkNpc, {ref(kPlain), dirUp, 2});
  // The distance left is positive for up and left and negative for down and right, so up 2 gives
  // ygo 40 and right 1 gives xgo -20. That is opposite to the change in the position itself.
  EXPECT_EQ(n.ygo, 40);
  EXPECT_EQ(n.xgo, 40) << "the other axis's walk goes on";
  EXPECT_EQ(n.dir, dirUp);
  run(cmdWalkNpc, {ref(kPlain), dirRight, 1});
  EXPECT_EQ(n.xgo, -20);
  EXPECT_EQ(n.ygo, 40);
  run(cmdWalkNpc, {ref(kPlain), dirDown, 0});
  EXPECT_EQ(n.ygo, 0) << "a walk of 0 tiles stops that axis";
  EXPECT_EQ(n.dir, dirDown);
  const NpcInstance before = n;
  // Unlike turning, walking doesn't reduce the direction: 7 would turn an NPC to 3, but here
  // neither the facing nor the distances may change.
  for (int direction : {7, 4, -1, INT_MIN, INT_MAX}) run(cmdWalkNpc, {ref(kPlain), direction, 3});
  EXPECT_EQ(n, before);
  // Distances too large for pixels wrap as the script math wraps.
  const struct {
    int direction, tiles;
    // In 32 bits INT_MAX * 20 is -20, which stays -20 for up and is negated to 20 for right.
    // INT_MIN * 20 is 0. (1 << 29) * 20 is INT_MIN, whose negation wraps to itself, so up and
    // right both end with INT_MIN.
    int xgo, ygo;
  } wraps[] = {{dirUp, INT_MAX, 0, -20}, {dirLeft, INT_MIN, 0, 0}, {dirRight, INT_MAX, 20, 0},
               {dirDown, INT_MIN, 0, 0}, {dirUp, 1 << 29, 0, INT_MIN}, {dirRight, 1 << 29, INT_MIN, 0}};
  for (const auto& w : wraps) {
    // Cleared each time because a walk sets only its own axis, and the other would keep the last
    // case's value.
    n.xgo = n.ygo = 0;
    run(cmdWalkNpc, {ref(kPlain), w.direction, w.tiles});
    EXPECT_EQ(n.xgo, w.xgo) << w.direction << " " << w.tiles;
    EXPECT_EQ(n.ygo, w.ygo) << w.direction << " " << w.tiles;
  }
}

TEST_F(NpcCommands, HugeWalksAreCroppedAtTheEdge) {
  // Walks whose pixels wrap to the lowest 32-bit value on each axis, and the
  // largest walks either way, through whole ticks.
  const struct {
    // The last two wrap to short walks: INT_MAX * 20 is -20 for left, and (INT_MAX - 1) * 20 is
    // -40, negated to 40 for down. The first two leave INT_MIN, a distance whose absolute value
    // doesn't fit in an int.
    int direction, tiles;
  } walks[] = {{dirUp, 1 << 29}, {dirRight, 1 << 29}, {dirLeft, INT_MAX}, {dirDown, INT_MAX - 1}};
  start();
  for (const auto& w : walks) {
    SCOPED_TRACE(w.direction);
    NpcInstance& n = npc(kPlain);
    n.x = 200, n.y = 120, n.xgo = n.ygo = 0;
    run(cmdWalkNpc, {ref(kPlain), w.direction, w.tiles});
    // At 4 pixels a tick, 60 ticks cover 240 pixels, more than the 200 at most between the start
    // and any edge.
    ASSERT_TRUE(worldticks(60));
    EXPECT_GE(n.x, 0);
    EXPECT_LE(n.x, (kWide - 1) * kTileSize);
    EXPECT_GE(n.y, 0);
    EXPECT_LE(n.y, (kHigh - 1) * kTileSize);
  }
}

// ---- Every argument at its extremes ----

TEST_F(NpcCommands, ExtremeArgumentsKeepEveryInstanceSound) {
  start();
  const int extremes[] = {INT_MIN, INT_MAX, -1};
  // Ordinary values for up to four arguments, of which one at a time is replaced by an extreme. A
  // failure then points to a single argument, and the trace names it.
  const int usual[] = {ref(kPlain), 1, 2, 1};
  // The world isn't restarted between commands, so each one meets whatever the earlier ones left,
  // freed or moved instances included. Changing the order of the ids changes what is covered.
  for (int id : kNpcCommandIds) {
    const int argc = commandrow(id)->argc;
    for (int at = 0; at < argc; ++at)
      for (int extreme : extremes) {
        SCOPED_TRACE(std::to_string(id) + " argument " + std::to_string(at) + " = " + std::to_string(extreme));
        std::vector<int> args(usual, usual + argc);
        args[static_cast<size_t>(at)] = extreme;
        run(id, args);
        // The ticks let a stored walk distance or camera target take effect, so a bad value shows
        // in the checks that follow.
        ASSERT_TRUE(worldticks(2));
        for (int i = 0; i < kNpcSlotCount; ++i) {
          const NpcInstance& n = npc(i);
          // Ids are definitions plus one, negated when hidden, so both bounds include kNpcDefCount
          // itself.
          ASSERT_GE(n.id, -kNpcDefCount) << i;
          ASSERT_LE(n.id, kNpcDefCount) << i;
          ASSERT_GE(n.dir, 0) << i;
          ASSERT_LE(n.dir, 3) << i;
          // Free and hidden instances are left out, as only shown ones are held to the map here.
          if (n.id > 0) {
            ASSERT_GE(n.x, 0) << i;
            ASSERT_LE(n.x, (kWide - 1) * kTileSize) << i;
            ASSERT_GE(n.y, 0) << i;
            ASSERT_LE(n.y, (kHigh - 1) * kTileSize) << i;
          }
        }
        // The value is used as an instance number when the camera follows an NPC, so it must stay
        // a valid index.
        ASSERT_GE(gen[genCameraArg1], 0);
        ASSERT_LT(gen[genCameraArg1], kNpcSlotCount);
      }
  }
}

}  // namespace
