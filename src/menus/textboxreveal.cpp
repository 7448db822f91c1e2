#include "menus/textboxreveal.h"

#include <string>

#include "audio/music.h"
#include "gamedata/general.h"
#include "graphics/text.h"
#include "slices/contentslices.h"
#include "slices/slice.h"
#include "world/playstate.h"

int textboxblink = 0;

namespace {

constexpr int kFullyShownStep = 7;  // the step at which every line shows

bool blankline(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

void revealoneline() {
  ++textboxstate.showlines;
  // From the second step on the line after those now shown is tested (at
  // the last step the last line), and a sound marks one with text.
  if (textboxstate.showlines > 1 && textboxstate.showlines < static_cast<int>(textboxstate.box.lines.size()) &&
      !blankline(textboxstate.box.lines[static_cast<size_t>(textboxstate.showlines)]))
    restartsfx(gen[genTextboxLine]);
  if (textboxstate.showlines == kFullyShownStep) textboxstate.fully_shown = -1;
  Slice* text = FindSliceByLookupFrom(SL_TEXTBOX_TEXT, textboxstate.sl);
  TextSliceData* data = text ? GetTextSliceData(text) : nullptr;
  if (data) data->line_limit = textboxstate.fully_shown ? 0 : textboxstate.showlines;
}

void colourchoices() {
  Slice* choice[2] = {FindSliceByLookup(SL_TEXTBOX_CHOICE0), FindSliceByLookup(SL_TEXTBOX_CHOICE1)};
  if (!choice[0] || !choice[1]) return;
  for (int i = 0; i < 2; ++i) {
    const int col = i == textboxstate.choicecursor ? uicolor(uiSelectedItem + textboxblink) : uicolor(uiMenuItem);
    ChangeTextSlice(choice[i], kKeepText, col, -2, -2, -1);
  }
}

}  // namespace

void updatetextbox() {
  textboxblink ^= 1;
  if (textboxstate.showlines < kFullyShownStep) revealoneline();
  if (textboxstate.box.choice_enabled) colourchoices();
}
