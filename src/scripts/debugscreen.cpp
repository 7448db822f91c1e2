// The script debugger's screen: the usage bars, the full-screen view of the
// running instances and the keys that step them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/utils.h"
#include "gamedata/scriptnames.h"
#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "scripts/debugbreak.h"
#include "scripts/debugview.h"
#include "scripts/interpreter.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/screenloop.h"

void (*scriptdebuggerlistener)() = nullptr;

namespace {

// The values index DebuggerView::scroll and the V key cycles through them, so they must run from 0
// to kViewCount - 1 without gaps.
enum DebugView { viewStatement = 0, viewLocals = 1, viewGlobals = 2, viewPlotStrings = 3, kViewCount = 4 };

// Mode bits the step keys set; 8 and 64 ask for break checks, the others
// only mark how the step began.
constexpr int kStepMarkInto = 4;
constexpr int kStepMarkChange = 16 | 32;

constexpr int kScreenWidth = 320;
constexpr int kBarHeight = 2;
constexpr int kLineHeight = 9;
constexpr int kBottomLine = 191;
constexpr int kColumnWidth = 96;
constexpr int kColumns = 3;
constexpr int kCharWidth = 8;
// Five lines of 40 characters, 8 pixels each, fill the screen width of 320. Starting at y 155 with
// 9 pixels a line, the fifth lands on 191, which is kBottomLine, so these four constants change
// together.
constexpr int kStatementChars = 200;
constexpr int kStatementLineChars = 40;
constexpr int kStatementLines = 5;
constexpr int kStatementTop = 155;
constexpr int kLocalRows = 3;
constexpr int kLocalScrollStep = 3;
constexpr int kLocalScrollSlack = 8;  // the scroll stops this many locals before the end
constexpr int kListRows = 20;         // rows of globals and lines of plot strings
// A multiple of kColumns: a step moves 7 whole rows, so an id stays in its column.
constexpr int kGlobalScrollStep = 21;
constexpr int kGlobalScrollLast = 4036;
constexpr int kListHeadingY = 146;
constexpr int kFirstRowY = 137;
constexpr int kTopRowLimitY = 6;
// 17 characters from x 16 end at 152, just short of the depth column at 160.
constexpr int kNameChars = 17;
constexpr int kPlotPrefix = 3;
constexpr int kHelpWrap = 38;
// The 15 characters of "Return value = " at 8 pixels each.
constexpr int kReturnValueX = 120;
// Columns of the instance list.
constexpr int kNameX = 16, kDepthX = 160, kStateX = 184, kKindX = 232, kNodeX = 280;
// The help box and its lines.
constexpr int kHelpLeft = 3, kHelpTop = 3, kHelpWidth = 314, kHelpHeight = 192;
constexpr int kHelpTextX = 8, kHelpTextY = 8, kHelpLineHeight = 8;

// The view of the full screen, kept for the whole run.
struct DebuggerView {
  int selected = 0;
  int firstrow = 0;      // the first instance row shown
  int lastcurrent = -1;  // currentscript when last shown
  int view = viewStatement;
  std::array<int, kViewCount> scroll{};
  bool topkindnotleaf = false;  // the top instance's saved kind is no number, global or local
  // The selected instance's statement, rebuilt once per break and per key:
  // a damaged stack is reported once, not on every frame the screen draws.
  std::optional<std::string> statement;
  int32_t joybuttons = 0;  // joystick 0's buttons held at the last look
};

DebuggerView dbg;

// Lists stand on the bottom line and grow upward: with 3 rows, row 0 is at 173 and row 2 at 191.
int rowy(int row, int rows) { return kBottomLine - kLineHeight * (rows - 1 - row); }

void label(const std::string& name, const std::string& value, int x, int y, int page) {
  printoutlined(name, x, y, uicolor(uiText), page);
  printoutlined(value, x + kCharWidth * static_cast<int>(name.size()), y, uicolor(uiInfoText), page);
}

// Keeps the selection on an instance, following the top when it was there.
void followselection() {
  // With the top instance 2 selected, a call that starts instance 3 moves the selection to 3. With
  // instance 1 selected it stays there until fewer instances run, when the clamp pulls it down.
  if (dbg.selected == dbg.lastcurrent) dbg.selected = currentscript;
  dbg.selected = std::clamp(dbg.selected, 0, std::max(currentscript, 0));
  dbg.lastcurrent = currentscript;
  // The kind read here is the one savetopnode stored before drawing. The step-over key uses the
  // result to choose its target depth. With no script running the old value stays.
  if (currentscript >= 0) {
    const int kind = topscript().kind;
    dbg.topkindnotleaf = kind != kindNumber && kind != kindGlobal && kind != kindLocal;
  }
}

void drawbars(int page) {
  rectangle(0, 0, kScreenWidth, 2 * kBarHeight, uicolor(uiBackground), page);
  // Widened to 64 bits before multiplying, so a large word count cannot overflow. Half the budget
  // gives a bar of 160 pixels.
  const int64_t cache = int64_t{scriptcachewords} * kScreenWidth / kScriptCacheWordBudget;
  // The heap counts as used up to the end of the top instance's variables.
  const int heaptop = currentscript >= 0 ? topscript().frame + topscript().vars : 0;
  const int64_t heap = int64_t{heaptop} * kScreenWidth / kScriptHeapTop;
  if (cache > 0) rectangle(0, 0, static_cast<int>(cache), kBarHeight, uicolor(uiSelectedItem), page);
  if (heap > 0) rectangle(0, kBarHeight, static_cast<int>(heap), kBarHeight, uicolor(uiSelectedItem2), page);
}

void drawstatement(int page) {
  if (currentscript < 0) {
    printoutlined("Extended script debug mode: no scripts", 0, kBottomLine, uicolor(uiInfoText), page);
    return;
  }
  if (!dbg.statement) dbg.statement = debugstatementtext(dbg.selected);
  std::string text = *dbg.statement;
  // The end of the text is kept because the innermost nodes come last. A text of 250 characters
  // becomes "..." and its last 197, exactly the 200 that fit.
  if (static_cast<int>(text.size()) > kStatementChars) text = "..." + text.substr(text.size() - (kStatementChars - 3));
  for (int i = 0; i < kStatementLines; ++i) {
    const size_t at = static_cast<size_t>(i * kStatementLineChars);
    if (at >= text.size()) break;
    printoutlined(text.substr(at, kStatementLineChars), 0, kStatementTop + kLineHeight * i, uicolor(uiInfoText),
                  page);
  }
}

std::string localsheading(const RunningScript& s) {
  // Without a known argument count, vars cannot be split. Otherwise vars includes the arguments: 5
  // vars with 2 args reads as 2 arguments and 3 local variables.
  if (s.args == kArgsNotGiven) return std::to_string(s.vars) + " local variables and arguments:";
  if (s.vars == 0) return "Has no variables";
  return std::to_string(s.args) + " arguments and " + std::to_string(s.vars - s.args) + " local variables:";
}

void drawlocals(int page) {
  if (currentscript < 0) return;
  const RunningScript& s = scriptslots[static_cast<size_t>(dbg.selected)];
  const int first = dbg.scroll[viewLocals];
  // With 11 vars and a scroll of 3, 8 locals are shown in 3 rows. A scroll left over from an
  // instance with more locals gives 0 here, so only the headings are drawn.
  const int shown = std::clamp(s.vars - first, 0, kLocalRows * kColumns);
  const int rows = (shown + kColumns - 1) / kColumns;
  for (int i = 0; i < shown; ++i) {
    const int index = first + i;
    const int value = scriptheap[static_cast<size_t>(std::clamp(s.frame + index, 0, kScriptHeapTop))];
    label(debuglocalname(s, index) + "=", std::to_string(value), kColumnWidth * (i % kColumns),
          rowy(i / kColumns, rows), page);
  }
  const int heading = kBottomLine - kLineHeight * rows;
  printoutlined(localsheading(s), 0, heading, uicolor(uiText), page);
  printoutlined("Return value = ", 0, heading - kLineHeight, uicolor(uiText), page);
  printoutlined(std::to_string(s.ret), kReturnValueX, heading - kLineHeight, uicolor(uiInfoText), page);
}

void drawglobals(int page) {
  for (int i = 0; i < kListRows * kColumns; ++i) {
    const int id = dbg.scroll[viewGlobals] + i;
    if (id >= globalcount) break;
    label(std::to_string(id) + "=", std::to_string(globals[static_cast<size_t>(id)]), kColumnWidth * (i % kColumns),
          rowy(i / kColumns, kListRows), page);
  }
  printoutlined("Global variables:", 0, kBottomLine - kLineHeight * kListRows, uicolor(uiText), page);
}

void drawplotstrings(const std::vector<std::string>& lines, int page) {
  for (int row = 0; row < kListRows; ++row) {
    const size_t n = static_cast<size_t>(dbg.scroll[viewPlotStrings] + row);
    if (n >= lines.size()) break;
    const std::string& line = lines[n];
    const int y = rowy(row, kListRows);
    // A plot string's first line begins with its id and its continuation lines with spaces, so the
    // prefix is drawn in its own colour only where there is an id.
    if (!line.empty() && line[0] != ' ') printoutlined(line.substr(0, kPlotPrefix), 0, y, uicolor(uiText), page);
    if (line.size() > kPlotPrefix) {
      setprintcolors(uicolor(uiText), uicolor(uiInfoText));
      printtext(line.substr(kPlotPrefix), kPlotPrefix * kCharWidth, y, page);
    }
  }
  printoutlined("Plotstrings:", 0, kBottomLine - kLineHeight * kListRows, uicolor(uiText), page);
}

void drawinstances(int page) {
  printoutlined("# Name           Depth State CmdKn CmdID", 0, kListHeadingY, uicolor(uiText), page);
  // This gives 15 rows, from y 137 up to y 11, with lower instances below higher ones. The clamp
  // moves the first row only as far as the selection needs: with instance 20 selected it lies
  // between 6 and 20.
  const int rows = (kFirstRowY - kTopRowLimitY) / kLineHeight + 1;
  dbg.firstrow = std::clamp(dbg.firstrow, std::max(0, dbg.selected - (rows - 1)), dbg.selected);
  for (int row = 0; row < rows; ++row) {
    const int i = dbg.firstrow + row;
    if (i > currentscript) break;
    const RunningScript& s = scriptslots[static_cast<size_t>(i)];
    const int y = kFirstRowY - kLineHeight * row;
    const int colour = uicolor(i == dbg.selected ? uiSelectedItem : uiText);
    printoutlined(std::to_string(i), 0, y, colour, page);
    printoutlined(getscriptname(s.id).substr(0, kNameChars), kNameX, y, colour, page);
    printoutlined(std::to_string(s.depth), kDepthX, y, colour, page);
    // A state text takes the place of the three number columns, running across them from kStateX.
    const std::string state = debuginstancestate(i);
    if (!state.empty()) {
      printoutlined(state, kStateX, y, colour, page);
      continue;
    }
    printoutlined(std::to_string(s.state), kStateX, y, colour, page);
    printoutlined(std::to_string(s.kind), kKindX, y, colour, page);
    printoutlined(std::to_string(s.value), kNodeX, y, colour, page);
  }
}

void drawhelp(int page) {
  const std::vector<std::string> lines = splittext(wraptext(loadhelptext("script_debugger"), kHelpWrap), '\n');
  rectangle(kHelpLeft, kHelpTop, kHelpWidth, kHelpHeight, uicolor(uiBoxFill), page);
  for (size_t i = 0; i < lines.size(); ++i)
    printoutlined(lines[i], kHelpTextX, kHelpTextY + kHelpLineHeight * static_cast<int>(i), uicolor(uiText), page);
}

void drawdebugger(int mode, const std::vector<std::string>& plotlines, int page) {
  // Must come first: the views below index scriptslots with the selection, which may point past
  // the top since instances ended.
  followselection();
  drawbars(page);
  if (mode <= 1) return;
  switch (dbg.view) {
    case viewStatement: drawstatement(page); break;
    case viewLocals: drawlocals(page); break;
    case viewGlobals: drawglobals(page); break;
    default: drawplotstrings(plotlines, page); break;
  }
  // The statement and the locals use only the lower part of the screen. The other two views fill
  // the height the list would need.
  if (dbg.view == viewStatement || dbg.view == viewLocals) drawinstances(page);
}

// The page the debugger draws on, prepared as its display mode asks.
int preparedpage(int mode, int overlay) {
  // Bars alone go straight onto the frame being built. The full screen is drawn on visiblepage,
  // over a plain background in mode 2 or over a copy of the frame otherwise, which also wipes the
  // previous drawing.
  if (mode == 1 && overlay) return drawpage;
  if (mode == 2)
    fillpage(visiblepage, uicolor(uiBackground));
  else
    blitpage(drawpage, visiblepage);
  return visiblepage;
}

void scrollby(int step, int lines) {
  int& at = dbg.scroll[static_cast<size_t>(dbg.view)];
  int last = 0;
  int by = 0;
  switch (dbg.view) {
    case viewLocals:
      by = kLocalScrollStep;
      // With 14 vars the scroll goes 0, 3, 6 and stops. With 10 it stops at 2, not at a multiple
      // of 3, and one step back returns it to 0.
      if (currentscript >= 0) last = scriptslots[static_cast<size_t>(dbg.selected)].vars - kLocalScrollSlack;
      break;
    case viewGlobals:
      by = kGlobalScrollStep;
      last = kGlobalScrollLast;
      break;
    case viewPlotStrings:
      by = 1;
      last = lines - kListRows;
      break;
    default: return;
  }
  // Short lists have nothing to scroll: the limit never goes below 0.
  if (step > 0)
    at = std::max(0, std::min(at + by, last));
  else
    at = std::max(0, at - by);
}

// The depth counts only while the target instance itself is on top; shouldbreak ignores it in the
// instances above and below.
void settarget(int script, int depth) {
  debugstopscript = script;
  debugstopdepth = depth;
}

// Carries out one key of the full screen.
void debuggerkey(int key, int& mode, int lines, bool& help) {
  const int topdepth = currentscript >= 0 ? topscript().depth : 0;
  switch (key) {
    case scF10:
    case scEsc:
      mode = 0;
      resetkey(key);
      return;
    case scV: dbg.view = (dbg.view + 1) % kViewCount; return;
    case scPageUp:
      dbg.selected = std::min(dbg.selected + 1, std::max(currentscript, 0));
      // The scroll belongs to the old selection's locals, so another instance starts from its
      // first.
      dbg.scroll[viewLocals] = 0;
      return;
    case scPageDown:
      dbg.selected = std::max(dbg.selected - 1, 0);
      dbg.scroll[viewLocals] = 0;
      return;
    case scMinus:
    case scNumpadMinus: scrollby(-1, lines); return;
    case scEquals:
    case scNumpadPlus: scrollby(1, lines); return;
    case scF1: help = true; return;
    case scP: mode = mode == 2 ? 3 : 2; return;
    case scN:
      mode |= kDebugBreakOnNext | kStepMarkChange;
      debugstepmode = 8;
      // shouldbreak compares the top instance with this one, so both a call and a return end the
      // run. This mode also keeps waiting while no script runs.
      debugstepscript = currentscript;
      return;
    case scU:
      mode |= kDebugBreakOnNext;
      debugstepmode = 3;
      // From depth 3 the step ends at depth 2 or less. From depth 0 the target is -1, which no
      // node reaches, so the step runs until the instance ends.
      settarget(currentscript, topdepth - 1);
      return;
    case scW:
      mode |= kDebugBreakOnNext;
      debugstepmode = 4;
      // Instances above the selected one run on until it is on top again. If it is on top already,
      // the next check breaks.
      debugstopscript = dbg.selected;
      return;
    case scS:
      mode |= kStepMarkInto | kDebugBreakOnNext | kDebugBreakOnFor;
      debugstepmode = 1;
      // Without a target, each check that is not between the decisions of an if, for or while
      // breaks.
      settarget(kNoDebugTarget, kNoDebugTarget);
      return;
    case scF: {
      mode |= kDebugBreakOnNext | kDebugBreakOnFor;
      debugstepmode = 2;
      const int depth = currentscript >= 0 ? scriptslots[static_cast<size_t>(dbg.selected)].depth : 0;
      // A number, global or local has no arguments to step over, so the target is its parent. At
      // depth 3 such a node waits for depth 2 or less, while another kind stops at 3 or less and
      // passes over its arguments and the scripts it calls.
      settarget(currentscript, dbg.topkindnotleaf ? depth : depth - 1);
      return;
    }
    default: return;
  }
}

// The key newly pressed this frame, else a joystick button newly pressed
// (as kJoyButtonKeyBase + its number, 1..16), else 0.
int newkey() {
  for (int code = 1; code < kScanCodeCount; ++code)
    if (keystatus(code) > 1) return code;
  int32_t buttons = 0, x = 0, y = 0;
  // A backend without this function, or a failed read, counts as no buttons held.
  if (!gfxfuncs.io_readjoysane || !gfxfuncs.io_readjoysane(0, &buttons, &x, &y)) buttons = 0;
  // With button 1 held before and buttons 1 and 2 held now, only bit 1 remains, which gives
  // kJoyButtonKeyBase + 2. A key returns before this look, so a button pressed along with it still
  // counts as new at the next one.
  const int32_t pressed = buttons & ~dbg.joybuttons;
  dbg.joybuttons = buttons;
  for (int n = 1; n <= kJoyButtons; ++n)
    if (pressed & (1 << (n - 1))) return kJoyButtonKeyBase + n;
  return 0;
}

void interactive(int& mode, const std::vector<std::string>& plotlines) {
  if (!pageframe(visiblepage)) return;
  applypalette(masterpalette);
  if (scriptdebuggerlistener) scriptdebuggerlistener();
  const int lines = static_cast<int>(plotlines.size());
  bool drawn = false, help = false;
  ModalScreen screen;
  screen.exit = ScreenExit::clearusecancel;
  screen.step = [&] {
    // A key counts once the screen is shown.
    if (!drawn) return false;
    const int key = newkey();
    if (key == 0) return false;
    // The key that closes the help does nothing else.
    if (help) {
      help = false;
      return mode != 2;
    }
    debuggerkey(key, mode, lines, help);
    dbg.statement.reset();
    // The screen stays open only while mode is exactly 2 or the help has just opened. Esc makes it
    // 0, P makes it 3 and a step key adds break bits, so each of these ends the screen.
    return mode != 2 && !help;
  };
  screen.draw = [&](int) {
    const int page = preparedpage(mode, 0);
    drawdebugger(mode, plotlines, page);
    if (help) drawhelp(page);
    drawn = true;
  };
  runscreen(screen);
}

}  // namespace

