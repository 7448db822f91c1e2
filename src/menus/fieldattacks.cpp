/*
 * Using an attack outside battle means copying party stats into two temporary battle slots,
 * letting resolveattack work on them and writing the target's side back. fieldtargetok decides who
 * may be hit, and the cursor moves, the target counts and applyfieldattack rely on it. The picker
 * runs as a modal screen: its step function takes the keys and changes the cursor and the spread
 * count, and its draw function shows them. Those two are globals that outlive a pick, so they must
 * be checked against the current party before the screen opens.
 */
#include "menus/fieldattacks.h"

#include <algorithm>
#include <cmath>

#include "audio/music.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "battle/battlerecords.h"
#include "battle/resolution.h"
#include "gamedata/attacks.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/texts.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "menus/screenparts.h"
#include "menus/screentexts.h"
#include "world/controls.h"
#include "world/screenloop.h"

int fieldtargetcursor = -1, fieldtargetall = 0;

namespace {

constexpr int kTargetsDeadToo = 4;    // target class: heroes at 0 HP as well
constexpr int kTargetsDeadOnly = 10;  // target class: only heroes at 0 HP
constexpr int kSpreadForced = 1, kSpreadOptional = 2;  // target settings
constexpr int kNeverMisses = 3;       // aim math
constexpr int kFirstPlainStat = 2;    // stats from Atk on are changed for good
constexpr int kPickerSlots = activeslots;
constexpr int kWalkFrame = 4;         // the walkabout frame facing the player
constexpr int kLastScanCode = 127;

// UI colours, named by their use here.
constexpr int kColourPlain = 1, kColourHighlight = 3, kColourBar = 8, kColourCaption = 13;

// gen[genMaxAttack] is the highest id itself, not a count, so the upper bound is inclusive.
bool attackinrange(int attack) { return attack >= 0 && attack <= gen[genMaxAttack]; }

AttackRecord attackrecord(int attack) {
  AttackRecord rec;
  loadattackrecord(rec, attack);
  return rec;
}

// A result of 0 doubles as "one target" when stored in fieldtargetall, so a spread with nobody to
// hit falls back to single aim.
int validtargets(int attack, const Party& slots) {
  int count = 0;
  for (int s = 0; s < kPickerSlots; ++s)
    if (fieldtargetok(s, attack, slots)) ++count;
  return count;
}

// The attacker's stats: a party slot's, or for -1 the average of the active
// heroes, current and maximum each rounded to the nearest (halves to even).
// With no active hero the average is all zeros.
CombatStats attackerstats(int attacker, const Party& slots) {
  CombatStats stats{};
  // Every index outside the party takes the average, not just -1. A slot inside it is copied
  // without looking for a hero.
  if (attacker >= 0 && attacker < static_cast<int>(slots.size())) {
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < kStatCount; ++i)
        stats[static_cast<size_t>(row)][static_cast<size_t>(i)] = slots[static_cast<size_t>(attacker)].stats[static_cast<size_t>(row)][static_cast<size_t>(i)];
    return stats;
  }
  int heroes = 0;
  std::array<std::array<double, kStatCount>, 2> sums{};
  for (int s = 0; s < activeslots; ++s) {
    const PartySlot& p = slots[static_cast<size_t>(s)];
    // Empty slots must not pull the average down; heroes at 0 HP still count.
    if (p.hero <= 0) continue;
    ++heroes;
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < kStatCount; ++i)
        sums[static_cast<size_t>(row)][static_cast<size_t>(i)] += p.stats[static_cast<size_t>(row)][static_cast<size_t>(i)];
  }
  if (heroes == 0) return stats;
  // The sums are doubles so that the division keeps its fraction: two heroes with 10 and 11 give
  // 10.5, which becomes 10, while 11 and 12 give 11.5, which becomes 12.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kStatCount; ++i)
      stats[static_cast<size_t>(row)][static_cast<size_t>(i)] =
          static_cast<int>(std::nearbyint(sums[static_cast<size_t>(row)][static_cast<size_t>(i)] / heroes));
  return stats;
}

void copystats(const HeroStats& from, BattleSlot& to) {
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kStatCount; ++i)
      to.stat[static_cast<size_t>(row)][static_cast<size_t>(i)] = from[static_cast<size_t>(row)][static_cast<size_t>(i)];
}

