// The slice tree for scripts: making containers, type tests, walking the
// tree, moving slices between parents and along their siblings, sorting,
// searching by point, overlap and lookup code, and freeing. Every slice a
// command hands back gets a handle on first sight. The engine's own slices
// (the root, the map root and layers, the script, text box and string
// layers) are neither freed nor given another parent by a script: the game
// would lose its map or its layers for the rest of the playthrough.
#include <span>
#include <string>

#include "scripts/commandframe.h"
#include "scripts/commandnames.h"
#include "scripts/scripterrors.h"
#include "scripts/slicehandles.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"

namespace {

int truth(bool b) { return b ? 1 : 0; }

// The counter of a search for every match: it starts below 0 whatever
// negative number the script gave, and never reaches 0.
constexpr int kCountEveryMatch = -1;

// 1 when the handle's slice is of the type.
template <int type>
void sliceis(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = truth(sl->SliceType == type);
}

// A slice related to the handle's one, as a handle (0 when there is none).
template <Slice* (*related)(const Slice*)>
void relative(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = ensure_plotslice_handle(related(sl));
}

Slice* firstchildof(const Slice* sl) { return sl->FirstChild; }
Slice* lastchildof(const Slice* sl) { return LastChildSlice(sl); }
Slice* nextsiblingof(const Slice* sl) { return sl->NextSibling; }
Slice* previoussiblingof(const Slice* sl) { return sl->PrevSibling; }
Slice* parentof(const Slice* sl) { return sl->Parent; }

// Both handles of a command that checks each one and reports every failure.
struct BothSlices {
  Slice* a = nullptr;
  Slice* b = nullptr;
  explicit operator bool() const { return a && b; }
};

BothSlices bothslices(int first, int second) {
  return {checkedplotslice(first), checkedplotslice(second)};
}

// Both handles, the second checked only when the first passed.
BothSlices nestedslices(int first, int second) {
  BothSlices pair{checkedplotslice(first), nullptr};
  if (pair.a) pair.b = checkedplotslice(second);
  return pair;
}

// A slice the engine keeps in its place: refused, with a report, as the
// subject of a move to another parent.
bool movable(const Slice* sl, int handle) {
  if (!IsStandardSlice(sl)) return true;
  Scripterr(getcommandname(currentcommand) + ": slice handle " + std::to_string(handle) +
                " is one of the engine's own slices and cannot be moved",
            errScript);
  return false;
}

void spritelayer(const CommandCall& cmd) { cmd.result = ensure_plotslice_handle(slicelayers.script_layer); }

// Containers and the types after them are freed with their subtree (and
// their handles); the root, Special slices and the engine's own slices stay.
void freeslice(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0), errMinorWarning);
  if (!sl) return;
  if (sl->SliceType < slContainer || IsStandardSlice(sl)) {
    Scripterr("free slice: cannot free " + SliceTypeName(sl) + " slice " + std::to_string(cmd.arg(0)), errScript);
    return;
  }
  DeleteSlice(sl);
}

void createcontainer(const CommandCall& cmd) {
  Slice* sl = newscriptslice(slContainer);
  if (!sl) return;
  sl->Width = cmd.arg(0);
  sl->Height = cmd.arg(1);
  cmd.result = create_plotslice_handle(sl);
}

void setparent(const CommandCall& cmd) {
  const BothSlices pair = bothslices(cmd.arg(0), cmd.arg(1));
  if (!pair || !movable(pair.a, cmd.arg(0))) return;
  SetSliceParent(pair.a, pair.b);  // refuses a parent inside the slice itself
}

void checkparentage(const CommandCall& cmd) {
  const BothSlices pair = bothslices(cmd.arg(0), cmd.arg(1));
  if (pair) cmd.result = truth(CanReparentSlice(pair.a, pair.b));
}

// The parent stays the same, so the engine's own slices may change places too.
void slicetofront(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (sl && sl->Parent) SetSliceParent(sl, sl->Parent);
}

void slicetoback(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl) return;
  if (!sl->Parent) {
    Scripterr("slice to back: invalid on root slice", errScript);
    return;
  }
  InsertSliceBefore(sl->Parent->FirstChild, sl);
}

void ysortchildren(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) YSortChildSlices(sl);
}

void setsortorder(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) sl->SortOrder = cmd.arg(1);
}

void getsortorder(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = sl->SortOrder;
}

void sortchildren(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) CustomSortChildSlices(sl, truth(cmd.arg(1) != 0));
}

void childcount(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = sl->NumChildren;
}

// The n-th match as a handle, or with n < 0 how many matches there are.
// search runs with the counter and gives the match it stopped at.
template <typename Search>
int nthmatch(int n, Search search) {
  int counter = n < 0 ? kCountEveryMatch : n;
  Slice* found = search(counter);
  if (n < 0) return kCountEveryMatch - counter;
  return ensure_plotslice_handle(found);
}

