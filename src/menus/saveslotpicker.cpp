/*
 * Shows four save slots and one or two caption boxes, and returns the place the player chose. The
 * slot summaries are read once when the picker is built, and drawing works from them. One cursor
 * number covers all places, with slots from 0 up and captions below 0; moving changes it, and the
 * use control turns it into the result. Saving over a used slot first runs a second modal loop
 * inside the picker's own step. Loading with no used slot returns before a screen opens.
 */
#include "menus/saveslotpicker.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/savesummary.h"
#include "world/screenloop.h"

namespace {

constexpr int kSaveMode = 0, kStartupLoadMode = 2;
constexpr int kSlots = 4, kLastSlot = kSlots - 1;
constexpr int kTopLeft = -1, kTopRight = -2;  // the caption boxes as cursor places
// kNewGame and kCancelled share -1, so the caller has to tell them apart by the mode it passed.
constexpr int kNewGame = -1, kExit = -2, kCancelled = -1;
constexpr int kStartupFades = 2;  // the blank start-up screen fades in after its second frame

constexpr int kCaptionY = 11, kCaptionTextY = 6, kLeftCaptionX = 50, kRightCaptionX = 270;
constexpr int kCaptionW = 80, kCaptionH = 14, kCaptionSelW = 82, kCaptionSelH = 16;
constexpr int kSlotX = 160, kSlotY = 44, kSlotStep = 44, kSlotW = 310, kSlotH = 42, kSlotSelW = 312, kSlotSelH = 44;
constexpr int kPlainBox = 15, kLoadSelection = 2, kSaveSelection = 1;
constexpr int kHeroX = 140, kHeroStep = 42, kHeroY = 24;
constexpr int kLinesX = 14, kNameY = 25, kLevelY = 34, kTimeY = 43, kMapY = 52;
constexpr int kCharWidth = 8;

constexpr int kPromptBoxY = 14, kPromptBoxH = 24, kPromptBoxStyle = 3, kPromptMargin = 40;
constexpr int kPromptRightX = 200, kPromptTextY = 9, kAnswerX = 216, kYesY = 5, kNoY = 14;

int textwidth(const std::string& text) { return kCharWidth * static_cast<int>(text.size()); }

class SlotPicker {
 public:
  explicit SlotPicker(int mode) : mode_(mode) {
    if (save()) {
      topleft_ = screentext(kTextSaveCancel);
      // recentsaveslot counts from 1: a value of 3 puts the cursor on slot 2, and 0 puts it on the
      // cancel caption.
      cursor_ = std::clamp(recentsaveslot - 1, kTopLeft, kLastSlot);
    } else {
      topleft_ = screentext(kTextNewGame);
      topright_ = screentext(kTextLoadExit);
    }
    for (int n = 0; n < kSlots; ++n) slots_[static_cast<size_t>(n)] = readsaveslotsummary(n);
  }

