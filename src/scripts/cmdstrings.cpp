// String commands: filling, editing, comparing, placing and colouring the
// plot strings, the names and texts of the game put into them, the string
// literals of the running script and the trace line of the debug log.
#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "gamedata/textboxes.h"
#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptslots.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/textboxes.h"

namespace {

constexpr int kLastCharCode = 255;
constexpr int kLastUserBit = 15;
constexpr int kLastColour = 255;
constexpr int kLastGlobalText = 160;
constexpr int kGlobalStringChars = 255;
constexpr int kLastTextBoxLine = kTextBoxLines - 1;
constexpr int kTrimBlanks = -1;
constexpr int kNoExpand = -1;
constexpr char kBlank = ' ';
// Hero names are cut to the 16 characters that the save keeps of them (its
// name field of 17 words ends with a zero) and that the save-slot picker and
// the hero records show.
constexpr size_t kHeroNameChars = 16;
// Literals pack four characters into each 32-bit code word.
constexpr int kLiteralWordBytes = 4;
constexpr int kCharsPerLiteralWord = 4;
constexpr int kBitsPerChar = 8;

std::string& text(int id) { return plotstr(id).s; }
int length(int id) { return static_cast<int>(text(id).size()); }
bool validchar(int code) { return code >= 0 && code <= kLastCharCode; }
// Positions count from 1.
bool validposition(int id, int pos) { return pos >= 1 && pos <= length(id); }

// Both ids are checked, each reporting its own error, before either is used.
bool bothvalid(int a, int b) {
  const bool va = valid_plotstr(a);
  const bool vb = valid_plotstr(b);
  return va && vb;
}

std::string trimblanks(const std::string& s) {
  const size_t first = s.find_first_not_of(kBlank);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

void getheroname(const CommandCall& cmd) {
  const bool vs = valid_plotstr(cmd.arg(0));
  const bool vh = valid_hero_party(cmd.arg(1));
  if (!vs || !vh) return;
  setplotstrtext(cmd.arg(0), party[static_cast<size_t>(cmd.arg(1))].name);
  cmd.result = 1;
}

void setheroname(const CommandCall& cmd) {
  const bool vs = valid_plotstr(cmd.arg(0));
  const bool vh = valid_hero_party(cmd.arg(1));
  if (!vs || !vh) return;
  party[static_cast<size_t>(cmd.arg(1))].name = text(cmd.arg(0)).substr(0, kHeroNameChars);
  cmd.result = 1;
}

void getitemname(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0)) || !valid_item(cmd.arg(1))) return;
  setplotstrtext(cmd.arg(0), loaditemname(cmd.arg(1)));
  cmd.result = 1;
}

// Fills the string with the name of record argument 1, 0..last, and gives 1;
// nothing when either is out of range (the record without a report).
template <typename NameFn>
void fillname(const CommandCall& cmd, int last, NameFn name) {
  if (!valid_plotstr(cmd.arg(0))) return;
  if (cmd.arg(1) < 0 || cmd.arg(1) > last) return;
  setplotstrtext(cmd.arg(0), name(cmd.arg(1)));
  cmd.result = 1;
}

void getmapname(const CommandCall& cmd) { fillname(cmd, gen[genMaxMap], loadmapname); }
// Attack n's name is in attack record n + 1.
void getattackname(const CommandCall& cmd) {
  fillname(cmd, gen[genMaxAttack], [](int n) { return loadattackname(n + 1); });
}
void getglobalstring(const CommandCall& cmd) {
  fillname(cmd, kLastGlobalText, [](int n) { return getglobaltext(n, "", kGlobalStringChars); });
}

void clearstring(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) text(cmd.arg(0)).clear();
}

void appendascii(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  if (validchar(cmd.arg(1))) appendplotstrtext(cmd.arg(0), std::string(1, static_cast<char>(cmd.arg(1))));
  cmd.result = length(cmd.arg(0));
}

void appendnumber(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) cmd.result = appendplotstrtext(cmd.arg(0), std::to_string(cmd.arg(1)));
}

void copystring(const CommandCall& cmd) {
  if (bothvalid(cmd.arg(0), cmd.arg(1))) setplotstrtext(cmd.arg(0), text(cmd.arg(1)));
}

void concatenatestrings(const CommandCall& cmd) {
  if (!bothvalid(cmd.arg(0), cmd.arg(1))) return;
  const std::string source = text(cmd.arg(1));  // a copy: the two may be one string
  cmd.result = appendplotstrtext(cmd.arg(0), source);
}

void stringlength(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) cmd.result = length(cmd.arg(0));
}

