/*
 * Creates, changes, measures and draws rectangle, text and sprite slices. The method tables
 * connect each type to its functions, and the Change functions treat certain argument values as
 * "leave this as it is". Rectangles and sprites load lazily: a change clears style_loaded or
 * loaded, and the style's colours or the graphics are fetched when the flag is next found clear.
 * Text has no such flag; its lines are wrapped again at each update and each draw, which also
 * refreshes line_count. Drawing can therefore alter slice data, such as the cursor phase, a
 * sprite's size or a bad frame number.
 */
#include "slices/contentslices.h"

#include <algorithm>
#include <cstdint>

#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "graphics/spritetypes.h"
#include "graphics/text.h"
#include "slices/slicelayout.h"
#include "slices/slicesave.h"

const std::string kKeepText = std::string("\x01\xff", 2);

constinit const SliceTypeMethods kRectangleSliceMethods{
    .Draw = DrawRectangleSlice, .Release = ReleaseRectangleSlice, .Save = SaveRectangleSlice,
    .Load = LoadRectangleSlice, .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};
constinit const SliceTypeMethods kTextSliceMethods{
    .Draw = DrawTextSlice, .Release = ReleaseTextSlice, .Update = UpdateTextSlice, .Save = SaveTextSlice,
    .Load = LoadTextSlice, .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};
constinit const SliceTypeMethods kSpriteSliceMethods{
    .Draw = DrawSpriteSlice, .Release = ReleaseSpriteSlice, .Save = SaveSpriteSlice,
    .Load = LoadSpriteSlice, .ChildRefresh = DefaultChildRefresh, .ChildDraw = DefaultChildDraw};

namespace {

constexpr int kMaxStyle = 14;

// Gives null for a type outside the table, so callers must test the result before they read a size
// or a frame count.
const SpriteTypeInfo* spriteTypeInfo(int type) {
  if (type < 0 || type >= SPRITETYPECOUNT) return nullptr;
  return &spritetypes[type];
}

void releaseSpriteRefs(SpriteSliceData& d) {
  d.frameset.reset();
  spritepal_release(d.palette);
}

// A box's border is laid from its left and top edges in pieces of 16 pixels
// that reach 8 pixels past the box. Cutting a box to the page plus this
// margin, by whole pieces, leaves every pixel on the page as it was.
constexpr int64_t kBorderPiece = 16;
constexpr int64_t kBoxCutMargin = 2 * kBorderPiece;

// One axis of a box of positive size cut to the page plus the margin; false
// when the box lies wholly beyond it, so that nothing of it shows.
bool cutBoxAxis(int& pos, int& size, int pagesize) {
  int64_t start = pos;
  const int64_t end = start + size;
  const int64_t low = -kBoxCutMargin, high = int64_t{pagesize} + kBoxCutMargin;
  if (end <= low || start >= high) return false;
  // Moving by whole pieces keeps the border pattern in step. On a page 320 wide, a box at -100 of
  // size 500 moves by 64 to -36, and its end is cut from 400 to 352, which leaves a size of 388.
  if (start < low) start += (low - start) / kBorderPiece * kBorderPiece;
  pos = static_cast<int>(start);
  size = static_cast<int>(std::min(end, high) - start);
  return true;
}

// Whether a line of text drawn at (x, y) can reach the page. Lines far off
// it are skipped, so the text routines only see positions near the page.
bool textmayshow(int64_t x, int64_t y, size_t length, const Frame* page) {
  constexpr int64_t kReach = 64;  // more than a glyph and its outline reach past the pen
  if (!page) return false;
  // Counts 8 pixels for each character, the same step the cursor position uses in DrawTextSlice.
  const int64_t width = 8 * static_cast<int64_t>(length);
  return x + width + kReach >= 0 && x - kReach <= page->w && y + kReach >= 0 && y - kReach <= page->h;
}

}  // namespace

std::string SliceIdentity(const Slice* sl) { return std::to_string(reinterpret_cast<std::uintptr_t>(sl)); }

// Reads sl without a null test, so callers rule out null first.
bool CheckSliceType(Slice* sl, int type, const char* what) {
  if (sl->SliceType == type) return true;
  SliceScriptError("Attempt to use " + SliceTypeName(sl) + " slice " + SliceIdentity(sl) + " as " + what, 5);
  return false;
}

SpriteSliceData::~SpriteSliceData() { releaseSpriteRefs(*this); }

// ---- Rectangle ------------------------------------------------------------

