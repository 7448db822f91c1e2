/*
 * Gives the map screen its debugging aids: teleporting, tag editing, NPC numbers and an NPC dump.
 * The teleport tool keeps its state in one struct while a modal loop runs; input either edits the
 * menu or moves the cursor, and changes to the map or scroll redraw a background that is copied
 * under each frame's cursor and menu. Confirming writes the map number and the hero trail
 * directly, and the result tells the caller whether the map changed. The tag debugger and the NPC
 * overlay have no loop of their own and draw straight onto the draw page.
 */
#include "world/debugtools.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "gamedata/tilemaps.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/screenloop.h"
#include "world/tags.h"
#include "world/walkabouts.h"

int tagdebugcursor = 0, tagdebugtop = 0;

namespace {

constexpr int kMaxPreviewZoom = kTileSize;  // a tile at its full size
constexpr int kRebuildFrames = 12;       // frames between editing the map number and rebuilding the preview
constexpr int kCursorMarginX = 40, kCursorMarginY = 30;  // the cursor stays this far inside the view
constexpr int kShiftStepX = 8, kShiftStepY = 5;          // tiles per arrow press with Shift held
constexpr int kMenuY = 182;
constexpr int kReservedTags = 2;         // tags 0 and 1
constexpr int kTagLines = 5;
constexpr int kTagLineHeight = 10;
constexpr int kTagTextX = 16;
constexpr int kTagPanelWidth = 208, kTagPanelHeight = kTagLines * kTagLineHeight;
constexpr int kOverlayCharWidth = 7;
constexpr int kOverlayFirstRow = 4, kOverlaySecondRow = 12;
constexpr int kTeleportControls = 8;     // controls 0..7 are cleared on leaving

// The screen position of a map point, as the walkabouts are drawn.
void screenposition(int x, int y, int& sx, int& sy) {
  mapscreenpos(x, y, sx, sy, maptilewidth * kTileSize, maptileheight * kTileSize, gmapword(gmapEdgeMode));
}

// The definition number of a placed NPC, negated for a disabled one.
int definitionnumber(const NpcInstance& npc) { return npc.id > 0 ? npc.id - 1 : npc.id + 1; }

// ---- the teleport tool ----------------------------------------------------------

struct Teleport {
  std::vector<TileMap> layers;  // the chosen map's, once another map is chosen
  LayerTilesetTable tilesets;
  MapPreview preview;
  int map = 0;
  int tx = 0, ty = 0;  // the chosen tile
  int sx = 0, sy = 0;  // the preview's scroll
  int screen = -1;     // the page the tool was opened over
  std::array<std::string, 2> items;
  MenuCursorState menu;
  bool positioning = false;
  // Frames left until the preview is rebuilt; 0 when no rebuild is pending.
  int rebuild = 0;
  int result = 0;
  bool blink = false;
};

// Puts tile t in the middle of the view, then limits the scroll to the map. At zoom 1 with a view
// of 320 and a map 400 wide, tile 250 asks for 250 - 160 = 90 and gets the limit, 400 - 320 = 80.
int centredscroll(int zoom, int t, int view, int size) {
  return clampint(static_cast<int>(std::lround(zoom * t - view / 2.0)), 0, zoom * size - view);
}

void centrescroll(Teleport& t) {
  const MapPreview& p = t.preview;
  t.sx = centredscroll(p.zoom, t.tx, p.vw, p.w);
  t.sy = centredscroll(p.zoom, t.ty, p.vh, p.h);
}

// Draws on visiblepage, starting from the saved screen so that nothing of an earlier, larger
// preview is left around the new one.
void drawbackground(const Teleport& t) {
  const MapPreview& p = t.preview;
  blitpage(t.screen, visiblepage);
  edgeboxstyle(p.mx - 2, p.my - 2, p.vw + 4, p.vh + 4, 0, visiblepage, false, false);
  if (p.image) frame_blit(p.image.get(), nullptr, p.mx - t.sx, p.my - t.sy, 1, false, visiblepage);
}

std::string positiontext(const Teleport& t) {
  return "X = " + std::to_string(t.tx) + " Y = " + std::to_string(t.ty);
}

void keepcursorinside(Teleport& t) {
  const MapPreview& p = t.preview;
  t.tx = clampint(t.tx, 0, std::max(p.w - 1, 0));
  t.ty = clampint(t.ty, 0, std::max(p.h - 1, 0));
}

// The order matters: building sets the new map's size and zoom, the cursor is then limited to that
// size, the scroll is centred on the limited cursor, and the drawing uses that scroll.
void rebuildpreview(Teleport& t) {
  buildmappreview(t.preview, t.layers, t.tilesets, t.map);
  keepcursorinside(t);
  centrescroll(t);
  drawbackground(t);
}

void choosemap(Teleport& t) {
  // A negative last map in damaged general data would offer map -1, which
  // the preview takes for the current map.
  if (t.menu.pt == 0 && editnumber(t.map, 0, std::max(gen[genMaxMap], 0), scLeft, scRight)) {
    // Each edit restarts the countdown, so running through many map numbers loads only the one
    // where the editing pauses. The name in the menu changes at once.
    t.rebuild = kRebuildFrames;
    t.items[0] = "Map " + std::to_string(t.map) + " " + loadmapname(t.map);
  }
}

// One frame of positioning the cursor; true when the party was moved.
bool position(Teleport& t) {
  if (controls[ccUse] > 1) {
    // The comparison must come before mapnum is overwritten, or a change of map would never be
    // reported.
    if (t.map != gamerecord.mapnum) t.result = -1;
    gamerecord.mapnum = t.map;
    // The whole trail is set to the chosen tile, so followers placed by older trail slots arrive
    // with the leader instead of at their former positions.
    for (int i = 0; i < trailsize; ++i) {
      trail[static_cast<size_t>(i)].x = t.tx * kTileSize;
      trail[static_cast<size_t>(i)].y = t.ty * kTileSize;
    }
    return true;
  }
  if (controls[ccCancel] > 1) t.positioning = false;
  const bool shift = keystatus(scLeftShift) > 0 || keystatus(scRightShift) > 0;
  const int stepx = shift ? kShiftStepX : 1, stepy = shift ? kShiftStepY : 1;
  // Held arrows move the cursor on every frame.
  if (keystatus(scLeft) > 0) t.tx -= stepx;
  if (keystatus(scRight) > 0) t.tx += stepx;
  if (keystatus(scUp) > 0) t.ty -= stepy;
  if (keystatus(scDown) > 0) t.ty += stepy;
  keepcursorinside(t);
  const MapPreview& p = t.preview;
  const int oldsx = t.sx, oldsy = t.sy;
  // The first clamp keeps the cursor tile 40 pixels inside the view: at zoom 1 with a view of 320,
  // tile 300 needs a scroll of at least 301 + 40 - 320 = 21. The second clamp holds the scroll to
  // the map and wins, so near the map's edges the cursor may come closer to the border.
  t.sx = clampint(t.sx, p.zoom * (t.tx + 1) + kCursorMarginX - p.vw, p.zoom * t.tx - kCursorMarginX);
  t.sx = clampint(t.sx, 0, p.zoom * p.w - p.vw);
  t.sy = clampint(t.sy, p.zoom * (t.ty + 1) + kCursorMarginY - p.vh, p.zoom * t.ty - kCursorMarginY);
  t.sy = clampint(t.sy, 0, p.zoom * p.h - p.vh);
  // The background is redrawn only when the scroll moved; the cursor itself is drawn anew on the
  // draw page each frame.
  if (t.sx != oldsx || t.sy != oldsy) drawbackground(t);
  t.items[1] = "Position " + positiontext(t);
  return false;
}

void drawteleportframe(const Teleport& t) {
  const MapPreview& p = t.preview;
  // Starting from the clean background removes the last frame's cursor and menu.
  blitpage(visiblepage, drawpage);
  rectangle(p.mx + p.zoom * t.tx - t.sx, p.my + p.zoom * t.ty - t.sy, p.zoom, p.zoom,
            uicolor(t.blink ? uiSelectedItem : uiBackground), drawpage);
  drawmenustate(t.items, t.menu, 0, kMenuY, drawpage, true, t.positioning, 0);
}

// One frame of the tool's input; true when it is done.
bool teleportinput(Teleport& t) {
  // While positioning, the menu keys are not handled, so cancel there only returns to the menu. It
  // takes another cancel from the menu to close the tool.
  if (t.positioning) return position(t);
  menustatenavkeys(t.menu);
  if (controls[ccCancel] > 1) return true;
  choosemap(t);
  if (confirmkeyhit()) t.positioning = true;
  return false;
}

}  // namespace