  bool anyused() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const SaveSlotSummary& s) { return s.used; });
  }

  int run() {
    if (mode_ != kStartupLoadMode) {
      interfacesound(genAcceptSFX);
      refreshkeys();
    }
    int fades = kStartupFades;
    ModalScreen screen;
    screen.playclock = save();
    screen.controls = readcontrols;
    screen.show = ScreenShow::overlay;
    screen.blankbackground = mode_ == kStartupLoadMode;
    // The loop gets the address of a local, which stays valid because runscreen() returns before
    // run() does.
    screen.fadecounter = mode_ == kStartupLoadMode ? &fades : nullptr;
    screen.exit = ScreenExit::clearusecancel;
    screen.step = [this] { return step(); };
    screen.draw = [this](int page) { draw(page); };
    runscreen(screen);
    return result_;
  }

 private:
  bool save() const { return mode_ == kSaveMode; }
  bool used(int n) const { return slots_[static_cast<size_t>(n)].used; }

  bool step() {
    blink_ ^= 1;
    // Runs through 0 to 3 and is halved when drawn, so each walking frame is held for two steps:
    // 0, 0, 1, 1.
    walkcount_ = (walkcount_ + 1) % 4;
    if (newlypressed(ccCancel)) {
      interfacesound(genCancelSFX);
      // When loading, -1 would mean a new game, so cancel returns the exit value there.
      result_ = save() ? kCancelled : kExit;
      return true;
    }
    move();
    if (!newlypressed(ccUse)) return false;
    return choose();
  }

  void move() {
    const bool up = newlypressed(ccUp), down = newlypressed(ccDown);
    if (up || down) {
      interfacesound(genCursorSFX);
      // The right caption lies outside the wrapped range, whose lowest place is kTopLeft, so its
      // two ways out are set directly.
      if (cursor_ == kTopRight) cursor_ = up ? kLastSlot : 0;
      else cursor_ = wraprange(cursor_, kTopLeft, kLastSlot, up ? -1 : 1);
    }
    // Left and right matter only on the captions, and saving has just one of them. cursor_ already
    // includes this frame's vertical move.
    if (save() || cursor_ >= 0) return;
    if (newlypressed(ccLeft)) {
      interfacesound(genCursorSFX);
      cursor_ = kTopLeft;
    }
    if (newlypressed(ccRight)) {
      interfacesound(genCursorSFX);
      cursor_ = kTopRight;
    }
  }

  // The use control on the cursor's place: true when the picker ends.
  bool choose() {
    if (cursor_ == kTopRight) {
      interfacesound(genCancelSFX);
      result_ = kExit;
      return true;
    }
    if (cursor_ == kTopLeft) {
      interfacesound(genAcceptSFX);
      result_ = save() ? kCancelled : kNewGame;
      return true;
    }
    // When saving, an empty slot is taken at once and the short-circuit opens the prompt only for
    // a used one. When loading, only a used slot is accepted.
    const bool taken = save() ? !used(cursor_) || replaceprompt() : used(cursor_);
    if (!taken) {
      interfacesound(genCancelSFX);
      return false;
    }
    interfacesound(genAcceptSFX);
    // Stored counting from 1, as the constructor expects it when the picker next opens for saving.
    recentsaveslot = cursor_ + 1;
    result_ = cursor_;
    return true;
  }

  // "Replace Old Data?" over the picker for the used slot under the cursor;
  // starts on "No".
  bool replaceprompt() {
    const std::string question = screentext(kTextReplaceOldData);
    const std::string yes = screentext(kTextReplaceYes), no = screentext(kTextReplaceNo);
    bool answeryes = false, done = false;
    int blink = 0;
    interfacesound(genAcceptSFX);
    refreshkeys();
    // This loop runs inside the picker's step(), so move() is not called meanwhile and cursor_
    // stays on the slot in question.
    ModalScreen prompt = gamescreen(ScreenShow::overlay);
    prompt.step = [&] {
      blink ^= 1;
      // Cancel answers no even while Yes is highlighted; the use control leaves answeryes as it
      // stands.
      if (newlypressed(ccCancel)) {
        interfacesound(genCancelSFX);
        answeryes = false;
        done = true;
      } else if (newlypressed(ccUp) || newlypressed(ccDown)) {
        interfacesound(genCursorSFX);
        answeryes = !answeryes;
      } else if (newlypressed(ccUse)) {
        done = true;
      }
      return done;
    };
    prompt.draw = [&](int page) {
      // The picker is painted first, as the background. Its blink and walk counters stand still,
      // because its own step() is waiting for the answer.
      draw(page);
      const int top = kSlotStep * cursor_;
      // With the default texts this is 136 + 24 + 40 = 200 pixels, so the box spans 60 to 260,
      // around a question that starts at 64 and a Yes that ends at 240.
      const int width = textwidth(question) + std::max(textwidth(yes), textwidth(no)) + kPromptMargin;
      centerbox(kSlotX, kPromptBoxY + top, width, kPromptBoxH, kPromptBoxStyle, page);
      printoutlined(question, kPromptRightX - textwidth(question), kPromptTextY + top, uicolor(uiText), page);
      const int chosen = blinkcolour(uiSelectedItem, blink), other = uicolor(uiMenuItem);
      printoutlined(yes, kAnswerX, kYesY + top, answeryes ? chosen : other, page);
      printoutlined(no, kAnswerX, kNoY + top, answeryes ? other : chosen, page);
    };
    runscreen(prompt);
    return answeryes;
  }

  int highlight(bool selected) const { return selected ? blinkcolour(uiSelectedItem, blink_) : uicolor(uiMenuItem); }

  void draw(int page) const {
    centerbox(kLeftCaptionX, kCaptionY, kCaptionW, kCaptionH, kPlainBox, page);
    if (!save()) centerbox(kRightCaptionX, kCaptionY, kCaptionW, kCaptionH, kPlainBox, page);
    for (int n = 0; n < kSlots; ++n) centerbox(kSlotX, kSlotY + kSlotStep * n, kSlotW, kSlotH, kPlainBox, page);
    const int selection = save() ? kSaveSelection : kLoadSelection;
    // Painted after the plain boxes and 2 pixels larger, so it covers the one at the cursor; the
    // slot contents and captions follow on top.
    if (cursor_ == kTopRight) centerbox(kRightCaptionX, kCaptionY, kCaptionSelW, kCaptionSelH, selection, page);
    else if (cursor_ == kTopLeft) centerbox(kLeftCaptionX, kCaptionY, kCaptionSelW, kCaptionSelH, selection, page);
    else centerbox(kSlotX, kSlotY + kSlotStep * cursor_, kSlotSelW, kSlotSelH, selection, page);
    for (int n = 0; n < kSlots; ++n)
      if (used(n)) drawslot(n, page);
    printoutlined(topleft_, centertextx(topleft_, kLeftCaptionX), kCaptionTextY, highlight(cursor_ == kTopLeft), page);
    if (!save())
      printoutlined(topright_, centertextx(topright_, kRightCaptionX), kCaptionTextY, highlight(cursor_ == kTopRight),
                    page);
  }

  void drawslot(int n, int page) const {
    const SaveSlotSummary& s = slots_[static_cast<size_t>(n)];
    const bool selected = cursor_ == n;
    const int top = kSlotStep * n;
    for (int h = 0; h < kSlots; ++h) {
      const SaveSlotHero& hero = s.heroes[static_cast<size_t>(h)];
      // An empty place is skipped without closing the gap, since x depends on h and not on the
      // heroes drawn so far.
      if (hero.id <= 0 || !hero.picture) continue;
      // Frame 1 is used only if the picture has more than one frame; slots without the cursor stay
      // on frame 0.
      const int frame = selected && hero.picture->arraylen > 1 ? walkcount_ / 2 : 0;
      frame_blit(&hero.picture[frame], hero.palette ? hero.palette->colors.data() : nullptr, kHeroX + kHeroStep * h,
                 kHeroY + top, 1, true, page);
    }
    const int colour = highlight(selected);
    // A negative leader level leaves the line empty.
    const std::string level = s.leaderlevel >= 0 ? screentext(kTextLevel) + " " + std::to_string(s.leaderlevel) : "";
    printoutlined(s.leadername, kLinesX, kNameY + top, colour, page);
    printoutlined(level, kLinesX, kLevelY + top, colour, page);
    printoutlined(s.playtime, kLinesX, kTimeY + top, colour, page);
    printoutlined(s.mapname, kLinesX, kMapY + top, colour, page);
  }

  int mode_;
  int cursor_ = 0;
  int blink_ = 0, walkcount_ = 0;
  int result_ = kCancelled;
  std::string topleft_, topright_;
  std::array<SaveSlotSummary, kSlots> slots_;
};

}  // namespace

int saveslotpicker(int mode) {
  SlotPicker picker(mode);
  if (mode != kSaveMode && !picker.anyused()) return kNewGame;
  return picker.run();
}