void deletechar(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0)) && validposition(cmd.arg(0), cmd.arg(1)))
    text(cmd.arg(0)).erase(static_cast<size_t>(cmd.arg(1) - 1), 1);
}

void replacechar(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  if (validchar(cmd.arg(2)) && validposition(cmd.arg(0), cmd.arg(1)))
    text(cmd.arg(0))[static_cast<size_t>(cmd.arg(1) - 1)] = static_cast<char>(cmd.arg(2));
}

void asciifromstring(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0)) && validposition(cmd.arg(0), cmd.arg(1)))
    cmd.result = static_cast<unsigned char>(text(cmd.arg(0))[static_cast<size_t>(cmd.arg(1) - 1)]);
}

void positionstring(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  plotstr(cmd.arg(0)).x = cmd.arg(1);
  plotstr(cmd.arg(0)).y = cmd.arg(2);
}

bool stringbitargsok(const CommandCall& cmd) {
  return valid_plotstr(cmd.arg(0)) && cmd.arg(1) >= 0 && cmd.arg(1) <= kLastUserBit;
}
std::span<int> stringbits(const CommandCall& cmd) { return {&plotstr(cmd.arg(0)).bits, 1}; }

void setstringbit(const CommandCall& cmd) {
  if (stringbitargsok(cmd)) setbit(stringbits(cmd), 0, cmd.arg(1), cmd.arg(2));
}

void getstringbit(const CommandCall& cmd) {
  if (stringbitargsok(cmd)) cmd.result = readbit(stringbits(cmd), 0, cmd.arg(1));
}

void stringcolor(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  plotstr(cmd.arg(0)).col = std::clamp(cmd.arg(1), 0, kLastColour);
  plotstr(cmd.arg(0)).bgcol = std::clamp(cmd.arg(2), 0, kLastColour);
}

void stringx(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) cmd.result = plotstr(cmd.arg(0)).x;
}

void stringy(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) cmd.result = plotstr(cmd.arg(0)).y;
}

void stringcompare(const CommandCall& cmd) {
  if (bothvalid(cmd.arg(0), cmd.arg(1)) && text(cmd.arg(0)) == text(cmd.arg(1))) cmd.result = -1;
}

void trace(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0))) debug("TRACE: " + text(cmd.arg(0)));
}

void getsongname(const CommandCall& cmd) {
  if (valid_plotstr(cmd.arg(0)) && cmd.arg(1) >= 0) setplotstrtext(cmd.arg(0), loadsongname(cmd.arg(1), 0));
}

// The position (from 1) of b in a at or after start, 0 when not found.
void searchstring(const CommandCall& cmd) {
  if (!bothvalid(cmd.arg(0), cmd.arg(1))) return;
  const std::string& a = text(cmd.arg(0));
  if (a.empty()) return;
  const int start = std::clamp(cmd.arg(2), 1, static_cast<int>(a.size()));
  const size_t at = a.find(text(cmd.arg(1)), static_cast<size_t>(start - 1));
  if (at != std::string::npos) cmd.result = static_cast<int>(at) + 1;
}

void trimstring(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  std::string& s = text(cmd.arg(0));
  const int start = cmd.arg(1), count = cmd.arg(2);
  if (start == kTrimBlanks) {
    s = trimblanks(s);
  } else if (length(cmd.arg(0)) < start || count < 1) {
    s.clear();
  } else {
    s = s.substr(static_cast<size_t>(std::max(start, 1) - 1), static_cast<size_t>(count));
  }
}

// Clamps the box and line and writes them back into the arguments; the line
// is expanded unless the flag is -1, and trimmed of blanks either way.
void stringfromtextbox(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  const int box = std::max(0, std::min(cmd.arg(1), gen[genMaxTextbox]));
  const int line = std::clamp(cmd.arg(2), 0, kLastTextBoxLine);
  cmd.args[1] = box;
  cmd.args[2] = line;
  TextBox scratch;
  LoadTextBox(scratch, box);
  std::string s = scratch.lines[static_cast<size_t>(line)];
  if (cmd.arg(3) != kNoExpand) expandtextcodes(s, kPlotStringMaxBytes);
  setplotstrtext(cmd.arg(0), trimblanks(s));
}

// Expands a copy, so that a code naming this same string inserts its text
// as it was before the command.
void expandstring(const CommandCall& cmd) {
  if (!valid_plotstr(cmd.arg(0))) return;
  std::string s = text(cmd.arg(0));
  expandtextcodes(s, kPlotStringMaxBytes);
  text(cmd.arg(0)) = std::move(s);
}