Slice* NewRectangleSlice(Slice* parent, const RectangleSliceData& templ) {
  auto d = std::make_unique<RectangleSliceData>(templ);
  // Border and style start at -1 whatever the template holds; its colours and translucency are
  // kept.
  d->border = -1;
  d->style = -1;
  return NewTypedSlice(parent, std::move(d), kRectangleSliceMethods);
}

RectangleSliceData* GetRectangleSliceData(Slice* sl) {
  return SliceDataOf<RectangleSliceData>(sl, "GetRectangleSliceData");
}


void UpdateRectangleSliceStyle(RectangleSliceData& d) {
  // Styles beyond the UI colour set are refused rather than read past it.
  if (d.style < 0 || d.style > kMaxStyle) {
    debug("UpdateRectangleSliceStyle: invalid style " + std::to_string(d.style));
    d.style = -1;
    d.style_loaded = 0;
    return;
  }
  // Fill and edge colours are read two apart for each style, so style 3 takes uiBoxFill + 6 and
  // uiBoxEdge + 6.
  d.bgcol = uicolor(uiBoxFill + 2 * d.style);
  d.fgcol = uicolor(uiBoxEdge + 2 * d.style);
  d.border = d.style;
  d.style_loaded = -1;
}

void DrawRectangleSlice(Slice* sl, int page) {
  RectangleSliceData* d = GetRectangleSliceData(sl);
  if (!d) return;
  if (d->style >= 0 && !d->style_loaded) UpdateRectangleSliceStyle(*d);
  // A box of no size draws nothing, border included; its size stays as stored.
  if (sl->Width <= 0 || sl->Height <= 0) return;
  const Frame* target = pageframe(page);
  if (!target) return;
  int x = sl->ScreenX, y = sl->ScreenY, w = sl->Width, h = sl->Height;
  // Only the local copies are cut; the slice keeps its own position and size.
  if (!cutBoxAxis(x, w, target->w) || !cutBoxAxis(y, h, target->h)) return;
  drawboxonpage(x, y, w, h, d->bgcol, d->fgcol, page, d->translucent, d->border);
}

void ChangeRectangleSlice(Slice* sl, int style, int bgcol, int fgcol, int border, int translucent) {
  if (!sl) {
    debug("ChangeRectangleSlice null ptr");
    return;
  }
  if (!CheckSliceType(sl, slRectangle, "a rectangle")) return;
  RectangleSliceData* d = GetRectangleSliceData(sl);
  if (!d) return;
  // A colour or border set by hand ends the style, since the style would otherwise overwrite it at
  // the next load. The style argument is handled after these, so when one call gives both bgcol 5
  // and style 2, the style's colours and border win.
  if (bgcol >= 0) { d->bgcol = bgcol; d->style = -1; d->style_loaded = 0; }
  if (fgcol >= 0) { d->fgcol = fgcol; d->style = -1; d->style_loaded = 0; }
  if (border >= -2) { d->border = border; d->style = -1; d->style_loaded = 0; }
  if (style >= -1) { d->style = style; d->style_loaded = 0; }
  if (translucent != -1) d->translucent = translucent;
  if (d->style >= 0 && !d->style_loaded) UpdateRectangleSliceStyle(*d);
}

// ---- Text -----------------------------------------------------------------

Slice* NewTextSlice(Slice* parent, const TextSliceData& templ) {
  const int width = textwidthpx(templ.s);
  Slice* sl = NewTypedSlice(parent, std::make_unique<TextSliceData>(templ), kTextSliceMethods);
  sl->Width = width;
  return sl;
}

TextSliceData* GetTextSliceData(Slice* sl) { return SliceDataOf<TextSliceData>(sl, "GetTextSliceData"); }


void WrapTextSliceLines(Slice* sl, std::vector<std::string>& lines) {
  if (!sl) return;
  TextSliceData* data = GetTextSliceData(sl);
  if (!data) return;
  TextSliceData& d = *data;
  std::string text = d.s;
  if (d.wrap) {
    // 64-bit: X may be any value a script stored.
    int chars = sl->Width >= 8 ? sl->Width / 8 : static_cast<int>((int64_t{kPageWidth} - sl->X) / 8);
    text = wraptext(text, std::max(chars, 1));  // a width below 1 still breaks and ends
  }
  splittext(text, lines, '\n');
  // UpdateTextSlice and DrawTextSlice read this count right after their call here, so it has to
  // match the lines just made.
  d.line_count = static_cast<int>(lines.size());
}