void resetscriptdebuggerview() { dbg = DebuggerView{}; }

void scriptdebugger(int& mode, int overlay) {
  dbg.statement.reset();
  if (currentscript >= 0) {
    // Must precede drawing: the instance list and followselection read the kind and value stored
    // here.
    savetopnode();
    // Mode 1 shows only the bars and takes no keys, so a pending step and its target are dropped.
    if ((mode & kDebugDisplayBits) == 1) {
      debugstepmode = 0;
      settarget(kNoDebugTarget, kNoDebugTarget);
    }
  }
  const std::vector<std::string> plotlines = debugplotstringlines();
  // The plot strings may have become shorter since the last call. With 50 lines the scroll is at
  // most 30, and with 20 or fewer it is 0.
  dbg.scroll[viewPlotStrings] =
      std::max(0, std::min(dbg.scroll[viewPlotStrings], static_cast<int>(plotlines.size()) - kListRows));
  if (overlay) {
    drawdebugger(mode, plotlines, preparedpage(mode, overlay));
    // The full overlay was drawn on visiblepage, so the swap makes it the drawpage. The bars of
    // mode 1 are on drawpage already.
    if (mode > 1) std::swap(visiblepage, drawpage);
  } else if (mode > 1) {
    interactive(mode, plotlines);
  } else {
    drawdebugger(mode, plotlines, preparedpage(mode, overlay));
  }
  if (currentscript >= 0 && !topscript().scr) touchscript(topscript(), 0);
}
