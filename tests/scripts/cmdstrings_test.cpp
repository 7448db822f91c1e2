// String commands through the real runner: editing, searching and trimming
// plot strings, their bits, position and colour, the names and texts of the
// game, text box lines, expanding codes, literals, trace and the length cap.
#include <climits>
#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "scripts/commandnames.h"
#include "scripts/plotstrings.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

enum : int {
  kGetHeroName = 204, kSetHeroName, kGetItemName, kGetMapName, kGetAttackName, kGetGlobalString,
  kClearString = 211, kAppendAscii, kAppendNumber, kCopyString, kConcatenate, kStringLength, kDeleteChar,
  kReplaceChar, kAsciiFromString, kPositionString, kSetStringBit, kGetStringBit, kStringColor, kStringX,
  kStringY, kStringCompare = 229, kTrace = 232, kGetSongName, kSearchString = 238, kTrimString,
  kStringFromTextBox, kExpandString, kSetFromTable = 251, kAppendFromTable,
};

std::string& text(int id) { return plotstrings[static_cast<size_t>(id)].s; }

class StringCommands : public ScriptTest {
 protected:
  // Runs one command as script 1 and gives its value.
  int run1(ScriptNode command, void (*extra)(GameBuilder&) = nullptr) {
    usescripts({mainscript({setvar(gvar(0), std::move(command))})}, extra);
    runscript(1);
    return g(0);
  }
  std::string err4(int id, const std::string& what, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

TEST_F(StringCommands, EditsGiveTheirTextsAndValues) {
  const struct {
    const char* a;
    const char* b;
    ScriptNode command;
    const char* want;
    int result;
  } cases[] = {
      {"x", "", cmd(kAppendNumber, {num(0), num(-12)}), "x-12", 4},
      {"x", "", cmd(kAppendNumber, {num(0), num(0)}), "x0", 2},
      {"x", "", cmd(kAppendAscii, {num(0), num(65)}), "xA", 2},
      {"x", "", cmd(kAppendAscii, {num(0), num(255)}), "x\xff", 2},
      {"x", "", cmd(kAppendAscii, {num(0), num(256)}), "x", 1},
      {"x", "", cmd(kAppendAscii, {num(0), num(-1)}), "x", 1},
      {"abc", "", cmd(kDeleteChar, {num(0), num(1)}), "bc", 0},
      {"abc", "", cmd(kDeleteChar, {num(0), num(3)}), "ab", 0},
      {"abc", "", cmd(kDeleteChar, {num(0), num(4)}), "abc", 0},
      {"abc", "", cmd(kDeleteChar, {num(0), num(0)}), "abc", 0},
      {"abc", "", cmd(kReplaceChar, {num(0), num(2), num(65)}), "aAc", 0},
      {"abc", "", cmd(kReplaceChar, {num(0), num(2), num(256)}), "abc", 0},
      {"abc", "", cmd(kReplaceChar, {num(0), num(4), num(65)}), "abc", 0},
      {"abc", "", cmd(kAsciiFromString, {num(0), num(3)}), "abc", 99},
      {"abc", "", cmd(kAsciiFromString, {num(0), num(0)}), "abc", 0},
      {"abc", "", cmd(kAsciiFromString, {num(0), num(4)}), "abc", 0},
      {"\xe9", "", cmd(kAsciiFromString, {num(0), num(1)}), "\xe9", 233},
      {"abc", "", cmd(kStringLength, {num(0)}), "abc", 3},
      {"abc", "", cmd(kClearString, {num(0)}), "", 0},
      {"abc", "xy", cmd(kCopyString, {num(0), num(1)}), "xy", 0},
      {"abc", "xy", cmd(kConcatenate, {num(0), num(1)}), "abcxy", 5},
      {"ab", "", cmd(kConcatenate, {num(0), num(0)}), "abab", 4},
      {"  ab  ", "", cmd(kTrimString, {num(0), num(-1), num(0)}), "ab", 0},
      {" a b ", "", cmd(kTrimString, {num(0), num(-1), num(5)}), "a b", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(0), num(2)}), "ab", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(-5), num(2)}), "ab", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(2), num(99)}), "bc", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(3), num(1)}), "c", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(4), num(1)}), "", 0},
      {"abc", "", cmd(kTrimString, {num(0), num(1), num(0)}), "", 0},
      {"abcabc", "bc", cmd(kSearchString, {num(0), num(1), num(3)}), "abcabc", 5},
      {"abcabc", "bc", cmd(kSearchString, {num(0), num(1), num(1)}), "abcabc", 2},
      {"abcabc", "bc", cmd(kSearchString, {num(0), num(1), num(-4)}), "abcabc", 2},
      {"abcabc", "bc", cmd(kSearchString, {num(0), num(1), num(99)}), "abcabc", 0},
      {"abcabc", "bd", cmd(kSearchString, {num(0), num(1), num(1)}), "abcabc", 0},
      {"abcabc", "BC", cmd(kSearchString, {num(0), num(1), num(1)}), "abcabc", 0},
      {"", "", cmd(kSearchString, {num(0), num(1), num(1)}), "", 0},
      {"", "", cmd(kStringCompare, {num(0), num(1)}), "", -1},
      {"ab", "ab", cmd(kStringCompare, {num(0), num(1)}), "ab", -1},
      {"ab", "abc", cmd(kStringCompare, {num(0), num(1)}), "ab", 0},
      {"ab", "aB", cmd(kStringCompare, {num(0), num(1)}), "ab", 0},
  };
  for (const auto& c : cases) {
    text(0) = c.a;
    text(1) = c.b;
    EXPECT_EQ(run1(c.command), c.result) << c.a << " / " << c.b << " command " << c.command.id;
    EXPECT_EQ(text(0), c.want) << c.a << " / " << c.b << " command " << c.command.id;
    EXPECT_EQ(text(1), c.b);
  }
}