void buildmappreview(MapPreview& preview, std::vector<TileMap>& layers, LayerTilesetTable& tilesets, int map) {
  if (map == -1) {
    loadalllayertilesets(tilesets, gmap, true);
  } else {
    // The record goes into a local header, so previewing another map leaves gmap as it is.
    std::vector<int> header(gmap.size(), 0);
    loadrecord(header, gameprefix + ".map", binsizewords(binmap), map, -1);
    readtilemaplayers(layers, maplumppath(map, 't'));
    loadalllayertilesets(tilesets, header, true);
  }
  preview.w = layers.empty() ? 0 : std::max(layers[0].wide, 0);
  preview.h = layers.empty() ? 0 : std::max(layers[0].high, 0);
  // A map without tiles (no tile lump, or an empty one) has no size to fit.
  int zoom = preview.w > 0 && preview.h > 0 ? std::min(kPageWidth / preview.w, kPageHeight / preview.h) : 1;
  // The division rounds down, so the whole map fits when it can: on a 320 by 200 page, a 64 by 64
  // map gets min(5, 3) = 3. A map 400 tiles wide gets 0, raised to 1, and has to scroll; a tiny
  // map stops at full tile size.
  zoom = clampint(zoom, 1, kMaxPreviewZoom);
  // Dropping the old image first avoids holding two previews at once through this reference.
  preview.image.reset();
  preview.image = minimapimage(layers, tilesets, zoom);
  preview.zoom = zoom;
  const int imagew = preview.image ? preview.image->w : 0, imageh = preview.image ? preview.image->h : 0;
  // An image larger than the page gets margin 0 and fills the view. With no image the margins take
  // up the page and the view shrinks to nothing.
  preview.mx = std::max(0, static_cast<int>(std::lround((kPageWidth - imagew) / 2.0)));
  preview.my = std::max(0, static_cast<int>(std::lround((kPageHeight - imageh) / 2.0)));
  preview.vw = kPageWidth - 2 * preview.mx;
  preview.vh = kPageHeight - 2 * preview.my;
}

