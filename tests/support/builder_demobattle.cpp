/*
 * Draws the demo's battle pictures and backdrops from formulas, one pixel at a time, and writes
 * the attack, enemy, formation, item and text box records that use them. adddemobattles appends
 * its palettes to the caller's list first, then hands the index of the first one to the record
 * writers, which add a DemoBattlePalette number to it. Sprite functions answer with a small
 * palette index, 0 for clear, while the backdrop functions answer with master-palette colours.
 * armdemohero and demotrainer only fill structures for the caller to store. The last-record words
 * are set outright here, so parts of the demo that raise them have to run afterwards.
 */
#include "builder_demobattle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "builder_battle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_maps.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/npcs.h"
#include "graphics/spritetypes.h"

namespace {

// ---- shapes ---------------------------------------------------------------

bool disc(int x, int y, double cx, double cy, double r) {
  // Compares squared distances, so no root is needed, and a pixel exactly r away still counts as
  // inside. The centre may lie between pixels.
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}
bool ellipse(int x, int y, double cx, double cy, double rx, double ry) {
  // Scales each axis by its own radius, which turns the test into one against a unit circle. Both
  // radii must be above zero.
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}
// Both corners belong to the box: 14..16 by 27..37 is 3 pixels wide and 11 high.
bool box(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
// Within `half` pixels of the segment from (x0, y0) to (x1, y1).
bool segment(int x, int y, double x0, double y0, double x1, double y1, double half) {
  // t is how far along the segment the pixel's nearest point lies. Clamping it to 0..1 gives the
  // stroke round ends instead of letting it run on as an endless line, and a segment of no length
  // becomes a disc round its one point.
  const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
  const double t = len2 > 0 ? std::clamp(((x - x0) * vx + (y - y0) * vy) / len2, 0.0, 1.0) : 0.0;
  const double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
  return dx * dx + dy * dy <= half * half;
}

// Colour 1 (the outline) round every pixel a shape leaves clear next to one
// it colours; `shape` gives 0 for clear.
int outlined(int x, int y, int w, int h, const std::function<int(int, int)>& shape) {
  // The shape's own colour wins, so the outline only takes pixels that would be clear and never
  // eats into the figure.
  const int c = shape(x, y);
  if (c != 0) return c;
  // Diagonal neighbours count too, which closes the outline at corners.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // Neighbours outside the w by h picture are not asked for. A shape that touches the
      // picture's edge therefore has no outline on that side.
      const int nx = x + dx, ny = y + dy;
      if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && shape(nx, ny) != 0) return 1;
    }
  return 0;
}

// ---- heroes -----------------------------------------------------------------

// The heroes' battle pictures share the walkabouts' colours: outline,
// skin, shirt, legs, hair, eyes.
enum HeroColour { hClear = 0, hOutline = 1, hSkin = 2, hShirt = 3, hLegs = 4, hHair = 5, hEye = 6 };
// The eight poses a battle shows.
enum HeroPose { poseStand = 0, poseStep, poseSwing, poseFollowThrough, poseCast, poseFlinch, poseWeak, poseDead };
constexpr int kHeroWide = 32, kHeroHigh = 40;
// Where the sword's grip sits in the swing and follow-through poses.
constexpr int kSwingHandX = 9, kSwingHandY = 9, kThrustHandX = 5, kThrustHandY = 19;

// A hero facing left (toward the enemies), standing with its top-left at
// (ox, oy) of the picture; the front arm reaches to (hx, hy).
int standingpixel(int x, int y, int ox, int oy, double hx, double hy, bool stride, bool botharms) {
  // The body is tested in its own coordinates, but (hx, hy) is a place in the picture and has to
  // be shifted the same way. With the follow-through's offset (-1, 1), the hand at (5, 19) becomes
  // (6, 18) for the body and still lands on (5, 19) in the picture.
  const int px = x - ox, py = y - oy;
  if (disc(px, py, 17, 8, 5)) {
    // The hero faces left, so hair covers the crown and the right side of the head, and the eye
    // sits left of the centre.
    if (py <= 4 || px >= 20) return hHair;
    if (px == 14 && py == 8) return hEye;
    return hSkin;
  }
  // The arms come before the torso so that they show in front of it. The second arm, used when
  // casting, ends 3 right of and 2 below the first hand.
  if (segment(px, py, 14, 16, hx - ox, hy - oy, 1.5) || (botharms && segment(px, py, 20, 16, hx - ox + 3, hy - oy + 2, 1.5))) {
    const double ex = hx - ox, ey = hy - oy;
    return disc(px, py, ex, ey, 2) ? hSkin : hShirt;
  }
  // Row 25 takes the legs' colour and makes a belt across the shirt.
  if (box(px, py, 13, 14, 21, 26)) return py == 25 ? hLegs : hShirt;
  if (stride) {
    if (segment(px, py, 15, 27, 11, 37, 1.5) || segment(px, py, 19, 27, 22, 37, 1.5)) return hLegs;
  } else if (box(px, py, 14, 27, 16, 37) || box(px, py, 18, 27, 20, 37)) {
    return hLegs;
  }
  // The shoes use the outline's own colour. Being a colour other than 0, they count as part of the
  // figure when outlined looks for neighbours.
  if (py == 38 && (box(px, py, 12, 38, 16, 38) || box(px, py, 18, 38, 22, 38))) return hOutline;
  return hClear;
}