TEST_F(StringCommands, BitsPositionAndColour) {
  usescripts({mainscript({
      cmd(kSetStringBit, {num(2), num(16), num(1)}),
      cmd(kSetStringBit, {num(2), num(-1), num(1)}),
      setvar(gvar(0), cmd(kGetStringBit, {num(2), num(3)})),
      cmd(kSetStringBit, {num(2), num(3), num(7)}),
      cmd(kSetStringBit, {num(2), num(0), num(1)}),
      setvar(gvar(1), cmd(kGetStringBit, {num(2), num(3)})),
      cmd(kSetStringBit, {num(2), num(0), num(0)}),
      setvar(gvar(2), cmd(kGetStringBit, {num(2), num(16)})),
      cmd(kPositionString, {num(2), num(-7), num(300)}),
      setvar(gvar(3), cmd(kStringX, {num(2)})),
      setvar(gvar(4), cmd(kStringY, {num(2)})),
      cmd(kStringColor, {num(2), num(-5), num(300)}),
      cmd(kStringColor, {num(3), num(17), num(4)}),
  })});
  plotstrings[2].bits = 1 << 20;  // bits above 15 are kept
  runscript(1);
  EXPECT_EQ(g(0), 0);
  EXPECT_EQ(g(1), 1);
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(plotstrings[2].bits, (1 << 20) | (1 << 3));
  EXPECT_EQ(g(3), -7);
  EXPECT_EQ(g(4), 300);
  EXPECT_EQ(plotstrings[2].col, 0);
  EXPECT_EQ(plotstrings[2].bgcol, 255);
  EXPECT_EQ(plotstrings[3].col, 17);
  EXPECT_EQ(plotstrings[3].bgcol, 4);
}

TEST_F(StringCommands, StringId32IsReportedAndChangesNothing) {
  const struct {
    int id;
    std::vector<ScriptNode> args;
  } cases[] = {
      {kGetHeroName, {num(32), num(0)}},    {kSetHeroName, {num(32), num(0)}},
      {kGetItemName, {num(32), num(0)}},    {kGetMapName, {num(32), num(0)}},
      {kGetAttackName, {num(32), num(0)}},  {kGetGlobalString, {num(32), num(0)}},
      {kClearString, {num(32)}},            {kAppendAscii, {num(32), num(65)}},
      {kAppendNumber, {num(32), num(1)}},   {kCopyString, {num(32), num(0)}},
      {kCopyString, {num(0), num(32)}},     {kConcatenate, {num(32), num(0)}},
      {kConcatenate, {num(0), num(32)}},    {kStringLength, {num(32)}},
      {kDeleteChar, {num(32), num(1)}},     {kReplaceChar, {num(32), num(1), num(65)}},
      {kAsciiFromString, {num(32), num(1)}}, {kPositionString, {num(32), num(1), num(1)}},
      {kSetStringBit, {num(32), num(0), num(1)}}, {kGetStringBit, {num(32), num(0)}},
      {kStringColor, {num(32), num(1), num(1)}}, {kStringX, {num(32)}},
      {kStringY, {num(32)}},                {kStringCompare, {num(32), num(0)}},
      {kStringCompare, {num(0), num(32)}},  {kTrace, {num(32)}},
      {kGetSongName, {num(32), num(0)}},    {kSearchString, {num(32), num(0), num(1)}},
      {kSearchString, {num(0), num(32), num(1)}}, {kTrimString, {num(32), num(1), num(1)}},
      {kStringFromTextBox, {num(32), num(0), num(0), num(0)}}, {kExpandString, {num(32)}},
  };
  for (const auto& c : cases) {
    for (PlotString& p : plotstrings) p = PlotString{"a", 1, 2, 3, 4, 5};
    party[0].name = "Hero";
    plotstrings[31].x = 9;
    EXPECT_EQ(run1(cmd(c.id, c.args)), 0) << c.id;
    EXPECT_TRUE(logged(err4(c.id, "string ID", 32))) << c.id;
    for (const PlotString& p : plotstrings) {
      EXPECT_EQ(p.s, "a") << c.id;
      EXPECT_EQ(p.bits, 5) << c.id;
    }
    EXPECT_EQ(plotstrings[31].x, 9) << c.id;
    EXPECT_EQ(party[0].name, "Hero") << c.id;
  }
  EXPECT_FALSE(logged("TRACE: "));
}

