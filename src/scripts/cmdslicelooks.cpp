// Rectangle and text slices for scripts: making them, and reading and
// changing a rectangle's box style, colours, border and translucency and a
// text's string, colours, outline and wrapping. Changes go through the
// slices' own change operations, with their markers for the values a
// command leaves alone. The rectangle setters check the value before the
// handle, the text setters the handle before the value.
#include <span>
#include <string>

#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "scripts/plotstrings.h"
#include "scripts/scripterrors.h"
#include "scripts/slicehandles.h"
#include "scripts/validators.h"
#include "slices/contentslices.h"
#include "slices/slice.h"

namespace {

// The markers of ChangeRectangleSlice and ChangeTextSlice for "unchanged".
constexpr int kKeepStyle = -2;
constexpr int kKeepColour = -1;
constexpr int kKeepBorder = -3;
constexpr int kKeepTranslucency = -1;
constexpr int kKeepFlag = -2;  // outline and wrap

constexpr int kFirstStyle = -1;  // a custom rectangle
constexpr int kLastStyle = 14;
constexpr int kFirstBorder = -2;
constexpr int kLastBorder = 14;
constexpr int kLastColour = 255;
constexpr int kLastTranslucency = 2;

int truth(bool b) { return b ? 1 : 0; }
int flag(int value) { return value ? -1 : 0; }

bool inrange(int value, int low, int high, const char* what) {
  return check_arg_bounds(value, low, high, what, "", 1) != 0;
}

// The rectangle's values that are given (the others at their markers).
struct RectChange {
  int style = kKeepStyle;
  int bgcol = kKeepColour;
  int fgcol = kKeepColour;
  int border = kKeepBorder;
  int translucent = kKeepTranslucency;
};

// Changes the handle's rectangle; a slice of another type is reported
// with its type's name.
void change_rect_plotslice(int handle, const RectChange& c) {
  Slice* sl = checkedplotslice(handle);
  if (!sl) return;
  if (sl->SliceType != slRectangle) {
    Scripterr(getcommandname(currentcommand) + ": " + SliceTypeName(sl) + " is not a rect", errScript);
    return;
  }
  ChangeRectangleSlice(sl, c.style, c.bgcol, c.fgcol, c.border, c.translucent);
}

const RectangleSliceData* rectof(int handle) {
  return valid_plotrect(handle) ? GetRectangleSliceData(plotslice(handle)) : nullptr;
}

TextSliceData* textof(int handle) { return valid_plottext(handle) ? GetTextSliceData(plotslice(handle)) : nullptr; }

void createrect(const CommandCall& cmd) {
  Slice* sl = newscriptslice(slRectangle);
  if (!sl) return;
  sl->Width = cmd.arg(0);
  sl->Height = cmd.arg(1);
  cmd.result = create_plotslice_handle(sl);
  // The rectangle stays, with the type's defaults, when the style is refused.
  if (inrange(cmd.arg(2), kFirstStyle, kLastStyle, "style")) {
    ChangeRectangleSlice(sl, cmd.arg(2), kKeepColour, kKeepColour, kKeepBorder, kKeepTranslucency);
  }
}

// A value of the handle's rectangle.
template <int RectangleSliceData::*field>
void getrect(const CommandCall& cmd) {
  if (const RectangleSliceData* d = rectof(cmd.arg(0))) cmd.result = d->*field;
}

// One value of the rectangle, checked against its range before the handle.
template <int RectChange::*field, int low, int high>
void setrect(const CommandCall& cmd, const char* what) {
  if (!inrange(cmd.arg(1), low, high, what)) return;
  RectChange change;
  change.*field = cmd.arg(1);
  change_rect_plotslice(cmd.arg(0), change);
}

void setrectstyle(const CommandCall& cmd) { setrect<&RectChange::style, kFirstStyle, kLastStyle>(cmd, "style"); }
void setrectfgcol(const CommandCall& cmd) { setrect<&RectChange::fgcol, 0, kLastColour>(cmd, "fgcol"); }
void setrectbgcol(const CommandCall& cmd) { setrect<&RectChange::bgcol, 0, kLastColour>(cmd, "bgcol"); }
void setrectborder(const CommandCall& cmd) { setrect<&RectChange::border, kFirstBorder, kLastBorder>(cmd, "border"); }
void setrecttrans(const CommandCall& cmd) {
  setrect<&RectChange::translucent, 0, kLastTranslucency>(cmd, "transparency");
}

void createtext(const CommandCall& cmd) {
  if (Slice* sl = newscriptslice(slText)) cmd.result = create_plotslice_handle(sl);
}

// The text of a plot string; the slice's size follows it.
void setslicetext(const CommandCall& cmd) {
  if (!valid_plottext(cmd.arg(0)) || !valid_plotstr(cmd.arg(1))) return;
  ChangeTextSlice(plotslice(cmd.arg(0)), plotstr(cmd.arg(1)).s, kKeepColour, kKeepFlag, kKeepFlag, kKeepColour);
}

template <int TextSliceData::*field>
void gettext(const CommandCall& cmd) {
  if (const TextSliceData* d = textof(cmd.arg(0))) cmd.result = d->*field;
}

// The text's on/off values read as 1 or 0.
template <int TextSliceData::*field>
void gettextflag(const CommandCall& cmd) {
  if (const TextSliceData* d = textof(cmd.arg(0))) cmd.result = truth(d->*field != 0);
}

void settextcolor(const CommandCall& cmd) {
  if (!valid_plottext(cmd.arg(0)) || !inrange(cmd.arg(1), 0, kLastColour, "color")) return;
  ChangeTextSlice(plotslice(cmd.arg(0)), kKeepText, cmd.arg(1), kKeepFlag, kKeepFlag, kKeepColour);
}

void settextbg(const CommandCall& cmd) {
  if (!valid_plottext(cmd.arg(0)) || !inrange(cmd.arg(1), 0, kLastColour, "color")) return;
  ChangeTextSlice(plotslice(cmd.arg(0)), kKeepText, kKeepColour, kKeepFlag, kKeepFlag, cmd.arg(1));
}

void setwrap(const CommandCall& cmd) {
  if (!valid_plottext(cmd.arg(0))) return;
  ChangeTextSlice(plotslice(cmd.arg(0)), kKeepText, kKeepColour, kKeepFlag, flag(cmd.arg(1)), kKeepColour);
}

void setoutline(const CommandCall& cmd) {
  if (!valid_plottext(cmd.arg(0))) return;
  ChangeTextSlice(plotslice(cmd.arg(0)), kKeepText, kKeepColour, flag(cmd.arg(1)), kKeepFlag, kKeepColour);
}

constexpr CommandRow commands[] = {
    {cmdCreateRect, "createrect", 3, createrect},
    {cmdGetRectStyle, "getrectstyle", 1, getrect<&RectangleSliceData::style>},
    {cmdSetRectStyle, "setrectstyle", 2, setrectstyle},
    {cmdGetRectFgCol, "getrectfgcol", 1, getrect<&RectangleSliceData::fgcol>},
    {cmdSetRectFgCol, "setrectfgcol", 2, setrectfgcol},
    {cmdGetRectBgCol, "getrectbgcol", 1, getrect<&RectangleSliceData::bgcol>},
    {cmdSetRectBgCol, "setrectbgcol", 2, setrectbgcol},
    {cmdGetRectBorder, "getrectborder", 1, getrect<&RectangleSliceData::border>},
    {cmdSetRectBorder, "setrectborder", 2, setrectborder},
    {cmdGetRectTrans, "getrecttrans", 1, getrect<&RectangleSliceData::translucent>},
    {cmdSetRectTrans, "setrecttrans", 2, setrecttrans},
    {cmdCreateText, "createtext", 0, createtext},
    {cmdSetSliceText, "setslicetext", 2, setslicetext},
    {cmdGetTextColor, "gettextcolor", 1, gettext<&TextSliceData::col>},
    {cmdSetTextColor, "settextcolor", 2, settextcolor},
    {cmdGetWrap, "getwrap", 1, gettextflag<&TextSliceData::wrap>},
    {cmdSetWrap, "setwrap", 2, setwrap},
    {cmdGetTextBg, "gettextbg", 1, gettext<&TextSliceData::bgcol>},
    {cmdSetTextBg, "settextbg", 2, settextbg},
    {cmdGetOutline, "getoutline", 1, gettextflag<&TextSliceData::outline>},
    {cmdSetOutline, "setoutline", 2, setoutline},
};

}  // namespace

std::span<const CommandRow> slicelookcommands() { return commands; }
