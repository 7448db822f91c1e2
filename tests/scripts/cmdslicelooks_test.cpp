// Rectangle and text slice commands through the real runner: making them,
// box styles and their UI colours, custom colours, borders and
// translucency, texts from plot strings with the size following, colours,
// wrap and outline, the order of value and handle checks, every command's
// handle checks and the extremes of every argument.
#include <climits>
#include <string>
#include <vector>

#include "builder_slices.h"
#include "gamedata/uicolors.h"
#include "graphics/pages.h"
#include "scripts/commandframe.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/plotstrings.h"
#include "scripts/slicehandles.h"
#include "slicecommandtest.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

using namespace sc;

// Runs the rectangle and text slice commands as script nodes and checks the values they return,
// the reports they raise and the fields of the slice behind the handle. The fixture swaps the
// global UI colour table for one with a different value at each index, so a colour read back tells
// which entry a box style used. In the tables called steps every row works on the same slice and
// starts from what the rows before it left, so their order matters. The last two tests share one
// command list: a command added there gets both the handle checks and the extreme arguments.
class SliceLooks : public SliceCommandTest {
 protected:
  // The base fixture is set up before the colour table is replaced, and TearDown undoes the two in
  // reverse order. The table is global, so values left in it would change the colours seen by
  // tests that run later in the same process.
  void SetUp() override {
    SliceCommandTest::SetUp();
    saveduicolors_ = uicolorset;
    // Every UI colour its own: colour i is 100 + i.
    uicolorset.assign(kUiColorCount, 0);
    // An expected 124 can then only have come from entry 24.
    for (int i = 0; i < kUiColorCount; ++i) uicolorset[static_cast<size_t>(i)] = 100 + i;
  }
  void TearDown() override {
    uicolorset = saveduicolors_;
    SliceCommandTest::TearDown();
  }
  // Both accessors dereference what they look up, so the handle must name a live slice of the
  // matching type. They return references into the slice: a second call shows later changes, and
  // old values have to be copied to be kept.
  static RectangleSliceData& rect(int h) { return *GetRectangleSliceData(plotslice(h)); }
  static TextSliceData& text(int h) { return *GetTextSliceData(plotslice(h)); }

 private:
  std::vector<int> saveduicolors_;
};

std::string str(int n) { return std::to_string(n); }

// A style outside -1 to 14 does not stop the command. The slice is made and its handle returned,
// the style falls back to -1 and one report names the value that was refused.
TEST_F(SliceLooks, CreateRectMakesItsRectangleEvenWhenTheStyleIsRefused) {
  const struct {
    int style;
    int want;  // the style the rectangle has
    std::vector<std::string> reports;
  } cases[] = {
      {3, 3, {}},
      {-1, -1, {}},
      {14, 14, {}},
      {99, -1, {"Scripterr(4): createrect: invalid style 99"}},
      {-2, -1, {"Scripterr(4): createrect: invalid style -2"}},
      {INT_MIN, -1, {"Scripterr(4): createrect: invalid style " + str(INT_MIN)}},
  };
  for (const auto& c : cases) {
    const int h = value(cmdCreateRect, {50, 20, c.style});
    Slice* sl = plotslice(h);
    // Stops the test here, as the checks below read through the pointer.
    ASSERT_NE(sl, nullptr) << c.style;
    EXPECT_EQ(sl->SliceType, slRectangle);
    EXPECT_EQ(sl->Parent, slicelayers.script_layer.get());
    // A new slice goes to the end of the script layer's children, which makes it the last of them
    // in drawing order.
    EXPECT_EQ(LastChildSlice(slicelayers.script_layer), sl);
    EXPECT_EQ(sl->Lookup, 0);
    EXPECT_EQ(sl->Width, 50);
    EXPECT_EQ(sl->Height, 20);
    EXPECT_EQ(rect(h).style, c.want) << c.style;
    EXPECT_EQ(reports(), c.reports) << c.style;
  }
  // Width and height are stored unchecked, even INT_MIN by INT_MAX. Each style owns a pair of UI
  // colours, fill then edge, so style 2 reads 2 * 2 = 4 entries past the first pair. Its border is
  // also 2.
  const int styled = value(cmdCreateRect, {INT_MIN, INT_MAX, 2});
  EXPECT_EQ(rect(styled).bgcol, 100 + uiBoxFill + 4);
  EXPECT_EQ(rect(styled).fgcol, 100 + uiBoxEdge + 4);
  EXPECT_EQ(rect(styled).border, 2);
  EXPECT_EQ(plotslice(styled)->Width, INT_MIN);
  EXPECT_EQ(plotslice(styled)->Height, INT_MAX);
}