TEST_F(StringCommands, TwoStringIdsAreEachReported) {
  for (int id : {kCopyString, kConcatenate, kStringCompare}) {
    run1(cmd(id, {num(-1), num(40)}));
    EXPECT_TRUE(logged(err4(id, "string ID", -1))) << id;
    EXPECT_TRUE(logged(err4(id, "string ID", 40))) << id;
  }
  run1(cmd(kSearchString, {num(33), num(34), num(1)}));
  EXPECT_TRUE(logged(err4(kSearchString, "string ID", 33)));
  EXPECT_TRUE(logged(err4(kSearchString, "string ID", 34)));
}

void namesgame(GameBuilder& game) {
  setgeneralword(game, genMaxMap, 2);
  setgeneralword(game, genMaxAttack, 3);
  setgeneralword(game, genMaxItem, 4);
  setmapnamerecord(game, 2, "Cave");
  setattacknamerecord(game, 0, "Zero");
  setattacknamerecord(game, 1, "Fire");
  setattacknamerecord(game, 4, "Last");
  setitemnamerecord(game, 4, "Potion");
  setglobaltext(game, 160, "Quit");
  setsongnamerecord(game, 2, "Theme");
}

TEST_F(StringCommands, NamesOfTheGame) {
  const struct {
    ScriptNode command;
    const char* want;
    int result;
  } cases[] = {
      {cmd(kGetMapName, {num(0), num(2)}), "Cave", 1},
      {cmd(kGetMapName, {num(0), num(3)}), "old", 0},
      {cmd(kGetMapName, {num(0), num(-1)}), "old", 0},
      {cmd(kGetAttackName, {num(0), num(0)}), "Fire", 1},
      {cmd(kGetAttackName, {num(0), num(3)}), "Last", 1},
      {cmd(kGetAttackName, {num(0), num(4)}), "old", 0},
      {cmd(kGetAttackName, {num(0), num(-1)}), "old", 0},
      {cmd(kGetItemName, {num(0), num(4)}), "Potion", 1},
      {cmd(kGetItemName, {num(0), num(5)}), "old", 0},
      {cmd(kGetGlobalString, {num(0), num(160)}), "Quit", 1},
      {cmd(kGetGlobalString, {num(0), num(161)}), "old", 0},
      {cmd(kGetGlobalString, {num(0), num(-1)}), "old", 0},
      {cmd(kGetSongName, {num(0), num(2)}), "Theme", 0},
      {cmd(kGetSongName, {num(0), num(-1)}), "old", 0},
  };
  for (const auto& c : cases) {
    text(0) = "old";
    usescripts({mainscript({setvar(gvar(0), c.command)})}, namesgame);
    loadglobaltexts();  // as opening the game does
    runscript(1);
    EXPECT_EQ(g(0), c.result) << c.command.id << " " << c.command.args[1].id;
    EXPECT_EQ(text(0), c.want) << c.command.id << " " << c.command.args[1].id;
  }
  EXPECT_TRUE(logged(err4(kGetItemName, "item ID", 5)));
  // The item is checked only when the string id was valid.
  run1(cmd(kGetItemName, {num(32), num(99)}), namesgame);
  EXPECT_FALSE(logged(err4(kGetItemName, "item ID", 99)));
}

