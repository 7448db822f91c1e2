// Slice geometry: where a slice sits and how large it is (position, size,
// alignment, anchor, padding, fill, visibility and the three values kept for
// scripts), and questions about screen positions, edges and overlaps.
// Values are stored as given; positions read from the screen are brought up
// to date first.
#include <array>
#include <span>

#include "scripts/commandframe.h"
#include "scripts/scriptmath.h"
#include "scripts/slicehandles.h"
#include "scripts/validators.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

constexpr int kLastEdge = 2;  // 0 left/top, 1 centre, 2 right/bottom

int truth(bool b) { return b ? 1 : 0; }
int flag(int value) { return value ? -1 : 0; }

// A field of the slice as the command's value.
template <int Slice::*field>
void getfield(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = sl->*field;
}

// Argument 1 stored in a field of the slice.
template <int Slice::*field>
void setfield(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) sl->*field = cmd.arg(1);
}

// A new size, for slices whose size is theirs to set.
template <int Slice::*field>
void setsize(const CommandCall& cmd) {
  if (valid_resizeable_plotslice(cmd.arg(0), false)) plotslice(cmd.arg(0))->*field = cmd.arg(1);
}

// The screen position of the slice's anchor point, positioned first; the sum
// wraps as the script math does.
void slicescreenx(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl) return;
  RefreshSliceScreenPos(sl);
  cmd.result = wrapadd(sl->ScreenX, SliceXAnchor(sl));
}

void slicescreeny(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl) return;
  RefreshSliceScreenPos(sl);
  cmd.result = wrapadd(sl->ScreenY, SliceYAnchor(sl));
}

// An edge of the slice relative to its align point, as X and Y are; no
// positioning needed.
void sliceedgex(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl || !check_arg_bounds(cmd.arg(1), 0, kLastEdge, "edge", "", 1)) return;
  cmd.result = wrapadd(wrapsub(sl->X, SliceXAnchor(sl)), SliceEdgeX(sl, cmd.arg(1)));
}

void sliceedgey(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl || !check_arg_bounds(cmd.arg(1), 0, kLastEdge, "edge", "", 1)) return;
  cmd.result = wrapadd(wrapsub(sl->Y, SliceYAnchor(sl)), SliceEdgeY(sl, cmd.arg(1)));
}

// A Container or Rectangle always takes a new fill flag.
void fillparent(const CommandCall& cmd) {
  if (valid_resizeable_plotslice(cmd.arg(0), true)) plotslice(cmd.arg(0))->Fill = flag(cmd.arg(1));
}

void isfillingparent(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = truth(sl->Fill != 0);
}

void setslicevisible(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) sl->Visible = flag(cmd.arg(1));
}

void getslicevisible(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = truth(sl->Visible != 0);
}

// Extra values other than 0..2 read as 0 and are not written, without a report.
bool extraindex(int n) { return n >= 0 && n < static_cast<int>(std::tuple_size_v<decltype(Slice::Extra)>); }

void getsliceextra(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (sl && extraindex(cmd.arg(1))) cmd.result = sl->Extra[static_cast<size_t>(cmd.arg(1))];
}

void setsliceextra(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (sl && extraindex(cmd.arg(1))) sl->Extra[static_cast<size_t>(cmd.arg(1))] = cmd.arg(2);
}

void slicecollidepoint(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl) return;
  RefreshSliceScreenPos(sl);
  cmd.result = truth(SliceCollidePoint(sl, cmd.arg(1), cmd.arg(2)));
}

// The two slices of a command on a pair: b is checked only when a passed.
struct SlicePair {
  Slice* a = nullptr;
  Slice* b = nullptr;
  explicit operator bool() const { return a && b; }
};

SlicePair checkedpair(const CommandCall& cmd) {
  SlicePair pair;
  pair.a = checkedplotslice(cmd.arg(0));
  if (pair.a) pair.b = checkedplotslice(cmd.arg(1));
  return pair;
}