// A kneeling hero, head low, an arm on the ground.
int weakpixel(int x, int y) {
  // The first test that matches decides the colour, so the head covers the shirt, and the shirt
  // covers the tops of the arm and the legs.
  if (disc(x, y, 15, 15, 5)) return y <= 11 || x >= 18 ? hHair : x == 12 && y == 15 ? hEye : hSkin;
  if (box(x, y, 12, 21, 21, 30)) return hShirt;
  if (segment(x, y, 13, 22, 9, 35, 1.5)) return y >= 33 ? hSkin : hShirt;
  // Thigh along the ground, then the shin down from the knee at (24, 33).
  if (segment(x, y, 14, 31, 24, 33, 1.8) || segment(x, y, 24, 33, 22, 38, 1.5)) return hLegs;
  return hClear;
}

// A hero lying on its back.
int deadpixel(int x, int y) {
  if (disc(x, y, 6, 33, 5)) return x <= 3 ? hHair : x == 6 && y == 30 ? hEye : hSkin;
  if (box(x, y, 11, 29, 22, 37)) return hShirt;
  // The legs run to column 31, the last of the 32 wide picture, so no outline fits to the right of
  // the feet.
  if (box(x, y, 23, 31, 31, 36)) return hLegs;
  return hClear;
}

// Picks the drawing for one pose; the pose is the frame number that addpictures passes on.
// Standing, and a number outside the enum, take the default.
int heropixel(int pose, int x, int y) {
  switch (pose) {
    case poseStep: return standingpixel(x, y, 0, 0, 12, 24, true, false);
    // The hand is at the point that armdemohero also stores in the hero's record. Move it by the
    // constants only, or the picture and the record disagree; the same goes for the
    // follow-through.
    case poseSwing: return standingpixel(x, y, 0, 0, kSwingHandX, kSwingHandY, false, false);
    case poseFollowThrough: return standingpixel(x, y, -1, 1, kThrustHandX, kThrustHandY, true, false);
    case poseCast: return standingpixel(x, y, 0, 0, 6, 13, false, true);
    // The body shifts 3 pixels right, away from the enemies, and the arm hangs at its side.
    case poseFlinch: return standingpixel(x, y, 3, 0, 17, 24, false, false);
    case poseWeak: return weakpixel(x, y);
    case poseDead: return deadpixel(x, y);
    default: return standingpixel(x, y, 0, 0, 13, 24, false, false);
  }
}

// ---- enemies ------------------------------------------------------------------

// Enemy and attack colours: 1 outline, then dark, middle and light tones, an
// eye white and a pupil.
enum EnemyColour { eClear = 0, eOutline = 1, eDark = 2, eBody = 3, eLight = 4, eWhite = 5, ePupil = 6 };

// A slime facing right: a dome with a shine and two eyes.
int slimepixel(int x, int y) {
  // The ellipse would reach down to row 37; cutting it after row 31 gives the slime a flat base.
  if (y > 31 || !ellipse(x, y, 17, 24, 15, 13)) return eClear;
  // Each pupil is centred one pixel right of its eye, which makes the slime look toward the
  // heroes.
  if (disc(x, y, 13, 21, 2.5) || disc(x, y, 22, 21, 2.5)) return disc(x, y, 14, 21, 1) || disc(x, y, 23, 21, 1) ? ePupil : eWhite;
  if (ellipse(x, y, 10, 16, 3, 2)) return eLight;
  // Rows 28 and below are the shaded base, and the short run in row 26 is the mouth.
  if (y >= 28 || (y == 26 && x >= 15 && x <= 21)) return eDark;
  return eBody;
}

// A moth seen from above: four wings with eye spots, a body and feelers.
int mothpixel(int x, int y) {
  // Feelers and body are tested before the wings, so they lie on top where the two overlap.
  if (segment(x, y, 16, 8, 11, 2, 0.6) || segment(x, y, 18, 8, 23, 2, 0.6)) return eDark;
  if (ellipse(x, y, 17, 17, 2.5, 9)) return eDark;
  const bool upper = ellipse(x, y, 9, 12, 8, 7) || ellipse(x, y, 25, 12, 8, 7);
  const bool lower = ellipse(x, y, 11, 24, 6, 5) || ellipse(x, y, 23, 24, 6, 5);
  if (!upper && !lower) return eClear;
  // The smaller disc must come first: the white one of radius 3.5 contains it and would hide the
  // pupil.
  if (disc(x, y, 8, 11, 2) || disc(x, y, 26, 11, 2)) return ePupil;
  if (disc(x, y, 8, 11, 3.5) || disc(x, y, 26, 11, 3.5)) return eWhite;
  return lower ? eBody : eLight;
}