// Setting a style from 0 to 14 writes both colours and the border, while style -1 writes none of
// them. Setting a colour or the border alone turns the style to -1 and keeps the other fields;
// translucency leaves the style as it is. With the first pair at entries 18 and 19, style 3 reads
// 18 + 6 = 24 and 19 + 6 = 25, hence 124 and 125.
TEST_F(SliceLooks, StylesColoursBordersAndTranslucency) {
  const int h = scriptslice(slRectangle, 0, 0, 30, 30);
  // Each step: a setter and what the four getters read afterwards.
  const struct {
    const char* name;
    int setter, arg;
    int style, bgcol, fgcol, border, trans;
    std::vector<std::string> reports;
  } steps[] = {
      {"style 3 takes UI colours 24 and 25", cmdSetRectStyle, 3, 3, 124, 125, 3, 0, {}},
      {"style 15 is refused", cmdSetRectStyle, 15, 3, 124, 125, 3, 0, {"Scripterr(4): setrectstyle: invalid style 15"}},
      {"translucency keeps the style", cmdSetRectTrans, 2, 3, 124, 125, 3, 2, {}},
      {"a fg colour makes it custom", cmdSetRectFgCol, 7, -1, 124, 7, 3, 2, {}},
      {"style 14 reads UI colours 46 and 47", cmdSetRectStyle, 14, 14, 146, 147, 14, 2, {}},
      {"a bg colour makes it custom", cmdSetRectBgCol, 255, -1, 255, 147, 14, 2, {}},
      {"style 0", cmdSetRectStyle, 0, 0, 118, 119, 0, 2, {}},
      {"border -2 is accepted", cmdSetRectBorder, -2, -1, 118, 119, -2, 2, {}},
      {"border 14", cmdSetRectBorder, 14, -1, 118, 119, 14, 2, {}},
      {"border -3 is refused", cmdSetRectBorder, -3, -1, 118, 119, 14, 2,
       {"Scripterr(4): setrectborder: invalid border -3"}},
      {"border 15 is refused", cmdSetRectBorder, 15, -1, 118, 119, 14, 2,
       {"Scripterr(4): setrectborder: invalid border 15"}},
      {"style -1 keeps the colours", cmdSetRectStyle, -1, -1, 118, 119, 14, 2, {}},
      {"fg 256 is refused", cmdSetRectFgCol, 256, -1, 118, 119, 14, 2, {"Scripterr(4): setrectfgcol: invalid fgcol 256"}},
      {"bg -1 is refused", cmdSetRectBgCol, -1, -1, 118, 119, 14, 2, {"Scripterr(4): setrectbgcol: invalid bgcol -1"}},
      {"fg 0", cmdSetRectFgCol, 0, -1, 118, 0, 14, 2, {}},
      {"translucency 3 is refused", cmdSetRectTrans, 3, -1, 118, 0, 14, 2,
       {"Scripterr(4): setrecttrans: invalid transparency 3"}},
      {"translucency 0", cmdSetRectTrans, 0, -1, 118, 0, 14, 0, {}},
  };
  for (const auto& s : steps) {
    // The setter and the getters share one script, so the globals hold what a script would read
    // straight after the call. A refused setter must not end the script, or the getters behind it
    // would not run.
    run({cmd(s.setter, nums({h, s.arg})), setvar(gvar(0), cmd(cmdGetRectStyle, nums({h}))),
         setvar(gvar(1), cmd(cmdGetRectBgCol, nums({h}))), setvar(gvar(2), cmd(cmdGetRectFgCol, nums({h}))),
         setvar(gvar(3), cmd(cmdGetRectBorder, nums({h}))), setvar(gvar(4), cmd(cmdGetRectTrans, nums({h})))});
    EXPECT_EQ(g(0), s.style) << s.name;
    EXPECT_EQ(g(1), s.bgcol) << s.name;
    EXPECT_EQ(g(2), s.fgcol) << s.name;
    EXPECT_EQ(g(3), s.border) << s.name;
    EXPECT_EQ(g(4), s.trans) << s.name;
    EXPECT_EQ(reports(), s.reports) << s.name;
  }
}