TEST_F(StringCommands, HeroNames) {
  party[40].name = "Bob";
  text(1) = "A name far longer than sixteen";
  usescripts({mainscript({
      setvar(gvar(0), cmd(kGetHeroName, {num(0), num(40)})),
      setvar(gvar(1), cmd(kSetHeroName, {num(1), num(3)})),
      setvar(gvar(2), cmd(kGetHeroName, {num(2), num(41)})),
      setvar(gvar(3), cmd(kSetHeroName, {num(33), num(-1)})),
  })});
  runscript(1);
  EXPECT_EQ(g(0), 1);
  EXPECT_EQ(text(0), "Bob");
  EXPECT_EQ(g(1), 1);
  EXPECT_EQ(party[3].name, "A name far longe");
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(text(2), "");
  EXPECT_TRUE(logged(err4(kGetHeroName, "hero party slot", 41)));
  EXPECT_EQ(g(3), 0);
  EXPECT_TRUE(logged(err4(kSetHeroName, "string ID", 33)));
  EXPECT_TRUE(logged(err4(kSetHeroName, "hero party slot", -1)));
}

void textboxgame(GameBuilder& game) {
  setgeneralword(game, genMaxTextbox, 5);
  TextBox box;
  box.lines[0] = " first ";
  box.lines[7] = "  ${S1} x  ";
  settextboxrecord(game, 5, box, 400);  // no "binsize.bin": 400-byte records
  TextBox zero;
  zero.lines[2] = "box zero";
  settextboxrecord(game, 0, zero, 400);
}

// Every command, given the extreme ints in each argument after a valid
// string id (and in all of them), runs to the script's end: nothing indexes
// outside a text, an array or the script, and no sum overflows.
TEST_F(StringCommands, ExtremeArgumentsAreHandled) {
  const struct {
    int id, args;
  } commands[] = {
      {kGetHeroName, 2},   {kSetHeroName, 2},     {kGetItemName, 2},       {kGetMapName, 2},
      {kGetAttackName, 2}, {kGetGlobalString, 2}, {kClearString, 1},       {kAppendAscii, 2},
      {kAppendNumber, 2},  {kCopyString, 2},      {kConcatenate, 2},       {kStringLength, 1},
      {kDeleteChar, 2},    {kReplaceChar, 3},     {kAsciiFromString, 2},   {kPositionString, 3},
      {kSetStringBit, 3},  {kGetStringBit, 2},    {kStringColor, 3},       {kStringX, 1},
      {kStringY, 1},       {kStringCompare, 2},   {kTrace, 1},             {kGetSongName, 2},
      {kSearchString, 3},  {kTrimString, 3},      {kStringFromTextBox, 4}, {kExpandString, 1},
      {kSetFromTable, 2},  {kAppendFromTable, 2},
  };
  std::vector<ScriptNode> statements;
  for (const auto& c : commands) {
    for (int v : {INT_MIN, INT_MAX}) {
      std::vector<ScriptNode> some{num(0)}, all;
      for (int a = 1; a < c.args; ++a) some.push_back(num(v));
      for (int a = 0; a < c.args; ++a) all.push_back(num(v));
      statements.push_back(cmd(kCopyString, {num(0), num(1)}));
      statements.push_back(cmd(c.id, some));
      statements.push_back(cmd(c.id, all));
    }
  }
  statements.push_back(setvar(gvar(0), num(1)));
  ScriptDef def = mainscript(statements);
  def.strings = {"lit"};
  text(1) = " ab ";
  usescripts({def}, [](GameBuilder& game) {
    namesgame(game);
    textboxgame(game);
  });
  runscript(1);
  EXPECT_EQ(g(0), 1);
}

TEST_F(StringCommands, StringFromTextBoxClampsExpandsAndTrims) {
  const struct {
    int box, line, expand;
    const char* want;
    int box2, line2;  // the clamped values written back
  } cases[] = {
      {5, 9, -1, "${S1} x", 5, 7},
      {5, 7, 0, "hi x", 5, 7},
      {99, 7, 1, "hi x", 5, 7},
      {5, -3, -1, "first", 5, 0},
      {-4, 2, 0, "box zero", 0, 2},
  };
  for (const auto& c : cases) {
    text(1) = "hi";
    // The command is the script's last node, so that nothing reuses the arguments after it.
    usescripts({mainscript({cmd(kStringFromTextBox, {num(0), num(c.box), num(c.line), num(c.expand)})})},
               textboxgame);
    runscript(1);
    EXPECT_EQ(text(0), c.want) << c.box << " " << c.line;
    EXPECT_EQ(scriptargs[1], c.box2);
    EXPECT_EQ(scriptargs[2], c.line2);
  }
}

TEST_F(StringCommands, ExpandStringUsesTheTextAsItWas) {
  text(0) = "<${S1}|${S0}>";
  text(1) = "one";
  run1(cmd(kExpandString, {num(0)}));
  EXPECT_EQ(text(0), "<one|<${S1}|${S0}>>");
}