// Inside the triangle (ax, ay), (bx, by), (cx, cy).
bool triangle(int x, int y, double ax, double ay, double bx, double by, double cx, double cy) {
  // The cross product's sign tells on which side of the line from p to q the pixel lies. When the
  // three sides agree the pixel is inside, so the corners may be given in either turning order; a
  // zero, on an edge, fits both.
  auto side = [x, y](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// A wolf facing right: a long body with a dark back, the head with pointed
// ears and a snout, four legs and a bushy tail.
int wolfpixel(int x, int y) {
  // Tested from front to back: eye, nose, ears, head, legs, body, tail. Moving a test up brings
  // that part forward.
  if (disc(x, y, 39, 19, 1)) return ePupil;
  if (disc(x, y, 48, 23, 1.2)) return ePupil;  // the nose
  if (triangle(x, y, 32, 16, 34, 8, 37, 15) || triangle(x, y, 37, 15, 40, 8, 41, 16)) return eDark;
  if (disc(x, y, 37, 20, 6) || segment(x, y, 41, 22, 47, 23, 2.5)) return y >= 24 ? eLight : eBody;
  if (segment(x, y, 11, 31, 10, 44, 1.5) || segment(x, y, 16, 32, 16, 45, 1.5) ||
      segment(x, y, 27, 32, 28, 45, 1.5) || segment(x, y, 32, 30, 34, 44, 1.5))
    return eDark;
  // The body spans rows 22 to 36. Rows up to 24 form the dark back, rows from 33 the light belly,
  // and the rest keeps the middle tone.
  if (ellipse(x, y, 21, 29, 14, 7)) return y <= 24 ? eDark : y >= 33 ? eLight : eBody;
  if (segment(x, y, 8, 27, 2, 19, 2.6)) return y <= 21 ? eLight : eBody;
  return eClear;
}

enum DemoEnemyPicture { picSlime = 0, picMoth = 1 };  // small enemies; the wolf is medium picture 0

// ---- attack graphics ----------------------------------------------------------

enum DemoAttackPicture { gfxSlash = 0, gfxFire, gfxSpark, gfxFrost, gfxBite, kAttackPictures };
constexpr double kPi = 3.14159265358979323846;

// A sweeping cut, longer in each frame.
int slashpixel(int frame, int x, int y) {
  // The cut is part of a circle of radius 30 round (8, 44), near the lower left corner.
  const double dx = x - 8, dy = y - 44, r = std::sqrt(dx * dx + dy * dy);
  // Rows count downward, so dy is negated to make angles grow upward.
  const double angle = std::atan2(-dy, dx);  // 0 to the right, pi / 2 up
  // The arc reaches 30 degrees in frame 0, 60 in frame 1 and the full 90 in frame 2.
  const double reach = kPi / 2 * (frame + 1) / 3.0;
  if (angle < 0 || angle > reach) return eClear;
  if (std::abs(r - 30) <= 1) return eWhite;
  if (std::abs(r - 30) <= 3) return eLight;
  return eClear;
}

// A flickering flame.
int firepixel(int frame, int x, int y) {
  if (y < 6 || y > 46) return eClear;
  // The sine bends the flame by up to 2 pixels to either side, and the frame shifts its phase, so
  // the bends move between frames.
  const double sway = 2.0 * std::sin(y / 5.0 + frame * 2.1);
  // Half the flame's width grows by 0.45 a row down to row 34, then a factor falling from 1 to 0
  // closes the base. Row 34 gives 28 * 0.45 = 12.6, row 40 gives 34 * 0.45 * 0.5 = 7.65, and row
  // 46 gives 0.
  const double half = (y - 6) * 0.45 * (y > 34 ? (46 - y) / 12.0 : 1.0);
  const double dx = std::abs(x - 25 - sway);
  if (dx > half) return eClear;
  // The bands are nested, so they are tested from the narrowest out. The white core starts below
  // row 20, which leaves the tip without one.
  if (dx <= half * 0.3 && y > 20) return eWhite;
  if (dx <= half * 0.6) return eLight;
  return dx <= half * 0.85 ? eBody : eDark;
}

// A star of eight rays turning from frame to frame.
int sparkpixel(int frame, int x, int y) {
  if (disc(x, y, 25, 25, 4)) return eWhite;
  for (int ray = 0; ray < 8; ++ray) {
    // Rays stand 45 degrees apart and each frame turns them by 15. Frame 3 would turn them by a
    // whole 45, putting long rays where short ones were.
    const double a = ray * kPi / 4 + frame * kPi / 12;
    const double len = ray % 2 ? 14 : 22;
    if (segment(x, y, 25, 25, 25 + len * std::cos(a), 25 + len * std::sin(a), ray % 2 ? 0.8 : 1.3))
      return ray % 2 ? eBody : eLight;
  }
  return eClear;
}

// A snowflake that grows: six arms with side branches.
int frostpixel(int frame, int x, int y) {
  // The arms are 12, 17 and 22 long in frames 0 to 2. A frame 3 would make them 27, past the edge
  // of the 50 pixel picture.
  const double len = 12 + 5 * frame;
  if (disc(x, y, 25, 25, 2.5)) return eWhite;
  for (int arm = 0; arm < 6; ++arm) {
    const double a = arm * kPi / 3, cx = std::cos(a), cy = std::sin(a);
    if (segment(x, y, 25, 25, 25 + len * cx, 25 + len * cy, 1.1)) return eLight;
    // Branches leave the arm at 60% of its length, at 45 degrees to either side, and are 30% as
    // long as the arm. In frame 2 they start 13.2 from the centre and are 6.6 long.
    const double bx = 25 + len * 0.6 * cx, by = 25 + len * 0.6 * cy;
    for (double side : {-1.0, 1.0}) {
      const double b = a + side * kPi / 4;
      if (segment(x, y, bx, by, bx + len * 0.3 * std::cos(b), by + len * 0.3 * std::sin(b), 0.8)) return eBody;
    }
  }
  return eClear;
}

// Two rows of teeth closing.
int bitepixel(int frame, int x, int y) {
  // Half the distance between the gums: 12, 7 and 2 in frames 0 to 2, so the upper teeth start at
  // row 13, 18 and 23.
  const int gap = 12 - 5 * frame;
  const int top = 25 - gap, bottom = 25 + gap;
  if (x < 6 || x > 44) return eClear;
  // Needs x to be at least 6, which the test above ensures; a negative remainder would spoil the
  // tooth's shape.
  const int tooth = (x - 6) % 8;
  // A tooth is 8 columns wide and pointed in the middle: 2 deep at column 0, 6 at column 4 and 3
  // at column 7.
  const int depth = 6 - std::abs(tooth - 4);
  if (y >= top - 4 && y < top) return eDark;
  // In frame 2 the rows of teeth overlap, and the upper one wins because it is tested first.
  if (y >= top && y < top + depth) return eWhite;
  if (y > bottom && y <= bottom + 4) return eDark;
  if (y <= bottom && y > bottom - depth) return eWhite;
  return eClear;
}

// The record is a DemoAttackPicture, and any number past gfxFrost gives the bite. A new picture
// needs a case here and an entry before kAttackPictures, which is the record count addpictures
// passes.
int attackpixel(int record, int frame, int x, int y) {
  switch (record) {
    case gfxSlash: return slashpixel(frame, x, y);
    case gfxFire: return firepixel(frame, x, y);
    case gfxSpark: return sparkpixel(frame, x, y);
    case gfxFrost: return frostpixel(frame, x, y);
    default: return bitepixel(frame, x, y);
  }
}

// ---- the sword ------------------------------------------------------------------

constexpr int kSwordGripX = 19, kSwordGripY = 19;  // the same in both frames

// Raised (frame 0) or thrust forward (frame 1), held at the grip.
int swordpixel(int frame, int x, int y) {
  // The blade points to (3, 3) when raised and to (0, 18) when thrust, while the grip stays at
  // (19, 19).
  const double tipx = frame == 0 ? 3 : 0, tipy = frame == 0 ? 3 : kSwordGripY - 1;
  const double gx = kSwordGripX, gy = kSwordGripY;
  // The hilt's end sticks out on the side away from the tip: to (22, 22) when raised, to (22, 19)
  // when thrust.
  if (disc(x, y, gx, gy, 1.6) || segment(x, y, gx, gy, gx + 3, gy + (frame == 0 ? 3 : 0), 1.2)) return eDark;
  const double guardx = frame == 0 ? gx - 3 : gx - 3, guardy = frame == 0 ? gy - 3 : gy;
  // The guard crosses the blade: a diagonal from (13, 19) to (19, 13) when raised, an upright from
  // (16, 15) to (16, 23) when thrust.
  if (frame == 0 ? segment(x, y, guardx - 3, guardy + 3, guardx + 3, guardy - 3, 1.0)
                 : segment(x, y, guardx, guardy - 4, guardx, guardy + 4, 1.0))
    return eBody;
  // The bright core goes first; the wider stroke after it then colours only the blade's edges.
  if (segment(x, y, guardx, guardy, tipx, tipy, 1.0)) return eWhite;
  if (segment(x, y, guardx, guardy, tipx, tipy, 1.8)) return eLight;
  return eClear;
}

// ---- backdrops ---------------------------------------------------------------

// Master-palette colours of the backdrops.
constexpr int kSkyTop = 0x45, kSkyBands = 7;  // 0x45..0x4b, lighter toward the horizon
constexpr int kCloud = 0x4e, kCloudShade = 0x4d;
constexpr int kFarHill = 0xb6, kNearHill = 0xd5, kGrass = 0xd6, kGrassDark = 0xd5, kGrassLight = 0xd8;
constexpr int kFlowerGold = 0x6d, kFlowerRed = 0x5b;
constexpr int kTrunk = 0x96, kCanopy = 0xd3, kCanopyLight = 0xd4, kWoodFloor = 0xd4, kWoodShade = 0xd2;
constexpr int kHorizonY = 96;

int sky(int x, int y) {
  // Only the clouds left of column 100 get a shaded underside, in rows 35 to 39.
  if (ellipse(x, y, 70, 30, 34, 9) || ellipse(x, y, 92, 24, 20, 8) || ellipse(x, y, 230, 44, 40, 8))
    return y > 34 && y < 40 && x < 100 ? kCloudShade : kCloud;
  // A band is 13 or 14 rows high: row 13 is still in band 0 and row 14 starts band 1. The cap
  // keeps row 96 and below in the last band, 0x4b, since the far hills can dip to there.
  return kSkyTop + std::min(y * kSkyBands / kHorizonY, kSkyBands - 1);
}

// An open meadow under a clouded sky, hills on the horizon.
int meadowbackdrop(int x, int y) {
  // The far ridge moves between rows 67 and 97, the near one between 94 and 106. The tests below
  // go from top to bottom, each taking what the ones above it left.
  const double far = kHorizonY - 14 - 10 * std::sin(x / 37.0) - 5 * std::sin(x / 13.0 + 1);
  const double near = kHorizonY + 4 - 6 * std::sin(x / 23.0 + 2);
  if (y < far) return sky(x, y);
  if (y < near) return kFarHill;
  if (y < kHorizonY + 10) return kNearHill;
  // Scatters flowers and tufts by arithmetic on the position, so the picture is the same each time
  // it is built. At (10, 110) the sum is 370 + 10010 + 12 = 10392, which leaves 4: a tuft, dark
  // because 110 + 3 is odd.
  const int h = (x * 37 + y * 91 + (x * y) % 17) % 53;
  if (h == 0) return kFlowerGold;
  if (h == 1) return kFlowerRed;
  if (h < 9) return (y + x / 3) % 2 ? kGrassDark : kGrassLight;
  return kGrass;
}

// A clearing in the wood: trunks and a dark canopy over a mossy floor.
int woodbackdrop(int x, int y) {
  for (int t = 0; t < 7; ++t) {
    // Trunks stand 47 apart with each odd one moved 9 further right: 20, 76, 114, 170 and so on.
    const int tx = 20 + t * 47 + (t % 2) * 9, width = 6 + (t * 5) % 5;
    // Trunks come first so that they stand in front of canopy, sky and floor. Their feet end at
    // row 116, 110 or 104, below the horizon, which puts them on the ground at different depths.
    if (x >= tx && x < tx + width && y < kHorizonY + 20 - (t % 3) * 6) return x == tx ? kWoodShade : kTrunk;
  }
  // The lower edge of the leaves waves between rows 22 and 58; from there to the horizon the sky
  // shows through.
  const double edge = 40 + 12 * std::sin(x / 19.0) + 6 * std::sin(x / 7.0);
  if (y < edge) return (x * 13 + y * 7) % 11 < 3 ? kCanopyLight : kCanopy;
  if (y < kHorizonY) return sky(x, y);
  return (x * 29 + y * 53) % 23 < 4 ? kWoodShade : kWoodFloor;
}

// The numbers under which addpictures stores the backdrops and by which the formations name them.
enum DemoBackdrop { backdropMeadow = 0, backdropWood = 1 };

// ---- records ------------------------------------------------------------------

// 16-colour palettes of enemies and attacks: outline, dark, middle, light,
// white, pupil.
Pal16 tones(int outline, int dark, int body, int light, int white, int pupil) {
  // Entry 0 keeps its zero for clear pixels, and the six tones go to entries 1 to 6, matching
  // EnemyColour. The entries after them stay zero.
  Pal16 p{};
  const int colours[] = {outline, dark, body, light, white, pupil};
  for (size_t i = 0; i < std::size(colours); ++i) p[i + 1] = static_cast<uint8_t>(colours[i]);
  return p;
}
// Offsets from the first palette that adddemobattles appends. The order must stay that of its
// push_back calls, or pictures take on each other's colours.
enum DemoBattlePalette { palSlime, palWolf, palMoth, palSlash, palFire, palSpark, palFrost, palBite, palSword, kBattlePalettes };

// The attacks' joined words.
constexpr int wPicture = 0, wPalette = 1, wPattern = 2, wTargetClass = 3, wTargetSetting = 4, wDamageMath = 5,
              wAimMath = 6, wBaseStat = 7, wMpCost = 8, wExtraDamage = 11, wChainAttack = 12, wChainRate = 13,
              wAttackerAnim = 14, wAnimKind = 15, wHits = 17, wCaptionTime = 36;
constexpr int kFoes = 0, kAllies = 1;                        // target classes
constexpr int kMathNormal = 0, kMathNoDefence = 3;           // damage math
constexpr int kAimNormal = 0, kAimMagic = 4, kAimNeverMisses = 3;
constexpr int kBaseAtk = 0, kBaseMag = 1;
constexpr int kAnimStrike = 0, kAnimCast = 1, kAnimStillCast = 7;  // attacker animations
constexpr int kAtTarget = 0, kProjectile = 1, kDrop = 3;          // animation kinds
constexpr int kBitCure = 0, kElementFire = 5, kElementIce = 6;    // attack bits
// Enemy bits: weak to element e at e, strong at 8 + e.
constexpr int kFireElement = 0, kIceElement = 1, kStrongRow = 8;

// Attacks that point to another attack hold its id + 1, as Fire does for Spark. `palettes` is the
// index of the slime's palette in the whole list.
void addattacks(GameBuilder& game, int palettes) {
  // With 4 palettes in the list before the battle ones, Fire's would be 4 + palFire = 8.
  auto pal = [palettes](int p) { return palettes + p; };
  setattackwords(game, kDemoStrike,
                 {{wPicture, gfxSlash}, {wPalette, pal(palSlash)}, {wTargetClass, kFoes}, {wDamageMath, kMathNormal},
                  {wAimMath, kAimNormal}, {wBaseStat, kBaseAtk}, {wAttackerAnim, kAnimStrike}, {wAnimKind, kAtTarget},
                  {wHits, 1}},
                 {}, {}, "Strike");
  // Fire goes on into Spark every time.
  setattackwords(game, kDemoFire,
                 {{wPicture, gfxFire}, {wPalette, pal(palFire)}, {wTargetClass, kFoes}, {wDamageMath, kMathNormal},
                  {wAimMath, kAimMagic}, {wBaseStat, kBaseMag}, {wMpCost, kDemoFireCost}, {wExtraDamage, 50},
                  {wAttackerAnim, kAnimCast}, {wAnimKind, kProjectile}, {wHits, 1}, {wChainAttack, kDemoSpark + 1},
                  {wChainRate, 100}},
                 {kElementFire}, {}, "Fire");
  // Spark is the second half of Fire, so it lists no MP cost of its own. It also skips defence and
  // the aiming roll.
  setattackwords(game, kDemoSpark,
                 {{wPicture, gfxSpark}, {wPalette, pal(palSpark)}, {wPattern, 3}, {wTargetClass, kFoes},
                  {wDamageMath, kMathNoDefence}, {wAimMath, kAimNeverMisses}, {wBaseStat, kBaseMag},
                  {wExtraDamage, -50}, {wAttackerAnim, kAnimStillCast}, {wAnimKind, kAtTarget}, {wHits, 1}},
                 {kElementFire}, {}, "Spark");
  // The one attack here that gives a target setting. Its cost is written in place, while Fire's
  // comes from kDemoFireCost.
  setattackwords(game, kDemoFrost,
                 {{wPicture, gfxFrost}, {wPalette, pal(palFrost)}, {wTargetClass, kFoes}, {wTargetSetting, 1},
                  {wDamageMath, kMathNormal}, {wAimMath, kAimMagic}, {wBaseStat, kBaseMag}, {wMpCost, 6},
                  {wAttackerAnim, kAnimCast}, {wAnimKind, kDrop}, {wHits, 1}},
                 {kElementIce}, {}, "Frost");
  // Borrows the spark's picture in the frost's palette. Both Bo's "Prayer" and the herb cast it,
  // so a change here alters both.
  setattackwords(game, kDemoCure,
                 {{wPicture, gfxSpark}, {wPalette, pal(palFrost)}, {wTargetClass, kAllies}, {wDamageMath, kMathNoDefence},
                  {wAimMath, kAimNeverMisses}, {wBaseStat, kBaseMag}, {wMpCost, 3}, {wExtraDamage, 100},
                  {wAttackerAnim, kAnimCast}, {wAnimKind, kAtTarget}, {wHits, 1}},
                 {kBitCure}, {}, "Cure");
  // All three enemies fight with this attack, each through its first attack slot.
  setattackwords(game, kDemoBite,
                 {{wPicture, gfxBite}, {wPalette, pal(palBite)}, {wTargetClass, kFoes}, {wDamageMath, kMathNormal},
                  {wAimMath, kAimNormal}, {wBaseStat, kBaseAtk}, {wAttackerAnim, kAnimStrike}, {wAnimKind, kAtTarget},
                  {wHits, 1}},
                 {}, {}, "Bite");
  // The word holds the last id, not the count. It is overwritten here, so field attacks have to
  // raise it later.
  setgeneralword(game, genMaxAttack, kDemoAttackCount - 1);
}

// Enemies name their attack by id + 1, and a palette as the first battle palette plus an offset.
void addenemies(GameBuilder& game, int palettes) {
  EnemyDef slime;
  slime.name = "Slime";
  slime.picture = picSlime;
  slime.palette = palettes + palSlime;
  slime.stats = {18, 0, 7, 6, 2, 2, 0, 2, 10, 0, 0, 0};
  slime.gold = kDemoSlimeGold;
  slime.exp = kDemoSlimeExp;
  slime.attacks[0] = kDemoBite + 1;
  // kStrongRow + kIceElement is bit 9: strong against ice. The wolf's bit 1 makes it weak to ice,
  // the moth's bit 0 weak to fire.
  slime.bits = {kStrongRow + kIceElement};
  // Starts from the slime, so whatever is not set again, such as the bite, carries over. A later
  // change to the slime reaches the wolf and the moth in the same way.
  EnemyDef wolf = slime;
  wolf.name = "Wolf";
  wolf.picture = 0;
  wolf.palette = palettes + palWolf;
  // Size 1 takes the picture from the medium set, where the wolf is record 0; in the small set
  // that number is the slime.
  wolf.size = 1;
  wolf.stats = {30, 0, 10, 8, 4, 4, 0, 3, 12, 0, 0, 0};
  wolf.gold = kDemoWolfGold;
  wolf.exp = kDemoWolfExp;
  wolf.bits = {kIceElement};
  EnemyDef moth = slime;
  moth.name = "Moth";
  moth.picture = picMoth;
  moth.palette = palettes + palMoth;
  moth.stats = {12, 0, 6, 8, 1, 6, 6, 4, 14, 0, 0, 0};
  moth.gold = kDemoMothGold;
  moth.exp = kDemoMothExp;
  // The item is given as its plain id, unlike the attack above, which is id + 1.
  moth.item = kDemoHerbItem;
  moth.itemchance = 100;
  moth.bits = {kFireElement};
  setenemyrecord(game, kDemoSlime, slime);
  setenemyrecord(game, kDemoWolf, wolf);
  setenemyrecord(game, kDemoMoth, moth);
  setgeneralword(game, genMaxEnemy, kDemoEnemyCount - 1);

  FormationDef meadow, wood, pack;
  // A slot holds the enemy's id + 1 and then its place on the screen.
  meadow.slots[0] = {kDemoSlime + 1, 36, 112};
  meadow.slots[1] = {kDemoMoth + 1, 92, 80};
  meadow.backdrop = backdropMeadow;
  wood.slots[0] = {kDemoWolf + 1, 60, 84};
  wood.slots[1] = {kDemoSlime + 1, 20, 128};
  wood.backdrop = backdropWood;
  // The copy has to follow the wood's slots and backdrop: the pack is the wood's wolf and slime
  // with a moth added.
  pack = wood;
  pack.slots[2] = {kDemoMoth + 1, 112, 120};
  setformationrecord(game, kDemoMeadowFormation, meadow);
  setformationrecord(game, kDemoWoodFormation, wood);
  setformationrecord(game, kDemoPackFormation, pack);
  setgeneralword(game, genMaxFormation, kDemoFormationCount - 1);
}

// Stores each sprite set through a function that gives one pixel's colour. The sizes handed to
// outlined are the bounds within which it looks for neighbours, so they should agree with the size
// of that set's pictures.
void addpictures(GameBuilder& game) {
  // The record number is ignored: both heroes get the same drawings and differ by palette alone.
  setbattlesprites(game, 0, 2, [](int, int frame, int x, int y) {
    return outlined(x, y, kHeroWide, kHeroHigh, [frame](int px, int py) { return heropixel(frame, px, py); });
  });
  // Here the frame is ignored instead, so an enemy looks the same in each of its frames.
  setbattlesprites(game, 1, 2, [](int record, int, int x, int y) {
    return outlined(x, y, 34, 34, [record](int px, int py) { return record == picSlime ? slimepixel(px, py) : mothpixel(px, py); });
  });
  setbattlesprites(game, 2, 1, [](int, int, int x, int y) { return outlined(x, y, 50, 50, wolfpixel); });
  setbattlesprites(game, 5, 1, [](int, int frame, int x, int y) {
    return outlined(x, y, 24, 24, [frame](int px, int py) { return swordpixel(frame, px, py); });
  });
  // The record count comes from the enum's closing entry, so it follows when a picture is added.
  setbattlesprites(game, 6, kAttackPictures, [](int record, int frame, int x, int y) {
    return outlined(x, y, 50, 50, [record, frame](int px, int py) { return attackpixel(record, frame, px, py); });
  });
  setbackdrop(game, backdropMeadow, meadowbackdrop);
  setbackdrop(game, backdropWood, woodbackdrop);
}

// The sword (Atk + 6, the Strike attack) and the herb's use in battle.
void additems(GameBuilder& game, int palettes) {
  // Positions of the words within an item's record, counted in words.
  constexpr int kBattleAttackWord = 47, kWeaponAttackWord = 48, kEquipWord = 49, kPictureWord = 52,
                kPaletteWord = 53, kAtkBonusWord = 56, kConsumedWord = 73, kHandleWord = 78;
  setitemnamerecord(game, kDemoSwordItem, "Sword");
  // Attack words in items hold id + 1 as well.
  setitemword(game, kDemoSwordItem, kWeaponAttackWord, kDemoStrike + 1);
  setitemword(game, kDemoSwordItem, kEquipWord, 1);
  setitemword(game, kDemoSwordItem, kPictureWord, 0);
  setitemword(game, kDemoSwordItem, kPaletteWord, palettes + palSword);
  setitemword(game, kDemoSwordItem, kAtkBonusWord, 6);
  for (int frame = 0; frame < 2; ++frame) {
    // Two words a frame, x then y: words 78 and 79 for the raised sword, 80 and 81 for the thrust.
    // Both frames get the same grip because swordpixel turns the blade round that point.
    setitemword(game, kDemoSwordItem, kHandleWord + 2 * frame, kSwordGripX);
    setitemword(game, kDemoSwordItem, kHandleWord + 2 * frame + 1, kSwordGripY);
  }
  // Using the herb in battle casts Cure and then uses the herb up.
  setitemword(game, kDemoHerbItem, kBattleAttackWord, kDemoCure + 1);
  setitemword(game, kDemoHerbItem, kConsumedWord, 1);
  setgeneralword(game, genMaxItem, kDemoSwordItem);
}

// The trainer's words: the meadow's battle.
void addtrainerbox(GameBuilder& game) {
  TextBox box;
  box.lines[0] = "Slimes in the meadow again!";
  box.lines[1] = "Help me drive them off!";
  // -1 is the tag value the demo's shop boxes use for "always", so the battle does not hang on a
  // tag. The battle itself is a plain formation id.
  box.battle_tag = -1;
  box.battle = kDemoMeadowFormation;
  settextboxrecord(game, kDemoTrainerBox, box);
  setgeneralword(game, genMaxTextbox, kDemoTrainerBox);
}

}  // namespace

// Adds the whole battle content. The palettes only go into the caller's list, so the caller has to
// store that list in the game after this call.
void adddemobattles(GameBuilder& game, std::vector<Pal16>& palettes) {
  // Must be read before the first push_back: it is the index the slime's palette is about to get.
  // With 4 palettes already there, the sword's ends up at 4 + 8 = 12.
  const int first = static_cast<int>(palettes.size());
  palettes.push_back(tones(0xf1, 0xd4, 0xd7, 0xda, 0xfe, 0x02));   // slime: greens
  palettes.push_back(tones(0x91, 0x93, 0x97, 0x9b, 0xef, 0x01));   // wolf: browns
  palettes.push_back(tones(0x31, 0x34, 0x37, 0x3a, 0x6e, 0x32));   // moth: purples and gold
  palettes.push_back(tones(0x21, 0x25, 0x2a, 0x2d, 0xf0, 0x01));   // slash: pale blues
  palettes.push_back(tones(0x51, 0x56, 0x58, 0x0d, 0x6f, 0x01));   // fire: reds to yellow
  palettes.push_back(tones(0x63, 0x68, 0x6b, 0x6e, 0xf0, 0x01));   // spark: golds
  palettes.push_back(tones(0x43, 0x47, 0x4a, 0x4d, 0xf0, 0x01));   // frost: icy blues
  palettes.push_back(tones(0x52, 0x55, 0x58, 0xa0, 0xf0, 0x01));   // bite: gums and teeth
  palettes.push_back(tones(0xf1, 0x95, 0x69, 0x1c, 0xf0, 0x01));   // sword: hilt, guard, steel
  addattacks(game, first);
  addenemies(game, first);
  addpictures(game);
  additems(game, first);
  // Harm figures rise over the combatants for two thirds of a second.
  setgeneralword(game, genDamageDisplayTicks, 12);
  setgeneralword(game, genDamageDisplayRise, 16);
  addtrainerbox(game);
}

// The heroes fight with the sword; Ana casts from "Magic" (Fire from the
// start, Frost from level 2), Bo from "Prayer" (Cure).
void armdemohero(HeroDef& hero, int id) {
  // Ana is id 0, and any other id is armed as Bo. The id also serves as the number of the battle
  // picture.
  hero.battle_pic = id;
  // Copies the walkabout palette, so walk_pal has to be set before this call.
  hero.battle_pal = hero.walk_pal;
  hero.weapon = kDemoSwordItem;
  hero.list_names[0] = id == 0 ? "Magic" : "Prayer";
  // An entry is the attack's id + 1 and the level it is learned at + 1, so 1 means level 0.
  hero.spells[0][0] = {(id == 0 ? kDemoFire : kDemoCure) + 1, 1};  // known from level 0
  // Ana's second entry. The field spell Mend later goes into the third, so another battle spell
  // here would collide with it.
  if (id == 0) hero.spells[0][1] = {kDemoFrost + 1, kDemoFrostLevel + 1};
  // Swing hand first, then thrust hand, each as x and y. These are the points heropixel draws the
  // hands at, so the sword's grip meets the hand.
  hero.extra = {kSwingHandX, kSwingHandY, kThrustHandX, kThrustHandY};
}

// Gives only the definition, with the fields not named here left at zero; the caller stores it and
// places the trainer on a map.
NpcDefinition demotrainer(int palette) {
  NpcDefinition trainer{};
  trainer.pic = 2;  // the villagers' walkabout
  trainer.pal = palette;
  trainer.textbox = kDemoTrainerBox;
  return trainer;
}

// Works on a copy, so the game passed in keeps its formations. The lump is zeroed but not
// shortened, and the last-formation word stays as it was, so the formations still exist by number.
GameBuilder withemptyformations(const GameBuilder& game) {
  GameBuilder copy = game;
  Bytes& formations = copy.lump(copy.lumpname(".for"));
  std::fill(formations.begin(), formations.end(), 0);
  return copy;
}