// The two groups check in a different order. Rectangle setters look at the value first, then the
// handle, then the type; text setters look at the handle, the type and then the value. Rows with
// two wrong arguments show it: handle 0 with colour 300 is reported as a bad colour by
// setrectfgcol but as a bad handle by settextcolor.
TEST_F(SliceLooks, WrongTypesAndTheOrderOfTheChecks) {
  const int r = scriptslice(slRectangle);
  const int t = scriptslice(slText);
  const int c = scriptslice(slContainer);
  const std::string rs = str(r), ts = str(t);
  const struct {
    const char* name;
    int id;
    std::vector<int> args;
    std::string report;
  } cases[] = {
      {"a rect setter on a text names its type once", cmdSetRectFgCol, {t, 5}, "Scripterr(5): setrectfgcol: Text is not a rect"},
      {"on a container", cmdSetRectStyle, {c, 1}, "Scripterr(5): setrectstyle: Container is not a rect"},
      {"a rect getter on a text", cmdGetRectFgCol, {t}, "Scripterr(5): getrectfgcol: slice handle " + ts + " is not a rect"},
      {"text on a rect", cmdSetSliceText, {r, 0}, "Scripterr(5): setslicetext: slice handle " + rs + " is not text"},
      {"a text getter on a rect", cmdGetWrap, {r}, "Scripterr(5): getwrap: slice handle " + rs + " is not text"},
      {"a text setter on a rect", cmdSetOutline, {r, 1}, "Scripterr(5): setoutline: slice handle " + rs + " is not text"},
      {"rect: the value before the handle", cmdSetRectFgCol, {0, 300}, "Scripterr(4): setrectfgcol: invalid fgcol 300"},
      {"rect: the value before the type", cmdSetRectBorder, {t, -9}, "Scripterr(4): setrectborder: invalid border -9"},
      {"rect: then the handle", cmdSetRectTrans, {0, 1}, "Scripterr(5): setrecttrans: invalid slice handle 0"},
      {"text: the handle before the value", cmdSetTextColor, {0, 300}, "Scripterr(5): settextcolor: invalid slice handle 0"},
      {"text: the type before the value", cmdSetTextBg, {r, -1}, "Scripterr(5): settextbg: slice handle " + rs + " is not text"},
      {"text: then the value", cmdSetTextBg, {t, 256}, "Scripterr(4): settextbg: invalid color 256"},
      {"text: the colour", cmdSetTextColor, {t, -1}, "Scripterr(4): settextcolor: invalid color -1"},
      {"text: the string after the handle", cmdSetSliceText, {0, 32}, "Scripterr(5): setslicetext: invalid slice handle 0"},
      {"text: the string", cmdSetSliceText, {t, 32}, "Scripterr(4): setslicetext: invalid string ID 32"},
      {"text: string -1", cmdSetSliceText, {t, -1}, "Scripterr(4): setslicetext: invalid string ID -1"},
  };
  // Copied by value, since a reference from rect(r) would only be compared with itself after the
  // loop.
  const RectangleSliceData rectbefore = rect(r);
  for (const auto& k : cases) {
    // A refused command returns 0 and reports once, so checking ends at the first failure.
    EXPECT_EQ(value(k.id, k.args), 0) << k.name;
    EXPECT_EQ(reports(), only(k.report)) << k.name;
  }
  // Refused setters must leave the rectangle as it was, and the text below at its starting values.
  EXPECT_EQ(rect(r).style, rectbefore.style);
  EXPECT_EQ(rect(r).fgcol, rectbefore.fgcol);
  EXPECT_EQ(rect(r).border, rectbefore.border);
  EXPECT_EQ(rect(r).translucent, rectbefore.translucent);
  EXPECT_EQ(text(t).col, 0);
  EXPECT_EQ(text(t).bgcol, 0);
  EXPECT_EQ(text(t).s, "");
}

