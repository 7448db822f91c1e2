/*
 * Writes one text box into its lump: the lump is grown to hold the record, then each field goes
 * through small writers that share one bounds check.
 */
#include "builder_textboxes.h"

#include "builder_general.h"

void settextboxrecord(GameBuilder& game, int n, const TextBox& b, size_t recordbytes) {
  Bytes& say = game.lump(game.lumpname(".say"));
  growtorecord(say, recordbytes, n);
  // Every write ends here, so fields past a short record are dropped: at 400 bytes word 199 (bytes
  // 398 and 399) is the last kept, and the portrait and sound words vanish.
  auto byte = [&](size_t at, int v) {
    if (at < recordbytes) putrecordbyte(say, recordbytes, n, at, v);
  };
  auto word = [&](size_t w, int v) {
    byte(2 * w, v);
    byte(2 * w + 1, v >> 8);
  };
  // Fills the whole width, so a shorter text leaves nothing of an older record behind; a longer
  // one is cut, without a terminator.
  auto text = [&](size_t at, size_t width, const std::string& s) {
    for (size_t i = 0; i < width; ++i) byte(at + i, i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  };
  for (size_t k = 0; k < 8; ++k) text(38 * k, 38, b.lines[k]);
  const int codes[21] = {b.instead_tag, b.instead,   b.settag_tag, b.settag1,   b.settag2,
                         b.battle_tag,  b.battle,    b.shop_tag,   b.shop,      b.hero_tag,
                         b.hero_addrem, b.after_tag, b.after,      b.money_tag, b.money,
                         b.door_tag,    b.door,      b.item_tag,   b.item,      b.hero_swap,
                         b.hero_lock};
  // The word writer reaches even offsets only, so these are written as byte pairs, the last at 345
  // and 346.
  for (size_t i = 0; i < 21; ++i) {
    byte(305 + 2 * i, codes[i]);
    byte(306 + 2 * i, codes[i] >> 8);
  }
  const int flags[6] = {b.choice_enabled, b.no_box, b.opaque, b.restore_music, b.portrait_box,
                        b.stop_sound_after};
  int flagbyte = 0;
  for (int i = 0; i < 6; ++i)
    if (flags[i]) flagbyte |= 1 << i;
  byte(348, flagbyte);
  text(349, 15, b.choice[0]);
  word(182, b.choice_tag[0]);
  text(367, 15, b.choice[1]);
  word(191, b.choice_tag[1]);
  word(192, b.menu_tag);
  const int tail[6] = {b.vertical, b.shrink, b.textcolor, b.boxstyle, b.backdrop, b.music};
  for (size_t i = 0; i < 6; ++i) word(193 + i, tail[i]);
  word(199, b.menu);
  const int portrait[5] = {b.portrait_type, b.portrait_id, b.portrait_pal, b.portrait_x,
                           b.portrait_y};
  for (size_t i = 0; i < 5; ++i) word(200 + i, portrait[i]);
  word(205, b.sound);
}
