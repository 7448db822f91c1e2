#include "slices/slicelayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/debuglog.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

SliceDrawOffset slicedrawoffset;

namespace {

int drawdepth = 0;

// Positions and sizes come from values scripts store unchecked: they are
// summed in 64 bits and wrapped into 32, as the script math wraps, so no
// stored value makes the arithmetic overflow.
int wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// A temporary page showing the part of the rectangle that lies on the page.
// When none of it does (zero or negative sizes included) the view is empty:
// children drawn into it are still positioned and ticked but draw nothing.
// -1 only when there is no such page.
int makeClipPage(int page, int x, int y, int w, int h) {
  Frame* pf = pageframe(page);
  if (!pf) return -1;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int64_t x1 = std::min<int64_t>(int64_t{x} + std::max(w, 0), pf->w);
  int64_t y1 = std::min<int64_t>(int64_t{y} + std::max(h, 0), pf->h);
  int vw = static_cast<int>(std::max<int64_t>(x1 - x0, 0));
  int vh = static_cast<int>(std::max<int64_t>(y1 - y0, 0));
  const FrameRef view = frame_subview(pf, x0, y0, vw, vh);
  if (!view) return -1;
  return pagefromimage(view.get());
}
bool depthwarned = false;

int alignOffset(int align, int start, int size, int padlow, int padhigh) {
  switch (align) {
    case 0: return wrap32(int64_t{start} + padlow);
    case 1: return wrap32(int64_t{start} + padlow + (int64_t{size} - padlow - padhigh) / 2);
    case 2: return wrap32(int64_t{start} + size - padhigh);
    default: return 0;
  }
}

int edgeOffset(int edge, int size) {
  switch (edge) {
    case 1: return size / 2;
    case 2: return size;
    default: return 0;
  }
}

// Walks parent's children in order, descending when asked, and returns the
// n-th child passing the test; Special slices are searched through but never hit.
template <typename Test>
Slice* findNthChild(Slice* parent, Slice* skip, int& n, int descend, Test hit) {
  struct Level {
    Slice* parent;
    Slice* next;
  };
  std::vector<Level> stack{{parent, parent->FirstChild}};
  while (!stack.empty()) {
    Level& lv = stack.back();
    Slice* c = lv.next;
    if (!c) {
      stack.pop_back();
      continue;
    }
    lv.next = c->NextSibling;
    if (c == skip) continue;
    if (lv.parent->Methods->ChildRefresh) lv.parent->Methods->ChildRefresh(lv.parent, c);
    if (c->SliceType != slSpecial && hit(c)) {
      if (n == 0) return c;
      n -= 1;
    }
    if (descend && c->FirstChild) stack.push_back({c, c->FirstChild});
  }
  return nullptr;
}

// One axis of SliceClamp: the shift that brings the inner span inside the
// outer one is added to pos.
void clampAxis(int& pos, int screen, int size, int outerscreen, int outersize) {
  int64_t start = screen;
  int64_t shift = 0;
  const int64_t over = start + size - (int64_t{outerscreen} + outersize);
  if (over > 0) shift -= over;
  if (start + shift < outerscreen) shift = outerscreen - start;
  pos = wrap32(pos + shift);
}

}  // namespace

Slice* GetSliceDrawAttachParent(Slice* sl) {
  if (!sl) {
    debug("GetSliceDrawAttachParent null ptr");
    return nullptr;
  }
  if (sl->AttachMode == 0) {
    if (sl->Attached) return sl->Attached;
    if (sl->Parent) return sl->Parent;
  }
  return screenslice;
}

int SliceXAlign(const Slice* sl, const Slice* p) {
  if (!sl) {
    debug("SliceXAlign null ptr");
    return 0;
  }
  if (!p) return 0;
  return alignOffset(sl->AlignHoriz, p->ScreenX, p->Width, p->PaddingLeft, p->PaddingRight);
}

int SliceYAlign(const Slice* sl, const Slice* p) {
  if (!sl) {
    debug("SliceYAlign null ptr");
    return 0;
  }
  if (!p) return 0;
  return alignOffset(sl->AlignVert, p->ScreenY, p->Height, p->PaddingTop, p->PaddingBottom);
}

int SliceXAnchor(const Slice* sl) {
  if (!sl) {
    debug("SliceXAnchor null ptr");
    return 0;
  }
  return edgeOffset(sl->AnchorHoriz, sl->Width);
}

