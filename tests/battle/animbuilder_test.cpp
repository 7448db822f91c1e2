// The attack animation builder: the program each animation kind and each
// attacker animation writes, read back as instructions in execution order,
// and what the builder settles before it writes (the item, instead-chains,
// usability, targets, hits, pictures and the caption).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/animbuilder.h"
#include "battle/animops.h"
#include "battle/battlerecords.h"
#include "battle/battlestack.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "builder_general.h"
#include "builder_records.h"
#include "gamebuilder.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "scripteddraws.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "worldharness.h"

namespace {

// Joined attack words the tests set.
constexpr int wPicture = 0, wTargetClass = 3, wTargetSetting = 4, wAttackerAnim = 14, wAnimKind = 15,
              wHits = 17, wAnimPattern = 2, wMpCost = 8, wCaptionDelay = 57, wSound = 99;
// The id under which the tests store the attack they build; the fixtures hand it to the builder
// through status.animattack.
constexpr int kAttack = 1;

// The program above the mark as "name args; " per instruction.
std::string program() {
  // An opcode is the index into this table, so the "?" entries must stay: without them every later
  // name would move to the wrong opcode.
  static const char* const names[] = {"end",   "?",     "setmove", "place", "?",    "show",   "hide",    "frame",
                                      "moveto", "waitmove", "inflict", "setz", "?",    "wait",   "walk",    "movez",
                                      "sound", "align", "center",  "attach", "moveby", "flip"};
  const std::vector<int> words = programabovemark();
  std::string out;
  for (size_t i = 0; i < words.size();) {
    const int op = words[i];
    // A negative count marks an opcode that is not known. Its length is then unknown too, so the
    // reading cannot go on and the text ends with the opcode, which makes the comparison fail
    // visibly.
    const int argc = anim_argcount(op);
    if (argc < 0) return out + "bad opcode " + std::to_string(op);
    out += names[op];
    // The second condition stops at the end of the words when a program breaks off in the middle
    // of an instruction.
    for (int j = 1; j <= argc && i + static_cast<size_t>(j) < words.size(); ++j)
      out += " " + std::to_string(words[i + static_cast<size_t>(j)]);
    out += "; ";
    i += static_cast<size_t>(argc) + 1;
  }
  return out;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Hero 0 at 240, 82 (32 x 40) against enemy slot 4 at 40, 100 (34 x 34)
// and enemy slot 5 at 90, 60 (50 x 50). A graphic meets slot 4 at 40, 86,
// slot 5 at 90, 62 and the hero at 240, 74.
class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    gameprefix = testfolder("animbuilder") + "nogame";  // no lumps: hand points read 0
    sizegamestate();
    b = blankbattle();
    FixtureCombatant hero;
    hero.stats[bstatHP] = 100;
    hero.x = 240;
    hero.y = 82;
    fixturehero(*b, 0, hero);
    FixtureCombatant small, medium;
    small.stats[bstatHP] = medium.stats[bstatHP] = 10;
    small.x = 40;
    small.y = 100;
    // The height settles where a graphic meets a target, at y + h - 48: 100 + 34 - 48 = 86 here,
    // 60 + 50 - 48 = 62 for the other enemy and 82 + 40 - 48 = 74 for the hero. The x is taken
    // over as it is.
    small.w = small.h = 34;
    medium.x = 90;
    medium.y = 60;
    medium.w = medium.h = 50;
    // Enemy 0 becomes slot 4 and enemy 1 slot 5; heroes have the slots below. Programs and target
    // lists use slot numbers.
    fixtureenemy(*b, 0, small);
    fixtureenemy(*b, 1, medium);
  }

  // Builds attack `words` for the attacker against the targets.
  std::string build(std::initializer_list<std::pair<int, int>> words, int attacker, std::vector<int> targets,
                    std::initializer_list<int> bits = {}, std::initializer_list<int> bits2 = {}) {
    // The record is replaced on each call, so nothing set for one case reaches the next. Changes a
    // test makes to the slots do stay until the test ends.
    b->attacks.put(kAttack, attackwith(words, bits, bits2));
    return buildwith(attacker, targets);
  }
  std::string buildwith(int attacker, std::vector<int> targets) {
    BattleSlot& a = b->slots[static_cast<size_t>(attacker)];
    // -1 marks an unused place. Without the fill, targets of the build before would remain behind
    // a shorter list.
    a.targets.fill(-1);
    for (size_t i = 0; i < targets.size(); ++i) a.targets[i] = targets[i];
    b->status.acting = attacker;
    b->status.animattack = kAttack;
    // A finished build sets this to -1 and a cancelled one leaves it, so it has to start at 0 for
    // the tests to tell the two apart.
    b->status.animready = 0;
    bstack_discardabovemark();  // the program before has ended
    buildattackanim(*b);
    return program();
  }

  std::unique_ptr<Battle> b;
};

// Pieces of a hero's program: hero 0 steps forward, swings its weapon
// (hand and handle points all 0) and steps back.
const std::string kStepForward = "walk 0; setmove 0 -5 0 4 0; waitmove; ";
// Pose 2 goes with weapon frame 0 and pose 3 with frame 1. Slot 24 is attached, raised and given
// its frame before it is shown, so the weapon appears already in the hand.
const std::string kSwing =
    "frame 0 0; wait 3; frame 0 2; attach 24 0 0 0 0 16; setz 24 16; frame 24 0; show 24; wait 3; "
    "frame 0 3; attach 24 0 0 0 0 16; setz 24 16; frame 24 1; ";