// Only a status above 1 counts, which marks a new press; a key that is merely held down does not
// close the message.
bool anykeynewlypressed() {
  for (int code = 1; code <= kLastScanCode; ++code)
    if (keystatus(code) > 1) return true;
  return false;
}

// Shows "<hero> learned <spell>" on the visible page until a key is pressed.
void showlearnt(int slot, const AttackRecord& taught) {
  const std::string text = party[static_cast<size_t>(slot)].name + " " + screentext(kTextLearned) + " " + taught.name;
  ModalScreen screen;
  screen.playclock = true;
  screen.show = ScreenShow::visiblepage;
  // The message goes straight onto the visible page, so one drawing is enough. The flag also keeps
  // the learning sound from starting again with each frame.
  bool drawn = false;
  screen.step = [] { return anykeynewlypressed(); };
  screen.draw = [&](int page) {
    if (drawn) return;
    drawn = true;
    centerbox(160, 100, std::min(8 * static_cast<int>(text.size()) + 16, kPageWidth), 24, 1, page);
    // A text wider than the page would get a negative x when centred; 0 keeps its beginning
    // readable.
    printoutlined(text, std::max(centertextx(text, 160), 0), 95, uicolor(kColourCaption), page);
    // The record holds the sound number plus 1, so 0 means no sound.
    if (taught.v[atkLearnSound] > 0) startsfx(taught.v[atkLearnSound] - 1, 0);
  };
  runscreen(screen);
}

// What the picker shows beside a hero: the target stat, or when only
// teaching, the name.
std::string targetline(const PartySlot& p, int attack, const AttackRecord& rec) {
  if (attack < 0) return p.name;
  const int stat = rec.v[atkTargetStat];
  // An attack on a stat outside the table leaves the line blank beside the hero.
  if (stat < 0 || stat >= kStatCount) return "";
  std::string line = std::to_string(p.stats[0][static_cast<size_t>(stat)]);
  // HP and MP show current and maximum, as in "45/60"; the other stats show the current value
  // alone.
  if (stat == statHP || stat == statMP) line += "/" + std::to_string(p.stats[1][static_cast<size_t>(stat)]);
  const std::string name = stat < static_cast<int>(statnames.size()) ? statnames[static_cast<size_t>(stat)] : "";
  return line + " " + name;
}

}  // namespace

int fieldtargetok(int slot, int attack, const Party& slots) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return 0;
  const PartySlot& p = slots[static_cast<size_t>(slot)];
  if (p.hero <= 0 || attack < -1 || attack > gen[genMaxAttack]) return 0;
  const int hp = p.stats[0][statHP];
  if (attack >= 0) {
    const int targetclass = attackrecord(attack).v[atkTargetClass];
    // With target class 10 a hero at 0 HP is valid and one at 12 HP is not; class 4 accepts both.
    // Any other class, and teaching, falls through to the last line, which needs HP other than 0.
    if (hp == 0 && (targetclass == kTargetsDeadToo || targetclass == kTargetsDeadOnly)) return -1;
    if (hp > 0 && targetclass == kTargetsDeadOnly) return 0;
  }
  return hp != 0 ? -1 : 0;
}

int nextfieldtarget(int step, int& target, int attack, const Party& slots, bool stay) {
  // Stepping back one makes the first forward step land on the current slot again: from 2 the
  // search tries 2, 3, 0, 1. This works only with a step of 1.
  if (stay) target -= 1;
  // One try per picker slot is enough to come round to the start, so the search ends even when
  // nobody is valid.
  for (int i = 0; i < kPickerSlots; ++i) {
    target = wraprange(target, 0, kPickerSlots - 1, step);
    if (fieldtargetok(target, attack, slots)) return -1;
  }
  target = -1;
  return 0;
}