void UpdateTextSlice(Slice* sl) {
  if (!sl) return;
  TextSliceData* data = GetTextSliceData(sl);
  if (!data) return;
  TextSliceData& d = *data;
  std::vector<std::string> lines;
  WrapTextSliceLines(sl, lines);
  int n = d.line_count;
  // A positive limit caps the height at 10 pixels a line: 5 lines with a limit of 3 give 30.
  if (d.line_limit > 0) n = std::min(n, d.line_limit);
  sl->Height = 10 * n;
  // Without wrap the width follows the longest line. With wrap the width is what the lines were
  // made from, so it must stay as set.
  if (!d.wrap) {
    int longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, textwidthpx(line));
    sl->Width = longest;
  }
}

void DrawTextSlice(Slice* sl, int page) {
  if (!sl) return;
  TextSliceData* data = GetTextSliceData(sl);
  if (!data) return;
  TextSliceData& d = *data;
  std::vector<std::string> lines;
  WrapTextSliceLines(sl, lines);
  const int colour = d.col != 0 ? d.col : uicolor(uiText);
  // The phase flips at each draw, so the cursor alternates between two neighbouring highlight
  // colours.
  d.cursor_phase = d.cursor_phase ? 0 : 1;
  const int q = d.outline ? 9 : 8;
  const int first = std::max(d.first_line, 0);  // never index before the first line
  int last = d.line_count - 1;
  if (d.line_limit != 0) last = static_cast<int>(std::min<int64_t>(last, int64_t{first} + d.line_limit - 1));
  int k = 0;
  if (d.show_cursor) {
    // k becomes the text position at which the first drawn line starts, counting one extra for
    // each line's break. After a line "abc" the next one starts at 4, so cursor 5 stands on its
    // second character.
    for (int i = 0; i < first && i < static_cast<int>(lines.size()); ++i) k += static_cast<int>(lines[i].size()) + 1;
  }
  const Frame* target = pageframe(page);
  for (int i = first; i <= last && i < static_cast<int>(lines.size()); ++i) {
    const int64_t y = int64_t{sl->ScreenY} + int64_t{10} * (i - first);
    const std::string& line = lines[i];
    const bool shows = textmayshow(sl->ScreenX, y, line.size(), target);
    if (d.show_cursor) {
      const int len = static_cast<int>(line.size());
      // The end is inclusive so that the cursor can stand just past the last character; the break
      // counted in k keeps that position apart from the start of the next line.
      if (shows && k <= d.cursor && d.cursor <= k + len) {
        rectangle(sl->ScreenX + 8 * (d.cursor - k), static_cast<int>(y), q, q, uicolor(uiHighlight + d.cursor_phase),
                  page);
      }
      // Lines off the page must be counted too, so k moves on before they are skipped.
      k += len + 1;
    }
    if (!shows) continue;
    if (d.outline) {
      printoutlined(line, sl->ScreenX, static_cast<int>(y), colour, page);
    } else {
      setprintcolors(colour, d.bgcol);
      printtext(line, sl->ScreenX, static_cast<int>(y), page);
    }
  }
}

void ChangeTextSlice(Slice* sl, const std::string& text, int col, int outline, int wrap, int bgcol) {
  if (!sl) {
    debug("ChangeTextSlice null ptr");
    return;
  }
  if (!CheckSliceType(sl, slText, "text")) return;
  TextSliceData* d = GetTextSliceData(sl);
  if (!d) return;
  if (text != kKeepText) d->s = text;
  if (col >= 0) d->col = col;
  if (bgcol >= 0) d->bgcol = bgcol;
  // Values below -1 leave the flag alone; the others are stored as 0 or -1, so 1 becomes -1.
  if (outline >= -1) d->outline = outline ? -1 : 0;
  if (wrap >= -1) d->wrap = wrap ? -1 : 0;
  // Text and wrap both affect the size, so it is measured again before anything reads it.
  UpdateTextSlice(sl);
}

// ---- Sprite ---------------------------------------------------------------

Slice* NewSpriteSlice(Slice* parent, const SpriteSliceData& templ) {
  // Copies chosen fields rather than the whole template. Its palette pointer stands for one
  // counted reference, which two destructors would release twice if it were copied. The palette
  // number is reset to -1.
  auto d = std::make_unique<SpriteSliceData>();
  d->spritetype = templ.spritetype;
  d->record = templ.record;
  d->frame = templ.frame;
  d->fliph = templ.fliph;
  d->flipv = templ.flipv;
  d->pal = -1;
  return NewTypedSlice(parent, std::move(d), kSpriteSliceMethods);
}

SpriteSliceData* GetSpriteSliceData(Slice* sl) { return SliceDataOf<SpriteSliceData>(sl, "GetSpriteSliceData"); }