int teleporttool() {
  Teleport t;
  const Frame* shown = pageframe(visiblepage);
  // The screen is kept on a page of the tool's own: page 3 may hold a backdrop.
  t.screen = shown ? newpage(shown->w, shown->h) : -1;
  if (t.screen < 0) {
    debug("teleporttool: no page to keep the screen on");
    return 0;
  }
  // The copy must be taken before drawbackground paints over the visible page.
  blitpage(visiblepage, t.screen);
  // Map -1 previews the live layers in maplayers. Later rebuilds pass a map number and read from
  // the files into t.layers, even when the number is the current map's again.
  buildmappreview(t.preview, maplayers, t.tilesets, -1);
  t.map = gamerecord.mapnum;
  t.tx = trail[0].x / kTileSize;
  t.ty = trail[0].y / kTileSize;
  centrescroll(t);
  t.items = {"Teleport to map... " + std::to_string(t.map) + " " + loadmapname(t.map),
             "Teleport to position... " + positiontext(t)};
  t.menu.first = 0;
  t.menu.last = 1;
  t.menu.size = 1;
  t.menu.pt = 1;
  drawbackground(t);
  restartsfx(gen[genAcceptSFX]);

  ModalScreen screen;
  screen.controls = readcontrols;
  screen.show = ScreenShow::drawpage;
  // The preview is rebuilt before the controls are read: reading them may
  // open the joystick calibration, which swaps the pages.
  screen.afterkeys = [&] {
    t.blink = !t.blink;
    // Counts down once a frame and rebuilds on the step from 1 to 0.
    if (t.rebuild > 0 && --t.rebuild == 0) rebuildpreview(t);
  };
  screen.step = [&] { return teleportinput(t); };
  screen.draw = [&](int) { drawteleportframe(t); };
  runscreen(screen);

  t.preview.image.reset();
  // Only the tool's own layers are freed; maplayers still belongs to the running map.
  freetilemaplayers(t.layers);
  freelayertilesets(t.tilesets);
  releasepage(t.screen);
  // Keys are refreshed and the controls cleared so that the press that closed the tool is not
  // acted on again by the caller.
  refreshkeys();
  for (int i = 0; i < kTeleportControls && i < static_cast<int>(controls.size()); ++i)
    controls[static_cast<size_t>(i)] = 0;
  restartsfx(gen[genCancelSFX]);
  return t.result;
}

