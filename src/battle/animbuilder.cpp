#include "battle/animbuilder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/animops.h"
#include "battle/battlestack.h"
#include "battle/chains.h"
#include "battle/resolution.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"
#include "world/equipment.h"
#include "world/gamestate.h"
#include "world/party.h"

namespace {

// Where an attack's graphics go (the attack's animation kind).
enum AnimKind {
  kindAtTarget = 0,
  kindProjectile = 1,
  kindReverseProjectile = 2,
  kindDrop = 3,
  kindRing = 4,
  kindWave = 5,
  kindScatter = 6,
  kindSequential = 7,
  kindMeteor = 8,
  kindDriven = 9,
  kindNoGraphics = 10,
};

// How the attacker moves (the attack's attacker animation).
enum AttackerAnim {
  attackerStrike = 0,
  attackerCast = 1,
  attackerDash = 2,
  attackerSpin = 3,
  attackerJump = 4,
  attackerLand = 5,
  attackerStillCast = 7,  // casts without stepping forward
  attackerTeleport = 8,
};

constexpr int kWeaponSpriteType = 5, kAttackSpriteType = 6;
constexpr int kMaxHits = 100;            // a program of more hits than this is cut to it
constexpr int kMaxInsteadChains = 100;   // replacements before an instead-chain counts as endless
constexpr int kSpreadSetting = 1;        // target setting: all targets at once
constexpr int kDeadHeroClass = 4, kOnlyDeadHeroClass = 10;  // target classes that keep unseen targets
constexpr int kCaptionForTheAttack = 16383;  // caption time 0: shown as long as the attack runs
constexpr int kItemHandleWord = 78;      // item words 78-81: handle x, y of weapon frames 0 and 1
constexpr int kGraphicDrop = 48;         // a graphic sits this far above its target's bottom
constexpr int kSelfOffset = -20;         // a hero's graphics on itself, shifted left
constexpr int kHeroSide = -50, kEnemySide = 50;  // a projectile's start beside its attacker
constexpr int kOffscreenRight = 320, kOffscreenLeft = -50;
constexpr int kSkyY = 100;               // the height meteors and returning graphics fly at
constexpr int kDropHeight = 180;         // the z a falling graphic starts from
constexpr int kScatterWide = 270, kScatterHigh = 150;
constexpr int kRingRadius = 50, kRingDiagonal = 30;
constexpr int kRingGraphics = 8;
constexpr int kWaveRowGap = 15;
constexpr int kWaveTicks = 24, kWaveStep = 16;
constexpr int kDashSteps = 6;
constexpr int kFlinchTicks = 3, kFlinchStep = 2;
constexpr int kHeroFlinchFrame = 5, kHeroCuredFrame = 2;
constexpr int kSwingFrame = 2, kFollowThroughFrame = 3, kCastFrame = 4, kLandedFrame = 5;
constexpr int kWeaponLift = 16;          // the weapon is drawn this much over the hand
constexpr int kLandHeight = 200;
constexpr int kJumpLeap = -40;

int graphic(int i) { return kFirstAttackGraphic + i; }

// The targets an attack is built for, with what every kind needs to place
// its graphics: the attacker, its side and the flip of the graphics.
struct Build {
  Battle& b;
  int a;
  const AttackRecord& k;
  std::array<int, kCombatantCount> t = filledints<kCombatantCount>(-1);
  int n = 0;
  int flip = 0;
  int hits = 0;