int SliceYAnchor(const Slice* sl) {
  if (!sl) {
    debug("SliceYAnchor null ptr");
    return 0;
  }
  return edgeOffset(sl->AnchorVert, sl->Height);
}

int SliceEdgeX(const Slice* sl, int edge) {
  if (!sl) {
    debug("SliceEdgeX null ptr");
    return 0;
  }
  return edgeOffset(edge, sl->Width);
}

int SliceEdgeY(const Slice* sl, int edge) {
  if (!sl) {
    debug("SliceEdgeY null ptr");
    return 0;
  }
  return edgeOffset(edge, sl->Height);
}

void DefaultChildRefresh(Slice* p, Slice* c) {
  if (!c) {
    debug("DefaultChildRefresh null ptr");
    return;
  }
  if (!p) return;
  if (c->Fill) {
    c->ScreenX = wrap32(int64_t{p->ScreenX} + p->PaddingLeft);
    c->ScreenY = wrap32(int64_t{p->ScreenY} + p->PaddingTop);
    c->Width = wrap32(int64_t{p->Width} - p->PaddingLeft - p->PaddingRight);
    c->Height = wrap32(int64_t{p->Height} - p->PaddingTop - p->PaddingBottom);
  } else {
    c->ScreenX = wrap32(int64_t{SliceXAlign(c, p)} + c->X - SliceXAnchor(c));
    c->ScreenY = wrap32(int64_t{SliceYAlign(c, p)} + c->Y - SliceYAnchor(c));
  }
}

void UpdateSliceScreenPos(Slice* sl) {
  if (!sl) return;
  // Collect the chain of attach parents up to the screen, then position from
  // the top down; iterative so long chains cannot overflow the stack. Short
  // chains (every one the map and the menus make) stay on the stack, so that
  // positioning allocates nothing per frame.
  constexpr size_t kShortChain = 32;
  std::array<Slice*, kShortChain> shortchain;
  std::vector<Slice*> longchain;
  size_t length = 0;
  Slice* cur = sl;
  while (cur) {
    Slice* a = GetSliceDrawAttachParent(cur);
    if (!a || a == screenslice) break;
    if (length < kShortChain) {
      shortchain[length] = cur;
    } else {
      if (longchain.empty()) longchain.assign(shortchain.begin(), shortchain.end());
      longchain.push_back(cur);
    }
    ++length;
    cur = a;
    if (length > 100000) break;  // a cycle through Attached; give up
  }
  Slice* const* chain = length <= kShortChain ? shortchain.data() : longchain.data();
  for (size_t i = length; i-- > 0;) {
    Slice* a = GetSliceDrawAttachParent(chain[i]);
    if (a->Methods->ChildRefresh) a->Methods->ChildRefresh(a, chain[i]);
  }
}

void DrawSlice(Slice* sl, int page) {
  if (!sl) {
    debug("DrawSlice null ptr");
    return;
  }
  if (!sl->Visible) return;
  if (drawdepth >= kMaxSliceDrawDepth) {
    if (!depthwarned) debug("DrawSlice: slices nested too deeply, not drawing deeper ones");
    depthwarned = true;
    return;
  }
  ++drawdepth;
  if (Slice* a = GetSliceDrawAttachParent(sl)) {
    if (a->Methods->ChildRefresh) a->Methods->ChildRefresh(a, sl);
  }
  if (sl->Methods->Draw) {
    sl->ScreenX = wrap32(int64_t{sl->ScreenX} + slicedrawoffset.x);
    sl->ScreenY = wrap32(int64_t{sl->ScreenY} + slicedrawoffset.y);
    sl->Methods->Draw(sl, page);
    sl->ScreenX = wrap32(int64_t{sl->ScreenX} - slicedrawoffset.x);
    sl->ScreenY = wrap32(int64_t{sl->ScreenY} - slicedrawoffset.y);
  }
  if (sl->Methods->ChildDraw) sl->Methods->ChildDraw(sl, page);
  --drawdepth;
}