// The size is worked out from the text at 8 pixels a character and 10 a line. "Hello there" has 11
// characters, so it is 88 wide and 10 high; a second line makes the height 20. An empty text is 0
// wide but still one line high. The keep marker row needs the row before it, whose text it keeps.
TEST_F(SliceLooks, TextsTakePlotStringsAndTheirSizeFollows) {
  const int h = value(cmdCreateText, {});
  Slice* sl = plotslice(h);
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->SliceType, slText);
  EXPECT_EQ(sl->Parent, slicelayers.script_layer.get());
  EXPECT_EQ(sl->Lookup, 0);
  EXPECT_EQ(text(h).s, "");

  const struct {
    const char* name;
    std::string s;
    std::string want;
    int w, h;
  } cases[] = {
      {"one line", "Hello there", "Hello there", 88, 10},
      {"two lines, the longer one sets the width", "ab\nlonger line", "ab\nlonger line", 88, 20},
      {"the keep marker changes nothing", std::string("\x01\xff", 2), "ab\nlonger line", 88, 20},
      {"empty", "", "", 0, 10},
  };
  for (const auto& c : cases) {
    // 31 is the highest plot string ID the command takes; 0, the lowest, is tried after the loop.
    plotstr(31).s = c.s;
    // A wrong size is put in first, so the expected one can only come from the command. This also
    // shows that the keep marker, though it leaves the text alone, has the size worked out again.
    sl->Width = sl->Height = 1;
    value(cmdSetSliceText, {h, 31});
    EXPECT_EQ(text(h).s, c.want) << c.name;
    EXPECT_EQ(sl->Width, c.w) << c.name;
    EXPECT_EQ(sl->Height, c.h) << c.name;
    EXPECT_EQ(reports(), none()) << c.name;
  }
  plotstr(0).s = "zero";
  value(cmdSetSliceText, {h, 0});
  EXPECT_EQ(text(h).s, "zero");
  // Four characters at 8 pixels.
  EXPECT_EQ(sl->Width, 32);
}

