// Sprite commands: sprite slices of the game's sprite records under the
// script layer, made, replaced, repainted, turned to another frame, flipped,
// copied, read back and freed. Positioning beyond placing is the geometry
// commands' part.
#include <span>
#include <string>

#include "gamedata/general.h"
#include "graphics/spritetypes.h"
#include "scripts/commandframe.h"
#include "scripts/scripterrors.h"
#include "scripts/slicehandles.h"
#include "scripts/validators.h"
#include "slices/contentslices.h"
#include "slices/slice.h"

namespace {

// The markers that leave a value of a sprite as it is.
constexpr int kKeepType = -1;
constexpr int kKeepRecord = -1;
constexpr int kKeepFrame = -1;
constexpr int kKeepPalette = -2;
constexpr int kKeepFlip = -2;
constexpr int kDefaultPalette = -1;

enum SpriteType {
  kHeroSprite = 0,
  kSmallEnemySprite = 1,
  kMediumEnemySprite = 2,
  kLargeEnemySprite = 3,
  kWalkaboutSprite = 4,
  kWeaponSprite = 5,
  kAttackSprite = 6,
  kBorderSprite = 7,
  kPortraitSprite = 8,
};

int truth(bool b) { return b ? 1 : 0; }

// The record is one of the type's records (0 to its general data word).
bool validspriterecord(int type, int record) {
  const int last = gen[static_cast<size_t>(spritetypes[static_cast<size_t>(type)].genmax)];
  return check_arg_bounds(record, 0, last, "sprite number", "", 1) != 0;
}

// The sprite data of a handle that passed valid_plotsprite.
SpriteSliceData& spritedata(int handle) { return *GetSpriteSliceData(plotslice(handle)); }

// A new sprite of the type's record and palette as the last child of the
// script layer, with a handle; 0 when the record is not the type's or no
// game is open.
int load_sprite_plotslice(int type, int record, int pal) {
  if (!validspriterecord(type, record)) return 0;
  Slice* sl = newscriptslice(slSprite);
  if (!sl) return 0;
  ChangeSpriteSlice(sl, type, record, pal, kKeepFrame, kKeepFlip, kKeepFlip);
  return create_plotslice_handle(sl);
}

// Sets the six values of a handle's sprite (markers keep a value); the
// record is checked against the given type's records.
void change_sprite_plotslice(int handle, int type, int record, int pal, int frame, int fliph, int flipv) {
  Slice* sl = checkedplotslice(handle);
  if (!sl || !validspriterecord(type, record)) return;
  ChangeSpriteSlice(sl, type, record, pal, frame, fliph, flipv);
}

template <int type>
void loadsprite(const CommandCall& cmd) {
  cmd.result = load_sprite_plotslice(type, cmd.arg(0), cmd.arg(1));
}

// The slice becomes a sprite of the type, keeping its frame and flips, even
// a frame the new type does not have (drawn as frame 0).
template <int type>
void replacesprite(const CommandCall& cmd) {
  change_sprite_plotslice(cmd.arg(0), type, cmd.arg(1), cmd.arg(2), kKeepFrame, kKeepFlip, kKeepFlip);
}

void freesprite(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0), errMinorWarning);
  if (!sl) return;
  if (sl->SliceType != slSprite) {
    Scripterr("free sprite: slice " + std::to_string(cmd.arg(0)) + " is a " + SliceTypeName(sl), errScript);
    return;
  }
  DeleteSlice(sl);
}

void place(Slice* sl, const CommandCall& cmd) {
  sl->X = cmd.arg(1);
  sl->Y = cmd.arg(2);
}

// Any slice may be placed.
void placesprite(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0))) place(sl, cmd);
}

// Only a sprite may be placed.
void placeplotsprite(const CommandCall& cmd) {
  if (valid_plotsprite(cmd.arg(0))) place(plotslice(cmd.arg(0)), cmd);
}

void setspritepalette(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0)))
    ChangeSpriteSlice(sl, kKeepType, kKeepRecord, cmd.arg(1), kKeepFrame, kKeepFlip, kKeepFlip);
}

void setspriteframe(const CommandCall& cmd) {
  if (Slice* sl = checkedplotslice(cmd.arg(0)))
    ChangeSpriteSlice(sl, kKeepType, kKeepRecord, kKeepPalette, cmd.arg(1), kKeepFlip, kKeepFlip);
}

// A new sprite of the same record, palette, frame and flips at a new slice's
// place under the script layer.
void clonesprite(const CommandCall& cmd) {
  if (!valid_plotsprite(cmd.arg(0))) return;
  const SpriteSliceData& d = spritedata(cmd.arg(0));
  const int copy = load_sprite_plotslice(d.spritetype, d.record, d.pal);
  if (!copy) return;
  change_sprite_plotslice(copy, d.spritetype, d.record, d.pal, d.frame, d.fliph, d.flipv);
  cmd.result = copy;
}

// A flip sets the palette back to the record's default as well.
void horizflipsprite(const CommandCall& cmd) {
  if (!valid_plotsprite(cmd.arg(0))) return;
  const SpriteSliceData& d = spritedata(cmd.arg(0));
  change_sprite_plotslice(cmd.arg(0), d.spritetype, d.record, kDefaultPalette, kKeepFrame, cmd.arg(1), kKeepFlip);
}

