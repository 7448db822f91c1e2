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
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripts/plotstrings.h"
#include "scripttest.h"
#include "world/gamestate.h"

namespace {

using namespace sc;

// Reaches into the global strings without a range check; valid ids are 0 to 31.
std::string& text(int id) { return plotstrings[static_cast<size_t>(id)].s; }

// Plot strings are global and are not cleared by installing a new game, so a test can fill them,
// run a script and then read what it left.
class StringCommands : public ScriptTest {
 protected:
  // Runs one command as script 1 and gives its value.
  int run1(ScriptNode command, void (*extra)(GameBuilder&) = nullptr) {
    // Each call installs a new game whose only script stores the command's value in global 0.
    usescripts({mainscript({setvar(gvar(0), std::move(command))})}, extra);
    runscript(1);
    return g(0);
  }
  // Builds the whole expected line from the command's own name, so a report made under another
  // command's name does not match.
  std::string err4(int id, const std::string& what, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

TEST_F(StringCommands, EditsGiveTheirTextsAndValues) {
  // Character positions count from 1, so 0 and length + 1 fall outside and leave the text alone.
  // Trimming takes a start and a length: start -1 strips the spaces at both ends and ignores the
  // length, while other starts below 1 count as 1, so -5 with length 2 turns "abc" into "ab".
  const struct {
    const char* a;
    const char* b;
    ScriptNode command;
    const char* want;
    // Appending gives the new length, also when a code outside 0..255 was ignored: "x" stays 1.
    // Searching gives a position counted from 1, or 0 for none: "bc" in "abcabc" from 3 is found
    // at 5. Equal texts compare as -1, different ones as 0.
    int result;
  } cases[] = {
      {"x", "", cmd(cmdAppendNumber, {num(0), num(-12)}), "x-12", 4},
      {"x", "", cmd(cmdAppendNumber, {num(0), num(0)}), "x0", 2},
      {"x", "", cmd(cmdAppendAscii, {num(0), num(65)}), "xA", 2},
      {"x", "", cmd(cmdAppendAscii, {num(0), num(255)}), "x\xff", 2},
      {"x", "", cmd(cmdAppendAscii, {num(0), num(256)}), "x", 1},
      {"x", "", cmd(cmdAppendAscii, {num(0), num(-1)}), "x", 1},
      {"abc", "", cmd(cmdDeleteChar, {num(0), num(1)}), "bc", 0},
      {"abc", "", cmd(cmdDeleteChar, {num(0), num(3)}), "ab", 0},
      {"abc", "", cmd(cmdDeleteChar, {num(0), num(4)}), "abc", 0},
      {"abc", "", cmd(cmdDeleteChar, {num(0), num(0)}), "abc", 0},
      {"abc", "", cmd(cmdReplaceChar, {num(0), num(2), num(65)}), "aAc", 0},
      {"abc", "", cmd(cmdReplaceChar, {num(0), num(2), num(256)}), "abc", 0},
      {"abc", "", cmd(cmdReplaceChar, {num(0), num(4), num(65)}), "abc", 0},
      {"abc", "", cmd(cmdAsciiFromString, {num(0), num(3)}), "abc", 99},
      {"abc", "", cmd(cmdAsciiFromString, {num(0), num(0)}), "abc", 0},
      {"abc", "", cmd(cmdAsciiFromString, {num(0), num(4)}), "abc", 0},
      {"\xe9", "", cmd(cmdAsciiFromString, {num(0), num(1)}), "\xe9", 233},
      {"abc", "", cmd(cmdStringLength, {num(0)}), "abc", 3},
      {"abc", "", cmd(cmdClearString, {num(0)}), "", 0},
      {"abc", "xy", cmd(cmdCopyString, {num(0), num(1)}), "xy", 0},
      {"abc", "xy", cmd(cmdConcatenateStrings, {num(0), num(1)}), "abcxy", 5},
      {"ab", "", cmd(cmdConcatenateStrings, {num(0), num(0)}), "abab", 4},
      {"  ab  ", "", cmd(cmdTrimString, {num(0), num(-1), num(0)}), "ab", 0},
      {" a b ", "", cmd(cmdTrimString, {num(0), num(-1), num(5)}), "a b", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(0), num(2)}), "ab", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(-5), num(2)}), "ab", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(2), num(99)}), "bc", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(3), num(1)}), "c", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(4), num(1)}), "", 0},
      {"abc", "", cmd(cmdTrimString, {num(0), num(1), num(0)}), "", 0},
      {"abcabc", "bc", cmd(cmdSearchString, {num(0), num(1), num(3)}), "abcabc", 5},
      {"abcabc", "bc", cmd(cmdSearchString, {num(0), num(1), num(1)}), "abcabc", 2},
      {"abcabc", "bc", cmd(cmdSearchString, {num(0), num(1), num(-4)}), "abcabc", 2},
      {"abcabc", "bc", cmd(cmdSearchString, {num(0), num(1), num(99)}), "abcabc", 0},
      {"abcabc", "bd", cmd(cmdSearchString, {num(0), num(1), num(1)}), "abcabc", 0},
      {"abcabc", "BC", cmd(cmdSearchString, {num(0), num(1), num(1)}), "abcabc", 0},
      {"", "", cmd(cmdSearchString, {num(0), num(1), num(1)}), "", 0},
      {"", "", cmd(cmdStringCompare, {num(0), num(1)}), "", -1},
      {"ab", "ab", cmd(cmdStringCompare, {num(0), num(1)}), "ab", -1},
      {"ab", "abc", cmd(cmdStringCompare, {num(0), num(1)}), "ab", 0},
      {"ab", "aB", cmd(cmdStringCompare, {num(0), num(1)}), "ab", 0},
  };
  for (const auto& c : cases) {
    // Both strings are set again for each row because the commands edit them in place.
    text(0) = c.a;
    text(1) = c.b;
    EXPECT_EQ(run1(c.command), c.result) << c.a << " / " << c.b << " command " << c.command.id;
    EXPECT_EQ(text(0), c.want) << c.a << " / " << c.b << " command " << c.command.id;
    // String 1 is only a source, so no command may change it.
    EXPECT_EQ(text(1), c.b);
  }
}