void slicecollide(const CommandCall& cmd) {
  const SlicePair pair = checkedpair(cmd);
  if (!pair) return;
  RefreshSliceScreenPos(pair.a);
  RefreshSliceScreenPos(pair.b);
  cmd.result = truth(SliceCollide(pair.a, pair.b));
}

void slicecontains(const CommandCall& cmd) {
  const SlicePair pair = checkedpair(cmd);
  if (pair) cmd.result = truth(SliceContains(pair.a, pair.b));
}

// Moves a inside b; a slice filling its parent is refused by the clamp itself.
void clampslice(const CommandCall& cmd) {
  const SlicePair pair = checkedpair(cmd);
  if (pair) SliceClamp(pair.b, pair.a);
}

constexpr CommandRow commands[] = {
    {cmdSliceX, "slicex", 1, getfield<&Slice::X>},
    {cmdSliceY, "slicey", 1, getfield<&Slice::Y>},
    {cmdSetSliceX, "setslicex", 2, setfield<&Slice::X>},
    {cmdSetSliceY, "setslicey", 2, setfield<&Slice::Y>},
    {cmdSliceWidth, "slicewidth", 1, getfield<&Slice::Width>},
    {cmdSliceHeight, "sliceheight", 1, getfield<&Slice::Height>},
    {cmdSetSliceWidth, "setslicewidth", 2, setsize<&Slice::Width>},
    {cmdSetSliceHeight, "setsliceheight", 2, setsize<&Slice::Height>},
    {cmdSetHorizAlign, "sethorizalign", 2, setfield<&Slice::AlignHoriz>},
    {cmdSetVertAlign, "setvertalign", 2, setfield<&Slice::AlignVert>},
    {cmdSetHorizAnchor, "sethorizanchor", 2, setfield<&Slice::AnchorHoriz>},
    {cmdSetVertAnchor, "setvertanchor", 2, setfield<&Slice::AnchorVert>},
    {cmdSliceScreenX, "slicescreenx", 1, slicescreenx},
    {cmdSliceScreenY, "slicescreeny", 1, slicescreeny},
    {cmdSliceEdgeX, "sliceedgex", 2, sliceedgex},
    {cmdSliceEdgeY, "sliceedgey", 2, sliceedgey},
    {cmdSetTopPadding, "settoppadding", 2, setfield<&Slice::PaddingTop>},
    {cmdGetTopPadding, "gettoppadding", 1, getfield<&Slice::PaddingTop>},
    {cmdSetLeftPadding, "setleftpadding", 2, setfield<&Slice::PaddingLeft>},
    {cmdGetLeftPadding, "getleftpadding", 1, getfield<&Slice::PaddingLeft>},
    {cmdSetBottomPadding, "setbottompadding", 2, setfield<&Slice::PaddingBottom>},
    {cmdGetBottomPadding, "getbottompadding", 1, getfield<&Slice::PaddingBottom>},
    {cmdSetRightPadding, "setrightpadding", 2, setfield<&Slice::PaddingRight>},
    {cmdGetRightPadding, "getrightpadding", 1, getfield<&Slice::PaddingRight>},
    {cmdFillParent, "fillparent", 2, fillparent},
    {cmdIsFillingParent, "isfillingparent", 1, isfillingparent},
    {cmdSetSliceVisible, "setslicevisible", 2, setslicevisible},
    {cmdSetSpriteVisible, "setspritevisible", 2, setslicevisible},
    {cmdGetSliceVisible, "getslicevisible", 1, getslicevisible},
    {cmdGetSliceExtra, "getsliceextra", 2, getsliceextra},
    {cmdSetSliceExtra, "setsliceextra", 3, setsliceextra},
    {cmdSliceCollidePoint, "slicecollidepoint", 3, slicecollidepoint},
    {cmdSliceCollide, "slicecollide", 2, slicecollide},
    {cmdSliceContains, "slicecontains", 2, slicecontains},
    {cmdClampSlice, "clampslice", 2, clampslice},
};

}  // namespace

std::span<const CommandRow> slicegeometrycommands() { return commands; }
