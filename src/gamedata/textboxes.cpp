/*
 * Converts between a TextBox and its record in the game's ".say" lump, on disk or held in memory.
 * Loading reads the record into a zeroed word buffer and decodebox spreads it over the fields,
 * clamping codes to the limits in gen; saving runs encodebox over a zeroed buffer and stores that.
 * Both directions share codefields and flagfields, whose order is the file layout. gen must
 * already hold the game's limits, since box numbers are checked against it too.
 */
#include "gamedata/textboxes.h"

#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/recordbytes.h"
#include "gamedata/texts.h"

namespace {

constexpr int kSayBinId = 8;
constexpr int kCodesByte = 305;  // C0..C20, words at odd byte offsets
constexpr int kCodeCount = 21;
constexpr int kFlagsByte = 348;  // low byte of word 174
constexpr int kChoiceByte = 349;
// Nine words per choice: choice 0 has its text in bytes 349 to 363 and its tag in word 182 (bytes
// 364 and 365); choice 1 starts at byte 367 and has its tag in word 191.
constexpr int kChoiceStride = 18;

std::string saypath() { return gameprefix + ".say"; }

// Bytes of the record, two to an element, low byte first.
int getbyte(const std::vector<int>& w, int i) { return peek8bit(w, i); }
// The mask lets callers pass v >> 8 of a negative value without poke8bit logging a warning.
void setbyte(std::vector<int>& w, int i, int v) { poke8bit(w, i, v & 0xFF); }

// Words past the buffer read as 0, so a game with shorter records still loads; setword drops such
// words likewise.
int getword(const std::vector<int>& w, int k) {
  return k < static_cast<int>(w.size()) ? w[k] : 0;
}

void setword(std::vector<int>& w, int k, int v) {
  if (k < static_cast<int>(w.size())) w[k] = v;
}

// Text of `count` bytes from byte `at`, trailing NULs dropped (inner NULs kept).
std::string bytetext(const std::vector<int>& w, int at, int count) {
  // The size of s tells textfromints how many bytes to take.
  std::string s(static_cast<size_t>(count), '\0');
  textfromints(w, at, s);
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Pads the record's own text with NULs to its width, then stores it.
void putbytetext(std::vector<int>& w, int at, int count, std::string& text) {
  while (static_cast<int>(text.size()) < count) text.push_back('\0');
  // Only the stored copy is cut to the width; a longer text stays whole in the box.
  textintoints(text.substr(0, static_cast<size_t>(count)), w, at);
}

// Clamp that stays defined when a corrupt count makes hi < lo (lo wins).
int clampto(int v, int lo, int hi) { return v > hi ? (hi < lo ? lo : hi) : (v < lo ? lo : v); }
int clamptag(int v) { return clampto(v, -999, 999); }

// Position i is code i of the record, and clampcode picks limits by the same number, so reordering
// entries breaks both the file layout and the clamps.
std::array<int*, kCodeCount> codefields(TextBox& b) {
  return {&b.instead_tag, &b.instead,   &b.settag_tag, &b.settag1,     &b.settag2,
          &b.battle_tag,  &b.battle,    &b.shop_tag,   &b.shop,        &b.hero_tag,
          &b.hero_addrem, &b.after_tag, &b.after,      &b.money_tag,   &b.money,
          &b.door_tag,    &b.door,      &b.item_tag,   &b.item,        &b.hero_swap,
          &b.hero_lock};
}

// Position b is bit b of the flag byte, for loading and saving alike.
std::array<int*, 6> flagfields(TextBox& b) {
  return {&b.choice_enabled, &b.no_box, &b.opaque, &b.restore_music, &b.portrait_box,
          &b.stop_sound_after};
}

// The loaded value of code i, through its field's clamp.
int clampcode(int i, int v) {
  switch (i) {
    case 1: case 12: return clampto(v, -32767, gen[genMaxTextbox]);  // instead, after
    case 6: return clampto(v, 0, gen[genMaxFormation]);                // battle
    case 8: return clampto(v, -32000, gen[genMaxShop] + 1);       // shop
    case 10: case 19: case 20: return clampto(v, -99, 99);  // hero changes
    case 14: return clampto(v, -32000, 32000);            // money
    case 16: return clampto(v, 0, 199);                   // door
    case 18: return clampto(v, -(gen[genMaxItem] + 1), gen[genMaxItem] + 1);  // item
    default: return clamptag(v);  // the tag conditions and tags to set
  }
}

// Both ends count as valid: with a genMaxTextbox of 10, boxes 0 to 10 pass.
bool boxok(int n, const char* who) {
  if (n >= 0 && n <= gen[genMaxTextbox]) return true;
  debug(std::string(who) + ": invalid record: " + std::to_string(n));
  return false;
}

// The box's fields from the words of its record.
void decodebox(TextBox& box, const std::vector<int>& w) {
  for (int k = 0; k < kTextBoxLines; ++k)
    box.lines[k] = bytetext(w, kTextBoxLineBytes * k, kTextBoxLineBytes);
  std::array<int*, kCodeCount> codes = codefields(box);
  for (int i = 0; i < kCodeCount; ++i) {
    // Codes start at an odd byte, so each straddles two words: code 0 has its low byte at 305
    // (high half of word 152) and its high byte at 306 (low half of word 153). getword can't fetch
    // them. Bytes FE FF give 0xFFFE, which sign extension turns into -2.
    int at = kCodesByte + 2 * i;
    *codes[i] = clampcode(i, signextend16(getbyte(w, at) | (getbyte(w, at + 1) << 8)));
  }
  box.menu_tag = clamptag(getword(w, 192));
  box.menu = clampto(getword(w, 199), 0, gen[genMaxMenu]);
  std::array<int*, 6> flags = flagfields(box);
  // A set flag is -1, not 1, so test these fields for nonzero.
  for (int b = 0; b < 6; ++b) *flags[b] = (getbyte(w, kFlagsByte) >> b) & 1 ? -1 : 0;
  for (int i = 0; i < 2; ++i) {
    box.choice[i] = bytetext(w, kChoiceByte + kChoiceStride * i, kTextBoxChoiceBytes);
    // From here on the words are taken as stored, without a clamp; code that uses them as an index
    // has to check them itself.
    box.choice_tag[i] = getword(w, 182 + 9 * i);
  }
  box.vertical = getword(w, 193);
  box.shrink = getword(w, 194);
  box.textcolor = getword(w, 195);
  box.boxstyle = getword(w, 196);
  box.backdrop = getword(w, 197);
  box.music = getword(w, 198);
  box.portrait_type = getword(w, 200);
  box.portrait_id = getword(w, 201);
  box.portrait_pal = getword(w, 202);
  box.portrait_x = getword(w, 203);
  box.portrait_y = getword(w, 204);
  box.sound = getword(w, 205);
}

// The words of the box's record from its fields.
void encodebox(TextBox& box, std::vector<int>& w) {
  for (int k = 0; k < kTextBoxLines; ++k)
    putbytetext(w, kTextBoxLineBytes * k, kTextBoxLineBytes, box.lines[k]);
  std::array<int*, kCodeCount> codes = codefields(box);
  for (int i = 0; i < kCodeCount; ++i) {
    setbyte(w, kCodesByte + 2 * i, *codes[i]);
    // The shift keeps the sign: for -2 the two bytes are FE and FF, which decodebox reads back as
    // -2.
    setbyte(w, kCodesByte + 2 * i + 1, *codes[i] >> 8);
  }
  setword(w, 192, box.menu_tag);
  setword(w, 199, box.menu);
  // Only byte 348 holds flags: byte 349, the high byte of the same word, is
  // the first character of choice 0.
  int flagbyte = 0;
  std::array<int*, 6> flags = flagfields(box);
  for (int b = 0; b < 6; ++b)
    if (*flags[b]) flagbyte |= 1 << b;
  // Writes the low half of word 174 only, so the order of this and the choice texts does not
  // matter.
  setbyte(w, kFlagsByte, flagbyte);
  for (int i = 0; i < 2; ++i) {
    putbytetext(w, kChoiceByte + kChoiceStride * i, kTextBoxChoiceBytes, box.choice[i]);
    setword(w, 182 + 9 * i, box.choice_tag[i]);
  }
  setword(w, 193, box.vertical);
  setword(w, 194, box.shrink);
  setword(w, 195, box.textcolor);
  setword(w, 196, box.boxstyle);
  setword(w, 197, box.backdrop);
  setword(w, 198, box.music);
  setword(w, 205, box.sound);
  setword(w, 200, box.portrait_type);
  setword(w, 201, box.portrait_id);
  setword(w, 202, box.portrait_pal);
  setword(w, 203, box.portrait_x);
  setword(w, 204, box.portrait_y);
}

// One word more than binsizewords gives. The zeros matter on saving: words that encodebox does not
// set are stored as 0.
std::vector<int> recordwords() { return std::vector<int>(static_cast<size_t>(binsizewords(kSayBinId) + 1), 0); }

}  // namespace

void LoadTextBox(TextBox& box, int n) {
  if (!boxok(n, "LoadTextBox")) {
    // A bad number falls back to box 0. The test on n ends the recursion when box 0 is itself
    // refused, and the caller's box then stays unchanged.
    if (n != 0) LoadTextBox(box, 0);
    return;
  }
  std::vector<int> w = recordwords();
  loadrecord(w, saypath(), getbinsize(kSayBinId) / 2, n, -1);
  decodebox(box, w);
}

void LoadTextBox(TextBox& box, int n, const LumpInMemory& say) {
  if (!boxok(n, "LoadTextBox")) {
    if (n != 0) LoadTextBox(box, 0, say);
    return;
  }
  std::vector<int> w = recordwords();
  // Record sizes are in bytes, while the load and store calls count words.
  const int length = getbinsize(kSayBinId) / 2;
  if (length > 0 && !say.present()) debug("File not found loading record " + std::to_string(n) + " from " + saypath());
  say.load(w, length, n);
  decodebox(box, w);
}

void SaveTextBox(TextBox& box, int n) {
  // Unlike loading, a refused save does not fall back to box 0, which would overwrite that box.
  if (!boxok(n, "SaveTextBox")) return;
  std::vector<int> w = recordwords();
  encodebox(box, w);
  storerecord(w, saypath(), getbinsize(kSayBinId) / 2, n);
}

void SaveTextBox(TextBox& box, int n, LumpInMemory& say) {
  if (!boxok(n, "SaveTextBox")) return;
  std::vector<int> w = recordwords();
  encodebox(box, w);
  say.store(w, getbinsize(kSayBinId) / 2, n);
}

void ResetTextBox(TextBox& box) {
  // The sound and its stop flag survive a reset; everything else returns to its default, apart
  // from the two fields set to -1 below.
  int sound = box.sound, stop = box.stop_sound_after;
  box = TextBox{};
  box.shrink = -1;
  box.portrait_pal = -1;
  box.sound = sound;
  box.stop_sound_after = stop;
}

// A shrink of 0 or more sets the height directly: 3 gives 88 - 12 = 76. A negative one fits the
// height to the last line that isn't blank.
int textboxheight(const TextBox& box) {
  if (box.shrink >= 0) return 88 - 4 * box.shrink;
  for (int k = kTextBoxLines - 1; k >= 0; --k) {
    const std::string& line = box.lines[k];
    // NULs count as blanks too: a saved line is padded with them.
    if (line.find_first_not_of(std::string(" \0", 2)) == std::string::npos) continue;
    int h = 10 * k + 20;
    if (h < 25) return 16;
    if (h <= 31) return 32;
    return h;
  }
  // With no visible text the box gets its full height, the same as shrink 0.
  return 88;
}