  const BattleSlot& slot(int s) const { return b.slots[static_cast<size_t>(s)]; }
  const BattleSlot& attacker() const { return slot(a); }
  const BattleSlot& target(int i) const { return slot(t[static_cast<size_t>(i)]); }
  int targetslot(int i) const { return t[static_cast<size_t>(i)]; }
  bool byhero() const { return isheroslot(a); }
  int kind() const { return k.v[atkAnimKind]; }
  int last() const { return n - 1; }
  // Where graphic i meets target i.
  int gx(int i) const {
    const bool self = byhero() && targetslot(i) == a && k.v[atkAttackerAnim] != attackerStillCast;
    return target(i).x + (self ? kSelfOffset : 0);
  }
  int gy(int i) const { return target(i).y + target(i).h - kGraphicDrop; }
  int side() const { return byhero() ? kHeroSide : kEnemySide; }
  // Off-screen on the attacker's side, and on the far side.
  int nearx() const { return byhero() ? kOffscreenRight : kOffscreenLeft; }
  int farx() const { return byhero() ? kOffscreenLeft : kOffscreenRight; }
};

void sound(const Build& c) {
  if (c.k.v[atkSound] > 0) anim_sound(c.k.v[atkSound] - 1);
}

void strike(const Build& c) {
  if (c.byhero())
    anim_hero_strike(c.b, c.a, c.k);
  else
    anim_enemy_strike(c.b, c.a, c.k);
}

void inflictandflinch(const Build& c, int i) {
  anim_inflict(c.targetslot(i), c.last());
  anim_flinch(c.b, c.targetslot(i), c.k);
}

void hideandrecover(const Build& c, int i) {
  anim_hide(graphic(i));
  anim_recover(c.b, c.targetslot(i), c.k);
}

// Kinds 0, 3, 6 and 4 with two or more targets: a graphic on each target.
void attargetsetup(const Build& c) {
  for (int i = 0; i < c.n; ++i) {
    if (c.kind() == kindRing) {
      anim_place(graphic(i), c.gx(i), c.gy(i) - c.target(i).w, c.flip);
      continue;
    }
    anim_place(graphic(i), c.gx(i), c.gy(i), c.flip);
    if (c.kind() == kindDrop) anim_setz(graphic(i), kDropHeight);
  }
}

void attargethit(const Build& c) {
  const int kind = c.kind();
  strike(c);
  for (int i = 0; i < c.n; ++i) {
    anim_show(graphic(i));
    if (kind == kindRing) {
      anim_moveto(graphic(i), c.gx(i) - c.target(i).w, c.gy(i), 3, 3);
    } else if (kind == kindDrop) {
      anim_movez(graphic(i), -10, 20);
    } else if (kind == kindScatter) {
      const int x = static_cast<int>(std::floor(randomunit() * kScatterWide));
      const int y = static_cast<int>(std::floor(randomunit() * kScatterHigh));
      anim_moveto(graphic(i), x, y, 6, 6);
    }
  }
  sound(c);
  anim_wait(2);
  if (kind == kindDrop) anim_wait(3);
  anim_frame(c.a, 0);
  anim_hide(kWeaponPictureSlot);
  if (kind == kindRing) {
    // Round the target: below, to the right, above.
    const std::array<std::pair<int, int>, 3> rounds = {{{0, 1}, {1, 0}, {0, -1}}};
    for (auto [dx, dy] : rounds) {
      for (int i = 0; i < c.n; ++i) {
        const int w = c.target(i).w;
        anim_moveto(graphic(i), c.gx(i) + dx * w, c.gy(i) + dy * w, 3, 3);
      }
      anim_waitmove();
    }
  }
  for (int i = 0; i < c.n; ++i) inflictandflinch(c, i);
  if (kind != kindRing) anim_wait(3);
  for (int i = 0; i < c.n; ++i) hideandrecover(c, i);
  anim_wait(2);
}

// Kinds 1, 2 and 8: graphics fly between the attacker and the targets.
void projectilehit(const Build& c) {
  const int kind = c.kind();
  const BattleSlot& a = c.attacker();
  for (int i = 0; i < c.n; ++i) {
    if (kind == kindProjectile) {
      anim_place(graphic(i), a.x + c.side(), a.y, c.flip);
    } else if (kind == kindReverseProjectile) {
      anim_place(graphic(i), c.gx(i), c.gy(i), c.flip);
    } else {
      anim_place(graphic(i), c.nearx(), kSkyY, c.flip);
      anim_setz(graphic(i), kDropHeight);
    }
  }
  strike(c);
  for (int i = 0; i < c.n; ++i) {
    anim_show(graphic(i));
    if (kind == kindReverseProjectile)
      anim_moveto(graphic(i), a.x + c.side(), a.y, 6, 6);
    else
      anim_moveto(graphic(i), c.gx(i), c.gy(i), 6, 6);
    if (kind == kindMeteor) anim_movez(graphic(i), -6, 30);
  }
  sound(c);
  anim_wait(8);
  anim_hide(kWeaponPictureSlot);
  anim_frame(c.a, 0);
  for (int i = 0; i < c.n; ++i) inflictandflinch(c, i);
  anim_wait(3);
  for (int i = 0; i < c.n; ++i) hideandrecover(c, i);
  anim_wait(3);
}

// Kind 7: one graphic visits the targets in turn.
void sequentialhit(const Build& c) {
  const BattleSlot& a = c.attacker();
  const int g = graphic(0);
  strike(c);
  anim_place(g, a.x + c.side(), a.y, c.flip);
  anim_show(g);
  sound(c);
  for (int i = 0; i < c.n; ++i) {
    anim_moveto(g, c.gx(i), c.gy(i), 5, 5);
    anim_waitmove();
    inflictandflinch(c, i);
    anim_wait(3);
    anim_recover(c.b, c.targetslot(i), c.k);
    if (i == 0) anim_hide(kWeaponPictureSlot);
  }
  anim_moveto(g, c.farx(), kSkyY, 5, 5);
  anim_waitmove();
  anim_hide(g);
}

// Kind 9: graphics come in from the attacker's side, strike and fly on.
void drivenhit(const Build& c) {
  for (int i = 0; i < c.n; ++i) anim_place(graphic(i), c.nearx(), c.gy(i), c.flip);
  strike(c);
  for (int i = 0; i < c.n; ++i) {
    anim_show(graphic(i));
    anim_moveto(graphic(i), c.target(i).x, c.gy(i), 8, 8);
  }
  sound(c);
  anim_wait(4);
  anim_hide(kWeaponPictureSlot);
  anim_frame(c.a, 0);
  anim_waitmove();
  for (int i = 0; i < c.n; ++i) {
    inflictandflinch(c, i);
    anim_moveto(graphic(i), c.farx(), c.gy(i), 5, 7);
  }
  anim_waitmove();
  for (int i = 0; i < c.n; ++i) hideandrecover(c, i);
  anim_wait(3);
}

// Kind 4 on a single target: eight graphics close in on it.
void ringonehit(const Build& c) {
  const int x0 = c.gx(0), y0 = c.gy(0);
  constexpr int r = kRingRadius, d = kRingDiagonal;
  const std::array<std::pair<int, int>, kRingGraphics> around = {
      {{0, -r}, {d, -d}, {r, 0}, {d, d}, {0, r}, {-d, d}, {-r, 0}, {-d, -d}}};
  for (int i = 0; i < kRingGraphics; ++i)
    anim_place(graphic(i), x0 + around[static_cast<size_t>(i)].first, y0 + around[static_cast<size_t>(i)].second,
               c.flip);
  strike(c);
  for (int i = 0; i < kRingGraphics; ++i) {
    anim_show(graphic(i));
    anim_moveto(graphic(i), x0, y0, 4, 4);
  }
  sound(c);
  anim_wait(8);
  anim_hide(kWeaponPictureSlot);
  anim_frame(c.a, 0);
  inflictandflinch(c, 0);
  anim_wait(3);
  for (int i = 0; i < kRingGraphics; ++i) anim_hide(graphic(i));
  anim_recover(c.b, c.targetslot(0), c.k);
  anim_wait(3);
}

// Kind 5: all twelve graphics sweep across, one a tick.
void wavehit(const Build& c) {
  const int count = c.byhero() ? -kWaveTicks : kWaveTicks;
  const bool rows = c.n >= 2 || c.k.v[atkTargetSetting] == kSpreadSetting;
  for (int i = 0; i < kAttackGraphicCount; ++i)
    anim_place(graphic(i), c.nearx(), rows ? kWaveRowGap * i : c.gy(0), c.flip);
  strike(c);
  sound(c);
  for (int i = 0; i < kAttackGraphicCount; ++i) {
    anim_show(graphic(i));
    anim_setmove(graphic(i), count, 0, kWaveStep, 0);
    anim_wait(1);
  }
  anim_wait(15);
  anim_hide(kWeaponPictureSlot);
  anim_frame(c.a, 0);
  for (int i = 0; i < c.n; ++i) inflictandflinch(c, i);
  anim_waitmove();
  for (int i = 0; i < kAttackGraphicCount; ++i) anim_hide(graphic(i));
  for (int i = 0; i < c.n; ++i) anim_recover(c.b, c.targetslot(i), c.k);
  anim_wait(2);
}

// Kind 10: the strike alone.
void nographicshit(const Build& c) {
  strike(c);
  for (int i = 0; i < c.n; ++i) anim_inflict(c.targetslot(i), c.last());
  anim_hide(kWeaponPictureSlot);
}

void onehit(const Build& c) {
  switch (c.kind()) {
    case kindAtTarget:
    case kindDrop:
    case kindScatter: attargethit(c); break;
    case kindRing: c.n == 1 ? ringonehit(c) : attargethit(c); break;
    case kindProjectile:
    case kindReverseProjectile:
    case kindMeteor: projectilehit(c); break;
    case kindSequential: sequentialhit(c); break;
    case kindDriven: drivenhit(c); break;
    case kindWave: wavehit(c); break;
    default: nographicshit(c); break;
  }
}

// The whole program: set-up, approach, the hits, return, the targets'
// frames and the end. Any other kind has no body at all.
void emitbody(const Build& c) {
  const int kind = c.kind();
  if (kind < kindAtTarget || kind > kindNoGraphics) return;
  const bool ontargets = kind == kindAtTarget || kind == kindDrop || kind == kindScatter ||
                         (kind == kindRing && c.n >= 2);
  if (ontargets) attargetsetup(c);
  anim_attacker_before(c.b, c.a, c.k);
  if (kind == kindNoGraphics) sound(c);
  for (int h = 0; h < c.hits; ++h) onehit(c);
  anim_attacker_after(c.b, c.a, c.k);
  if (kind != kindSequential && kind != kindNoGraphics)
    for (int i = 0; i < c.n; ++i) anim_frame(c.targetslot(i), 0);
  anim_end();
}

// A cancelled attack pays nothing: the item it was to use up and the
// level-MP it was to spend are not carried over to the attacker's next one.
void cancelattack(Battle& b, int a) {
  b.status.animattack = -1;
  if (!iscombatant(a)) return;
  b.itemslot[static_cast<size_t>(a)] = -1;
  b.lmplevel[static_cast<size_t>(a)] = 0;
}

// An attack from an item whose inventory slot has emptied meanwhile.
bool itemgone(const Battle& b, int a) {
  const int s = b.itemslot[static_cast<size_t>(a)];
  if (s < 0) return false;
  if (static_cast<size_t>(s) >= inventoryslots.size()) return true;
  const InventoryEntry& e = inventoryslots[static_cast<size_t>(s)];
  return e.used == 0 || e.num <= 0;
}

// Slots first..last get the picture of the sprite type (none for a record
// past the type's last) with its palette, unless they already hold it.
void givepicture(Battle& b, HeldPicture& held, int first, int last, int type, int picture, int palette) {
  if (held.set && held.picture == picture && held.palette == palette) return;
  held = HeldPicture{true, picture, palette};
  FrameRef sprite;
  PaletteRef pal;
  const int lastrecord = gen[static_cast<size_t>(spritetypes[static_cast<size_t>(type)].genmax)];
  if (picture >= 0 && picture <= lastrecord) {
    sprite = frame_fetch(type, picture);
    pal = PaletteRef::fetch(palette, type, picture);
  } else {
    debug(std::string(spritetypes[static_cast<size_t>(type)].name) + " picture " + std::to_string(picture) +
          " is past the last, " + std::to_string(lastrecord));
  }
  for (int s = first; s <= last; ++s) {
    b.slots[static_cast<size_t>(s)].sprite = sprite;
    b.slots[static_cast<size_t>(s)].spritepal = pal;
  }
}

void preparegraphics(Battle& b, const AttackRecord& k) {
  for (int i = 0; i < kAttackGraphicCount; ++i) {
    BattleSlot& g = b.slots[static_cast<size_t>(graphic(i))];
    g.frame = 0;
    g.z = 0;
    g.framecount = kAttackFrames;
  }
  givepicture(b, b.graphicsheld, graphic(0), graphic(kAttackGraphicCount - 1), kAttackSpriteType, k.v[atkPicture],
              k.v[atkPalette]);
}

// The handle points (x, y of frames 0 and 1) of a weapon, read from its item
// record; zeros for no item.
std::array<int, 4> weaponhandles(int item) {
  std::array<int, 4> handles{};
  if (item < 0) return handles;
  std::array<int, kItemWords> words{};
  loaditemdata(words, item);
  std::copy_n(words.begin() + kItemHandleWord, handles.size(), handles.begin());
  return handles;
}

void prepareweapon(Battle& b, int a) {
  BattleSlot& w = b.slots[kWeaponPictureSlot];
  w.framecount = kWeaponFrames;
  const HeroStats& stats = party[static_cast<size_t>(a)].stats;
  givepicture(b, b.weaponheld, kWeaponPictureSlot, kWeaponPictureSlot, kWeaponSpriteType, stats[0][statWeaponPic],
              stats[1][statWeaponPic]);
  w.frame = 0;
  b.weaponhandles = weaponhandles(party[static_cast<size_t>(a)].eqstuff[kWeaponSlot] - 1);
}

// The attacker's targets without the unseen (kept for the classes that aim
// at fallen heroes), moved to the front in their order. Gives their number.
int cleantargets(Battle& b, int a, const AttackRecord& k) {
  BattleSlot& s = b.slots[static_cast<size_t>(a)];
  const int cls = k.v[atkTargetClass];
  const bool keepunseen = cls == kDeadHeroClass || cls == kOnlyDeadHeroClass;
  for (int& t : s.targets)
    if (!iscombatant(t) || (!keepunseen && b.slots[static_cast<size_t>(t)].visible != 1)) t = -1;
  // Eleven passes, each swapping every empty entry with the one after it.
  for (int pass = 0; pass < kCombatantCount - 1; ++pass)
    for (size_t j = 0; j + 1 < s.targets.size(); ++j)
      if (s.targets[j] == -1) std::swap(s.targets[j], s.targets[j + 1]);
  int n = 0;
  for (int t : s.targets) n += t >= 0;
  return n;
}

void setattackelements(BattleStatus& st, const AttackRecord& k) {
  bool any = false;
  for (int e = 0; e < kElementCount; ++e) {
    const bool set = k.bits64[static_cast<size_t>(abitElement0 + e)] != 0;
    st.attackelements[static_cast<size_t>(e)] = set ? -1 : 0;
    any = any || set;
  }
  st.nonelemental = any ? 0 : -1;
}

int hitcount(Battle& b, int a, const AttackRecord& k) {
  const int64_t hitx = b.slots[static_cast<size_t>(a)].stat[0][bstatHitX];
  const int64_t extra = static_cast<int64_t>(std::floor(randomunit() * static_cast<double>(hitx + 1)));
  int64_t hits = k.v[atkHits] + extra;
  if (k.bits64[abitIgnoreExtraHits]) hits = k.v[atkHits];
  if (hits > kMaxHits) {
    if (!b.hitscutlogged)
      debug("attack " + k.name + ": " + std::to_string(hits) + " hits cut to " + std::to_string(kMaxHits));
    b.hitscutlogged = true;
    hits = kMaxHits;
  }
  return static_cast<int>(hits);
}

void setgraphicpattern(Battle& b, const AttackRecord& k) {
  int pattern = k.v[atkAnimPattern];
  if (pattern < 0 || pattern >= kFramePatterns) {
    debug("attack " + k.name + ": no frame pattern " + std::to_string(pattern));
    pattern = 0;
  }
  for (int i = 0; i < kAttackGraphicCount; ++i) {
    BattleSlot& g = b.slots[static_cast<size_t>(graphic(i))];
    g.animstep = 0;
    g.animpattern = pattern;
  }
}

void setcaption(BattleStatus& st, const AttackRecord& k) {
  const int time = k.v[atkCaptionTime], delay = k.v[atkCaptionDelay];
  if (k.text_a.empty() || time < 0) return;
  setbattlecaption(st, k.text_a, 0, delay);
  st.captionticks = delay + (time == 0 ? kCaptionForTheAttack : time);
}

// The first target of the attacker, or the attacker itself when it has none.
const BattleSlot& firsttarget(const Battle& b, int a) {
  const int t = b.slots[static_cast<size_t>(a)].targets[0];
  return b.slots[static_cast<size_t>(iscombatant(t) ? t : a)];
}
int firsttargetslot(const Battle& b, int a) {
  const int t = b.slots[static_cast<size_t>(a)].targets[0];
  return iscombatant(t) ? t : a;
}

int attackeranim(const AttackRecord& k) { return k.v[atkAttackerAnim]; }

void spin(int a) {
  for (int i = 0; i < 3; ++i) {
    anim_flip(a, 1);
    anim_wait(1);
    anim_flip(a, 0);
    anim_wait(1);
  }
}

// The hand point (x, y) of a hero's attack pose and a weapon frame's handle
// point, from the game's lumps.
std::array<int, 2> herohand(int hero, int pose) {
  if (hero < 0 || pose < 0 || pose > 1) return {0, 0};
  HeroDef def;
  loadherodef(def, hero);
  return {def.extra[static_cast<size_t>(2 * pose)], def.extra[static_cast<size_t>(2 * pose + 1)]};
}

// The weapon held in the hand of attack pose `pose` (0 or 1) by its handle
// of frame `handle` (0 or 1), shown as weapon frame `shown`: the hand from
// the hero's definition set-up read, the handle from the build's weapon.
void attachweapon(const Battle& b, int a, int pose, int handle, int shown) {
  const HeroDef& def = b.herodefs[static_cast<size_t>(a)];
  const int handx = def.extra[static_cast<size_t>(2 * pose)], handy = def.extra[static_cast<size_t>(2 * pose + 1)];
  const int gripx = b.weaponhandles[static_cast<size_t>(2 * handle)];
  const int gripy = b.weaponhandles[static_cast<size_t>(2 * handle + 1)];
  anim_attach(kWeaponPictureSlot, a, 0, 0, handx - gripx, kWeaponLift);
  anim_setz(kWeaponPictureSlot, kWeaponLift - (handy - gripy));
  anim_frame(kWeaponPictureSlot, shown);
}

}  // namespace