// Reads the literal at `offset` words after the start of the running
// script's string table: a word holding the length in bytes, then the
// characters four to a word, low byte first. Every word must lie inside the
// script. A script without a table has no literals, and one of format 0 holds
// 16-bit code words, which cannot carry four characters each: both refuse.
bool readliteral(const RunningScript& script, int offset, std::string& out) {
  const LoadedScript* sc = script.scr;
  if (!sc || sc->strtable <= 0 || sc->wordbytes != kLiteralWordBytes) return false;
  const int64_t words = static_cast<int64_t>(sc->code.size());
  const int64_t at = int64_t{sc->strtable} + offset;
  if (at < 0 || at >= words) return false;
  const int64_t bytes = sc->code[static_cast<size_t>(at)];
  if (bytes < 0 || at + 1 + (bytes + kCharsPerLiteralWord - 1) / kCharsPerLiteralWord > words) return false;
  out.clear();
  out.reserve(static_cast<size_t>(bytes));
  for (int64_t i = 0; i < bytes; ++i) {
    const uint32_t w = static_cast<uint32_t>(sc->code[static_cast<size_t>(at + 1 + i / kCharsPerLiteralWord)]);
    out += static_cast<char>((w >> (kBitsPerChar * (i % kCharsPerLiteralWord))) & kLastCharCode);
  }
  return true;
}

// The commands string literals compile into: `$id = "..."` and `$id + "..."`.
void literalcommand(const CommandCall& cmd, const char* syntax, bool append) {
  if (!check_arg_bounds(cmd.arg(0), 0, plotstringcount - 1, "string ID", syntax, 1)) return;
  std::string literal;
  if (!readliteral(cmd.script, cmd.arg(1), literal)) {
    Scripterr("script corrupt: illegal string offset", errBadData);
    return;
  }
  if (append)
    appendplotstrtext(cmd.arg(0), literal);
  else
    setplotstrtext(cmd.arg(0), literal);
}

void setstringfromtable(const CommandCall& cmd) { literalcommand(cmd, "$# = \"...\"", false); }
void appendstringfromtable(const CommandCall& cmd) { literalcommand(cmd, "$# + \"...\"", true); }

constexpr CommandRow commands[] = {
    {cmdGetHeroName, "getheroname", 2, getheroname},
    {cmdSetHeroName, "setheroname", 2, setheroname},
    {cmdGetItemName, "getitemname", 2, getitemname},
    {cmdGetMapName, "getmapname", 2, getmapname},
    {cmdGetAttackName, "getattackname", 2, getattackname},
    {cmdGetGlobalString, "getglobalstring", 2, getglobalstring},
    {cmdClearString, "clearstring", 1, clearstring, false, kPlainCommand},
    {cmdAppendAscii, "appendascii", 2, appendascii, false, kPlainCommand},
    {cmdAppendNumber, "appendnumber", 2, appendnumber, false, kPlainCommand},
    {cmdCopyString, "copystring", 2, copystring, false, kPlainCommand},
    {cmdConcatenateStrings, "concatenatestrings", 2, concatenatestrings, false, kPlainCommand},
    {cmdStringLength, "stringlength", 1, stringlength, false, kPlainCommand},
    {cmdDeleteChar, "deletechar", 2, deletechar, false, kPlainCommand},
    {cmdReplaceChar, "replacechar", 3, replacechar, false, kPlainCommand},
    {cmdAsciiFromString, "asciifromstring", 2, asciifromstring, false, kPlainCommand},
    {cmdPositionString, "positionstring", 3, positionstring, false, kPlainCommand},
    {cmdSetStringBit, "setstringbit", 3, setstringbit, false, kPlainCommand},
    {cmdGetStringBit, "getstringbit", 2, getstringbit, false, kPlainCommand},
    {cmdStringColor, "stringcolor", 3, stringcolor},
    {cmdStringX, "stringx", 1, stringx},
    {cmdStringY, "stringy", 1, stringy},
    {cmdStringCompare, "stringcompare", 2, stringcompare, false, kPlainCommand},
    {cmdTrace, "trace", 1, trace},
    {cmdGetSongName, "getsongname", 2, getsongname},
    {cmdSearchString, "searchstring", 3, searchstring},
    {cmdTrimString, "trimstring", 3, trimstring},
    {cmdStringFromTextBox, "stringfromtextbox", 4, stringfromtextbox},
    {cmdExpandString, "expandstring", 1, expandstring},
    {cmdSetStringFromTable, "setstringfromtable", 2, setstringfromtable},
    {cmdAppendStringFromTable, "appendstringfromtable", 2, appendstringfromtable},
};

}  // namespace

std::span<const CommandRow> stringcommands() { return commands; }
