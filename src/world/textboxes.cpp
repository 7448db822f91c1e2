/*
 * Takes the shared textboxstate through the life of a box. opentextbox settles which box of an
 * instead chain to show, expands its text codes, applies its tags, sounds, music and menu, then
 * loads the portrait and builds the slices, in that order because the builder looks for a loaded
 * portrait sprite. closetextbox undoes this and refreshes the map around the box, reading the
 * sayer and the record before it resets them. cleartextbox only empties the state.
 */
#include "world/textboxes.h"

#include <algorithm>

#include "audio/music.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/uicolors.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/mapparts.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/tags.h"
#include "world/worldhooks.h"

namespace {

constexpr int kBoxX = 4, kBoxY = 4, kBoxWidth = 312;
constexpr int kPortraitSize = 50;
constexpr int kLastHeroSlot = partyslots - 1;
constexpr int kLastPlotString = plotstringcount - 1;
constexpr int kCentre = 1;  // slice alignment and anchor: the middle
constexpr int kFacetypeTurnBack = 1;
// The controls that the closing press must not also work: directions, use,
// cancel, run and the one after it.
constexpr int kClearedControls = 8;

bool allzeros(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
}

std::string heroname(int slot) {
  return slot >= 0 && slot < partyslots ? party[static_cast<size_t>(slot)].name : "";
}

bool slotfilled(int slot) {
  return slot >= 0 && slot < partyslots && party[static_cast<size_t>(slot)].hero > 0;
}

// What a valid code ${<letter><value>} becomes; `code` itself when it stays as written.
std::string codeinsert(char letter, int value, const std::string& code) {
  // A missing hero, global or string becomes empty text, so its code vanishes from the line, while
  // an unknown letter keeps the code as written.
  switch (letter) {
    case 'H': {
      // The number is a hero id, but slots store id + 1 with 0 for empty, hence the + 1.
      const int slot = partyslotofhero(value + 1, 0, kLastHeroSlot, 1);
      return slot >= 0 ? heroname(slot) : "";
    }
    case 'P':
      if (value >= kLastHeroSlot) return code;
      return slotfilled(value) ? heroname(value) : "";
    case 'C': {
      const int slot = rankpartyslot(value);
      return slot >= 0 ? heroname(slot) : "";
    }
    case 'V':
      return value < globalcount && value < static_cast<int>(globals.size())
                 ? std::to_string(globals[static_cast<size_t>(value)]) : "";
    case 'S':
      if (value > kLastPlotString || value >= static_cast<int>(plotstrings.size())) {
        debug("${S#} text box insert: invalid string ID " + std::to_string(value));
        return "";
      }
      return plotstrings[static_cast<size_t>(value)].s;
    default: return code;
  }
}

// The portrait's picture and palette by its type; picture -1 when none.
void portraitsource(const TextBox& box, int& pic, int& pal) {
  // Type 1 takes picture and palette from the box itself. Type 2 counts filled active slots and
  // type 3 names a party slot directly; both then use the portrait of that hero's definition. An
  // empty slot or another type leaves both at -1.
  pic = pal = -1;
  int hero = -1;
  switch (box.portrait_type) {
    case 1:
      pic = box.portrait_id;
      pal = box.portrait_pal;
      break;
    case 2: hero = rankheroid(box.portrait_id); break;
    case 3:
      if (slotfilled(box.portrait_id)) hero = party[static_cast<size_t>(box.portrait_id)].hero - 1;
      break;
    default: break;
  }
  if (hero < 0) return;
  HeroDef def;
  loadherodef(def, hero);
  pic = def.portrait;
  pal = def.portrait_pal;
}

// A set-or-clear tag from a box, refusing tags past the tag array.
void boxtag(int t) {
  // settag would ignore such a tag silently; testing here gets it logged with the box number.
  if (t >= kTagCount || t <= -kTagCount) {
    debug("Text box " + std::to_string(textboxstate.id) + ": tag " + std::to_string(t) + " is out of range");
    return;
  }
  settag(t);
}

}  // namespace

int rankpartyslot(int n) {
  if (n < 0 || n >= activeslots) return -1;
  int seen = 0;
  for (int slot = 0; slot < activeslots; ++slot) {
    if (!slotfilled(slot)) continue;
    // Empty slots are not counted: with heroes in slots 1 and 3 only, n = 0 gives slot 1 and n = 1
    // gives slot 3.
    if (seen++ == n) return slot;
  }
  return -1;
}

int rankheroid(int n) {
  const int slot = rankpartyslot(n);
  return slot >= 0 ? party[static_cast<size_t>(slot)].hero - 1 : -1;
}