void buildattackanim(Battle& b) {
  BattleStatus& st = b.status;
  const int a = st.acting;
  if (!iscombatant(a) || itemgone(b, a) || !AttackCache::valid(st.animattack)) {
    cancelattack(b, a);
    return;
  }
  const AttackRecord* k = &b.attacks.get(st.animattack);

  int replaced = 0;
  while (followchain(k->chain_c, *k, b)) {
    // A replacement with a delay waits as the attacker's pending attack.
    if (st.animattack < 0) return;
    k = &b.attacks.get(st.animattack);
    if (++replaced > kMaxInsteadChains) {
      debug("Endless instead-chain loop detected for " + k->name);
      cancelattack(b, a);
      return;
    }
  }
  if (k->bits20[abit2CheckUsable] && !attackusable(*k, a, 0, 0, b)) {
    cancelattack(b, a);
    return;
  }

  preparegraphics(b, *k);
  st.costspaid = 0;
  BattleSlot& attacker = b.slots[static_cast<size_t>(a)];
  attacker.targetmarks.fill(0);
  Build c{b, a, *k};
  c.n = cleantargets(b, a, *k);
  c.t = attacker.targets;
  setattackelements(st, *k);
  if (c.n == 0) {
    cancelattack(b, a);
    return;
  }
  attacker.lasttargets.fill(0);
  if (isheroslot(a)) prepareweapon(b, a);
  c.hits = hitcount(b, a, *k);
  c.flip = isenemyslot(a) && !k->bits64[abitNoMirror] ? 1 : 0;

  bstack_discardabovemark();
  emitbody(c);
  if (bstack_overflowed()) {
    // A program that lost a word would run its arguments as instructions.
    bstack_discardabovemark();
    anim_end();
  }
  setgraphicpattern(b, *k);
  setcaption(st, *k);
  anim_reverse();
  st.lastanimattack = st.animattack;
  st.animready = -1;
  b.currentattack = st.animattack;
}

