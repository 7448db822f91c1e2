/*
 * Draws the party and the NPCs on the draw page and maintains the trail and sprites that this
 * drawing reads. A map position passes through screenposof, which adds the map's foot offset and
 * has mapscreenpos turn it into page coordinates, and then reaches drawwalkabout, which leaves out
 * what lies off the page. Party member m stands on trail slot m * membertrailgap, so those slots
 * must be filled before cathero runs. The vehicle state decides whether the riders are shown and
 * how high the vehicle's NPC is lifted.
 */
#include "world/walkabouts.h"

#include "base/utils.h"

#include <cmath>
#include <utility>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "world/camera.h"
#include "world/currentmap.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "world/walls.h"

namespace {

constexpr int kWrapCentre = 10;        // a tile's centre, from its corner
constexpr int kWalkaboutSpriteType = 4;
constexpr int kPlotStringVisible = 1;  // bits of PlotString::bits
constexpr int kPlotStringPlain = 2;

// Members whose missing sprite set has been reported: reported once, not on
// every drawn frame, until the member has a sprite again.
std::array<bool, activeslots> herospritereported{};

bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

int mapwidepx() { return maptilewidth * kTileSize; }
int maphighpx() { return maptileheight * kTileSize; }

// The sprite frame of a facing and a walk frame; data from scripts and saves
// may hold any values, so both are taken into their ranges.
int walkaboutframe(int dir, int walkframe) { return 2 * turneddirection(dir, 0) + ((walkframe % 4 + 4) % 4) / 2; }

// Draws frame `frame` of a walkabout sprite set at a screen position.
void drawwalkabout(const WalkaboutGraphics& g, int frame, int sx, int sy) {
  Frame* page = pageframe(drawpage);
  // The frame number is checked against the set's own length, because a sprite set may hold fewer
  // frames than a facing and walk frame ask for.
  if (!page || !g.sprite || frame < 0 || frame >= g.sprite->arraylen) return;
  const Frame& f = g.sprite[frame];
  // Nothing of a sprite wholly off the page would be drawn.
  if (sx >= page->w || sy >= page->h || sx + f.w <= 0 || sy + f.h <= 0) return;
  frame_draw(&f, g.pal ? g.pal->colors.data() : nullptr, sx, sy, 1, true, page);
}

void screenposof(int x, int y, int& sx, int& sy) {
  mapscreenpos(x, y + gmapword(gmapFootOffset), sx, sy, mapwidepx(), maphighpx(), gmapword(gmapEdgeMode));
}

// Draws party member m standing on trail slot `slot`; alone: the leader is
// drawn without the caterpillar (which names the member's missing sprite).
void drawmember(int m, int slot, bool alone) {
  const WalkaboutGraphics& g = walkers[static_cast<size_t>(m)].graphics;
  if (!g.sprite) {
    if (!herospritereported[static_cast<size_t>(m)])
      reportfatalerror(alone ? "cathero: hero sprite missing!"
                             : "cathero: hero sprite " + std::to_string(m) + " missing!");
    herospritereported[static_cast<size_t>(m)] = true;
    return;
  }
  // Clearing the mark here lets a sprite that goes missing again later be reported again.
  herospritereported[static_cast<size_t>(m)] = false;
  const size_t s = static_cast<size_t>(slot);
  int sx = 0, sy = 0;
  screenposof(trail[s].x, trail[s].y, sx, sy);
  // The height is taken off after the mapping, so it lifts the picture without affecting which
  // copy of the point a wrapping map chooses.
  drawwalkabout(g, walkaboutframe(trail[s].dir, walkers[static_cast<size_t>(m)].walkframe), sx, sy - trail[s].z);
}

// Rising, falling and dismounting still count as settled, so cathero can hide the riders then;
// during mounting, cleanup and walking ahead it draws them.
bool ridingsettled() { return vehiclestate.active && !vehiclestate.mounting && !vehiclestate.cleanup && !vehiclestate.ahead; }

}  // namespace

// Compares the tile's centre rather than its corner, so both page edges are treated alike. With d
// = 390, a page of 320 and a map of 400, c becomes 400, then 0, and e is 400; 80 is not less than
// 0, so the left copy wins and the result is -10. With d = 340 the copies are at -50 and 350; 30
// is less than 50, so 340 is returned.
int wrapscreencoord(int d, int page, int map) {
  if (map <= 0) return d;
  int c = d % map + kWrapCentre;
  if (c >= 0) c -= map;
  const int e = c + map;
  return e - page < -c ? e - kWrapCentre : c - kWrapCentre;
}

int mapscreenpos(int x, int y, int& sx, int& sy, int mapwide, int maphigh, int edgemode) {
  if (edgemode == edgewrap) {
    const Frame* page = pageframe(drawpage);
    sx = wrapscreencoord(x - camerax, page ? page->w : kPageWidth, mapwide);
    sy = wrapscreencoord(y - cameray, page ? page->h : kPageHeight, maphigh);
  } else {
    sx = x - camerax;
    sy = y - cameray;
  }
  return -1;
}