// Rewrites the text from left to right, with pos marking the end of the part that is finished. A
// maxlen below 1 sets no limit.
void expandtextcodes(std::string& text, int maxlen) {
  size_t pos = 0;
  while (pos + 1 < text.size()) {
    const size_t start = text.find("${", pos);
    if (start == std::string::npos) break;
    // Starting at start + 4 leaves room for the letter and at least one character, so digits is
    // never empty. In "${H12}" at position 0 the close is at 5 and digits is "12".
    const size_t close = text.find('}', start + 4);
    if (close == std::string::npos) break;
    const std::string digits = text.substr(start + 3, close - start - 3);
    const int value = texttoint(digits, 0);
    // A value of 0 counts only if it was written in zeros, so ${V0} is expanded but letters that
    // parse to 0 leave the code in place.
    if (value < 0 || (value == 0 && !allzeros(digits))) {
      pos = close + 1;
      continue;
    }
    // Lower-case letters work as well.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[start + 2])));
    const std::string insert = codeinsert(letter, value, text.substr(start, close - start + 1));
    text = text.substr(0, start) + insert + text.substr(close + 1);
    // Continuing after the insert means codes inside an inserted name or string are not expanded,
    // so a string that contains its own code cannot loop.
    pos = start + insert.size();
    // Everything before pos is final; once it fills maxlen the rest is cut
    // anyway, and expanding on could grow the text without bound.
    if (maxlen >= 1 && pos >= static_cast<size_t>(maxlen)) break;
  }
  if (maxlen >= 1 && static_cast<int>(text.size()) > maxlen) text.resize(static_cast<size_t>(maxlen));
}

void loadtextboxportrait(const TextBox& box, SpriteGraphic& portrait) {
  unloadspritegraphic(portrait);
  int pic = -1, pal = -1;
  portraitsource(box, pic, pal);
  // With no picture the sprite stays unloaded, which tells buildtextboxslices to leave out the
  // portrait frame.
  if (pic >= 0) loadspritegraphic(portrait, kPortraitSpriteType, pic, pal);
}

void buildtextboxslices() {
  if (textboxstate.sl) {
    Slice* old = textboxstate.sl;
    DeleteSlice(old);
  }
  if (!slicelayers.textbox_layer) return;
  const TextBox& b = textboxstate.box;
  Slice* root = NewSliceByType(slContainer, slicelayers.textbox_layer, 0);
  root->Fill = -1;
  textboxstate.sl = root;

  Slice* box = nullptr;
  if (b.no_box) {
    box = NewSliceByType(slContainer, root, 0);
  } else {
    RectangleSliceData r;
    r.style = b.boxstyle;
    r.translucent = b.opaque ? 0 : 1;
    box = NewRectangleSlice(root, r);
  }
  box->X = kBoxX;
  // The vertical position counts in steps of 4 pixels: 10 puts the box at Y 44.
  box->Y = kBoxY + 4 * b.vertical;
  box->Width = kBoxWidth;
  box->Height = textboxheight(b);

  Slice* area = NewSliceByType(slContainer, box, 0);
  area->Fill = -1;
  area->PaddingLeft = area->PaddingRight = 4;
  area->PaddingTop = area->PaddingBottom = 3;

  TextSliceData t;
  // Each line ends in a newline, so blank lines keep their place.
  for (const std::string& line : b.lines) t.s += line + "\n";
  t.col = b.textcolor > 0 ? b.textcolor : uicolor(uiText);
  t.outline = -1;
  Slice* text = NewTextSlice(area, t);
  text->Lookup = SL_TEXTBOX_TEXT;
  if (TextSliceData* d = GetTextSliceData(text)) d->line_limit = -1;

  // Tests the portrait loaded earlier, so loadtextboxportrait has to run before this function.
  if (textboxstate.portrait.sprite) {
    Slice* frame = nullptr;
    if (b.portrait_box) {
      RectangleSliceData r;
      r.style = b.boxstyle;
      r.translucent = 1;
      frame = NewRectangleSlice(box, r);
    } else {
      frame = NewSliceByType(slContainer, box, 0);
    }
    frame->X = b.portrait_x;
    frame->Y = b.portrait_y;
    frame->Width = frame->Height = kPortraitSize;
    int pic = -1, pal = -1;
    // The slice takes picture and palette numbers rather than the loaded sprite, so they are
    // worked out again.
    portraitsource(b, pic, pal);
    Slice* sprite = NewSpriteSlice(frame);
    sprite->Lookup = SL_TEXTBOX_PORTRAIT;
    ChangeSpriteSlice(sprite, kPortraitSpriteType, pic, pal, 0, 0, 0);
  }

  if (b.choice_enabled) {
    RectangleSliceData r;
    r.style = b.boxstyle;
    Slice* choices = NewRectangleSlice(root, r);
    choices->AlignHoriz = choices->AlignVert = kCentre;
    choices->AnchorHoriz = choices->AnchorVert = kCentre;
    const size_t longest = std::max(b.choice[0].size(), b.choice[1].size());
    // 8 pixels a character plus 10 for the margins: a longest choice of 3 characters gives 34.
    choices->Width = 8 * static_cast<int>(longest) + 10;
    choices->Height = 24;
    // The choice box is centred, so this is an offset from the middle. Vertical 10 with shrink 5
    // gives 20 and a final Y of 32; vertical 25 with shrink 0 gives 100, which is over 60, so it
    // becomes -80 and the choices sit above the middle at -68.
    int y = 4 * b.vertical - 4 * b.shrink;
    if (y > 60) y = -80;
    choices->Y = y + 12;
    for (int i = 0; i < 2; ++i) {
      TextSliceData c;
      c.s = b.choice[static_cast<size_t>(i)];
      c.col = uicolor(uiMenuItem);
      c.outline = -1;
      Slice* caption = NewTextSlice(choices, c);
      caption->AlignHoriz = caption->AnchorHoriz = kCentre;
      caption->Y = 2 + 10 * i;
      caption->Lookup = i == 0 ? SL_TEXTBOX_CHOICE0 : SL_TEXTBOX_CHOICE1;
    }
  }
}