std::string tagdebugline(int tag) {
  return std::to_string(tag) + "  " + (tag >= 0 && tag < kReservedTags ? std::string("Reserved Tag") : gettagname(tag));
}

void tagdebugger() {
  tagdebugcursor = std::max(tagdebugcursor, 0);
  const bool ctrl = keystatus(scCtrl) > 0;
  // With Ctrl held, minus clears the tag under the cursor and plus sets it; without Ctrl they move
  // the cursor.
  if (keystatus(scNumpadMinus) > 1 || keystatus(scMinus) > 1) {
    if (ctrl)
      settag(tagdebugcursor, 0);
    else
      tagdebugcursor = std::max(tagdebugcursor - 1, 0);
  }
  if (keystatus(scNumpadPlus) > 1 || keystatus(scEquals) > 1) {
    if (ctrl)
      settag(tagdebugcursor, 1);
    else
      tagdebugcursor = std::min(tagdebugcursor + 1, kLastDebugTag);
  }
  // Keeps the cursor among the five lines by moving the top as little as possible: cursor 10 with
  // top 5 gives top 6, and cursor 3 with top 6 gives top 3.
  tagdebugtop = clampint(tagdebugtop, tagdebugcursor - (kTagLines - 1), tagdebugcursor);
  checkerrect(0, 0, kTagPanelWidth, kTagPanelHeight, uicolor(uiOutline), drawpage);
  for (int k = 0; k < kTagLines; ++k) {
    const int tag = tagdebugtop + k;
    const int colour = uicolor(tagcheck(tag, 0) ? uiHighlight : uiDisabledItem);
    printoutlined(tagdebugline(tag), kTagTextX, kTagLineHeight * k, colour, drawpage);
    if (tag == tagdebugcursor) printoutlined("->", 0, kTagLineHeight * k, uicolor(uiText), drawpage);
  }
}

namespace {

// Plain-font text one character at a time, each kOverlayCharWidth pixels on.
void printspaced(const std::string& text, int x, int y, int colour) {
  setprintcolors(colour, 0);
  for (size_t k = 0; k < text.size(); ++k)
    printtext(std::string(1, text[k]), x + kOverlayCharWidth * static_cast<int>(k), y, drawpage);
}

}  // namespace

void npcidoverlay() {
  const int count = std::min(kNpcSlotCount, static_cast<int>(npcl.size()));
  for (int i = 0; i < count; ++i) {
    const NpcInstance& npc = npcl[static_cast<size_t>(i)];
    // An id of 0 marks an empty slot. It must be skipped before definitionnumber, which would turn
    // it into 1.
    if (npc.id == 0) continue;
    int x, y;
    // The foot offset is added as for the drawn walkabouts, so the numbers sit on the sprites.
    screenposition(npc.x, npc.y + gmapword(gmapFootOffset), x, y);
    printspaced(std::to_string(definitionnumber(npc)), x, y + kOverlayFirstRow, uicolor(uiText));
    // This number counts slots from 1, while dumpnpcs counts from 0: number 5 here is instance 4
    // in the log.
    printspaced(std::to_string(i + 1), x, y + kOverlaySecondRow, uicolor(uiInfoText));
  }
}

void dumpnpcs() {
  debug("NPC types:");
  const int defs = std::min(kNpcDefCount, static_cast<int>(npcdefs.size()));
  for (int n = 0; n < defs; ++n) {
    const NpcDefinition& d = npcdefs[static_cast<size_t>(n)];
    debug(" ID " + std::to_string(n) + ": pic=" + std::to_string(d.pic) + " pal=" + std::to_string(d.pal));
  }
  debug("NPC instances:");
  const int count = std::min(kNpcSlotCount, static_cast<int>(npcl.size()));
  for (int n = 0; n < count; ++n) {
    const NpcInstance& npc = npcl[static_cast<size_t>(n)];
    if (npc.id == 0) continue;
    int sx, sy;
    // The foot offset is left out here, so the logged screen y can differ from where the overlay
    // draws its numbers.
    screenposition(npc.x, npc.y, sx, sy);
    debug(" " + std::to_string(n) + ": ID=" + std::to_string(definitionnumber(npc)) + " x=" + std::to_string(npc.x) +
          " y=" + std::to_string(npc.y) + " screenx=" + std::to_string(sx) + " screeny=" + std::to_string(sy));
  }
}