void sliceatpixel(const CommandCall& cmd) {
  Slice* parent = checkedplotslice(cmd.arg(0));
  if (!parent) return;
  RefreshSliceScreenPos(parent);
  const int x = cmd.arg(1), y = cmd.arg(2), descend = cmd.arg(4);
  cmd.result = nthmatch(cmd.arg(3), [&](int& counter) { return FindSliceAtPoint(parent, x, y, counter, descend); });
}

void findcollidingslice(const CommandCall& cmd) {
  const BothSlices pair = bothslices(cmd.arg(0), cmd.arg(1));
  if (!pair) return;
  RefreshSliceScreenPos(pair.a);
  RefreshSliceScreenPos(pair.b);
  const int descend = cmd.arg(3);
  cmd.result =
      nthmatch(cmd.arg(2), [&](int& counter) { return FindSliceCollision(pair.a, pair.b, counter, descend); });
}

void lookupslice(const CommandCall& cmd) {
  const int code = cmd.arg(0), start = cmd.arg(1);
  if (start == 0) {
    cmd.result = ensure_plotslice_handle(FindSliceByLookup(code));
  } else if (Slice* from = checkedplotslice(start)) {
    cmd.result = ensure_plotslice_handle(FindSliceByLookupFrom(code, from));
  }
}

// Whether a handle names a live slice, asked without a report.
void sliceisvalid(const CommandCall& cmd) { cmd.result = truth(plotslice(cmd.arg(0)) != nullptr); }

void moveslicebelow(const CommandCall& cmd) {
  const BothSlices pair = nestedslices(cmd.arg(0), cmd.arg(1));
  if (!pair) return;
  if (cmd.arg(0) == cmd.arg(1)) {
    Scripterr("moveslicebelow: tried to move a slice below itself", errMinorWarning);
    return;
  }
  if (movable(pair.a, cmd.arg(0))) InsertSliceBefore(pair.b, pair.a);
}

void movesliceabove(const CommandCall& cmd) {
  const BothSlices pair = nestedslices(cmd.arg(0), cmd.arg(1));
  if (!pair) return;
  if (cmd.arg(0) == cmd.arg(1)) {
    Scripterr("movesliceabove: tried to move a slice above itself", errMinorWarning);
    return;
  }
  if (!pair.b->Parent) {
    Scripterr("movesliceabove: Root shouldn't have siblings", errScript);
    return;
  }
  if (!movable(pair.a, cmd.arg(0))) return;
  if (pair.b->NextSibling) {
    InsertSliceBefore(pair.b->NextSibling, pair.a);
  } else {
    SetSliceParent(pair.a, pair.b->Parent);
  }
}

void childat(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) cmd.result = ensure_plotslice_handle(SliceChildAt(sl, cmd.arg(1)));
}

constexpr CommandRow commands[] = {
    {cmdSliceIsSprite, "sliceissprite", 1, sliceis<slSprite>},
    {cmdSpriteLayer, "spritelayer", 0, spritelayer},
    {cmdFreeSlice, "freeslice", 1, freeslice},
    {cmdFirstChild, "firstchild", 1, relative<firstchildof>},
    {cmdNextSibling, "nextsibling", 1, relative<nextsiblingof>},
    {cmdCreateContainer, "createcontainer", 2, createcontainer},
    {cmdSetParent, "setparent", 2, setparent},
    {cmdCheckParentage, "checkparentage", 2, checkparentage},
    {cmdSliceIsContainer, "sliceiscontainer", 1, sliceis<slContainer>},
    {cmdSliceIsRect, "sliceisrect", 1, sliceis<slRectangle>},
    {cmdSliceToFront, "slicetofront", 1, slicetofront},
    {cmdSliceToBack, "slicetoback", 1, slicetoback},
    {cmdLastChild, "lastchild", 1, relative<lastchildof>},
    {cmdYSortChildren, "ysortchildren", 1, ysortchildren},
    {cmdSetSortOrder, "setsortorder", 2, setsortorder},
    {cmdSortChildren, "sortchildren", 2, sortchildren},
    {cmdPreviousSibling, "previoussibling", 1, relative<previoussiblingof>},
    {cmdGetSortOrder, "getsortorder", 1, getsortorder},
    {cmdSliceIsText, "sliceistext", 1, sliceis<slText>},
    {cmdSliceAtPixel, "sliceatpixel", 5, sliceatpixel},
    {cmdFindCollidingSlice, "findcollidingslice", 4, findcollidingslice},
    {cmdParentSlice, "parentslice", 1, relative<parentof>},
    {cmdChildCount, "childcount", 1, childcount},
    {cmdLookupSlice, "lookupslice", 2, lookupslice},
    {cmdSliceIsValid, "cmd439", 1, sliceisvalid},
    {cmdMoveSliceBelow, "cmd446", 2, moveslicebelow},
    {cmdMoveSliceAbove, "cmd447", 2, movesliceabove},
    {cmdChildAt, "cmd448", 2, childat},
};

}  // namespace

std::span<const CommandRow> slicetreecommands() { return commands; }