TEST_F(StringCommands, BitsPositionAndColour) {
  // Bits 16 and -1 lie outside the range and are ignored. Bit 3 is set with the value 7, as any
  // value but 0 sets it, and bit 0 is set and cleared again to show that its neighbours stay.
  usescripts({mainscript({
      cmd(cmdSetStringBit, {num(2), num(16), num(1)}),
      cmd(cmdSetStringBit, {num(2), num(-1), num(1)}),
      setvar(gvar(0), cmd(cmdGetStringBit, {num(2), num(3)})),
      cmd(cmdSetStringBit, {num(2), num(3), num(7)}),
      cmd(cmdSetStringBit, {num(2), num(0), num(1)}),
      setvar(gvar(1), cmd(cmdGetStringBit, {num(2), num(3)})),
      cmd(cmdSetStringBit, {num(2), num(0), num(0)}),
      setvar(gvar(2), cmd(cmdGetStringBit, {num(2), num(16)})),
      cmd(cmdPositionString, {num(2), num(-7), num(300)}),
      setvar(gvar(3), cmd(cmdStringX, {num(2)})),
      setvar(gvar(4), cmd(cmdStringY, {num(2)})),
      cmd(cmdStringColor, {num(2), num(-5), num(300)}),
      cmd(cmdStringColor, {num(3), num(17), num(4)}),
  })});
  plotstrings[2].bits = 1 << 20;  // bits above 15 are kept
  runscript(1);
  EXPECT_EQ(g(0), 0);
  EXPECT_EQ(g(1), 1);
  EXPECT_EQ(g(2), 0);
  // Bit 3 has joined the planted bit 20, giving 1048576 + 8; the refused bits left no trace.
  EXPECT_EQ(plotstrings[2].bits, (1 << 20) | (1 << 3));
  // Positions may lie off the screen and are stored unchanged, unlike colours.
  EXPECT_EQ(g(3), -7);
  EXPECT_EQ(g(4), 300);
  // Colours are held within 0..255: -5 becomes 0 and 300 becomes 255.
  EXPECT_EQ(plotstrings[2].col, 0);
  EXPECT_EQ(plotstrings[2].bgcol, 255);
  EXPECT_EQ(plotstrings[3].col, 17);
  EXPECT_EQ(plotstrings[3].bgcol, 4);
}