void ChangeSpriteSlice(Slice* sl, int spritetype, int record, int pal, int frame, int fliph, int flipv) {
  if (!sl) {
    debug("ChangeSpriteSlice null ptr");
    return;
  }
  if (!CheckSliceType(sl, slSprite, "a sprite")) return;
  SpriteSliceData* d = GetSpriteSliceData(sl);
  if (!d) return;
  if (spritetype >= 0) {
    if (const SpriteTypeInfo* info = spriteTypeInfo(spritetype)) {
      d->spritetype = spritetype;
      d->loaded = 0;
      // The size changes at once, although the graphics are not fetched until the next draw. An
      // invalid type leaves type and size as they were.
      sl->Width = info->wide;
      sl->Height = info->high;
    } else {
      SliceScriptError("Invalid sprite type " + std::to_string(spritetype), 5);
    }
  }
  if (record >= 0) { d->record = record; d->loaded = 0; }
  if (pal >= -1) { d->pal = pal; d->loaded = 0; }
  if (frame >= 0) {
    // Uses the type set above, so a call that changes both checks the frame against the new type.
    // With an unknown type only frame 0 passes. The loaded flag stays, because the frameset
    // already holds the other frames.
    const SpriteTypeInfo* info = spriteTypeInfo(d->spritetype);
    int frames = info ? info->frames : 1;
    if (frame < frames) {
      d->frame = frame;
    } else {
      SliceScriptError("Sprite frame " + std::to_string(frame) + " is out of range for " +
                           (info ? info->name : "unknown") + " sprites, valid range 0 to " +
                           std::to_string(frames - 1), 5);
    }
  }
  if (fliph >= -1) { d->fliph = fliph ? -1 : 0; d->loaded = 0; }
  if (flipv >= -1) { d->flipv = flipv ? -1 : 0; d->loaded = 0; }
}

void DrawSpriteSlice(Slice* sl, int page) {
  SpriteSliceData* d = sl ? GetSpriteSliceData(sl) : nullptr;
  if (!d) return;
  if (!d->loaded) {
    // The old references are given up before new ones are stored over them.
    releaseSpriteRefs(*d);
    const SpriteTypeInfo* info = spriteTypeInfo(d->spritetype);
    if (info) {
      d->frameset = frame_fetch(d->spritetype, d->record);
      d->palette = spritepal_fetch(d->pal, d->spritetype, d->record);
      sl->Width = info->wide;
      sl->Height = info->high;
    }
    // Set even when nothing was fetched, so a sprite without graphics is reported at each draw but
    // not fetched again until a change clears the flag.
    d->loaded = -1;
  }
  if (!d->frameset) {
    SliceScriptError("null sprite ptr for slice " + SliceIdentity(sl), 7);
    return;
  }
  if (d->frame < 0 || d->frame >= d->frameset->arraylen) {
    SliceScriptError("out of range frame " + std::to_string(d->frame) + " for slice " + SliceIdentity(sl), 7);
    // Drawing goes on with frame 0, and the stored number is corrected so that the report does not
    // repeat.
    d->frame = 0;
  }
  const Frame* image = &d->frameset[d->frame];
  FrameRef copy;
  if (d->fliph) {
    // Flips work on a copy so that the frames in the frameset stay unflipped for later draws. When
    // both flips are set they share one copy.
    copy = frame_copy(image);
    frame_mirror(copy.get());
  }
  if (d->flipv) {
    if (!copy) copy = frame_copy(image);
    frame_flip(copy.get());
  }
  const uint8_t* pal = d->palette ? d->palette->colors.data() : nullptr;
  frame_blit(copy ? copy.get() : image, pal, sl->ScreenX, sl->ScreenY, 1, true, page);
}

void SetSpriteFrame(Slice* sl, Frame* image) {
  if (!sl) {
    debug("SetSpriteFrame null ptr");
    return;
  }
  SpriteSliceData* d = GetSpriteSliceData(sl);
  if (!d) return;
  d->frameset.reset();
  // Must come before spritetype and record are overwritten below, since the palette is looked up
  // by their old values. A palette already held is kept.
  if (!d->palette) d->palette = spritepal_fetch(d->pal, d->spritetype, d->record);
  d->frameset = FrameRef::share(image);
  if (image) {
    sl->Width = image->w;
    sl->Height = image->h;
  }
  // Marks the given image as loaded; otherwise the next DrawSpriteSlice would drop it and fetch by
  // type and record. A null image keeps the old size and is reported when drawn.
  d->loaded = -1;
  d->spritetype = 0;
  d->record = -1;
}
