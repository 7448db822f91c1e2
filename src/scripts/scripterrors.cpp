/*
 * Reports script errors. Scripterr logs, then drops the error if its level or source is suppressed
 * or no window is open, and otherwise hands it to errorscreen. That builds the text and a menu,
 * runs a modal loop until a choice is made and carries the choice out, which may change
 * errorsuppresslevel or scripterrignore and so what later calls show.
 */
#include "scripts/scripterrors.h"

#include <algorithm>

#include "base/commandline.h"
#include "base/debuglog.h"
#include "base/endprogram.h"
#include "base/utils.h"
#include "gamedata/menudefs.h"
#include "gamedata/scriptnames.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/menudraw.h"
#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "scripts/debugbreak.h"
#include "scripts/scriptslots.h"
#include "world/screenloop.h"

std::vector<ScriptErrorSource> scripterrignore;
int scripterrdepth = 0;

namespace {

constexpr int kWrapChars = 38;
constexpr int kChainChars = 150;
constexpr int kFrameMs = 55;
constexpr size_t kDebuggerItem = 5;

// In the order of choicemenu's captions, since the selected item's index is taken as the choice.
enum ErrorChoice { choiceIgnore, choiceHideAll, choiceSetLevel, choiceHideSource, choiceExit, choiceDebugger };

// Needs a running instance; callers test currentscript first.
ScriptErrorSource topsource() {
  const RunningScript& s = topscript();
  return {s.id, s.ptr, s.depth};
}

// The x that centers the title on a 320-pixel line of 8-pixel characters: "Script Error!" has 13,
// so (320 - 104) / 2 = 108. The level bounds must stay those of scripterrortitle, and a reworded
// title needs a new x.
int titlex(int level) {
  if (level >= errEngine) return 48;
  if (level >= errBadArgument) return 108;
  if (level >= 2) return 104;
  return 92;
}

MenuDefinition choicemenu(int level, int lines) {
  MenuDefinition menu;
  clear_menu_def(menu);
  std::vector<std::string> captions = {"Ignore", "Don't display any more script errors",
                                       "Set error suppression level to " + std::to_string(level),
                                       "Suppress errors from this source", "Exit game (without saving)"};
  if (scripterrdepth == 1) captions.push_back(scriptdebugmode != 0 ? "Return to debugger" : "Enter debugger");
  for (const std::string& c : captions) {
    MenuItemDefinition item;
    item.caption = c;
    menu.itemlist.push_back(item);
  }
  rebuild_menu_items(menu);
  // Moves the menu 10 pixels for each text line, the row height drawerrorscreen uses: 6 lines give
  // 50 - 62 = -12.
  menu.offset_y = 10 * (lines - 1) - 62;
  menu.anchor_y = -1;
  menu.bordersize = -4;
  return menu;
}

void drawerrorscreen(const std::string& title, int level, const std::vector<std::string>& lines,
                     MenuDefinition& menu, MenuCursorState& state) {
  const int page = visiblepage;
  fillpage(page, -1);
  centerbox(160, 12, 310, 15, 3, page);
  setprintcolors(uicolor(uiText), 0);
  printtext(title, titlex(level), 7, page);
  for (size_t i = 0; i < lines.size(); ++i) printtext(lines[i], 8, 25 + 10 * static_cast<int>(i), page);
  render_menu(menu, state, page);
  if (state.pt == static_cast<int>(kDebuggerItem)) {
    setprintcolors(uicolor(uiSelectedItem), 0);
    printtext("The debugger is a usability train-wreck!", 0, 184, page);
    printtext("Press F1 inside the debugger to see help", 0, 192, page);
  }
}

void errorscreen(const std::string& message, int level) {
  // With no page there is nothing to show the screen on: the log line stays.
  if (!pageframe(visiblepage)) return;
  // Must be raised before choicemenu runs, which offers the debugger only at depth 1; an error
  // reported while another's screen is open gets the first five items.
  ++scripterrdepth;
  // Taken before the modal loop, so that hiding the source stores the place of this error. With no
  // script running it stays all zeros and is not stored.
  const ScriptErrorSource source = currentscript >= 0 ? topsource() : ScriptErrorSource{};
  std::vector<std::string> lines = splittext(wraptext(scripterrortext(message, level), kWrapChars), '\n');
  MenuDefinition menu = choicemenu(level, static_cast<int>(lines.size()));
  MenuCursorState state;
  state.active = -1;
  setup_menu_state(state, menu);
  // With debugging already on, the cursor starts on the debugger item, so a confirm key alone goes
  // back there; the size test covers nested screens, which lack the item.
  if (menu.itemlist.size() > kDebuggerItem && scriptdebugmode != 0) state.pt = static_cast<int>(kDebuggerItem);
  applypalette(masterpalette);
  refreshkeys();
  const std::string title = scripterrortitle(level);
  ModalScreen screen;
  screen.framems = kFrameMs;
  screen.step = [&] {
    int choice = -1;
    if (keystatus(scEsc) > 1)
      choice = choiceIgnore;
    else if (confirmkeyhit())
      choice = state.pt;
    // errBadData is 6, so errors of level errEngine still show after this choice.
    if (choice == choiceHideAll) errorsuppresslevel = errBadData;
    if (choice == choiceSetLevel) errorsuppresslevel = level;
    if (choice == choiceHideSource && currentscript >= 0) scripterrignore.push_back(source);
    if (choice == choiceExit) endprogram(0);
    if (choice == choiceDebugger && menu.itemlist.size() > kDebuggerItem) {
      scriptdebugmode = 2;
      scriptdebugger(scriptdebugmode, 0);
    }
    if (choice >= 0) return true;
    menustatenavkeys(state);
    return false;
  };
  screen.draw = [&](int) { drawerrorscreen(title, level, lines, menu, state); };
  runscreen(screen);
  refreshkeys();
  --scripterrdepth;
}

}  // namespace