// Wrap and outline are switches: any non-zero argument in the table, 5 or INT_MIN alike, is stored
// as -1 and read back as 1, and 0 turns them off. The colours are kept as given, and no setter
// disturbs another's field.
TEST_F(SliceLooks, TextColoursWrapAndOutline) {
  const int h = scriptslice(slText);
  const struct {
    const char* name;
    int setter, arg;
    int col, bg, wrap, outline;  // as the getters read them
    int storedwrap, storedoutline;
  } steps[] = {
      {"colour", cmdSetTextColor, 255, 255, 0, 0, 0, 0, 0},
      {"background", cmdSetTextBg, 17, 255, 17, 0, 0, 0, 0},
      {"wrap on", cmdSetWrap, 5, 255, 17, 1, 0, -1, 0},
      {"outline from INT_MIN", cmdSetOutline, INT_MIN, 255, 17, 1, 1, -1, -1},
      {"colour 0", cmdSetTextColor, 0, 0, 17, 1, 1, -1, -1},
      {"wrap off", cmdSetWrap, 0, 0, 17, 0, 1, 0, -1},
      {"outline from -1", cmdSetOutline, -1, 0, 17, 0, 1, 0, -1},
      {"outline off", cmdSetOutline, 0, 0, 17, 0, 0, 0, 0},
      {"background 0", cmdSetTextBg, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& s : steps) {
    run({cmd(s.setter, nums({h, s.arg})), setvar(gvar(0), cmd(cmdGetTextColor, nums({h}))),
         setvar(gvar(1), cmd(cmdGetTextBg, nums({h}))), setvar(gvar(2), cmd(cmdGetWrap, nums({h}))),
         setvar(gvar(3), cmd(cmdGetOutline, nums({h})))});
    EXPECT_EQ(g(0), s.col) << s.name;
    EXPECT_EQ(g(1), s.bg) << s.name;
    EXPECT_EQ(g(2), s.wrap) << s.name;
    EXPECT_EQ(g(3), s.outline) << s.name;
    // The fields are read directly here because the getters turn the stored -1 into 1 and so would
    // hide it.
    EXPECT_EQ(text(h).wrap, s.storedwrap) << s.name;
    EXPECT_EQ(text(h).outline, s.storedoutline) << s.name;
    EXPECT_EQ(reports(), none()) << s.name;
  }
}

// Every command of the group that takes a handle, at argument 0.
const int kHandleCommands[] = {
    cmdGetRectStyle, cmdSetRectStyle, cmdGetRectFgCol, cmdSetRectFgCol, cmdGetRectBgCol, cmdSetRectBgCol,
    cmdGetRectBorder, cmdSetRectBorder, cmdGetRectTrans, cmdSetRectTrans, cmdSetSliceText, cmdGetTextColor,
    cmdSetTextColor, cmdGetWrap, cmdSetWrap, cmdGetTextBg, cmdSetTextBg, cmdGetOutline, cmdSetOutline,
};

// A handle that was once given and then freed gets its own message, apart from one that is out of
// range. Nothing in the loop makes a slice, so the freed handle is not given out again while the
// commands are tried.
TEST_F(SliceLooks, EveryCommandChecksItsHandle) {
  const int deleted = scriptslice(slRectangle);
  Slice* gone = plotslice(deleted);
  DeleteSlice(gone);
  for (int id : kHandleCommands) {
    ASSERT_TRUE(commandexists(id)) << id;
    // The argument count comes from the command table, so getters and setters go through the same
    // loop.
    const int argc = commandrow(id)->argc;
    const std::string name = getcommandname(id);
    const struct {
      int handle;
      std::string report;
    } bad[] = {{0, name + ": invalid slice handle 0"},
               {INT_MIN, name + ": invalid slice handle " + str(INT_MIN)},
               {INT_MAX, name + ": invalid slice handle " + str(INT_MAX)},
               {plotslicebound() + 1, name + ": invalid slice handle " + str(plotslicebound() + 1)},
               {deleted, name + ": slice handle " + str(deleted) + " has already been deleted"}};
    for (const auto& b : bad) {
      // A value every setter takes.
      std::vector<int> args(static_cast<size_t>(argc), 1);
      // Only the handle is wrong. The other argument has to be valid, as rectangle setters check
      // it first and would report it instead of the handle.
      args[0] = b.handle;
      EXPECT_EQ(value(id, args), 0) << name;
      EXPECT_EQ(reports(), only("Scripterr(5): " + b.report)) << name;
    }
  }
}

// Out of range arguments may be refused with a report, but none may raise level 7, and whatever
// was stored must still get through a draw.
TEST_F(SliceLooks, ExtremesInEveryArgumentAreSafeAndTheTreeStillDraws) {
  const int page = newpage(kPageWidth, kPageHeight);
  std::vector<int> ids(std::begin(kHandleCommands), std::end(kHandleCommands));
  // The creating commands take no handle, so they are missing from the shared list and are added
  // here.
  for (int id : {cmdCreateRect, cmdCreateText}) ids.push_back(id);
  const int r = scriptslice(slRectangle, 3, 3, 40, 40);
  const int t = scriptslice(slText, 0, 0, 0, 0, plotslice(r));
  plotstr(1).s = "a few words to wrap and draw";
  for (int id : ids) {
    const int argc = commandrow(id)->argc;
    std::vector<ScriptNode> script;
    // Each command meets both a rectangle and a text, so one of the two has the wrong type for it.
    for (int target : {r, t}) {
      for (int pos = 0; pos < argc; ++pos) {
        for (int extreme : {INT_MIN, INT_MAX, -1}) {
          std::vector<int> args(static_cast<size_t>(argc), 1);
          // The first argument of createrect is a width, so it gets no handle. The test of argc
          // keeps a command without arguments from indexing an empty vector.
          if (argc > 0 && id != cmdCreateRect) args[0] = target;
          // Written after the handle, so at position 0 the extreme replaces the handle itself.
          args[static_cast<size_t>(pos)] = extreme;
          script.push_back(cmd(id, nums(args)));
        }
      }
      // Gives the text its words again, so that the draw below has something to lay out.
      script.push_back(cmd(cmdSetSliceText, nums({t, 1})));
    }
    run(script);
    for (const std::string& rep : reports()) EXPECT_EQ(rep.find("Scripterr(7)"), std::string::npos) << rep;
    // Drawn after each command's script, so a stored value that breaks drawing shows up close to
    // the command that stored it.
    DrawSlice(slicelayers.root, page);
  }
  releasepage(page);
}

}  // namespace
