// The naming screen and text entry, driven with keys: what a frame's keys
// type, the name's limit, cancel, how the screen ends and what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_heroes.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "graphics/palette.h"
#include "menus/heroname.h"
#include "menus/textentry.h"
#include "screentest.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/worldhooks.h"

namespace {

constexpr int kFreeHero = 0;     // no limit of its own (16)
constexpr int kShortHero = 1;    // names of at most 3 characters
constexpr int kLongHero = 2;     // asks for 20, more than a save keeps
constexpr int kJoiningHero = 3;  // asks for a name as it joins

using Frames = std::vector<std::vector<int>>;

// The screen reads the keys once as it opens, before its first frame.
Frames afteropening(Frames frames) {
  frames.insert(frames.begin(), std::vector<int>{});
  return frames;
}


class HeroName : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    HeroDef def;
    def.name = "Ann";
    setherorecord(game, kFreeHero, def);
    def.max_name_len = 3;
    setherorecord(game, kShortHero, def);
    def.max_name_len = 20;
    setherorecord(game, kLongHero, def);
    def.max_name_len = 0;
    def.bits[1] = 1 << kNameScreenBit;
    setherorecord(game, kJoiningHero, def);
    open();
    gen[genMaxHero] = kJoiningHero;
    initkeytochar();
    for (PartySlot& p : party) p = PartySlot{};
  }
};

// Each frame's keys typed into a name; Enter (use) ends the screen.
TEST_F(HeroName, TypingAName) {
  const struct {
    const char* what;
    int hero;
    std::string start;
    Frames keys;
    std::string want;
  } cases[] = {
      {"letters", kFreeHero, "", {{scB}, {scO}, {scEnter}}, "bo"},
      {"shift gives capitals and marks", kFreeHero, "", {{scLeftShift, scB}, {scRightShift, scQuote},
                                                         {scLeftShift, sc2}, {scEnter}}, "B\"@"},
      {"one character a frame, the first code", kFreeHero, "", {{scZ, scA}, {scEnter}}, "a"},
      {"backspace, then the letter", kFreeHero, "abc", {{scBackspace, scX}, {scEnter}}, "abx"},
      {"backspace on nothing", kFreeHero, "", {{scBackspace}, {scEnter}}, ""},
      {"keys without a character", kFreeHero, "a", {{scTab}, {scCtrl}, {scLeftShift}, {scF1}, {scEnter}}, "a"},
      {"use with Space down types a space", kFreeHero, "a", {{scEnter, scSpace}, {scEnter}}, "a "},
      {"sixteen without a limit", kFreeHero, "abcdefghijklmno", {{scX}, {scY}, {scEnter}}, "abcdefghijklmnox"},
      {"the hero's limit", kShortHero, "", {{scA}, {scB}, {scC}, {scD}, {scSpace}, {scEnter}}, "abc"},
      {"a longer name shrinks but does not grow", kShortHero, "abcde", {{scBackspace}, {scX}, {scEnter}}, "abcd"},
      {"a limit past sixteen is sixteen", kLongHero, "abcdefghijklmnop", {{scX}, {scEnter}}, "abcdefghijklmnop"},
      {"cancel puts the old name back and stays", kFreeHero, "Al", {{scX}, {scEsc}, {scY}, {scEnter}}, "Aly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    puthero(2, c.hero, c.start);
    KeyScript keys(afteropening(c.keys));
    heronamescreen(2);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(party[2].name, c.want);
  }
}

// The prompt, the name and the bar behind it, centred; the screen fades in
// when it opened faded out and then fades out again; the joystick word is
// given back; use plays the accept sound.
TEST_F(HeroName, ShowsPromptNameAndBar) {
  for (bool fadedbefore : {true, false}) {
    SCOPED_TRACE(fadedbefore);
    puthero(0, kFreeHero, "Bo");
    gen[genJoy] = 0;
    fadedin = fadedbefore;
    sounds.clear();
    const int before = shown.count();
    KeyScript keys(afteropening({{scA}, {scEnter}}));
    heronamescreen(0);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(gen[genJoy], 0);
    EXPECT_EQ(fadedin, fadedbefore);
    EXPECT_EQ(sounds.effects(), std::vector<int>{soundof(genAcceptSFX)});
    ASSERT_GE(shown.count(), before + 2);  // the opening picture and one typed frame
    const ShownFrame& f = shown.at(-1);
    EXPECT_TRUE(textshown(f, "Name the Hero", 160 - 4 * 13, 90, uicolourof(uiText)));
    EXPECT_TRUE(textshown(f, "Boa", 160 - 4 * 3, 100, uicolourof(uiMenuItem)));
    // The bar is as long as the limit (16), behind the name.
    EXPECT_EQ(pixel(f, 161 - 64, 104), uicolourof(uiHighlight));
    EXPECT_EQ(pixel(f, 161 + 63, 104), uicolourof(uiHighlight));
    EXPECT_NE(pixel(f, 161 + 65, 104), uicolourof(uiHighlight));
  }
}

// A slot without a hero shows nothing and plays nothing.
TEST_F(HeroName, EmptySlotShowsNothing) {
  puthero(0, kFreeHero, "Bo");
  KeyScript keys({});
  for (int slot : {1, -1, partyslots}) heronamescreen(slot);
  EXPECT_EQ(shown.count(), 0);
  EXPECT_TRUE(sounds.effects().empty());
  EXPECT_EQ(keys.refreshes(), 0);
}

// A hero who asks for a name is named as it joins.
TEST_F(HeroName, JoiningHeroIsNamed) {
  auto saved = worldhooks.heronamescreen;
  worldhooks.heronamescreen = heronamescreen;
  puthero(0, kFreeHero, "Lead");
  KeyScript keys(afteropening({{scBackspace}, {scBackspace}, {scBackspace}, {scLeftShift, scB}, {scO}, {scEnter}}));
  newpartyhero(kJoiningHero + 1, 1, party, 1);
  worldhooks.heronamescreen = saved;
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(party[1].name, "Bo");
  EXPECT_GT(shown.count(), 0);
}

}  // namespace