void anim_attacker_before(Battle& b, int a, const AttackRecord& K) {
  const BattleSlot& s = b.slots[static_cast<size_t>(a)];
  const BattleSlot& t = firsttarget(b, a);
  const int f = attackeranim(K);
  const int d = isenemyslot(a) ? -1 : 1;
  if (isheroslot(a) && (f == attackerStrike || f == attackerCast || f == attackerSpin || f == attackerJump)) {
    anim_walk(a);
    anim_setmove(a, -5, 0, 4, 0);
    anim_waitmove();
  } else if (f == attackerDash) {
    anim_walk(a);
    anim_moveto(a, t.x + d * t.w, t.y + t.h - s.h + 2, kDashSteps, kDashSteps);
    anim_waitmove();
  } else if (f == attackerTeleport) {
    anim_place(a, t.x + d * t.w, t.y + t.h - s.h, 0);
  }
}

void anim_hero_strike(Battle& b, int a, const AttackRecord& K) {
  const int f = attackeranim(K);
  const bool cast = f == attackerCast || f == attackerStillCast;
  switch (f) {
    case attackerStrike:
    case attackerCast:
    case attackerDash:
    case attackerStillCast:
    case attackerTeleport:
      anim_frame(a, 0);
      anim_wait(3);
      if (cast) {
        anim_frame(a, kCastFrame);
      } else {
        anim_frame(a, kSwingFrame);
        attachweapon(b, a, 0, 1, 0);
        anim_show(kWeaponPictureSlot);
      }
      anim_wait(3);
      if (!cast) {
        anim_frame(a, kFollowThroughFrame);
        attachweapon(b, a, 1, 0, 1);
      }
      break;
    case attackerSpin: spin(a); break;
    case attackerJump:
      anim_frame(a, kCastFrame);
      anim_moveby(a, kJumpLeap, 0, 7, 0);
      anim_movez(a, 20, 10);
      anim_waitmove();
      anim_hide(a);
      anim_frame(a, 0);
      break;
    case attackerLand: {
      const int t = firsttargetslot(b, a);
      anim_setz(a, kLandHeight);
      anim_frame(a, kSwingFrame);
      anim_show(a);
      anim_center(a, t, 0, 0);
      anim_align(a, t, 2, 0);
      anim_movez(a, -10, 20);
      anim_waitmove();
      anim_frame(a, kLandedFrame);
      break;
    }
    default: break;
  }
}