// The first id past the last string is tried in every position that takes a string id, so commands
// with two ids appear twice.
TEST_F(StringCommands, StringId32IsReportedAndChangesNothing) {
  const struct {
    int id;
    std::vector<ScriptNode> args;
  } cases[] = {
      {cmdGetHeroName, {num(32), num(0)}},    {cmdSetHeroName, {num(32), num(0)}},
      {cmdGetItemName, {num(32), num(0)}},    {cmdGetMapName, {num(32), num(0)}},
      {cmdGetAttackName, {num(32), num(0)}},  {cmdGetGlobalString, {num(32), num(0)}},
      {cmdClearString, {num(32)}},            {cmdAppendAscii, {num(32), num(65)}},
      {cmdAppendNumber, {num(32), num(1)}},   {cmdCopyString, {num(32), num(0)}},
      {cmdCopyString, {num(0), num(32)}},     {cmdConcatenateStrings, {num(32), num(0)}},
      {cmdConcatenateStrings, {num(0), num(32)}},    {cmdStringLength, {num(32)}},
      {cmdDeleteChar, {num(32), num(1)}},     {cmdReplaceChar, {num(32), num(1), num(65)}},
      {cmdAsciiFromString, {num(32), num(1)}}, {cmdPositionString, {num(32), num(1), num(1)}},
      {cmdSetStringBit, {num(32), num(0), num(1)}}, {cmdGetStringBit, {num(32), num(0)}},
      {cmdStringColor, {num(32), num(1), num(1)}}, {cmdStringX, {num(32)}},
      {cmdStringY, {num(32)}},                {cmdStringCompare, {num(32), num(0)}},
      {cmdStringCompare, {num(0), num(32)}},  {cmdTrace, {num(32)}},
      {cmdGetSongName, {num(32), num(0)}},    {cmdSearchString, {num(32), num(0), num(1)}},
      {cmdSearchString, {num(0), num(32), num(1)}}, {cmdTrimString, {num(32), num(1), num(1)}},
      {cmdStringFromTextBox, {num(32), num(0), num(0), num(0)}}, {cmdExpandString, {num(32)}},
  };
  for (const auto& c : cases) {
    // Gives every string known contents, so that a write to any of them can be seen.
    for (PlotString& p : plotstrings) p = PlotString{"a", 1, 2, 3, 4, 5};
    party[0].name = "Hero";
    // String 31 is the neighbour that a command would hit if it moved 32 back into range. It is
    // marked after the loop above, which would overwrite it.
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
  // A trace with a bad id must not write even an empty line.
  EXPECT_FALSE(logged("TRACE: "));
}

// Both ids are checked before the command gives up, so one run shows a script's author both
// mistakes.
TEST_F(StringCommands, TwoStringIdsAreEachReported) {
  for (int id : {cmdCopyString, cmdConcatenateStrings, cmdStringCompare}) {
    run1(cmd(id, {num(-1), num(40)}));
    EXPECT_TRUE(logged(err4(id, "string ID", -1))) << id;
    EXPECT_TRUE(logged(err4(id, "string ID", 40))) << id;
  }
  run1(cmd(cmdSearchString, {num(33), num(34), num(1)}));
  EXPECT_TRUE(logged(err4(cmdSearchString, "string ID", 33)));
  EXPECT_TRUE(logged(err4(cmdSearchString, "string ID", 34)));
}

// Attack names are stored one record later than their ids: attack 0 reads record 1, "Fire", and
// attack 3 reads record 4, "Last". "Zero" in record 0 is there to expose a missing shift. Maps,
// items and songs have no such shift.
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
    // The value is 1 when a name was fetched and 0 when the id was refused. The song command gives
    // 0 in both cases, so there only the text tells them apart.
    int result;
  } cases[] = {
      {cmd(cmdGetMapName, {num(0), num(2)}), "Cave", 1},
      {cmd(cmdGetMapName, {num(0), num(3)}), "old", 0},
      {cmd(cmdGetMapName, {num(0), num(-1)}), "old", 0},
      {cmd(cmdGetAttackName, {num(0), num(0)}), "Fire", 1},
      {cmd(cmdGetAttackName, {num(0), num(3)}), "Last", 1},
      {cmd(cmdGetAttackName, {num(0), num(4)}), "old", 0},
      {cmd(cmdGetAttackName, {num(0), num(-1)}), "old", 0},
      {cmd(cmdGetItemName, {num(0), num(4)}), "Potion", 1},
      {cmd(cmdGetItemName, {num(0), num(5)}), "old", 0},
      {cmd(cmdGetGlobalString, {num(0), num(160)}), "Quit", 1},
      {cmd(cmdGetGlobalString, {num(0), num(161)}), "old", 0},
      {cmd(cmdGetGlobalString, {num(0), num(-1)}), "old", 0},
      {cmd(cmdGetSongName, {num(0), num(2)}), "Theme", 0},
      {cmd(cmdGetSongName, {num(0), num(-1)}), "old", 0},
  };
  for (const auto& c : cases) {
    // A refused id must leave the string alone instead of clearing it, which "old" makes visible.
    text(0) = "old";
    usescripts({mainscript({setvar(gvar(0), c.command)})}, namesgame);
    // Has to follow usescripts, which puts the game holding these texts in place.
    loadglobaltexts();  // as opening the game does
    runscript(1);
    EXPECT_EQ(g(0), c.result) << c.command.id << " " << c.command.args[1].id;
    EXPECT_EQ(text(0), c.want) << c.command.id << " " << c.command.args[1].id;
  }
  EXPECT_TRUE(logged(err4(cmdGetItemName, "item ID", 5)));
  // The item is checked only when the string id was valid.
  run1(cmd(cmdGetItemName, {num(32), num(99)}), namesgame);
  EXPECT_FALSE(logged(err4(cmdGetItemName, "item ID", 99)));
}

