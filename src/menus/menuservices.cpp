#include "menus/menuservices.h"

#include "base/debuglog.h"
#include "slices/slice.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/mapsetup.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "audio/music.h"

int topmenu = -1;
std::array<char, kScanCodeCount> keytochar{}, shiftkeytochar{};
std::vector<int> menulayoutrequest;

namespace {

void ensuremenuslot(int slot) {
  const size_t n = static_cast<size_t>(slot) + 1;
  if (openmenus.size() < n) openmenus.resize(n);
  if (openmenustates.size() < n) openmenustates.resize(n);
  if (menulayoutrequest.size() < n) menulayoutrequest.resize(n, 0);
}

// Moves the menu in `slot` to the top of the stack.
void bringtotop(int slot) {
  for (int i = slot; i < topmenu; ++i) {
    std::swap(openmenus[static_cast<size_t>(i)], openmenus[static_cast<size_t>(i) + 1]);
    std::swap(openmenustates[static_cast<size_t>(i)], openmenustates[static_cast<size_t>(i) + 1]);
    std::swap(menulayoutrequest[static_cast<size_t>(i)], menulayoutrequest[static_cast<size_t>(i) + 1]);
  }
}

const MenuDefinition* top() { return topmenu >= 0 ? &openmenus[static_cast<size_t>(topmenu)] : nullptr; }

}  // namespace

int push_menu(int menuid, int allowduplicate) {
  if (!allowduplicate) {
    for (int i = 0; i <= topmenu; ++i) {
      if (openmenus[static_cast<size_t>(i)].record != menuid) continue;
      bringtotop(i);
      return openmenus[static_cast<size_t>(topmenu)].handle;
    }
  }
  static int nexthandle = 0;
  ++topmenu;
  ensuremenuslot(topmenu);
  MenuDefinition& m = openmenus[static_cast<size_t>(topmenu)];
  clear_menu_def(m);
  load_menu_def(menufiles, m, menuid, false);
  m.record = menuid;
  m.handle = ++nexthandle;
  openmenustates[static_cast<size_t>(topmenu)] = MenuCursorState{};
  openmenustates[static_cast<size_t>(topmenu)].active = -1;
  menulayoutrequest[static_cast<size_t>(topmenu)] = -1;
  return m.handle;
}

void remove_menu(int slot) {
  if (slot < 0 || slot > topmenu) {
    SliceScriptError("remove_menu: invalid slot " + std::to_string(slot), 4);
    return;
  }
  bringtotop(slot);
  clear_menu_def(openmenus[static_cast<size_t>(topmenu)]);
  openmenustates[static_cast<size_t>(topmenu)] = MenuCursorState{};
  --topmenu;
}

int gameplay_allowed_by_menus() { return top() ? (top()->allow_gameplay ? -1 : 0) : -1; }

int player_free_under_menus() { return top() && top()->suspend_player ? 0 : -1; }

int main_menu_may_open() {
  for (int i = 0; i <= topmenu; ++i) {
    const MenuDefinition& m = openmenus[static_cast<size_t>(i)];
    if (m.record == 0 || m.prevent_main_menu) return 0;
  }
  return -1;
}

void update_menu_item_flags() {
  for (int i = 0; i <= topmenu; ++i) {
    for (MenuItemDefinition& item : openmenus[static_cast<size_t>(i)].itemlist) {
      bool off = !tagcheck(item.tag1, -1) || !tagcheck(item.tag2, -1);
      // Special screens 7 (map) and 8 (save) follow the current map's permissions.
      if (item.kind == 1 && item.sub == 7 && gmapword(gmapMinimapAllowed) == 0) off = true;
      if (item.kind == 1 && item.sub == 8 && gmapword(gmapSaveAllowed) == 0) off = true;
      item.disabled = off ? -1 : 0;
    }
  }
}

void setup_menu_state(MenuCursorState& state, const MenuDefinition& menu) {
  const int count = static_cast<int>(menu.itemlist.size());
  const int rows = menu.maxrows > 0 ? std::min(menu.maxrows, count) : count;
  state.first = 0;
  state.last = count - 1;
  state.size = std::max(rows - 1, 0);
  state.pt = clampint(state.pt, 0, std::max(count - 1, 0));
  if (state.pt < state.top) state.top = state.pt;
  if (state.pt > state.top + state.size) state.top = state.pt - state.size;
}

void top_menu_input(std::vector<std::array<std::array<int, herostatcount>, 2>>&) {
  if (topmenu < 0) return;
  MenuDefinition& m = openmenus[static_cast<size_t>(topmenu)];
  MenuCursorState& st = openmenustates[static_cast<size_t>(topmenu)];
  if (m.no_controls) return;
  const int count = static_cast<int>(m.itemlist.size());
  if (controls[ccUp] > 1 && count > 0) {
    st.pt = (st.pt + count - 1) % count;
    restartsfx(gen[genCursorSFX]);
  }
  if (controls[ccDown] > 1 && count > 0) {
    st.pt = (st.pt + 1) % count;
    restartsfx(gen[genCursorSFX]);
  }
  if (st.pt < st.top) st.top = st.pt;
  if (st.pt > st.top + st.size) st.top = st.pt - st.size;
  if (controls[ccCancel] > 1 && !m.no_close) {
    restartsfx(gen[genCancelSFX]);
    remove_menu(topmenu);
    return;
  }
  // Carrying out the chosen item (screens, submenus, text boxes, scripts) is the menu screens' work.
}

