/*
 * Packs menus and menu items into fixed-size records. Each setter grows its lump to hold the
 * record, writes the text through one shared helper, then lays the remaining fields down as a run
 * of words. The order of the local arrays is therefore the stored order.
 */
#include "builder_menus.h"

#include "builder_general.h"

namespace {

// The byte offset `at` must be even, because the count is written as word at / 2. A negative
// `count` stores the real length, which can exceed `max` although the text is cut there. Bytes
// after a short text are zeroed, so rewriting a record leaves no old characters.
void putbytetext(Bytes& lump, size_t size, int rec, size_t at, int max, const std::string& s,
                 int count) {
  putrecordword(lump, size, rec, at / 2, count >= 0 ? count : static_cast<int>(s.size()));
  for (int i = 0; i < max; ++i)
    putrecordbyte(lump, size, rec, at + 2 + i, i < static_cast<int>(s.size()) ? static_cast<uint8_t>(s[i]) : 0);
}

}  // namespace

void setmenurecord(GameBuilder& game, int id, const MenuDefinition& m, size_t recordbytes,
                   int namelength) {
  Bytes& lump = game.lump("menus.bin");
  growtorecord(lump, recordbytes, id);
  putbytetext(lump, recordbytes, id, 0, 20, m.name, namelength);
  const int flags[9] = {m.translucent, m.no_scrollbar,  m.allow_gameplay,
                        m.suspend_player, m.no_box,     m.no_close,
                        m.no_controls, m.prevent_main_menu, m.advance_textbox};
  // Array position is bit number: no_scrollbar and no_close alone give 2 + 32 = 34.
  int bits = 0;
  for (int b = 0; b < 9; ++b)
    if (flags[b]) bits |= 1 << b;
  const int words[12] = {m.boxstyle,  m.textcolor, m.maxrows,   bits,
                         m.offset_x,  m.offset_y,  m.anchor_x,  m.anchor_y,
                         m.textalign, m.min_chars, m.max_chars, m.bordersize};
  // The name fills bytes 0..21, so these words start at 11 and end at 22.
  for (size_t i = 0; i < 12; ++i) putrecordword(lump, recordbytes, id, 11 + i, words[i]);
}

void setmenuitemrecord(GameBuilder& game, int record, int menuid, int sortorder,
                       const MenuItemDefinition& it, size_t recordbytes) {
  Bytes& lump = game.lump("menuitem.bin");
  growtorecord(lump, recordbytes, record);
  putrecordword(lump, recordbytes, record, 0, menuid + 1);
  putbytetext(lump, recordbytes, record, 2, 38, it.caption, -1);
  int bits = (it.hide_if_disabled ? 1 : 0) | (it.close_if_selected ? 2 : 0);
  const int words[11] = {sortorder, it.kind,   it.sub,      it.tag1,     it.tag2,    it.settag,
                         it.togtag, bits,      it.extra[0], it.extra[1], it.extra[2]};
  // The caption's count is word 1 and its text ends at byte 41, so word 21 is the next one; eleven
  // words fill the record to byte 63.
  for (size_t i = 0; i < 11; ++i) putrecordword(lump, recordbytes, record, 21 + i, words[i]);
}

MenuItemDefinition menuitem(const std::string& caption, int kind, int sub) {
  MenuItemDefinition it;
  it.caption = caption;
  it.kind = kind;
  it.sub = sub;
  return it;
}