void cathero() {
  if (ridingsettled() && !vehicleflag(vehflagDrawLeader) && !vehicleflag(vehflagDrawParty)) return;
  // The draw-leader flag wins over the caterpillar bit: while the vehicle is active with it set,
  // the leader is drawn alone, even if the draw-party flag is set too.
  const bool whole = genbit(genbitcaterpillar) && !(vehiclestate.active && vehicleflag(vehflagDrawLeader));
  if (!whole) {
    drawmember(0, 0, true);
    return;
  }
  std::array<int, activeslots> order{};
  const int count = partyherocount(activeslots - 1);
  for (int m = 0; m < count; ++m) order[static_cast<size_t>(m)] = m;
  // Lower on the screen draws later; an exchange sort by the members' y.
  auto ytrail = [](int m) { return trail[static_cast<size_t>(m * membertrailgap)].y; };
  // The comparison is strict, so when all members share one y nothing is swapped and the leader is
  // drawn first, beneath any follower overlapping it.
  for (int p = 0; p < count; ++p)
    for (int q = p + 1; q < count; ++q)
      if (ytrail(order[static_cast<size_t>(q)]) < ytrail(order[static_cast<size_t>(p)]))
        std::swap(order[static_cast<size_t>(p)], order[static_cast<size_t>(q)]);
  for (int i = 0; i < count; ++i) {
    const int m = order[static_cast<size_t>(i)];
    drawmember(m, m * membertrailgap, false);
  }
}

void drawnpcs() {
  const int shadow = uicolor(uiShadow);
  for (int i = 0; i < kNpcSlotCount; ++i) {
    const NpcInstance& n = npcl[static_cast<size_t>(i)];
    // Ids count from 1 while the graphics count from 0; an id of 0 or less is not drawn, and one
    // beyond the loaded graphics is skipped.
    if (n.id <= 0 || n.id > static_cast<int>(npcwalkgraphics.size())) continue;
    const WalkaboutGraphics& g = npcwalkgraphics[static_cast<size_t>(n.id - 1)];
    if (!g.sprite) continue;
    int sx = 0, sy = 0;
    screenposof(n.x, n.y, sx, sy);
    // The ridden vehicle has no height of its own in the NPC data used here: it borrows the
    // leader's from trail slot 0. Every other NPC stays at 0.
    const int h = vehiclestate.active && i == vehiclestate.npc ? trail[0].z : 0;
    if (h != 0 && !vehicleflag(vehflagNoShadow)) {
      // The shadow uses sy without the height, so it stays on the ground, and it is drawn before
      // the sprite so that the sprite covers it.
      rectangle(sx + 6, sy + 13, 8, 5, shadow, drawpage);
      rectangle(sx + 5, sy + 14, 10, 3, shadow, drawpage);
    }
    drawwalkabout(g, walkaboutframe(n.dir, n.wtog), sx, sy - h);
  }
}

// Slots at multiples of membertrailgap are the input and stay unchanged. With slot 0 at x = 100
// and slot 5 at x = 120, dx is 4 and slots 1 to 4 get 104, 108, 112 and 116. The divisor 5.0 has
// to match membertrailgap.
void interpolatetrail() {
  for (int s = 0; s < trailsize - membertrailgap; s += membertrailgap) {
    const size_t a = static_cast<size_t>(s), b = a + membertrailgap;
    const int dx = roundhalfeven((trail[b].x - trail[a].x) / 5.0);
    const int dy = roundhalfeven((trail[b].y - trail[a].y) / 5.0);
    for (size_t j = a + 1; j < b; ++j) {
      trail[j].x = trail[j - 1].x + dx;
      trail[j].y = trail[j - 1].y + dy;
      trail[j].dir = trail[a].dir;
    }
  }
}

void resetpartyposition() {
  recentsaveslot = 0;
  emptyinventory(inventoryslots);
  money = gen[genStartMoney];
  for (Walker& w : walkers) w.speed = defaultherospeed;
  // Every slot gets the same point, so the followers start stacked on the leader. The start
  // position is stored in tiles, the trail in pixels.
  for (int i = 0; i < trailsize; ++i) {
    trail[static_cast<size_t>(i)].x = gen[genStartX] * kTileSize;
    trail[static_cast<size_t>(i)].y = gen[genStartY] * kTileSize;
    trail[static_cast<size_t>(i)].dir = dirDown;
  }
}

void reloadwalkabouts(const Party& slots) {
  loadpartywalkabouts(slots);
  // Graphics entry i belongs to definition i, the pairing drawnpcs relies on with id - 1; the
  // shorter of the two lists ends the loop.
  for (size_t i = 0; i < npcwalkgraphics.size() && i < npcdefs.size(); ++i)
    loadspritegraphic(npcwalkgraphics[i], kWalkaboutSpriteType, npcdefs[i].pic, npcdefs[i].pal);
}

void drawplotstrings() {
  for (const PlotString& s : plotstrings) {
    if (!(s.bits & kPlotStringVisible)) continue;
    if (s.bits & kPlotStringPlain) {
      setprintcolors(s.col, s.bgcol);
      printtext(s.s, s.x, s.y, drawpage);
    } else {
      printoutlined(s.s, s.x, s.y, s.col, drawpage);
    }
  }
}

void resettextcolors() {
  setprintcolors(uicolor(uiText), 0);
  // Colours that were set on individual strings are lost here, but bgcol, position and visibility
  // are kept.
  for (PlotString& s : plotstrings) s.col = uicolor(uiText);
}

void releasewalkabouts() {
  for (Walker& w : walkers) unloadspritegraphic(w.graphics);
  for (WalkaboutGraphics& g : npcwalkgraphics) unloadspritegraphic(g);
}
