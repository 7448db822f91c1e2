// Text boxes on a built game: the text codes, instead chains (with a loop and
// an instead script), the line reveal frame by frame, the after-actions of a
// closing box in their order, and NPC activation by the use key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/npcuse.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/textboxactions.h"
#include "world/textboxes.h"
#include "world/worldhooks.h"
#include "worldgame.h"

namespace {

std::vector<std::string> effects;

// Each stack of the inventory with the result of the last battle.
void noteitemsafterbattle() {
  for (const InventoryEntry& e : inventoryslots)
    if (e.used) effects.push_back("item " + std::to_string(e.id + 1) + " result " + std::to_string(gamerecord.lastbattleresult));
}

TextBox linebox(const std::string& first) {
  TextBox b;
  b.lines[0] = first;
  return b;
}

class TextBoxes : public WorldGame {
 protected:
  void SetUp() override {
    WorldMapSpec meadow;
    meadow.doors = std::vector<Door>(100, Door{});
    meadow.doors[4] = {6, 6, 1};  // tile (6, 5)
    meadow.doors[5] = {8, 9, 1};  // tile (8, 8)
    meadow.links = {{4, 5, 0, 0, 0}};
    NpcDefinition talker;
    talker.textbox = 1;
    talker.item = 3;
    talker.usetag = 2;
    talker.script = 9;
    talker.scriptarg = 77;
    meadow.npcdefs = {talker};
    meadow.npcs = {{0, 3, 1, 1, 2, 0}};  // tile (3, 1), facing down
    GameBuilder game = worldgame({meadow}, 3, 3, 2);
    std::vector<TextBox> boxes(10);
    boxes[0] = linebox("Zero");
    boxes[1] = linebox("Hello");
    boxes[2] = linebox("two");
    boxes[2].instead_tag = -1;
    boxes[2].instead = 3;  // 2 -> 3 -> 4 -> 3 ... loops
    boxes[3].instead_tag = -1;
    boxes[3].instead = 4;
    boxes[4].instead_tag = -1;
    boxes[4].instead = 3;
    boxes[5].instead_tag = -1;
    boxes[5].instead = 5;  // names itself: shown
    boxes[6].instead_tag = -1;
    boxes[6].instead = -12;  // an instead script
    for (int n = 0; n < 10; ++n) settextboxrecord(game, n, boxes[static_cast<size_t>(n)]);
    start(game);
    gen[genMaxTextbox] = 9;
    gen[genMaxItem] = 10;
    effects.clear();
  }
};

TEST_F(TextBoxes, TextCodes) {
  newpartyhero(2, 1, party, -1);
  party[0].name = "Ana";
  party[1].name = "Bo";
  globals[5] = -42;
  plotstrings[3].s = "said";
  struct Case { std::string in, want; } cases[] = {
      {"${H0} and ${H1}", "Ana and Bo"},
      {"${H0}${H1}", "AnaBo"},
      {"${H00}!", "Ana!"},
      {"[${H3}]", "[]"},
      {"${P40}", "${P40}"},
      {"${P1}", "Bo"},
      {"${X1}", "${X1}"},
      {"${H-1}", "${H-1}"},
      {"${Hx}", "${Hx}"},
      {"${H}1}", "${H}1}"},
      {"${h1}", "Bo"},
      {"${C1}", "Bo"},
      {"${C4}", ""},
      {"${V5}", "-42"},
      {"${V4096}", ""},
      {"${S3} ${S40}", "said "},
      {"${H0", "${H0"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    expandtextcodes(s, 38);
    EXPECT_EQ(s, c.want) << c.in;
  }
  std::string longone(50, 'a');
  expandtextcodes(longone, 38);
  EXPECT_EQ(longone.size(), 38u);
}

TEST_F(TextBoxes, InsteadChains) {
  struct Case { int box, wantshown, wantn; bool script; } cases[] = {
      {1, 1, 1, false},
      {5, 5, 5, false},   // a box naming itself is shown
      {2, 3, 3, false},   // 3 and 4 name each other: the loop is stopped
      {6, -1, 6, true},   // an instead script shows no box
      // A number outside the boxes shows box 0 and is not written back.
      {-3, 0, -3, false},
      {99, 99, 99, false},
  };
  for (const Case& c : cases) {
    cleartextbox();
    startedscripts.clear();
    textboxstate.sayer = 0;
    int n = c.box;
    opentextbox(n);
    EXPECT_EQ(textboxstate.id, c.wantshown) << c.box;
    EXPECT_EQ(n, c.wantn) << c.box;
    if (c.box < 0 || c.box > 9) {
      EXPECT_EQ(textboxstate.box.lines[0], "Zero") << c.box;
    }
    EXPECT_EQ(textboxstate.showing, c.wantshown >= 0 ? -1 : 0) << c.box;
    EXPECT_EQ(!startedscripts.empty(), c.script) << c.box;
    if (c.script) {
      EXPECT_EQ(startedscripts[0], (StartedScript{12, "instead", {}}));
      EXPECT_EQ(textboxstate.sayer, -1);
    }
  }
}

// An instead script shows no box: the box on screen stays with its number,
// its slices and its reveal; only the opener is forgotten.
TEST_F(TextBoxes, AnInsteadScriptReachedFromAShownBoxKeepsIt) {
  int n = 1;
  opentextbox(n);
  ASSERT_EQ(textboxstate.showing, -1);
  worldtick();
  textboxstate.sayer = 0;
  Slice* const slices = textboxstate.sl;
  const int revealed = textboxstate.showlines;
  n = 6;
  opentextbox(n);
  EXPECT_EQ(startedscripts, (std::vector<StartedScript>{{12, "instead", {}}}));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(textboxstate.showing, -1);
  EXPECT_EQ(textboxstate.id, 1);
  EXPECT_EQ(textboxstate.sl, slices);
  ASSERT_TRUE(textboxstate.sl);
  EXPECT_TRUE(FindSliceByLookupFrom(SL_TEXTBOX_TEXT, textboxstate.sl));
  EXPECT_EQ(textboxstate.showlines, revealed);
  EXPECT_EQ(textboxstate.sayer, -1);
}

TEST_F(TextBoxes, LinesAreRevealedOneAFrame) {
  int n = 1;
  opentextbox(n);
  ASSERT_TRUE(textboxstate.sl);
  Slice* text = FindSliceByLookupFrom(SL_TEXTBOX_TEXT, textboxstate.sl);
  ASSERT_TRUE(text);
  EXPECT_EQ(GetTextSliceData(text)->line_limit, -1);
  const int wantlimit[] = {1, 2, 3, 4, 5, 6, 0, 0};
  for (int frame = 0; frame < 8; ++frame) {
    worldtick();
    EXPECT_EQ(textboxstate.showlines, std::min(frame + 1, 7)) << frame;
    EXPECT_EQ(textboxstate.fully_shown, frame >= 6 ? -1 : 0) << frame;
    EXPECT_EQ(GetTextSliceData(text)->line_limit, wantlimit[frame]) << frame;
  }
}

TEST_F(TextBoxes, TheUseKeyTalksToTheNpcInFront) {
  worldticks(3);  // past the new game's fade-in
  trail[0].x = 60;
  trail[0].y = 40;
  trail[0].dir = 0;  // facing up at (3, 2): the NPC stands on (3, 1)
  worldtick({controlkeys[ccUse]});
  worldtick();
  for (const InventoryEntry& e : inventoryslots)
    if (e.used) effects.push_back("item " + std::to_string(e.id + 1) + "x" + std::to_string(e.num));
  EXPECT_EQ(effects, (std::vector<std::string>{"item 3x1"}));
  EXPECT_TRUE(tagcheck(kOneTimeTagBase + 2, 0));
  ASSERT_FALSE(startedscripts.empty());
  EXPECT_EQ(startedscripts[0], (StartedScript{9, "NPC", {{0, 77}, {1, -1}}}));
  EXPECT_EQ(textboxstate.id, 1);
  EXPECT_EQ(activenpc, 0);
  EXPECT_EQ(npcl[0].dir, 2) << "turned to face the leader";
  EXPECT_EQ(textboxstate.sayerdir, 2);
}

// The box an NPC shows by its definition's field, twice in a row: none for
// 0, and the NPC is let go; nothing for a negative field, the NPC still held;
// box 0 for a number past the last box each time, the field kept.
TEST_F(TextBoxes, TheBoxAnNpcShows) {
  const struct {
    int textbox;
    const char* shown;  // the box's first line, nullptr for no box
    int wantactive;
  } cases[] = {{1, "Hello", 0}, {0, nullptr, -1}, {-1, nullptr, 0}, {40, "Zero", 0}};
  npcdefs[0].usetag = 0;  // stays visible, to be used again
  for (const auto& c : cases) {
    npcdefs[0].textbox = c.textbox;
    for (int use = 0; use < 2; ++use) {
      SCOPED_TRACE(std::to_string(c.textbox) + " use " + std::to_string(use));
      cleartextbox();
      activenpc = 0;
      usenpc(npcuseScript, 0, 0);
      EXPECT_EQ(textboxstate.showing, c.shown ? -1 : 0);
      if (c.shown) {
        EXPECT_EQ(textboxstate.box.lines[0], c.shown);
      }
      EXPECT_EQ(activenpc, c.wantactive);
      EXPECT_EQ(npcdefs[0].textbox, c.textbox);
    }
  }
}

TEST_F(TextBoxes, AfterActionsRunInTheirOrder) {
  TextBox& b = textboxstate.box;
  int n = 1;
  opentextbox(n);
  b.choice_enabled = -1;
  b.choice_tag = {0, 20};
  textboxstate.choicecursor = 1;
  b.money_tag = b.battle_tag = b.item_tag = b.shop_tag = b.hero_tag = b.door_tag = b.after_tag = -1;
  b.money = 2000000000;
  b.battle = 4;
  b.item = 6;
  b.shop = 2;
  b.hero_addrem = 1;
  b.door = 4;
  b.after = -30;
  money = 100;
  // The box's item is seen in the inventory between the battle and the shop.
  worldhooks.runbattle = [](int& f, int&, Party&) {
    noteitemsafterbattle();
    effects.push_back("battle " + std::to_string(f) + " money " + std::to_string(money) + " tag20 " +
                      std::to_string(tagcheck(20, 0)));
    return 0;
  };
  worldhooks.shopmenu = [](int shop, int&, Party&) {
    noteitemsafterbattle();
    effects.push_back("shop " + std::to_string(shop));
  };
  worldhooks.startscript = [](int id, const std::string& label) {
    effects.push_back("script " + std::to_string(id) + " " + label + " heroes " +
                      std::to_string(partyherocount(40)) + " at " + std::to_string(trail[0].x / 20) + "," +
                      std::to_string(trail[0].y / 20));
    return 1;
  };
  finishtextbox();
  EXPECT_EQ(effects, (std::vector<std::string>{"battle 4 money 2000000000 tag20 -1", "item 6 result 0", "shop 1",
                                               "script 30 textbox heroes 2 at 8,8"}));
  EXPECT_EQ(textboxstate.id, -1);
  EXPECT_EQ(textboxstate.showing, 0);
  EXPECT_FALSE(textboxstate.sl);
}

TEST_F(TextBoxes, MoneyIsKeptWithinItsLimits) {
  struct Case { int have, box, want; } cases[] = {
      {1999999990, 100, 2000000000}, {50, -80, 0}, {50, 25, 75}};
  for (const Case& c : cases) {
    int n = 1;
    opentextbox(n);
    textboxstate.box.money_tag = -1;
    textboxstate.box.money = c.box;
    money = c.have;
    finishtextbox();
    EXPECT_EQ(money, c.want) << c.have << " " << c.box;
  }
}

TEST_F(TextBoxes, HeroChangesSkipHeroesThatAreNotThere) {
  TextBox b;
  b.hero_swap = -5;  // hero 4 is in no slot
  b.hero_lock = 9;
  auto heroes = [] {
    std::vector<int> h;
    for (const PartySlot& p : party) h.push_back(p.hero);
    return h;
  };
  const std::vector<int> before = heroes();
  textboxherochanges(b, party);
  EXPECT_EQ(heroes(), before);
  b = TextBox{};
  newpartyhero(2, 1, party, -1);
  b.hero_addrem = -1;  // hero 0 leaves; hero 1 stays in slot 1
  textboxherochanges(b, party);
  EXPECT_EQ(party[0].hero, 0);
  EXPECT_EQ(party[1].hero, 2);
  b.hero_addrem = -2;
  textboxherochanges(b, party);
  EXPECT_EQ(party[1].hero, 2) << "the only hero stays";
}

}  // namespace