// Covers the last valid slot, 40, the first one past it, 41, and a call in which both arguments
// are wrong.
TEST_F(StringCommands, HeroNames) {
  party[40].name = "Bob";
  text(1) = "A name far longer than sixteen";
  usescripts({mainscript({
      setvar(gvar(0), cmd(cmdGetHeroName, {num(0), num(40)})),
      setvar(gvar(1), cmd(cmdSetHeroName, {num(1), num(3)})),
      setvar(gvar(2), cmd(cmdGetHeroName, {num(2), num(41)})),
      setvar(gvar(3), cmd(cmdSetHeroName, {num(33), num(-1)})),
  })});
  runscript(1);
  EXPECT_EQ(g(0), 1);
  EXPECT_EQ(text(0), "Bob");
  EXPECT_EQ(g(1), 1);
  // Hero names are cut to 16 characters on the way into the party.
  EXPECT_EQ(party[3].name, "A name far longe");
  EXPECT_EQ(g(2), 0);
  EXPECT_EQ(text(2), "");
  EXPECT_TRUE(logged(err4(cmdGetHeroName, "hero party slot", 41)));
  EXPECT_EQ(g(3), 0);
  EXPECT_TRUE(logged(err4(cmdSetHeroName, "string ID", 33)));
  // Unlike the item command, this one reports the slot as well even though the string id was
  // already refused.
  EXPECT_TRUE(logged(err4(cmdSetHeroName, "hero party slot", -1)));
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
  // The second number is how many arguments the command takes; it decides how many extremes each
  // call below is given.
  const struct {
    int id, args;
  } commands[] = {
      {cmdGetHeroName, 2},   {cmdSetHeroName, 2},     {cmdGetItemName, 2},       {cmdGetMapName, 2},
      {cmdGetAttackName, 2}, {cmdGetGlobalString, 2}, {cmdClearString, 1},       {cmdAppendAscii, 2},
      {cmdAppendNumber, 2},  {cmdCopyString, 2},      {cmdConcatenateStrings, 2},       {cmdStringLength, 1},
      {cmdDeleteChar, 2},    {cmdReplaceChar, 3},     {cmdAsciiFromString, 2},   {cmdPositionString, 3},
      {cmdSetStringBit, 3},  {cmdGetStringBit, 2},    {cmdStringColor, 3},       {cmdStringX, 1},
      {cmdStringY, 1},       {cmdStringCompare, 2},   {cmdTrace, 1},             {cmdGetSongName, 2},
      {cmdSearchString, 3},  {cmdTrimString, 3},      {cmdStringFromTextBox, 4}, {cmdExpandString, 1},
      {cmdSetStringFromTable, 2},  {cmdAppendStringFromTable, 2},
  };
  std::vector<ScriptNode> statements;
  for (const auto& c : commands) {
    for (int v : {INT_MIN, INT_MAX}) {
      // The first list gets past the string id check and puts the extremes in the later arguments;
      // the second has them in the id as well.
      std::vector<ScriptNode> some{num(0)}, all;
      for (int a = 1; a < c.args; ++a) some.push_back(num(v));
      for (int a = 0; a < c.args; ++a) all.push_back(num(v));
      // Refills string 0 from string 1 before each pair, since the commands before may have
      // emptied it and an empty text would leave little to index.
      statements.push_back(cmd(cmdCopyString, {num(0), num(1)}));
      statements.push_back(cmd(c.id, some));
      statements.push_back(cmd(c.id, all));
    }
  }
  // Reached only if no earlier statement stopped the script, so global 0 being 1 is the proof that
  // it ran through.
  statements.push_back(setvar(gvar(0), num(1)));
  ScriptDef def = mainscript(statements);
  // Gives the two table commands a string table, so that the extreme offsets are tested against
  // real data.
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
  // With expand -1 the codes stay as they are; 0 and 1 both replace them. Trimming happens either
  // way, so "  ${S1} x  " becomes "${S1} x" or, with string 1 holding "hi", "hi x".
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
    usescripts({mainscript({cmd(cmdStringFromTextBox, {num(0), num(c.box), num(c.line), num(c.expand)})})},
               textboxgame);
    runscript(1);
    EXPECT_EQ(text(0), c.want) << c.box << " " << c.line;
    EXPECT_EQ(scriptargs[1], c.box2);
    EXPECT_EQ(scriptargs[2], c.line2);
  }
}