TEST_F(StringCommands, TraceWritesTheText) {
  text(4) = "hello there";
  run1(cmd(kTrace, {num(4)}));
  EXPECT_TRUE(logged("TRACE: hello there\n") || logged("TRACE: hello there\r\n")) << log();
}

TEST_F(StringCommands, TextsStopAtTheCap) {
  ScriptDef def = mainscript({
      cmd(kSetFromTable, {num(0), str(0)}),
      for_(lvar(0), num(1), num(17), num(1), {setvar(gvar(0), cmd(kConcatenate, {num(0), num(0)}))}),
      setvar(gvar(1), cmd(kAppendAscii, {num(0), num(65)})),
      setvar(gvar(2), cmd(kAppendNumber, {num(0), num(7)})),
      cmd(kAppendFromTable, {num(0), str(0)}),
      setvar(gvar(3), cmd(kStringLength, {num(0)})),
      cmd(kSetFromTable, {num(1), str(1)}),
      for_(lvar(0), num(1), num(14), num(1), {cmd(kConcatenate, {num(1), num(1)})}),
      cmd(kExpandString, {num(1)}),
      setvar(gvar(4), cmd(kStringLength, {num(1)})),
      setvar(gvar(5), cmd(kAsciiFromString, {num(0), num(65535)})),
  }, 1);
  def.strings = {"ab", "${S1}"};
  usescripts({def});
  runscript(1);
  EXPECT_EQ(g(0), kPlotStringMaxBytes);
  EXPECT_EQ(g(1), kPlotStringMaxBytes);
  EXPECT_EQ(g(2), kPlotStringMaxBytes);
  EXPECT_EQ(g(3), kPlotStringMaxBytes);
  EXPECT_EQ(g(4), kPlotStringMaxBytes);
  EXPECT_EQ(g(5), 'a');  // abab... cut at an odd length
  EXPECT_EQ(text(0).size(), static_cast<size_t>(kPlotStringMaxBytes));
}

TEST_F(StringCommands, LiteralsSetAndAppend) {
  ScriptDef def = mainscript({
      cmd(kSetFromTable, {num(0), str(0)}),
      cmd(kAppendFromTable, {num(0), str(1)}),
      cmd(kSetFromTable, {num(1), str(3)}),
      cmd(kSetFromTable, {num(2), str(2)}),
      cmd(kAppendFromTable, {num(3), str(3)}),
  });
  def.strings = {"hello", " world!", "\xe9\x01z", ""};
  text(1) = "gone";
  text(3) = "kept";
  usescripts({def});
  runscript(1);
  EXPECT_EQ(text(0), "hello world!");
  EXPECT_EQ(text(1), "");
  EXPECT_EQ(text(2), "\xe9\x01z");
  EXPECT_EQ(text(3), "kept");
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(StringCommands, IllegalLiteralOffsetsChangeNothing) {
  const struct {
    const char* what;
    std::vector<std::string> strings;
    ScriptNode offset;
    int version, headerbytes;
  } cases[] = {
      {"past the end", {"hello"}, num(999), 1, 12},
      {"before the script", {"hello"}, num(-1000), 1, 12},
      {"length runs past the end", {"abcd"}, num(1), 1, 12},
      {"negative length", {"\xff\xff\xff\xff"}, num(1), 1, 12},
      {"no string table", {}, num(0), 1, 12},
      {"16-bit code words", {"hi"}, str(0), 0, 10},
  };
  for (const auto& c : cases) {
    for (int append = 0; append < 2; ++append) {
      ScriptDef def = mainscript({cmd(append ? kAppendFromTable : kSetFromTable, {num(0), c.offset})});
      def.strings = c.strings;
      def.version = c.version;
      def.headerbytes = c.headerbytes;
      text(0) = "keep";
      usescripts({def});
      runscript(1);
      EXPECT_EQ(text(0), "keep") << c.what;
      EXPECT_TRUE(logged("Scripterr(6): script corrupt: illegal string offset")) << c.what;
    }
  }
}

TEST_F(StringCommands, LiteralStringIdsNameTheSyntax) {
  ScriptDef def = mainscript({
      cmd(kSetFromTable, {num(32), str(0)}),
      cmd(kAppendFromTable, {num(-1), str(0)}),
  });
  def.strings = {"x"};
  usescripts({def});
  runscript(1);
  EXPECT_TRUE(logged("Scripterr(4): $# = \"...\": invalid string ID 32"));
  EXPECT_TRUE(logged("Scripterr(4): $# + \"...\": invalid string ID -1"));
  for (const PlotString& p : plotstrings) EXPECT_EQ(p.s, "");
}

}  // namespace