void vertflipsprite(const CommandCall& cmd) {
  if (!valid_plotsprite(cmd.arg(0))) return;
  const SpriteSliceData& d = spritedata(cmd.arg(0));
  change_sprite_plotslice(cmd.arg(0), d.spritetype, d.record, kDefaultPalette, kKeepFrame, kKeepFlip, cmd.arg(1));
}

// A value of a sprite as the command's result.
template <int (*read)(const SpriteSliceData&)>
void getsprite(const CommandCall& cmd) {
  if (valid_plotsprite(cmd.arg(0))) cmd.result = read(spritedata(cmd.arg(0)));
}

int frameof(const SpriteSliceData& d) { return d.frame; }
int framecountof(const SpriteSliceData& d) { return spritetypes[static_cast<size_t>(d.spritetype)].frames; }
int horizflipof(const SpriteSliceData& d) { return truth(d.fliph != 0); }
int vertflipof(const SpriteSliceData& d) { return truth(d.flipv != 0); }
int recordof(const SpriteSliceData& d) { return d.record; }
int paletteof(const SpriteSliceData& d) { return d.pal; }

// Any slice may be asked; one that is not a sprite gives -1.
void getspritetype(const CommandCall& cmd) {
  Slice* sl = checkedplotslice(cmd.arg(0));
  if (!sl) return;
  const SpriteSliceData* d = sl->SliceType == slSprite ? GetSpriteSliceData(sl) : nullptr;
  cmd.result = d ? d->spritetype : -1;
}

constexpr CommandRow commands[] = {
    {cmdLoadHeroSprite, "loadherosprite", 2, loadsprite<kHeroSprite>},
    {cmdLoadSmallEnemySprite, "loadsmallenemysprite", 2, loadsprite<kSmallEnemySprite>},
    {cmdLoadMediumEnemySprite, "loadmediumenemysprite", 2, loadsprite<kMediumEnemySprite>},
    {cmdLoadLargeEnemySprite, "loadlargeenemysprite", 2, loadsprite<kLargeEnemySprite>},
    {cmdLoadWalkaboutSprite, "loadwalkaboutsprite", 2, loadsprite<kWalkaboutSprite>},
    {cmdLoadWeaponSprite, "loadweaponsprite", 2, loadsprite<kWeaponSprite>},
    {cmdLoadAttackSprite, "loadattacksprite", 2, loadsprite<kAttackSprite>},
    {cmdLoadBorderSprite, "loadbordersprite", 2, loadsprite<kBorderSprite>},
    {cmdLoadPortraitSprite, "loadportraitsprite", 2, loadsprite<kPortraitSprite>},
    {cmdReplaceHeroSprite, "replaceherosprite", 3, replacesprite<kHeroSprite>},
    {cmdReplaceSmallEnemySprite, "replacesmallenemysprite", 3, replacesprite<kSmallEnemySprite>},
    {cmdReplaceMediumEnemySprite, "replacemediumenemysprite", 3, replacesprite<kMediumEnemySprite>},
    {cmdReplaceLargeEnemySprite, "replacelargeenemysprite", 3, replacesprite<kLargeEnemySprite>},
    {cmdReplaceWalkaboutSprite, "replacewalkaboutsprite", 3, replacesprite<kWalkaboutSprite>},
    {cmdReplaceWeaponSprite, "replaceweaponsprite", 3, replacesprite<kWeaponSprite>},
    {cmdReplaceAttackSprite, "replaceattacksprite", 3, replacesprite<kAttackSprite>},
    {cmdReplaceBorderSprite, "replacebordersprite", 3, replacesprite<kBorderSprite>},
    {cmdReplacePortraitSprite, "replaceportraitsprite", 3, replacesprite<kPortraitSprite>},
    {cmdFreeSprite, "freesprite", 1, freesprite},
    {cmdPlaceSprite, "placesprite", 3, placesprite},
    {cmdPlacePlotSprite, "cmd444", 3, placeplotsprite},
    {cmdSetSpritePalette, "setspritepalette", 2, setspritepalette},
    {cmdSetSpriteFrame, "setspriteframe", 2, setspriteframe},
    {cmdCloneSprite, "clonesprite", 1, clonesprite},
    {cmdGetSpriteFrame, "getspriteframe", 1, getsprite<frameof>},
    {cmdSpriteFrameCount, "spriteframecount", 1, getsprite<framecountof>},
    {cmdHorizFlipSprite, "horizflipsprite", 2, horizflipsprite},
    {cmdVertFlipSprite, "vertflipsprite", 2, vertflipsprite},
    {cmdSpriteIsHorizFlipped, "spriteishorizflipped", 1, getsprite<horizflipof>},
    {cmdSpriteIsVertFlipped, "spriteisvertflipped", 1, getsprite<vertflipof>},
    {cmdGetSpriteType, "getspritetype", 1, getspritetype},
    {cmdGetSpriteSetNumber, "getspritesetnumber", 1, getsprite<recordof>},
    {cmdGetSpritePalette, "getspritepalette", 1, getsprite<paletteof>},
};

}  // namespace

std::span<const CommandRow> spritecommands() { return commands; }