void DefaultChildDraw(Slice* sl, int page) {
  if (!sl) return;
  if (!sl->Clip) {
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) DrawSlice(ch, page);
    return;
  }
  int x = wrap32(int64_t{sl->ScreenX} + sl->PaddingLeft + slicedrawoffset.x);
  int y = wrap32(int64_t{sl->ScreenY} + sl->PaddingTop + slicedrawoffset.y);
  int w = wrap32(int64_t{sl->Width} - sl->PaddingLeft - sl->PaddingRight);
  int h = wrap32(int64_t{sl->Height} - sl->PaddingTop - sl->PaddingBottom);
  SliceDrawOffset saved;
  int clippage = SliceClipBegin(page, x, y, w, h, saved);
  if (clippage < 0) return;
  for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) DrawSlice(ch, clippage);
  SliceClipEnd(clippage, saved);
}

int SliceClipBegin(int page, int x, int y, int w, int h, SliceDrawOffset& saved) {
  int clippage = makeClipPage(page, x, y, w, h);
  if (clippage < 0) return -1;
  saved = slicedrawoffset;
  slicedrawoffset.x = wrap32(int64_t{slicedrawoffset.x} - std::max(x, 0));
  slicedrawoffset.y = wrap32(int64_t{slicedrawoffset.y} - std::max(y, 0));
  return clippage;
}

void SliceClipEnd(int clippage, const SliceDrawOffset& saved) {
  releasepage(clippage);
  slicedrawoffset = saved;
}

bool SliceCollide(const Slice* a, const Slice* b) {
  if (!a || !b) return false;
  // 64-bit so script-set positions and sizes cannot overflow.
  auto ax = int64_t{a->ScreenX}, aw = int64_t{a->Width}, bx = int64_t{b->ScreenX}, bw = int64_t{b->Width};
  auto ay = int64_t{a->ScreenY}, ah = int64_t{a->Height}, by = int64_t{b->ScreenY}, bh = int64_t{b->Height};
  return std::llabs(2 * ax + aw - 2 * bx - bw) < aw + bw &&
         std::llabs(2 * ay + ah - 2 * by - bh) < ah + bh;
}

bool SliceCollidePoint(const Slice* sl, int x, int y) {
  if (!sl) return false;
  return sl->ScreenX <= x && int64_t{x} < int64_t{sl->ScreenX} + sl->Width && sl->ScreenY <= y &&
         int64_t{y} < int64_t{sl->ScreenY} + sl->Height;
}

bool SliceContains(Slice* a, Slice* b) {
  if (!a || !b) return false;
  UpdateSliceScreenPos(a);
  UpdateSliceScreenPos(b);
  // b's top-left and bottom-right pixels both inside a, in 64 bits so
  // script-set positions and sizes cannot overflow.
  auto inside = [](int64_t v, int start, int size) { return start <= v && v < int64_t{start} + size; };
  const int64_t right = int64_t{b->ScreenX} + b->Width - 1, bottom = int64_t{b->ScreenY} + b->Height - 1;
  return inside(b->ScreenX, a->ScreenX, a->Width) && inside(right, a->ScreenX, a->Width) &&
         inside(b->ScreenY, a->ScreenY, a->Height) && inside(bottom, a->ScreenY, a->Height);
}

Slice* FindSliceCollision(Slice* parent, Slice* sl, int& n, int descend) {
  if (!parent || !sl) {
    debug("FindSliceCollision null ptr");
    return nullptr;
  }
  return findNthChild(parent, sl, n, descend, [sl](const Slice* c) { return SliceCollide(c, sl); });
}

Slice* FindSliceAtPoint(Slice* parent, int x, int y, int& n, int descend) {
  if (!parent) {
    debug("FindSliceAtPoint null ptr");
    return nullptr;
  }
  return findNthChild(parent, nullptr, n, descend,
                      [x, y](const Slice* c) { return SliceCollidePoint(c, x, y); });
}

void SliceClamp(Slice* outer, Slice* inner) {
  if (!outer || !inner) return;
  if (inner->Fill) {
    SliceScriptError("SliceClamp cannot move slices with .Fill=ON", 5);
    return;
  }
  UpdateSliceScreenPos(outer);
  UpdateSliceScreenPos(inner);
  // The far edge is pulled in first and the near edge second, so a slice
  // larger than outer ends with its left (top) edge on outer's.
  clampAxis(inner->X, inner->ScreenX, inner->Width, outer->ScreenX, outer->Width);
  clampAxis(inner->Y, inner->ScreenY, inner->Height, outer->ScreenY, outer->Height);
}
