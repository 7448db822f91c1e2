// A text slice's lines are wrapped once and kept: every change of what they
// are made from (the text, however it is set, the wrap flag, the width, the
// room to the page's edge) wraps them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slices/contentslices.h"
#include "slices/slice.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextSliceLines, FollowEveryChangeOfWhatTheyAreMadeFrom) {
  InitScreenSlice();
  OwnedSlice t = NewTopSlice(slText);
  ChangeTextSlice(t, "one two three", -1, -1, -1, -1);
  TextSliceData& d = *GetTextSliceData(t);
  t->Width = 32;  // four characters a line
  EXPECT_EQ(TextSliceLines(t), (Lines{"one", "two", "thre", "e"}));
  const struct {
    const char* what;
    void (*change)(Slice& sl, TextSliceData& d);
    Lines want;
  } changes[] = {
      {"the text set in place", [](Slice&, TextSliceData& d) { d.s = "ab cd"; }, {"ab", "cd"}},
      {"a wider slice", [](Slice& sl, TextSliceData&) { sl.Width = 48; }, {"ab cd"}},
      {"wrap off", [](Slice&, TextSliceData& d) { d.wrap = 0; }, {"ab cd"}},
      {"a new line in the text", [](Slice&, TextSliceData& d) { d.s = "ab\ncd ef gh"; }, {"ab", "cd ef gh"}},
      {"wrap on again", [](Slice&, TextSliceData& d) { d.wrap = -1; }, {"ab", "cd ef", "gh"}},
      {"too narrow: the room to the page's edge", [](Slice& sl, TextSliceData&) { sl.Width = 0; sl.X = 296; },
       {"ab", "cd", "ef", "gh"}},
      {"moved along", [](Slice& sl, TextSliceData&) { sl.X = 280; }, {"ab", "cd ef", "gh"}},
  };
  for (const auto& c : changes) {
    c.change(*t, d);
    EXPECT_EQ(TextSliceLines(t), c.want) << c.what;
    EXPECT_EQ(d.line_count, static_cast<int>(c.want.size())) << c.what;
  }
  // The same lines through the copying form.
  Lines lines;
  WrapTextSliceLines(t, lines);
  EXPECT_EQ(lines, (Lines{"ab", "cd ef", "gh"}));
  // A slice of another type has none.
  OwnedSlice rect = NewTopSlice(slRectangle);
  EXPECT_TRUE(TextSliceLines(rect).empty());
}

}  // namespace
