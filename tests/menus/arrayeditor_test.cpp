// The debug array editor driven with keys: moving between its rows, the
// index and value typed and stepped, bits toggled, and what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/input.h"
#include "gamedata/uicolors.h"
#include "menus/arrayeditor.h"
#include "screentest.h"

namespace {

using Frames = std::vector<std::vector<int>>;

class ArrayEditor : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open();
  }
  // Runs the editor over the keys (one frame each, then Esc).
  static std::vector<int> edit(std::vector<int> words, Frames keys) {
    // An empty frame goes first so that the read made on opening uses up no key of the case. Esc
    // goes last to end the editor.
    keys.insert(keys.begin(), std::vector<int>{});  // the keys are read once as it opens
    keys.push_back({scEsc});
    KeyScript script(keys);
    // The editor changes the vector in place. As words is this function's own copy, the caller's
    // start stays intact for the next case.
    debugarrayedit(words, "gen");
    EXPECT_FALSE(script.overran());
    return words;
  }
};

// Each case opens on the index row at index 0. Typed digits are appended: 7 then 5 gives 75, and
// 10 followed by 3, 9, 9 and 9 reaches 103999, which is held at 32767. Toggles are exclusive-or,
// so F pressed twice cancels out.
TEST_F(ArrayEditor, KeysChangeTheWords) {
  const std::vector<int> start = {10, -2, 0, 7};
  const struct {
    const char* what;
    Frames keys;
    std::vector<int> want;
  } cases[] = {
      {"Esc leaves everything as it was", {}, start},
      {"down three times stays on the bits; A toggles bit 10", {{scDown}, {scDown}, {scDown}, {scA}},
       {10 ^ (1 << 10), -2, 0, 7}},
      {"up from the index stays there; a typed index, then its value", {{scUp}, {sc3}, {scDown}, {sc5}},
       {10, -2, 0, 75}},
      {"left from 0 wraps to the last index, right back to 0; right steps the value",
       {{scLeft}, {scRight}, {scDown}, {scRight}}, {11, -2, 0, 7}},
      {"right on the last index wraps to 0", {{sc3}, {scRight}, {scDown}, {scBackspace}, {scBackspace}, {sc4}}, {4, -2, 0, 7}},
      {"a typed value above 32767 is held there", {{scDown}, {sc3}, {sc9}, {sc9}, {sc9}, {sc9}},
       {32767, -2, 0, 7}},
      {"minus makes the value negative", {{scDown}, {scMinus}}, {-10, -2, 0, 7}},
      {"the bit keys 0 to F toggle bits 0 to 15",
       {{sc2}, {scDown}, {scDown}, {sc0}, {sc9}, {scF}, {scF}, {scB}},
       {10, -2, 1 | (1 << 9) | (1 << 11), 7}},
      {"bit 15 gives 32768: the word is not sign-extended", {{sc2}, {scDown}, {scDown}, {scF}}, {10, -2, 1 << 15, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(edit(start, c.keys), c.want);
  }
}

TEST_F(ArrayEditor, ShowsIndexValueAndBits) {
  const int before = shown.count();
  std::vector<int> words = {5, -2};
  KeyScript keys({{}, {scRight}, {}, {scEsc}});
  debugarrayedit(words, "gmap");
  EXPECT_FALSE(keys.overran());
  // Four frames are scripted but two are shown: the opening read and the one with Esc draw
  // nothing.
  ASSERT_EQ(shown.count(), before + 2);
  const ShownFrame& last = shown.at(-1);
  EXPECT_TRUE(textshown(last, "DEBUG MODE", 120, 50, uicolourof(uiText)));
  // The selected row blinks between two colours, so either is accepted. Text is centred at 8
  // pixels a character: seven characters start at 160 - 28 = 132.
  const bool blinkon = textshown(last, "gmap(1)", 160 - 4 * 7, 80, uicolourof(uiSelectedItem2));
  EXPECT_TRUE(blinkon || textshown(last, "gmap(1)", 160 - 4 * 7, 80, uicolourof(uiSelectedItem)));
  EXPECT_TRUE(textshown(last, "value = -2", 160 - 4 * 10, 90, uicolourof(uiMenuItem)));
  // Bit 0 is drawn leftmost, above the 0 of the ruler line below. As 16 bits, -2 has every bit set
  // but bit 0, hence one 0 and fifteen 1s.
  EXPECT_TRUE(textshown(last, "0111111111111111", 96, 100, uicolourof(uiMenuItem)));
  EXPECT_TRUE(textshown(last, "0123456789ABCDEF", 96, 110, uicolourof(uiSelectedDisabled)));
  EXPECT_EQ(words, (std::vector<int>{5, -2}));
}

}  // namespace