// 5 for 4 steps undoes the -5 for 4 steps of kStepForward, 20 pixels each way, so the hero ends
// where it began.
const std::string kStepBack = "walk 0; setmove 0 5 0 4 0; waitmove; frame 0 0; ";
// The struck enemy is pushed 3 pixels left for 2 steps, and kBack4 pushes it right by the same
// amount. A program that writes one without the other would leave the enemy out of place.
const std::string kHit4 = "inflict 4 0; setmove 4 -3 0 2 0; ";
const std::string kBack4 = "setmove 4 3 0 2 0; frame 4 0; ";

TEST_F(Builder, EachAnimationKindWritesItsProgram) {
  // Eight graphics stand round the point 40, 86, clockwise from the top: 50 pixels away straight
  // up, down and sideways, 30 by 30 on the diagonals. So slot 12 is at 40, 36 and slot 13 at 70,
  // 56.
  const std::string ringplaces =
      "place 12 40 36 0; place 13 70 56 0; place 14 90 86 0; place 15 70 116 0; place 16 40 136 0; "
      "place 17 10 116 0; place 18 -10 86 0; place 19 10 56 0; ";
  std::string ringin, ringout, waveplaces, wavesweep, wavehide;
  for (int s = 12; s <= 19; ++s) {
    ringin += "show " + std::to_string(s) + "; moveto " + std::to_string(s) + " 40 86 4 4; ";
    ringout += "hide " + std::to_string(s) + "; ";
  }
  // A wave uses all twelve graphics, slots 12 to 23. The wait of 1 after each start strings them
  // out behind one another although they start from the same point.
  for (int s = 12; s <= 23; ++s) {
    const std::string n = std::to_string(s);
    waveplaces += "place " + n + " 320 86 0; ";
    wavesweep += "show " + n + "; setmove " + n + " -24 0 16 0; wait 1; ";
    wavehide += "hide " + n + "; ";
  }
  // In the ring round two targets the distance is the target's own size: slot 12 circles 40, 86 at
  // 34 pixels, from 40, 52 over 6, 86, while slot 13 circles 90, 62 at 50 pixels. The meteor
  // starts at height 180 and falls 6 for 30 steps, so it reaches height 0. The last number of
  // inflict is 0 with one target and 1 with two.
  const struct {
    const char* what;
    int kind;
    std::vector<int> targets;
    std::string words;
  } cases[] = {
      {"0 at the target", 0, {4},
       "place 12 40 86 0; " + kStepForward + kSwing + "show 12; sound 2; wait 2; frame 0 0; hide 24; " + kHit4 +
           "wait 3; hide 12; " + kBack4 + "wait 2; " + kStepBack + "frame 4 0; end; "},
      {"1 projectile", 1, {4},
       kStepForward + "place 12 190 82 0; " + kSwing + "show 12; moveto 12 40 86 6 6; sound 2; wait 8; hide 24; " +
           "frame 0 0; " + kHit4 + "wait 3; hide 12; " + kBack4 + "wait 3; " + kStepBack + "frame 4 0; end; "},
      {"2 reverse projectile", 2, {4},
       kStepForward + "place 12 40 86 0; " + kSwing + "show 12; moveto 12 190 82 6 6; sound 2; wait 8; hide 24; " +
           "frame 0 0; " + kHit4 + "wait 3; hide 12; " + kBack4 + "wait 3; " + kStepBack + "frame 4 0; end; "},
      {"3 drop", 3, {4},
       "place 12 40 86 0; setz 12 180; " + kStepForward + kSwing +
           "show 12; movez 12 -10 20; sound 2; wait 2; wait 3; frame 0 0; hide 24; " + kHit4 + "wait 3; hide 12; " +
           kBack4 + "wait 2; " + kStepBack + "frame 4 0; end; "},
      {"4 ring round one target", 4, {4},
       kStepForward + ringplaces + kSwing + ringin + "sound 2; wait 8; hide 24; frame 0 0; " + kHit4 + "wait 3; " +
           ringout + kBack4 + "wait 3; " + kStepBack + "frame 4 0; end; "},
      {"4 ring round two targets", 4, {4, 5},
       "place 12 40 52 0; place 13 90 12 0; " + kStepForward + kSwing +
           "show 12; moveto 12 6 86 3 3; show 13; moveto 13 40 62 3 3; sound 2; wait 2; frame 0 0; hide 24; "
           "moveto 12 40 120 3 3; moveto 13 90 112 3 3; waitmove; "
           "moveto 12 74 86 3 3; moveto 13 140 62 3 3; waitmove; "
           "moveto 12 40 52 3 3; moveto 13 90 12 3 3; waitmove; "
           "inflict 4 1; setmove 4 -3 0 2 0; inflict 5 1; setmove 5 -3 0 2 0; "
           "hide 12; setmove 4 3 0 2 0; frame 4 0; hide 13; setmove 5 3 0 2 0; frame 5 0; wait 2; " +
           kStepBack + "frame 4 0; frame 5 0; end; "},
      {"5 wave", 5, {4},
       kStepForward + waveplaces + kSwing + "sound 2; " + wavesweep + "wait 15; hide 24; frame 0 0; " + kHit4 +
           "waitmove; " + wavehide + kBack4 + "wait 2; " + kStepBack + "frame 4 0; end; "},
      {"6 scatter", 6, {4},
       "place 12 40 86 0; " + kStepForward + kSwing + "show 12; moveto 12 135 15 6 6; sound 2; wait 2; frame 0 0; " +
           "hide 24; " + kHit4 + "wait 3; hide 12; " + kBack4 + "wait 2; " + kStepBack + "frame 4 0; end; "},
      {"7 sequential projectile", 7, {4, 5},
       kStepForward + kSwing + "place 12 190 82 0; show 12; sound 2; " +
           "moveto 12 40 86 5 5; waitmove; inflict 4 1; setmove 4 -3 0 2 0; wait 3; " + kBack4 + "hide 24; " +
           "moveto 12 90 62 5 5; waitmove; inflict 5 1; setmove 5 -3 0 2 0; wait 3; setmove 5 3 0 2 0; frame 5 0; " +
           "moveto 12 -50 100 5 5; waitmove; hide 12; " + kStepBack + "end; "},
      {"8 meteor", 8, {4},
       kStepForward + "place 12 320 100 0; setz 12 180; " + kSwing +
           "show 12; moveto 12 40 86 6 6; movez 12 -6 30; sound 2; wait 8; hide 24; frame 0 0; " + kHit4 +
           "wait 3; hide 12; " + kBack4 + "wait 3; " + kStepBack + "frame 4 0; end; "},
      {"9 driven", 9, {4},
       kStepForward + "place 12 320 86 0; " + kSwing +
           "show 12; moveto 12 40 86 8 8; sound 2; wait 4; hide 24; frame 0 0; waitmove; " + kHit4 +
           "moveto 12 -50 86 5 7; waitmove; hide 12; " + kBack4 + "wait 3; " + kStepBack + "frame 4 0; end; "},
      {"10 no graphics", 10, {4}, kStepForward + "sound 2; " + kSwing + "inflict 4 0; hide 24; " + kStepBack + "end; "},
      {"an unknown kind has no body", 11, {4}, ""},
      {"a negative kind has no body", -1, {4}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The hits draw, then the scatter's x and y.
    ScriptedDraws draws({0.0, 0.5, 0.1});
    // The first draw, 0.0, keeps the hits at 1. In the scatter row 0.5 then becomes x 135 and 0.1
    // becomes y 15, the place the graphic flies to.
    EXPECT_EQ(build({{wAnimKind, c.kind}, {wHits, 1}, {wSound, 3}}, 0, c.targets), c.words);
    // A kind without a body still counts as built: the program is empty but the attack stays set.
    // A cancelled attack leaves animready at 0 and sets animattack to -1 instead.
    EXPECT_EQ(b->status.animready, -1);
    EXPECT_EQ(b->status.animattack, kAttack);
    EXPECT_EQ(b->status.lastanimattack, kAttack);
    EXPECT_EQ(b->currentattack, kAttack);
  }
}

TEST_F(Builder, EachAttackerAnimationMovesTheAttacker) {
  // Kind 10 draws no graphics, so the body of each program is down to these two instructions and
  // the rest comes from the attacker's animation.
  const std::string hit = "inflict 4 0; hide 24; ";
  const std::string hithero = "inflict 0 0; hide 24; ";
  // The way home is a move to the starting place itself, not a step undone, because a dash or a
  // landing takes the hero to a point that depends on the target.
  const std::string backhome = "frame 0 0; walk 0; setz 0 0; moveto 0 240 82 6 6; waitmove; frame 0 0; ";
  const std::string enemyhome = "setz 4 0; moveto 4 40 100 6 6; waitmove; ";
  const std::string spin0 = "flip 0 1; wait 1; flip 0 0; wait 1; ";
  const std::string spin4 = "flip 4 1; wait 1; flip 4 0; wait 1; ";
  // The attacker stops beside its target. The hero goes to x 40 + 34 = 74 and the enemy to x 240 -
  // 32 = 208. A teleport lines up the lower edges: 100 + 34 - 40 = 94 for the hero and 82 + 40 -
  // 34 = 88 for the enemy; a dash ends 2 pixels lower, at 96 and 90. The landings start at height
  // 200 and fall 10 for 20 steps, which ends at 0.
  const struct {
    const char* what;
    int attacker, anim;
    std::string words;
  } cases[] = {
      {"hero 1 casts", 0, 1, kStepForward + "sound 2; frame 0 0; wait 3; frame 0 4; wait 3; " + hit + kStepBack + "end; "},
      {"hero 2 dashes", 0, 2,
       "walk 0; moveto 0 74 96 6 6; waitmove; sound 2; " + kSwing + hit + backhome + "end; "},
      {"hero 3 spins", 0, 3, kStepForward + "sound 2; " + spin0 + spin0 + spin0 + hit + "end; "},
      {"hero 4 jumps and stays hidden", 0, 4,
       kStepForward + "sound 2; frame 0 4; moveby 0 -40 0 7 0; movez 0 20 10; waitmove; hide 0; frame 0 0; " + hit +
           "end; "},
      {"hero 5 lands", 0, 5,
       "sound 2; setz 0 200; frame 0 2; show 0; center 0 4 0 0; align 0 4 2 0; movez 0 -10 20; waitmove; "
       "frame 0 5; " + hit + backhome + "end; "},
      {"hero 6 stands", 0, 6, "sound 2; " + hit + "end; "},
      {"hero 7 casts where it stands", 0, 7, "sound 2; frame 0 0; wait 3; frame 0 4; wait 3; " + hit + "frame 0 0; end; "},
      {"hero 8 teleports", 0, 8, "place 0 74 94 0; sound 2; " + kSwing + hit + "end; "},
      {"enemy 0 hops", 4, 0, "sound 2; setz 4 2; wait 1; setz 4 0; " + hithero + "end; "},
      {"enemy 2 dashes", 4, 2, "walk 4; moveto 4 208 90 6 6; waitmove; sound 2; " + hithero + enemyhome + "end; "},
      {"enemy 3 spins", 4, 3, "sound 2; " + spin4 + spin4 + spin4 + hithero + "end; "},
      {"enemy 4 leaps away", 4, 4, "sound 2; moveto 4 90 100 7 7; movez 4 10 20; waitmove; hide 4; " + hithero + "end; "},
      {"enemy 5 lands", 4, 5,
       "sound 2; setz 4 200; show 4; place 4 240 82 0; movez 4 -10 20; waitmove; " + hithero + enemyhome + "end; "},
      {"enemy 8 teleports", 4, 8, "place 4 208 88 0; sound 2; " + hithero + "end; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each side aims at the other: hero 0 at slot 4, the enemy in slot 4 at hero 0.
    const std::vector<int> targets = {c.attacker == 0 ? 4 : 0};
    EXPECT_EQ(build({{wAnimKind, 10}, {wAttackerAnim, c.anim}, {wHits, 1}, {wSound, 3}}, c.attacker, targets),
              c.words);
  }
}

TEST_F(Builder, AnEnemysGraphicsAreMirroredUnlessTheAttackSaysNot) {
  // Both builds share this part, so the mirroring can show only in the last number of place. A
  // struck hero is pushed right, away from the enemies, where an enemy is pushed left.
  const std::string shot = "show 12; moveto 12 240 74 6 6; sound 2; wait 8; hide 24; frame 4 0; inflict 0 0; "
                           "setmove 0 3 0 2 0; frame 0 5; wait 3; hide 12; setmove 0 -3 0 2 0; frame 0 0; wait 3; "
                           "frame 0 0; end; ";
  const std::string hop = "setz 4 2; wait 1; setz 4 0; ";
  // The shot starts 50 pixels in front of the enemy, at x 40 + 50 = 90 and the enemy's own y of
  // 100. A hero's shot starts at 240 - 50 = 190.
  EXPECT_EQ(build({{wAnimKind, 1}, {wHits, 1}, {wSound, 3}}, 4, {0}), "place 12 90 100 1; " + hop + shot);
  EXPECT_EQ(build({{wAnimKind, 1}, {wHits, 1}, {wSound, 3}}, 4, {0}, {abitNoMirror}), "place 12 90 100 0; " + hop + shot);
  // A cure shows the hero's cured pose; a target that never flinches, or an
  // attack that makes none flinch, stays put.
  EXPECT_NE(build({{wAnimKind, 0}, {wHits, 1}}, 4, {0}, {abitCure}).find("setmove 0 3 0 2 0; frame 0 2; "),
            std::string::npos);
  // An enemy hops with setz and not with setmove, so a setmove on slot 0 could only come from the
  // hero's flinch.
  EXPECT_EQ(count(build({{wAnimKind, 0}, {wHits, 1}}, 4, {0}, {}, {abit2NoFlinch}), "setmove 0"), 0);
  b->slots[5].noflinch = -1;
  // With a hero attacking, setmove also moves slot 0 for its steps, so the count looks at slot 5
  // alone.
  EXPECT_EQ(count(build({{wAnimKind, 0}, {wHits, 1}}, 0, {5}), "setmove 5"), 0);
}

TEST_F(Builder, AHeroAttackingItselfPlacesTheGraphicsTwentyPixelsLeft) {
  // The graphic is placed before the hero steps forward. The shift from 240 to 220 equals that
  // step, 4 times 5 pixels, so graphic and hero meet again once the hero has moved.
  EXPECT_EQ(build({{wAnimKind, 0}, {wHits, 1}}, 0, {0}).substr(0, 18), "place 12 220 74 0;");
  // Animation 7 casts without stepping forward, so there is no movement to make up for and x stays
  // 240.
  EXPECT_EQ(build({{wAnimKind, 0}, {wAttackerAnim, 7}, {wHits, 1}}, 0, {0}).substr(0, 18), "place 12 240 74 0;");
  // An enemy on itself, or a hero on another hero, is not shifted.
  fixturehero(*b, 1, {{}, 240, 102});
  EXPECT_EQ(build({{wAnimKind, 0}, {wHits, 1}}, 0, {1}).substr(0, 18), "place 12 240 94 0;");
  // The text is one character shorter because x has two digits; the 1 at the end is the mirroring
  // of an enemy's graphics.
  EXPECT_EQ(build({{wAnimKind, 0}, {wHits, 1}}, 4, {4}).substr(0, 17), "place 12 40 86 1;");
}

TEST_F(Builder, AWaveKeepsOneLineForOneTargetAndSpreadsOtherwise) {
  // Reads the starting y of each wave graphic out of the program text. stoi stops at the blank
  // after the number, and -999 stands for a graphic that was not placed at x 320.
  const auto rows = [&](const std::string& words) {
    std::vector<int> ys;
    for (int s = 12; s <= 23; ++s) {
      const std::string head = "place " + std::to_string(s) + " 320 ";
      const size_t at = words.find(head);
      ys.push_back(at == std::string::npos ? -999 : std::stoi(words.substr(at + head.size())));
    }
    return ys;
  };
  const std::vector<int> line(12, 86);
  std::vector<int> spread;
  // Twelve rows 15 pixels apart, from 0 to 165, whatever the height of the targets.
  for (int i = 0; i < 12; ++i) spread.push_back(15 * i);
  EXPECT_EQ(rows(build({{wAnimKind, 5}, {wHits, 1}}, 0, {4})), line);
  // The target setting alone is enough to spread the wave, even though there is one target as in
  // the line above.
  EXPECT_EQ(rows(build({{wAnimKind, 5}, {wHits, 1}, {wTargetSetting, 1}}, 0, {4})), spread);
  EXPECT_EQ(rows(build({{wAnimKind, 5}, {wHits, 1}}, 0, {4, 5})), spread);
  // An enemy's wave comes from the left, moving right.
  const std::string enemy = build({{wAnimKind, 5}, {wHits, 1}}, 4, {0});
  EXPECT_NE(enemy.find("place 12 -50 74 1; "), std::string::npos);
  EXPECT_NE(enemy.find("setmove 12 24 0 16 0; "), std::string::npos);
}

TEST_F(Builder, TargetsOutOfSightAreDroppedAndTheRestMoveUp) {
  b->slots[5].visible = 0;
  // The marks, the last targets and costspaid start at -1 because the builder has to clear them;
  // starting at 0 they would pass without being touched.
  b->slots[0].targetmarks.fill(-1);
  b->slots[0].lasttargets.fill(-1);
  b->status.costspaid = -1;
  fixtureenemy(*b, 3, {{}, 60, 40});
  // Targets: none, slot 5 (unseen), slot 7, 30 (no combatant), slot 4.
  const std::string words = build({{wAnimKind, 10}, {wHits, 1}}, 0, {-1, 5, 7, 30, 4}, {abitElement0 + 1, abitElement0 + 7});
  // Slot 7 came before slot 4 in the list and still does. The gaps close up, and the freed places
  // at the end are -1.
  EXPECT_EQ(b->slots[0].targets, (SlotFlags{7, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_NE(words.find("inflict 7 1; inflict 4 1; hide 24; "), std::string::npos);
  EXPECT_EQ(b->slots[0].targetmarks, SlotFlags{});
  EXPECT_EQ(b->slots[0].lasttargets, SlotFlags{});
  EXPECT_EQ(b->status.costspaid, 0);
  // Element bits 1 and 7 become -1 in the row and the others 0. One element is enough to make the
  // attack not nonelemental.
  EXPECT_EQ(b->status.attackelements, (ElementRow{0, -1, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(b->status.nonelemental, 0);
  // A second build without element bits checks that the row is made afresh and keeps nothing of
  // the attack before.
  build({{wAnimKind, 10}, {wHits, 1}}, 0, {4});
  EXPECT_EQ(b->status.attackelements, ElementRow{});
  EXPECT_EQ(b->status.nonelemental, -1);
}

TEST_F(Builder, AnAttackWithNoTargetInSightIsCancelled) {
  b->slots[4].visible = 0;
  // Classes 4 and 10 can still be built against a target that is not visible. The same unseen slot
  // 4 cancels the attack for classes 0 and 3.
  const struct {
    int targetclass;
    bool built;
  } cases[] = {{0, false}, {3, false}, {4, true}, {10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targetclass);
    const std::string words = build({{wAnimKind, 10}, {wHits, 1}, {wTargetClass, c.targetclass}}, 0, {4});
    EXPECT_EQ(b->status.animattack, c.built ? kAttack : -1);
    EXPECT_EQ(b->status.animready, c.built ? -1 : 0);
    EXPECT_EQ(words.empty(), !c.built);
  }
  // An empty target list ends the same way as one whose targets are all out of sight.
  EXPECT_EQ(build({{wAnimKind, 10}, {wHits, 1}}, 0, {}), "");
  EXPECT_EQ(b->status.animattack, -1);
}

TEST_F(Builder, HitsGrowWithHitXUnlessTheAttackIgnoresIt) {
  b->slots[0].stat[0][bstatHitX] = 2;
  // The extra hits are the draw times HitX + 1 with the fraction cut: 0.34 * 3 = 1.02 adds 1 and
  // 0.999 * 3 = 2.997 adds 2, to the 1 hit of the attack itself.
  const struct {
    double draw;
    bool ignore;
    int hits;
  } cases[] = {{0.0, false, 1}, {0.34, false, 2}, {0.999, false, 3}, {0.999, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    ScriptedDraws draws({c.draw});
    const std::string words = c.ignore ? build({{wAnimKind, 10}, {wHits, 1}}, 0, {4}, {abitIgnoreExtraHits})
                                       : build({{wAnimKind, 10}, {wHits, 1}}, 0, {4});
    EXPECT_EQ(count(words, "inflict"), c.hits);
    // The draw is taken even when the extra hits are ignored, so a script has the same length
    // either way.
    EXPECT_EQ(draws.used(), 1);
  }
}

TEST_F(Builder, HitsAreCappedAtAHundred) {
  BattleLog log("animbuilder_hits");
  // With both numbers at 30000 the sum would be near 60000 hits, each with its own instructions.
  // The cap keeps such a program within the stack, which the overflow check below confirms.
  b->slots[0].stat[0][bstatHitX] = 30000;
  ScriptedDraws draws({0.999});
  EXPECT_EQ(count(build({{wAnimKind, 10}, {wHits, 30000}}, 0, {4}), "inflict"), 100);
  EXPECT_NE(log.take().find("hits cut to 100"), std::string::npos);
  EXPECT_FALSE(bstack_overflowed());
  ScriptedDraws again({0.999});
  EXPECT_EQ(count(build({{wAnimKind, 10}, {wHits, 30000}}, 0, {4}), "inflict"), 100);
  EXPECT_EQ(log.take().find("hits cut"), std::string::npos) << "the cut is logged once a battle";
}

TEST_F(Builder, InsteadChainsReplaceTheAttackUpToAHundredTimes) {
  // Word 111 holds the id of the replacing attack plus one and word 113 the chance in percent.
  AttackRecord self = attackwith({{111, kAttack + 1}, {113, 50}, {15, 10}, {17, 1}});  // instead: itself at 50%
  self.name = "Loop";
  b->attacks.put(kAttack, self);
  BattleLog log("animbuilder_instead");
  {
    // A draw of 0.0 is under 50 percent and fires, 0.99 is not. So 100 replacements are still
    // allowed, and the chain ends at the 101st check.
    std::vector<double> fire(100, 0.0);
    fire.push_back(0.99);  // the 101st does not fire
    fire.push_back(0.0);   // hits
    ScriptedDraws draws(fire);
    EXPECT_EQ(count(buildwith(0, {4}), "inflict"), 1);
    EXPECT_EQ(b->status.animready, -1);
    EXPECT_EQ(log.take().find("Endless"), std::string::npos);
  }
  {
    // Here the 101st check fires as well, which is one replacement too many. The build is given up
    // at that point, before the hits draw, so exactly 101 draws are used.
    ScriptedDraws draws(std::vector<double>(101, 0.0));
    EXPECT_EQ(buildwith(0, {4}), "");
    EXPECT_EQ(draws.used(), 101);
    EXPECT_EQ(b->status.animattack, -1);
    EXPECT_EQ(b->status.animready, 0);
    EXPECT_NE(log.take().find("Endless instead-chain loop detected for Loop"), std::string::npos);
  }
}

TEST_F(Builder, AnInsteadChainBuildsTheAttackThatReplacesIt) {
  b->attacks.put(kAttack, attackwith({{111, 6 + 1}, {113, 100}, {15, 0}, {17, 1}}));
  b->attacks.put(6, attackwith({{15, 10}, {17, 2}}));
  b->attacks.put(7, attackwith({{111, 8 + 1}, {113, 100}}));
  b->attacks.put(8, attackwith({{16, 5}}));  // delay 5
  // Attack 6 has two hits and attack 1 has one, so the two matches show which record was built.
  // Each hit ends with hiding the weapon.
  EXPECT_EQ(count(buildwith(0, {4}), "inflict 4 0; hide 24; "), 2);
  // The battle records the attack that was really built, not the one asked for.
  EXPECT_EQ(b->status.lastanimattack, 6);
  EXPECT_EQ(b->currentattack, 6);

  // A replacement with a delay waits as the attacker's pending attack.
  b->status.animattack = 7;
  // This build is set up by hand because buildwith would ask for kAttack again. The acting hero
  // and its targets are still those of the build before.
  b->status.animready = 0;
  bstack_discardabovemark();
  buildattackanim(*b);
  EXPECT_EQ(program(), "");
  EXPECT_EQ(b->status.animattack, -1);
  EXPECT_EQ(b->status.animready, 0);
  // The pending attack is kept as its id plus one, in the same way as word 111.
  EXPECT_EQ(b->slots[0].pendingattack, 8 + 1);
  EXPECT_EQ(b->slots[0].pendingdelay, 5);
}

TEST_F(Builder, AnItemAttackWhoseSlotEmptiedIsCancelledAndUsesNothing) {
  inventoryslots[3] = InventoryEntry{-1, 1, 2, ""};
  // Ties the hero's attack to inventory slot 3, which makes the builder look at that slot before
  // it writes anything.
  b->itemslot[0] = 3;
  // Set to something other than 0 so that the clearing after the cancelled attack can be seen.
  b->lmplevel[0] = 2;
  EXPECT_NE(build({{wAnimKind, 10}, {wHits, 1}}, 0, {4}), "");
  EXPECT_EQ(b->itemslot[0], 3);  // used up when the attack lands
  inventoryslots[3] = InventoryEntry{};
  EXPECT_EQ(build({{wAnimKind, 10}, {wHits, 1}}, 0, {4}), "");
  EXPECT_EQ(b->status.animattack, -1);
  // Nothing carries over to the hero's next attack.
  EXPECT_EQ(b->itemslot[0], -1);
  EXPECT_EQ(b->lmplevel[0], 0);
  // Inventory slot 3 is still empty, yet this build succeeds, because the hero no longer points at
  // it.
  EXPECT_NE(build({{wAnimKind, 10}, {wHits, 1}}, 0, {4}), "");
}

TEST_F(Builder, AnAttackCheckedAgainAtItsStartIsCancelledWhenItCannotBePaid) {
  // 50 MP, and the hero has none.
  EXPECT_NE(build({{wAnimKind, 10}, {wHits, 1}, {wMpCost, 50}}, 0, {4}), "");
  // The costs are looked at again only when the attack asks for it with this bit; the same attack
  // without it was built one line earlier.
  EXPECT_EQ(build({{wAnimKind, 10}, {wHits, 1}, {wMpCost, 50}}, 0, {4}, {}, {abit2CheckUsable}), "");
  EXPECT_EQ(b->status.animattack, -1);
  // An attack the game does not have is never built.
  b->status.animattack = kBlankBattleLastId + 1;
  b->status.animready = 0;
  bstack_discardabovemark();
  buildattackanim(*b);
  // An id past the last attack is turned down like any other cancelled attack, with no program
  // written.
  EXPECT_EQ(b->status.animattack, -1);
  EXPECT_EQ(program(), "");
}

TEST_F(Builder, GraphicsGetTheirPatternAndTheCaptionItsTime) {
  // The graphics start with values left as if by an earlier attack, since the builder must reset
  // frame, height and animation step for all twelve.
  for (int s = 12; s <= 23; ++s) {
    b->slots[static_cast<size_t>(s)].frame = 2;
    b->slots[static_cast<size_t>(s)].z = 9;
    b->slots[static_cast<size_t>(s)].animstep = 4;
  }
  AttackRecord k = attackwith({{wAnimKind, 10}, {wHits, 1}, {wAnimPattern, 2}, {wCaptionDelay, 4}});
  k.text_a = "Flame";
  b->attacks.put(kAttack, k);
  buildwith(0, {4});
  for (int s = 12; s <= 23; ++s) {
    const BattleSlot& g = b->slots[static_cast<size_t>(s)];
    EXPECT_EQ(g.frame, 0);
    EXPECT_EQ(g.z, 0);
    EXPECT_EQ(g.framecount, kAttackFrames);
    EXPECT_EQ(g.animstep, 0);
    EXPECT_EQ(g.animpattern, 2);
  }
  EXPECT_EQ(b->slots[kWeaponPictureSlot].framecount, kWeaponFrames);
  EXPECT_EQ(b->status.caption, "Flame");
  EXPECT_EQ(b->status.captiondelay, 4);
  // No caption time is set here, so it is 0, and that stands for 16383 ticks. The delay is added
  // on top, as the ticks count from the start of the attack.
  EXPECT_EQ(b->status.captionticks, 4 + 16383);  // as long as the attack runs

  // A time of 10 gives 10 + 4 = 14 ticks with the delay. A negative time or an empty text sets no
  // caption, and the old one keeps both its text and its remaining ticks.
  const struct {
    int time;
    std::string text;
    std::string caption;
    int ticks;
  } cases[] = {{10, "Flame", "Flame", 14}, {-1, "Flame", "old", 99}, {10, "", "old", 99}};
  for (const auto& c : cases) {
    b->status.caption = "old";
    b->status.captionticks = 99;
    k.v[atkCaptionTime] = c.time;
    k.text_a = c.text;
    b->attacks.put(kAttack, k);
    buildwith(0, {4});
    EXPECT_EQ(b->status.caption, c.caption) << c.time;
    EXPECT_EQ(b->status.captionticks, c.ticks) << c.time;
  }

  // A pattern the graphics do not have plays the first one.
  BattleLog log("animbuilder_pattern");
  k.v[atkAnimPattern] = 9;
  b->attacks.put(kAttack, k);
  buildwith(0, {4});
  EXPECT_EQ(b->slots[12].animpattern, 0);
  EXPECT_NE(log.take().find("no frame pattern 9"), std::string::npos);
}

// The weapon swing and the pictures read from a built game.
class BuilderOnAGame : public ::testing::Test {
 protected:
  void SetUp() override {
    GameBuilder game = battlegame();
    // Ana's hand points: pose 0 at 24, -20, pose 1 at 10, -5.
    Bytes& heroes = game.lump(game.lumpname(".dt0"));
    const std::array<int, 4> hand = {24, -20, 10, -5};
    // The four words are x and y for pose 0, then x and y for pose 1.
    for (size_t i = 0; i < 4; ++i) setword(heroes, 297 + i, hand[i]);
    // The sword's handle: frame 0 at 3, 4, frame 1 at 6, 8.
    const std::array<int, 4> handle = {3, 4, 6, 8};
    for (int i = 0; i < 4; ++i) setitemword(game, kSwordItem, 78 + i, handle[static_cast<size_t>(i)]);
    // Two attack and two weapon pictures in the lumps, of which the general
    // data counts only the first.
    const PixelFn fill = [](int, int, int, int) { return 3; };
    setbattlesprites(game, 5, 2, fill);
    setbattlesprites(game, 6, 2, fill);
    // The number is that of the last picture and not a count, so 0 allows one picture.
    setgeneralword(game, genMaxWeaponPic, 0);
    setgeneralword(game, genMaxAttackPic, 0);
    // The game is started only after its lumps and general data have been changed, because the
    // battle below works from what was loaded.
    startworld(game, "animbuilder_game");
    b = blankbattle();
    fixturehero(*b, 0, {{100}, 240, 82});
    fixtureenemy(*b, 0, {{10}, 40, 100, 34, 34});
    party[0].hero = 1;
    party[0].eqstuff[0] = kSwordItem + 1;
    loadherodef(b->herodefs[0], 0);  // as set-up reads it
  }
  void TearDown() override {
    // The battle is given up before the world it was set up from is stopped.
    b.reset();
    stopworld();
  }
  void buildwith(const AttackRecord& k) {
    b->attacks.put(kAttack, k);
    b->slots[0].targets[0] = 4;
    b->status.acting = 0;
    b->status.animattack = kAttack;
    bstack_discardabovemark();
    buildattackanim(*b);
  }
  std::unique_ptr<Battle> b;
};

TEST_F(BuilderOnAGame, TheWeaponIsHeldByTheHandOfEachPoseAtTheHandleOfEachFrame) {
  // The last two rows ask for a pose and an axis past the two that exist, and both read 0.
  const struct {
    int pose, axis, hand;
  } hands[] = {{0, 0, 24}, {0, 1, -20}, {1, 0, 10}, {1, 1, -5}, {2, 0, 0}, {0, 2, 0}};
  for (const auto& h : hands) EXPECT_EQ(herohandpoint(0, h.pose, h.axis), h.hand) << h.pose << " " << h.axis;
  // No item, given as -1, and an item without a handle set also read 0, so an attacker without a
  // weapon can use the same sums.
  const struct {
    int item, frame, axis, handle;
  } handles[] = {{kSwordItem, 0, 0, 3}, {kSwordItem, 0, 1, 4}, {kSwordItem, 1, 0, 6},
                 {kSwordItem, 1, 1, 8}, {-1, 1, 1, 0},        {kHerbItem, 1, 1, 0}};
  for (const auto& h : handles)
    EXPECT_EQ(weaponhandpoint(h.item, h.frame, h.axis), h.handle) << h.item << " " << h.frame << " " << h.axis;

  buildwith(attackwith({{wAnimKind, 10}, {wHits, 1}}));
  // Pose 0 with handle 1: 24 - 6 across, 16 - (-20 - 8) up; pose 1 with
  // handle 0: 10 - 3 across, 16 - (-5 - 4) up.
  EXPECT_EQ(program(),
            kStepForward +
                "frame 0 0; wait 3; frame 0 2; attach 24 0 0 0 18 16; setz 24 44; frame 24 0; show 24; wait 3; "
                "frame 0 3; attach 24 0 0 0 7 16; setz 24 25; frame 24 1; inflict 4 0; hide 24; " +
                kStepBack + "end; ");
}

TEST_F(BuilderOnAGame, PicturesPastTheLastOfTheirTypeAreNotShown) {
  BattleLog log("animbuilder_pictures");
  party[0].stats[0][statWeaponPic] = 0;
  buildwith(attackwith({{wAnimKind, 10}, {wHits, 1}, {wPicture, 0}}));
  for (int s = 12; s <= 24; ++s) EXPECT_TRUE(b->slots[static_cast<size_t>(s)].sprite) << s;
  EXPECT_EQ(b->slots[24].frame, 0);

  party[0].stats[0][statWeaponPic] = 1;
  // Picture 1 is in the lumps but past the last one in the general data, and the general data
  // decides. The sprites of the build before must be taken away, or the old picture would be shown
  // in place of the refused one.
  buildwith(attackwith({{wAnimKind, 10}, {wHits, 1}, {wPicture, 1}}));
  for (int s = 12; s <= 24; ++s) EXPECT_FALSE(b->slots[static_cast<size_t>(s)].sprite) << s;
  const std::string logged = log.take();
  EXPECT_NE(logged.find("Attack picture 1 is past the last, 0"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Weapon picture 1 is past the last, 0"), std::string::npos) << logged;

  // Back to a picture the game has; an enemy's attack leaves the weapon alone.
  buildwith(attackwith({{wAnimKind, 10}, {wHits, 1}, {wPicture, 0}}));
  EXPECT_TRUE(b->slots[12].sprite);
  // The sprite is cleared by hand so that a weapon loaded during the enemy's attack would show up.
  b->slots[kWeaponPictureSlot].sprite = nullptr;
  // The fixture's buildwith makes hero 0 the attacker, so the enemy's attack is set up directly.
  // It uses the attack already stored.
  b->slots[4].targets[0] = 0;
  b->status.acting = 4;
  b->status.animattack = kAttack;
  buildattackanim(*b);
  EXPECT_FALSE(b->slots[kWeaponPictureSlot].sprite);
}

}  // namespace