void render_menu(MenuDefinition& menu, MenuCursorState& state, int page) {
  int widest = std::max(menu.min_chars, 0);
  for (const MenuItemDefinition& item : menu.itemlist) widest = std::max<int>(widest, static_cast<int>(item.caption.size()));
  const int rows = state.size + 1;
  menu.wide = widest * 8 + 16;
  menu.high = rows * 10 + 8;
  menu.x = 160 - menu.wide / 2 + menu.offset_x;
  menu.y = 100 - menu.high / 2 + menu.offset_y;
  if (!menu.no_box)
    edgeboxstyle(menu.x, menu.y, menu.wide, menu.high, clampint(menu.boxstyle, 0, BOXSTYLECOUNT - 1), page,
                 menu.translucent != 0, false);
  int row = 0, index = 0;
  for (const MenuItemDefinition& item : menu.itemlist) {
    if (index >= state.top && row < rows) {
      int col = index == state.pt ? uicolor(state.active ? uiDisabledItem : uiMenuItem)
                                  : uicolor(item.disabled ? uiSelectedDisabled : uiBackground);
      printoutlined(item.caption, menu.x + 8, menu.y + 4 + row * 10, col, page);
      ++row;
    }
    ++index;
  }
}

int saveslotpicker(int) {
  // The load and save screens list the slots here; without them a new game starts.
  return -1;
}

int showtitle() {
  // The title screen is shown here; without it the title is passed at once.
  return -1;
}

std::string filebrowser(int, const std::string&, const std::string&, const std::string&, int,
                        const std::string&) {
  // The file browser lists games here; without it nothing is chosen.
  debug("No file browser: name a game on the command line");
  return "";
}

void minimapscreen(int, int) {
  // The minimap screen is shown here.
}

void debugarrayedit(std::vector<int>&, const std::string&) {
  // The array editor is shown here.
}

void heronamescreen(int) {
  // The hero naming screen is shown here.
}

void shopmenu(int, int& redraw, std::vector<std::array<std::array<int, herostatcount>, 2>>&) {
  // The shop screens run here.
  redraw = 0;
}

int innscreen(int& choice, int, int& redraw, std::vector<std::array<std::array<int, herostatcount>, 2>>&,
              int) {
  // The inn screen runs here; without it the stay is cancelled.
  choice = 1;
  redraw = 0;
  return 0;
}

void revealtextbox() {
  txt.blink = !txt.blink;
  if (txt.showlines < 7) {
    ++txt.showlines;
    if (txt.showlines > 1 && txt.showlines < kTextBoxLines &&
        !txt.box.lines[static_cast<size_t>(txt.showlines)].empty())
      restartsfx(gen[genTextboxLine]);
    if (txt.showlines > 6) txt.fully_shown = -1;
  }
  if (!txt.sl) return;
  if (Slice* text = FindSliceByLookupFrom(SL_TEXTBOX_TEXT, txt.sl)) {
    if (TextSliceData* d = GetTextSliceData(text)) d->line_limit = txt.fully_shown ? 0 : txt.showlines;
  }
  if (!txt.box.choice_enabled) return;
  Slice* choice[2] = {FindSliceByLookupFrom(SL_TEXTBOX_CHOICE0, txt.sl),
                      FindSliceByLookupFrom(SL_TEXTBOX_CHOICE1, txt.sl)};
  for (int i = 0; i < 2; ++i) {
    TextSliceData* d = choice[i] ? GetTextSliceData(choice[i]) : nullptr;
    if (!d) continue;
    d->col = i == txt.choicecursor ? uicolor(txt.blink ? uiSelectedItem : uiSelectedItem2) : uicolor(uiMenuItem);
  }
}

void initkeytochar() {
  keytochar.fill(0);
  shiftkeytochar.fill(0);
  auto row = [](int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) {
      keytochar[static_cast<size_t>(first + i)] = plain[i];
      shiftkeytochar[static_cast<size_t>(first + i)] = shifted[i];
    }
  };
  row(sc1, "1234567890-=", "!@#$%^&*()_+");
  row(scQ, "qwertyuiop[]", "QWERTYUIOP{}");
  row(scA, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(scBackslash, "\\zxcvbnm,./", "|ZXCVBNM<>?");
  keytochar[scSpace] = shiftkeytochar[scSpace] = ' ';
}

void inventoryslottext(int slot) {
  if (slot < 0 || slot >= static_cast<int>(inventoryslots.size())) return;
  InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
  if (!e.used) {
    e.text = std::string(11, ' ');
    return;
  }
  std::string name = loaditemname(e.id);
  name = padright(name.substr(0, 8), " ", 8);
  std::string num = std::to_string(e.num);
  if (num.size() < 2) num = " " + num;
  e.text = name + " " + num;
}

void additems(int itemidplus1, int count) {
  const int id = itemidplus1 - 1;
  if (id < 0 || count <= 0) return;
  const int slots = static_cast<int>(inventoryslots.size());
  for (int i = 0; i < slots && count > 0; ++i) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(i)];
    if (!e.used || e.id != id || e.num >= 99) continue;
    const int add = std::min(99 - e.num, count);
    e.num += add;
    count -= add;
    inventoryslottext(i);
  }
  for (int i = 0; i < slots && count > 0; ++i) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(i)];
    if (e.used) continue;
    e.used = -1;
    e.id = id;
    e.num = std::min(count, 99);
    count -= e.num;
    inventoryslottext(i);
  }
}

void default_main_menu(MenuDefinition& menu) {
  clear_menu_def(menu);
  auto special = [&](int sub, int hide) {
    MenuItemDefinition item;
    item.kind = 1;
    item.sub = sub;
    item.hide_if_disabled = hide;
    menu.itemlist.push_back(item);
  };
  for (int sub : {0, 1, 2, 3, 6}) special(sub, 0);
  special(7, -1);
  special(8, -1);
  special(10, 0);
  special(11, 0);
  rebuild_menu_items(menu);
  menu.translucent = -1;
  menu.min_chars = 14;
}