std::string scripterrortitle(int level) {
  if (level >= errEngine) return "Impossible error/engine bug!";
  if (level >= errBadArgument) return "Script Error!";
  if (level >= 2) return "Script Warning";
  return "Script Diagnostic";
}

std::string scriptcallchain() {
  if (currentscript < 0) return "";
  std::string chain = getscriptname(topscript().id, 0);
  // Down the callers; a suspended instance was not a caller.
  for (int i = currentscript; i > 0 && scriptslots[static_cast<size_t>(i) - 1].state >= 0; --i)
    chain = getscriptname(scriptslots[static_cast<size_t>(i) - 1].id, 0) + " -> " + chain;
  // Keeps the end, where the current script stands; a cut chain is 4 + 150 = 154 characters long.
  if (chain.size() > kChainChars) chain = " ..." + chain.substr(chain.size() - kChainChars);
  return chain;
}

std::string scripterrortext(const std::string& message, int level) {
  std::string text;
  if (level == errBadData) text = "Script data may be corrupt or unsupported:\n";
  if (level >= errEngine) text = "PLEASE REPORT THIS POSSIBLE ENGINE BUG\n";
  text += message + "\n\n";
  if (currentscript < 0)
    text += "Funny... no scripts running!";
  else
    text += "  Call chain (current script last):\n" + scriptcallchain();
  return text;
}

void Scripterr(const std::string& message, int level) {
  // Logged first, so that a suppressed error still leaves its line.
  debug("Scripterr(" + std::to_string(level) + "): " + message);
  if (level <= errorsuppresslevel) return;
  // Without a window nobody can answer the screen: the log line is all.
  if (!graphicswindowopen()) return;
  // Script, node and depth must all match: another node of the same script, or the same node at
  // another depth, still shows.
  if (currentscript >= 0 &&
      std::find(scripterrignore.begin(), scripterrignore.end(), topsource()) != scripterrignore.end())
    return;
  errorscreen(message, level);
}

void script_cmd_error(const std::string& message, int level) {
  if (!insideinterpreter) {
    debug(message);
    return;
  }
  if (currentcommand >= 0)
    Scripterr(getcommandname(currentcommand) + ": " + message, level);
  else
    Scripterr(message, level);
}