void anim_enemy_strike(Battle& b, int a, const AttackRecord& K) {
  const BattleSlot& s = b.slots[static_cast<size_t>(a)];
  const int f = attackeranim(K);
  if (f < attackerDash) {
    anim_setz(a, 2);
    anim_wait(1);
    anim_setz(a, 0);
  } else if (f == attackerSpin) {
    spin(a);
  } else if (f == attackerJump) {
    anim_moveto(a, s.x + 50, s.y, 7, 7);
    anim_movez(a, 10, 20);
    anim_waitmove();
    anim_hide(a);
  } else if (f == attackerLand) {
    const BattleSlot& t = firsttarget(b, a);
    anim_setz(a, kLandHeight);
    anim_show(a);
    anim_place(a, t.x, t.y, 0);
    anim_movez(a, -10, 20);
    anim_waitmove();
  }
}

void anim_attacker_after(Battle& b, int a, const AttackRecord& K) {
  const BattleSlot& s = b.slots[static_cast<size_t>(a)];
  const int f = attackeranim(K);
  const bool returns = f == attackerDash || f == attackerLand;
  if (isenemyslot(a)) {
    if (!returns) return;
    anim_setz(a, 0);
    anim_moveto(a, s.x, s.y, kDashSteps, kDashSteps);
    anim_waitmove();
  } else if (f < attackerDash) {
    anim_walk(a);
    anim_setmove(a, 5, 0, 4, 0);
    anim_waitmove();
    anim_frame(a, 0);
  } else if (returns) {
    anim_frame(a, 0);
    anim_walk(a);
    anim_setz(a, 0);
    anim_moveto(a, s.x, s.y, kDashSteps, kDashSteps);
    anim_waitmove();
    anim_frame(a, 0);
  } else if (f == attackerStillCast) {
    anim_frame(a, 0);
  }
}