void fieldattackeffect(int attacker, int target, int attack, int lasttarget, Party& slots) {
  // Only the ranges are checked here; whether the hero is a valid target is for the caller to ask
  // first.
  if (target < 0 || target >= static_cast<int>(slots.size()) || !attackinrange(attack)) return;
  AttackRecord rec = attackrecord(attack);
  // rec is a local copy, so these changes never reach the stored attack. For stats after MP the
  // maximum is itself replaced below, so the old one is not meant to hold the result back.
  if (rec.v[atkTargetStat] > statMP) rec.bits64[abitAboveMax] = -1;
  rec.v[atkAimMath] = kNeverMisses;

  PartySlot& t = slots[static_cast<size_t>(target)];
  BattleSlot A, T;
  // Both sides are copies taken before anything is written, so a hero can use an attack on
  // himself.
  const CombatStats from = attackerstats(attacker, slots);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kStatCount; ++i) A.stat[static_cast<size_t>(row)][static_cast<size_t>(i)] = from[static_cast<size_t>(row)][static_cast<size_t>(i)];
  copystats(t.stats, T);
  setheroelementflags(T, t);
  resolveattack(0, 1, A, T, rec, lasttarget);

  // HP and MP keep separate current and maximum values, so both rows are copied back.
  for (const int stat : {statHP, statMP})
    for (int row = 0; row < 2; ++row)
      t.stats[static_cast<size_t>(row)][static_cast<size_t>(stat)] = T.stat[static_cast<size_t>(row)][static_cast<size_t>(stat)];
  // Here the resulting current value goes into both rows, which makes the change permanent: an Atk
  // of 20/20 raised by 5 becomes 25/25.
  for (int i = kFirstPlainStat; i < kStatCount; ++i)
    t.stats[0][static_cast<size_t>(i)] = t.stats[1][static_cast<size_t>(i)] = T.stat[0][static_cast<size_t>(i)];
  restartsfx(rec.v[atkSound]);
}

int applyfieldattack(int attack, int& target, int attacker, Party& slots, int all) {
  bool applied = false;
  if (all == 0) {
    if (fieldtargetok(target, attack, slots)) {
      fieldattackeffect(attacker, target, attack, 0, slots);
      applied = true;
    }
  } else {
    for (int s = 0; s < kPickerSlots; ++s) {
      // Slots that are not valid are passed over, so a spread skips empty slots and heroes the
      // target class excludes.
      if (!fieldtargetok(s, attack, slots)) continue;
      fieldattackeffect(attacker, s, attack, all, slots);
      applied = true;
    }
  }
  if (!applied) return 0;
  // The attack may have made its target invalid. After a hero at 0 HP is revived by a class 10
  // attack, the cursor moves to the next one at 0 HP, or to -1 when there is none. A target that
  // is still valid keeps the cursor.
  nextfieldtarget(1, target, attack, slots, true);
  return -1;
}

// Works on the global party rather than on a party passed in.
int trylearn(int slot, int attackplus1, int learn) {
  if (slot < 0 || slot >= partyslots || party[static_cast<size_t>(slot)].hero <= 0) {
    debug("trylearn fail on empty party slot " + std::to_string(slot));
    return 0;
  }
  PartySlot& p = party[static_cast<size_t>(slot)];
  HeroDef def;
  // The slot stores the hero id plus 1, with 0 for an empty slot.
  loadherodef(def, p.hero - 1);
  int learnt = 0;
  for (size_t list = 0; list < p.spelllists.size() && list < def.spells.size(); ++list)
    for (size_t e = 0; e < p.spelllists[list].size() && e < def.spells[list].size(); ++e) {
      const HeroSpell& taught = def.spells[list][e];
      // Entry e of a hero's list belongs to entry e of the definition, and 0 marks a spell not yet
      // known. A spell already learnt therefore gives 0, and one taught in several lists is
      // entered in each.
      if (p.spelllists[list][e] != 0 || taught.attack != attackplus1 || taught.learn != learn) continue;
      p.spelllists[list][e] = attackplus1;
      learnt = 1;
    }
  return learnt;
}

