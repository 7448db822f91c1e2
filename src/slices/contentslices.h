// The slice types with visible content of their own: Rectangle, Text, Sprite.
#pragma once
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "slices/slice.h"

struct SpritePalette;

struct RectangleSliceData final : SliceDataRecord {
  static constexpr int kType = slRectangle;
  int fgcol = 0;
  int border = -1;       // -1 outline in fgcol, 0..14 that style's border, else none
  int translucent = 0;   // 0 solid, 1 checkered, 2 no fill
  int bgcol = 0;
  int style = -1;        // -1 none, 0..14 a box style whose colours win at the next draw
  int style_loaded = 0;
};

struct TextSliceData final : SliceDataRecord {
  static constexpr int kType = slText;
  int col = 0;  // 0: UI colour 13
  int bgcol = 0;
  int outline = 0;
  std::string s;
  int wrap = 0;
  int cursor = 0;
  int show_cursor = 0;
  int cursor_phase = 0;
  int first_line = 0;
  int line_limit = 0;  // 0 no limit, > 0 at most this many lines, < 0 none
  int line_count = 0;
  // The lines of the last wrap and what they were made from (the text and
  // the characters per line, 0 unwrapped), so that drawing an unchanged text
  // does not wrap it again.
  std::vector<std::string> lines;
  std::string lines_text;
  int lines_chars = -1;
};

struct SpriteSliceData final : SliceDataRecord {
  static constexpr int kType = slSprite;
  int spritetype = 0;
  int record = 0;
  int pal = -1;
  int frame = 0;
  int fliph = 0;
  int flipv = 0;
  int loaded = 0;
  FrameRef frameset;
  SpritePalette* palette = nullptr;  // one counted reference
  // The flipped copy of frame flipped_frame of frameset, kept while the
  // frame and the flips stay the same.
  FrameRef flipped;
  int flipped_frame = -1;
  ~SpriteSliceData() override;
};

extern const SliceTypeMethods kRectangleSliceMethods;
extern const SliceTypeMethods kTextSliceMethods;
extern const SliceTypeMethods kSpriteSliceMethods;

// The text that leaves a text slice's string unchanged in ChangeTextSlice.
extern const std::string kKeepText;

Slice* NewRectangleSlice(Slice* parent, const RectangleSliceData& templ = {});
Slice* NewTextSlice(Slice* parent, const TextSliceData& templ = {});
Slice* NewSpriteSlice(Slice* parent, const SpriteSliceData& templ = {});

RectangleSliceData* GetRectangleSliceData(Slice* sl);
TextSliceData* GetTextSliceData(Slice* sl);
SpriteSliceData* GetSpriteSliceData(Slice* sl);

void DrawRectangleSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseRectangleSlice = ReleaseSliceData;
void UpdateRectangleSliceStyle(RectangleSliceData& d);
void ChangeRectangleSlice(Slice* sl, int style, int bgcol, int fgcol, int border, int translucent);

void DrawTextSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseTextSlice = ReleaseSliceData;
void UpdateTextSlice(Slice* sl);
void WrapTextSliceLines(Slice* sl, std::vector<std::string>& lines);
// The text's lines as WrapTextSliceLines gives them, wrapped again only when
// the text or its wrap width changed; empty for a slice that is not a Text.
const std::vector<std::string>& TextSliceLines(Slice* sl);
void ChangeTextSlice(Slice* sl, const std::string& text, int col, int outline, int wrap, int bgcol);

void DrawSpriteSlice(Slice* sl, int page);
inline constexpr SliceReleaseFn ReleaseSpriteSlice = ReleaseSliceData;
void ChangeSpriteSlice(Slice* sl, int spritetype, int record, int pal, int frame, int fliph, int flipv);
void SetSpriteFrame(Slice* sl, Frame* image);

// "Attempt to use <type> slice <identity> as <what>" at level 5; true when sl is of the type.
bool CheckSliceType(Slice* sl, int type, const char* what);
// A slice's identity in messages: its address as an unsigned decimal number.
std::string SliceIdentity(const Slice* sl);