// The string names itself in its own codes. ${S0} must give the text from before the command, and
// codes within inserted text are not expanded again, or this would not end.
TEST_F(StringCommands, ExpandStringUsesTheTextAsItWas) {
  text(0) = "<${S1}|${S0}>";
  text(1) = "one";
  run1(cmd(cmdExpandString, {num(0)}));
  EXPECT_EQ(text(0), "<one|<${S1}|${S0}>>");
}

TEST_F(StringCommands, TraceWritesTheText) {
  text(4) = "hello there";
  run1(cmd(cmdTrace, {num(4)}));
  // Either kind of line end is accepted, as the log may use the platform's own.
  EXPECT_TRUE(logged("TRACE: hello there\n") || logged("TRACE: hello there\r\n")) << log();
}

TEST_F(StringCommands, TextsStopAtTheCap) {
  // String 0 doubles on each pass and would hold 131072 bytes after sixteen. String 1 becomes a
  // row of codes that each stand for the whole row: at 40960 bytes, 8192 codes would expand to
  // over 335 million bytes, so the cap has to act while expanding. The final 1 asks for the local
  // variable that counts the loops.
  ScriptDef def = mainscript({
      cmd(cmdSetStringFromTable, {num(0), str(0)}),
      for_(lvar(0), num(1), num(17), num(1), {setvar(gvar(0), cmd(cmdConcatenateStrings, {num(0), num(0)}))}),
      setvar(gvar(1), cmd(cmdAppendAscii, {num(0), num(65)})),
      setvar(gvar(2), cmd(cmdAppendNumber, {num(0), num(7)})),
      cmd(cmdAppendStringFromTable, {num(0), str(0)}),
      setvar(gvar(3), cmd(cmdStringLength, {num(0)})),
      cmd(cmdSetStringFromTable, {num(1), str(1)}),
      for_(lvar(0), num(1), num(14), num(1), {cmd(cmdConcatenateStrings, {num(1), num(1)})}),
      cmd(cmdExpandString, {num(1)}),
      setvar(gvar(4), cmd(cmdStringLength, {num(1)})),
      setvar(gvar(5), cmd(cmdAsciiFromString, {num(0), num(65535)})),
  }, 1);
  def.strings = {"ab", "${S1}"};
  usescripts({def});
  runscript(1);
  EXPECT_EQ(g(0), kPlotStringMaxBytes);
  // A full string takes no more, so appending returns the same length instead of failing.
  EXPECT_EQ(g(1), kPlotStringMaxBytes);
  EXPECT_EQ(g(2), kPlotStringMaxBytes);
  EXPECT_EQ(g(3), kPlotStringMaxBytes);
  EXPECT_EQ(g(4), kPlotStringMaxBytes);
  EXPECT_EQ(g(5), 'a');  // abab... cut at an odd length
  EXPECT_EQ(text(0).size(), static_cast<size_t>(kPlotStringMaxBytes));
}