void anim_flinch(Battle& b, int t, const AttackRecord& K) {
  if (!iscombatant(t) || b.slots[static_cast<size_t>(t)].noflinch || K.bits20[abit2NoFlinch]) return;
  if (isheroslot(t)) {
    anim_setmove(t, kFlinchTicks, 0, kFlinchStep, 0);
    anim_frame(t, K.bits64[abitCure] ? kHeroCuredFrame : kHeroFlinchFrame);
  } else {
    anim_setmove(t, -kFlinchTicks, 0, kFlinchStep, 0);
  }
}

void anim_recover(Battle& b, int t, const AttackRecord& K) {
  if (!iscombatant(t) || b.slots[static_cast<size_t>(t)].noflinch || K.bits20[abit2NoFlinch]) return;
  const int ticks = isheroslot(t) ? -kFlinchTicks : kFlinchTicks;
  anim_setmove(t, ticks, 0, kFlinchStep, 0);
  anim_frame(t, 0);
}

int weaponhandpoint(int item, int frame, int axis) {
  if (frame < 0 || frame > 1 || axis < 0 || axis > 1) return 0;
  return weaponhandles(item)[static_cast<size_t>(2 * frame + axis)];
}

int herohandpoint(int hero, int pose, int axis) {
  if (axis < 0 || axis > 1) return 0;
  return herohand(hero, pose)[static_cast<size_t>(axis)];
}