// Follows the instead chain first and applies effects afterwards, so a box that is passed over
// sets no tags and plays nothing.
void opentextbox(int& n) {
  int visits = 0;
  for (;;) {
    gen[genTextboxBackdrop] = 0;
    textboxstate.choicecursor = 0;
    // A number outside the boxes is reported by LoadTextBox, which loads box
    // 0; n keeps the number asked for, so the caller asks again next time.
    LoadTextBox(textboxstate.box, n);
    for (std::string& line : textboxstate.box.lines) expandtextcodes(line, kTextBoxLineBytes);
    if (!tagcheck(textboxstate.box.instead_tag, 0)) break;
    if (textboxstate.box.instead < 0) {
      // No box opens: a box on screen stays, with its number and slices (its
      // record is now this box's, whose after-actions its close runs).
      textboxstate.sayer = -1;
      worldstartscript(-textboxstate.box.instead, "instead");
      return;
    }
    // A box that names itself as its replacement is simply shown.
    if (textboxstate.box.instead == n) break;
    // Stops chains such as box 3 to box 5 and back to 3. The box loaded last is then shown.
    if (++visits >= kInsteadChainLimit) {
      debug("Text box " + std::to_string(n) + ": the instead chain loops; stopped after " +
            std::to_string(kInsteadChainLimit) + " boxes");
      break;
    }
    n = textboxstate.box.instead;
  }
  // A number before the first box never reads as "no box".
  textboxstate.id = std::max(n, 0);
  const TextBox& b = textboxstate.box;
  // These tags are set before the menu condition below is tested, so a box can switch on its own
  // menu.
  if (tagcheck(b.settag_tag, 0)) {
    boxtag(b.settag1);
    boxtag(b.settag2);
  }
  if (b.choice_enabled) restartsfx(gen[genAcceptSFX]);
  if (b.backdrop >= 1) {
    gen[genTextboxBackdrop] = b.backdrop;
    loadbackdrop();
  }
  if (b.music >= 1) {
    // Must be saved before the switch; finishing the box may return to this song. A box without
    // music leaves the saved song alone.
    textboxstate.oldmusic = playingsong;
    switchsong(b.music - 1);
  }
  if (b.sound >= 1) startsfx(b.sound - 1, 0);
  if (tagcheck(b.menu_tag, 0)) worldpushmenu(b.menu, 0);
  loadtextboxportrait(b, textboxstate.portrait);
  textboxstate.showing = -1;
  textboxstate.fully_shown = 0;
  textboxstate.showlines = 0;
  buildtextboxslices();
}

void closetextbox() {
  updateitemtags();
  loadpartywalkabouts(party);
  updatenpcvisibility();
  // The sayer is an index, so it is checked against the present NPC list. A sayerdir of -1 means
  // there is no facing to restore.
  if (textboxstate.sayer >= 0 && textboxstate.sayer < static_cast<int>(npcl.size()) && textboxstate.sayerdir != -1) {
    NpcInstance& n = npcl[static_cast<size_t>(textboxstate.sayer)];
    const NpcDefinition* def = npcdefof(n);
    if (def && def->facetype == kFacetypeTurnBack) n.dir = textboxstate.sayerdir;
  }
  // Has to come before ResetTextBox, which discards the record's backdrop number.
  if (textboxstate.box.backdrop > 0) {
    gen[genTextboxBackdrop] = 0;
    loadbackdrop();
  }
  unloadspritegraphic(textboxstate.portrait);
  textboxstate.showing = textboxstate.fully_shown = 0;
  textboxstate.sayer = -1;
  textboxstate.id = -1;
  if (textboxstate.sl) {
    Slice* old = textboxstate.sl;
    DeleteSlice(old);
  }
  ResetTextBox(textboxstate.box);
  refreshkeys();
  for (int c = 0; c < kClearedControls && c < static_cast<int>(controls.size()); ++c)
    controls[static_cast<size_t>(c)] = 0;
}

// Unlike closetextbox, this leaves tags, walkabouts, NPC facing, the backdrop and the controls
// untouched, and also zeroes the choice cursor and the saved song.
void cleartextbox() {
  ResetTextBox(textboxstate.box);
  textboxstate.id = -1;
  textboxstate.showing = textboxstate.fully_shown = textboxstate.choicecursor = textboxstate.oldmusic = textboxstate.showlines = 0;
  textboxstate.sayer = -1;
  textboxstate.sayerdir = 0;
  unloadspritegraphic(textboxstate.portrait);
  if (textboxstate.sl) {
    Slice* old = textboxstate.sl;
    DeleteSlice(old);
  }
}