int fieldtargetpicker(int attack, int teach, const std::string& caption, int xoffset) {
  // An id outside the attacks casts or teaches nothing.
  if (!attackinrange(attack)) attack = -1;
  if (!attackinrange(teach)) teach = -1;
  // The blank record is never consulted: the settings below test the attack id first, and
  // targetline returns the name before reading it.
  const AttackRecord rec = attack >= 0 ? attackrecord(attack) : AttackRecord{};
  const AttackRecord taught = teach >= 0 ? attackrecord(teach) : AttackRecord{};
  const bool optional = attack >= 0 && rec.v[atkTargetSetting] == kSpreadOptional;
  const bool forced = attack >= 0 && rec.v[atkTargetSetting] == kSpreadForced;

  // The cursor of the last pick is kept while it is valid; otherwise the first valid slot is
  // taken, or -1 if there is none.
  if (!fieldtargetok(fieldtargetcursor, attack, party)) {
    fieldtargetcursor = -1;
    for (int s = 0; s < kPickerSlots && fieldtargetcursor < 0; ++s)
      if (fieldtargetok(s, attack, party)) fieldtargetcursor = s;
  }
  // An optional spread left on from the last pick stays on, but its count is renewed: 4 then may
  // be 3 now.
  if (forced)
    fieldtargetall = validtargets(attack, party);
  else if (optional && fieldtargetall > 0)
    fieldtargetall = validtargets(attack, party);
  else
    fieldtargetall = 0;

  // A snapshot of what is on screen serves as the backdrop for the picker's frames. The page is
  // owned here and must be released after the screen ends.
  const int background = newpage(kPageWidth, kPageHeight);
  blitpage(visiblepage, background);
  blitpage(background, drawpage);

  int result = 0, blink = 0, walk = 0;
  ModalScreen screen = gamescreen(ScreenShow::flip);
  screen.background = background;
  screen.exit = ScreenExit::clearusecancel;
  screen.step = [&] {
    blink ^= 1;
    walk = wraprange(walk, 0, 3, 1);
    if (newlypressed(ccCancel)) {
      interfacesound(genCancelSFX);
      return true;
    }
    // While the attack is spread the cursor stays put, and is still there when the player returns
    // to one target.
    if (fieldtargetall == 0) {
      for (const auto& [control, step] : {std::pair{ccUp, -1}, std::pair{ccDown, 1}}) {
        if (!newlypressed(control)) continue;
        nextfieldtarget(step, fieldtargetcursor, attack, party, false);
        interfacesound(genCursorSFX);
      }
    }
    if (optional && (newlypressed(ccLeft) || newlypressed(ccRight))) {
      interfacesound(genCursorSFX);
      fieldtargetall = fieldtargetall > 0 ? 0 : validtargets(attack, party);
    }
    if (!newlypressed(ccUse)) return false;
    // With nobody to pick, Use acts like cancel and the result stays 0.
    if (fieldtargetcursor < 0) {
      interfacesound(genCancelSFX);
      return true;
    }
    // Teaching and casting can both happen on one press, teaching first. Once a spell is learnt
    // the result stays -1 even if the attack then reaches nobody, and the picker closes even when
    // the hero cannot learn.
    if (teach >= 0) {
      if (trylearn(fieldtargetcursor, teach + 1, 0)) {
        interfacesound(genLearntSFX);
        showlearnt(fieldtargetcursor, taught);
        result = -1;
      } else {
        interfacesound(genCannotLearnSFX);
      }
    }
    if (attack >= 0 && applyfieldattack(attack, fieldtargetcursor, -1, party, fieldtargetall) == -1) result = -1;
    return true;
  };
  screen.draw = [&](int page) {
    const int x0 = xoffset;
    centerbox(x0 + 160, 47, 160, 88, 2, page);
    if (fieldtargetall == 0 && fieldtargetcursor >= 0)
      rectangle(x0 + 84, 8 + 20 * fieldtargetcursor, 152, 20, uicolor(kColourBar), page);
    else if (fieldtargetall > 0)
      rectangle(x0 + 84, 8, 152, 80, uicolor(kColourBar * blink), page);
    for (int s = 0; s < kPickerSlots; ++s) {
      const PartySlot& p = party[static_cast<size_t>(s)];
      if (p.hero <= 0) continue;
      const bool current = s == fieldtargetcursor;
      // Halving walk, which runs 0 to 3, holds each of the frames 4 and 5 for two steps.
      drawpartywalkabout(s, current ? kWalkFrame + walk / 2 : kWalkFrame, x0 + 89, 8 + 20 * s, page);
      printoutlined(targetline(p, attack, rec), x0 + 119, 16 + 20 * s,
                    current ? blinkcolour(kColourHighlight, blink) : uicolor(kColourPlain), page);
    }
    centerboxtrans(x0 + 160, 100, 8 * static_cast<int>(caption.size()) + 32, 16, 4, page);
    printoutlined(caption, centertextx(caption, x0 + 160), 95, uicolor(kColourCaption), page);
  };
  runscreen(screen);
  releasepage(background);
  return result;
}