TEST_F(StringCommands, LiteralsSetAndAppend) {
  ScriptDef def = mainscript({
      cmd(cmdSetStringFromTable, {num(0), str(0)}),
      cmd(cmdAppendStringFromTable, {num(0), str(1)}),
      cmd(cmdSetStringFromTable, {num(1), str(3)}),
      cmd(cmdSetStringFromTable, {num(2), str(2)}),
      cmd(cmdAppendStringFromTable, {num(3), str(3)}),
  });
  // The third literal has a byte above 127 and a control byte, which must arrive unchanged. The
  // empty one clears a string when set and changes nothing when appended.
  def.strings = {"hello", " world!", "\xe9\x01z", ""};
  text(1) = "gone";
  text(3) = "kept";
  usescripts({def});
  runscript(1);
  EXPECT_EQ(text(0), "hello world!");
  EXPECT_EQ(text(1), "");
  EXPECT_EQ(text(2), "\xe9\x01z");
  EXPECT_EQ(text(3), "kept");
  // An empty literal is legal and must not be mistaken for a bad offset.
  EXPECT_FALSE(logged("Scripterr"));
}

TEST_F(StringCommands, IllegalLiteralOffsetsChangeNothing) {
  // Offset 1 skips a literal's length and lands on its text, which is then read as a length:
  // "abcd" gives a huge number and four 0xff bytes give -1. In the last row the offset itself is
  // fine, but the script's 16-bit format is refused.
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
    // Setting and appending are both tried, since each must check the offset before it touches the
    // string.
    for (int append = 0; append < 2; ++append) {
      ScriptDef def = mainscript({cmd(append ? cmdAppendStringFromTable : cmdSetStringFromTable, {num(0), c.offset})});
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

// These two commands are reported in the form the script's author typed, not by command name, so
// err4 cannot build the expected text.
TEST_F(StringCommands, LiteralStringIdsNameTheSyntax) {
  ScriptDef def = mainscript({
      cmd(cmdSetStringFromTable, {num(32), str(0)}),
      cmd(cmdAppendStringFromTable, {num(-1), str(0)}),
  });
  def.strings = {"x"};
  usescripts({def});
  runscript(1);
  EXPECT_TRUE(logged("Scripterr(4): $# = \"...\": invalid string ID 32"));
  EXPECT_TRUE(logged("Scripterr(4): $# + \"...\": invalid string ID -1"));
  // Neither bad id may be moved to a valid string: the literal "x" must not turn up in any of
  // them.
  for (const PlotString& p : plotstrings) EXPECT_EQ(p.s, "");
}

}  // namespace
