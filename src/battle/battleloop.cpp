/*
 * Plays a battle from preparation to clean-up, one battletick per screen step, with its state in
 * one Battle. A tick handles keys and flight first, then the attack under way, the pictures, the
 * meters and polls, the choices and the drawing, and last decides whether the battle goes on. A
 * choice waits in its slot as a pending attack until attackstart moves it into animattack, and
 * attackprogramstep builds and runs it from the next tick on. Meters and status clocks stand still
 * while animattack is set. finishbattle then writes HP and MP back to the party and empties the
 * pages.
 */
#include "battle/battleloop.h"

#include <algorithm>
#include <string>

#include "base/binfile.h"
#include "base/utils.h"
#include "battle/animbuilder.h"
#include "battle/animprogram.h"
#include "battle/battledraw.h"
#include "battle/battlehooks.h"
#include "battle/battlesetup.h"
#include "battle/battlestack.h"
#include "battle/deaths.h"
#include "battle/enemyai.h"
#include "battle/heromenus.h"
#include "battle/targeting.h"
#include "battle/victory.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "graphics/fatalerror.h"
#include "graphics/input.h"
#include "graphics/pagefiles.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "platform/clock.h"
#include "world/controls.h"
#include "world/playstate.h"

namespace {

// Keys the battle reads itself.
constexpr int kFleeKey = scF4, kMaxExperienceKey = scF5, kDebugViewKey = scF11;
constexpr int kPauseKey = scNumLock;  // scan code 69, which the Pause key sends
constexpr int kDebugViews = 3;        // 0 none, 1 the slots, 2 the delayed-attack queue
constexpr int kDebugExperience = 1000000;
// Bits of general word 101: the ready meters stop while a spell or item
// menu is open, or while any hero menu is open.
constexpr int kMetersStopInListsBit = 0, kMetersStopInMenusBit = 13;
constexpr int kAnimatedBackdropVersion = 6;  // format versions from this one animate backdrops
// Running away.
constexpr int kCannotRunCount = 4, kEscapeCount = 5;
constexpr int kEscapeSpeedBase = 400;
constexpr int kFleeMoveTicks = 10, kFleeStep = 6;
constexpr int kFleeEnd = 10;             // past this the party has fled
constexpr int kFleeOnDebugKey = kFleeEnd + 1;
constexpr int kEscapedRunCounter = 2;
constexpr int kMinimumPoisonSpeed = 7;   // poison and regen clocks run at least this fast
constexpr int kStatusVariance = 20;      // percent
constexpr double kStatusSecond = 1.0;
constexpr int kAttackFrameChoices = 3;   // the random frame pattern's frames 0..2
constexpr int kFleeingStep = 10;         // pixels a fleeing enemy runs a tick
constexpr int kVictoryPoseA = 0, kVictoryPoseB = 2;

bool genbit(int word, int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), word, bit) != 0; }

bool pressed(int code) { return keystatus(code) > 1; }
bool controlpressed(int c) { return controls[static_cast<size_t>(c)] > 1; }
bool controlheld(int c) { return controls[static_cast<size_t>(c)] > 0; }

BattleSlot& slot(Battle& b, int i) { return b.slots[static_cast<size_t>(i)]; }
int& stat(BattleSlot& s, int row, int which) { return s.stat[static_cast<size_t>(row)][static_cast<size_t>(which)]; }
int hp(const BattleSlot& s) { return s.stat[0][bstatHP]; }
int speed(const BattleSlot& s) { return s.stat[0][bstatSpeed]; }

// The next value of a poll that cycles through first..last.
int nextpoll(int current, int first, int last) { return current < first || current >= last ? first : current + 1; }

int sign(int v) { return (v > 0) - (v < 0); }

void backdropstep(Battle& b) {
  const int frames = b.formationwords[ftBackdropFrames];
  if (frames <= 0 || gen[genVersion] < kAnimatedBackdropVersion) return;
  if (++b.backdroptick <= b.formationwords[ftBackdropTicks]) return;
  b.backdroptick = 0;
  int& frame = b.status.backdropframe;
  const int first = b.formationwords[ftBackdrop];
  // The last frame is first + frames, not one less: from 4 with 2 it shows 4, 5, 6 and then 4
  // again.
  frame = frame + 1 > first + frames ? first : frame + 1;
  // With no backdrop screens there is nothing to cycle through.
  const int screens = gen[genNumBackdrops];
  if (screens > 0) showbackdropscreen(b, ((frame % screens) + screens) % screens);
}

void debugkeys(Battle& b) {
  if (genbit(genBits, genbitdebugkeysoff)) return;
  if (pressed(kFleeKey)) b.fleetimer = kFleeOnDebugKey;
  if (pressed(kMaxExperienceKey)) b.spoils.experience = kDebugExperience;
  if (pressed(kDebugViewKey)) b.debugview = (b.debugview + 1) % kDebugViews;
}

void pausestep(const Battle& b) {
  if (!pressed(kPauseKey)) return;
  drawpause(b);
  displaypage(visiblepage);
  waitkeyorbutton();
}

// The heroes face the enemies again and stop walking.
void stoprunning(Battle& b) {
  b.runcounter = 0;
  for (int q = 0; q < kHeroSlotCount; ++q) {
    slot(b, q).flipped = 0;
    b.walktoggle[static_cast<size_t>(q)] = 0;
  }
}

int escapetotal(const Battle& b) {
  int total = kEscapeSpeedBase;
  for (int k = 0; k < kEnemySlotCount; ++k)
    if (b.formationwords[static_cast<size_t>(kWordsPerFormationSlot * k)] > 0)
      total += speed(b.slots[static_cast<size_t>(kFirstEnemySlot + k)]);
  return total;
}

void fleestep(Battle& b) {
  const bool runheld = controlheld(ccRun);
  if (b.runcounter >= 1 && b.runcounter < kCannotRunCount && !runheld) stoprunning(b);
  // The check falls on a count of 4, before readiness is drained from 5 on; a blocked party has to
  // start again from 0.
  if (b.runcounter == kCannotRunCount && enemyblocksrunning(b)) {
    b.runcounter = 0;
    b.captiontext = b.cannotruntext;
    b.captiontimer = kCannotRunTicks;
  }
  if (b.runcounter < kEscapeCount) return;
  for (int q = 0; q < kHeroSlotCount; ++q) {
    BattleSlot& s = slot(b, q);
    const size_t at = static_cast<size_t>(q);
    if (hp(s) != 0) s.flipped = 1;
    b.walktoggle[at] = 1;
    // A waiting attack is given up; one already under way keeps what it spends.
    if (s.pendingattack != 0) dropnextattack(b, q);
    s.ready = 0;
    // fillmeter can add the speed back later in the tick, so running then costs the speed once
    // over: at speed 30 a meter of 500 falls to 440 here and ends at 470.
    b.readymeter[at] = std::max(0, b.readymeter[at] - 2 * speed(s));
  }
  if (!runheld) stoprunning(b);
  // The count must beat a random share of the total: enemies of speed 30 and 50 make 480, so a
  // count of 48 succeeds when the random number is below 0.1.
  if (b.runcounter > randomunit() * escapetotal(b)) {
    b.fleetimer = 1;
    b.runcounter = kEscapedRunCounter;
    for (int q = 0; q < kHeroSlotCount; ++q) {
      b.readymeter[static_cast<size_t>(q)] = 0;
      slot(b, q).ready = 0;
    }
  }
}

// The party walks off; true once it has gone.
bool fleeing(Battle& b) {
  if (b.fleetimer < 1) return false;
  for (int q = 0; q < kHeroSlotCount; ++q) {
    BattleSlot& s = slot(b, q);
    if (hp(s) <= 0 || !s.visible) continue;
    s.movex = kFleeMoveTicks;
    s.stepx = kFleeStep;
    b.walktoggle[static_cast<size_t>(q)] = 1;
    s.flipped = 1;
  }
  return ++b.fleetimer > kFleeEnd;
}

// animready is read again after building, so a program that is ready by then starts in the same
// tick. Once the party walks off, fleetimer is above 0 and no program runs.
void attackprogramstep(Battle& b) {
  BattleStatus& st = b.status;
  if (st.animattack >= 0 && st.animready == 0 && b.victory.state == 0) buildattackanim(b);
  if (st.animattack >= 0 && st.animready == -1 && b.victory.state == 0 && b.fleetimer == 0) runattackanim(b);
}

// The sign of a move count is the direction and its size the ticks left: movex -3 with stepx 5
// takes 15 pixels off x in three ticks, then x rests.
void movepictures(Battle& b) {
  for (int i = 0; i < kWeaponPictureSlot; ++i) {
    BattleSlot& s = slot(b, i);
    auto step = [](int& pos, int& moves, int pixels) {
      if (moves == 0) return;
      pos += sign(moves) * pixels;
      moves -= sign(moves);
    };
    step(s.x, s.movex, s.stepx);
    step(s.y, s.movey, s.stepy);
    step(s.z, s.movez, s.stepz);
  }
}

void animateattackgraphics(Battle& b) {
  for (int i = kFirstAttackGraphic; i < kWeaponPictureSlot; ++i) {
    BattleSlot& s = slot(b, i);
    if (s.visible != 1) continue;
    if (s.animpattern < 0 || s.animpattern >= kFramePatterns) {
      s.frame = 0;  // a pattern the program does not have shows the first frame
      continue;
    }
    const auto& pattern = b.status.framepattern[static_cast<size_t>(s.animpattern)];
    // The step moves on before it is used, and the range tests come first so that the pattern is
    // not read outside its bounds. A pattern 0, 1, -1 alternates steps 0 and 1.
    if (++s.animstep < 0 || s.animstep >= kFramePatternLength || pattern[static_cast<size_t>(s.animstep)] == -1)
      s.animstep = 0;
    // Only a pattern with -1 in its first place still gives -1 here; it shows a random frame each
    // tick.
    const int frame = pattern[static_cast<size_t>(s.animstep)];
    s.frame = frame == -1 ? randomint(kAttackFrameChoices) : frame;
  }
}

void dyingstep(Battle& b) {
  for (int i = 0; i < kCombatantCount; ++i) {
    BattleSlot& s = slot(b, i);
    if (s.dissolve < 1) continue;
    if (isheroslot(i)) {
      s.frame = kDeadFrame;
      continue;
    }
    if (s.fleeing) {
      s.x -= kFleeingStep;
      s.flipped = 1;
    }
    if (--s.dissolve == 0) s.visible = 0;
  }
}

// dyingstep comes last so that a fallen hero's frame replaces the walking, hurt or victory frame
// set before it.
void spriteanimation(Battle& b) {
  const int state = b.victory.state;
  for (int q = 0; q < kHeroSlotCount; ++q) {
    BattleSlot& s = slot(b, q);
    // flash is 1 on every second tick, so the frame's lowest bit flips then and each walking frame
    // lasts two ticks.
    if (b.walktoggle[static_cast<size_t>(q)] == 1) s.frame ^= b.flash;
    if (q != b.status.acting) hurtpose(b, q);
    if (state >= 1 && hp(s) >= 1 && b.flash == 0) s.frame = s.frame == kVictoryPoseA ? kVictoryPoseB : kVictoryPoseA;
  }
  movepictures(b);
  animateattackgraphics(b);
  dyingstep(b);
}

bool metersfrozen(const Battle& b) {
  if (livingenemycount(b, false) < 1) return false;
  const BattleStatus& st = b.status;
  return (st.menustate > 0 && genbit(genBits, kMetersStopInListsBit)) ||
         (st.menuhero >= 0 && genbit(genBits, kMetersStopInMenusBit));
}

// Poison (clock 0) or regen (clock 1) of a slot whose register is active.
void statusclockstep(Battle& b, int i, int clock, int reg) {
  BattleSlot& s = slot(b, i);
  if (!registeractive(s, reg)) return;
  int& ticks = b.statusclock[static_cast<size_t>(i)][static_cast<size_t>(clock)];
  ticks += std::max(speed(s), kMinimumPoisonSpeed);
  if (ticks < kStatusClockFull) return;
  ticks = 0;
  // The gap is how far the register is below its maximum: 80 of 100 gives 20, which poison passes
  // on as 20 and regen as -20, before the variance.
  const int gap = stat(s, 1, reg) - stat(s, 0, reg);
  tickdamage(b, i, randvariance(reg == bstatPoison ? gap : -gap, kStatusVariance));
  deathsetup(b, i);
  deathstep(b, -1);
}

void fillmeter(Battle& b, int i) {
  BattleSlot& s = slot(b, i);
  if (s.pendingattack != 0 || s.dissolve != 0 || s.ready != 0 || registeractive(s, bstatStun)) return;
  int& meter = b.readymeter[static_cast<size_t>(i)];
  meter = std::min(kReadyMeterFull, meter + speed(s));
  // While animwait holds it back the meter stays full and ready stays 0, so the test is made again
  // next tick.
  if (meter >= kReadyMeterFull && b.status.animwait == 0) s.ready = -1;
}

// A stunned slot loses its turn; a hero choosing loses its menu and the
// attack it was aiming, with the item or charge it was to spend, as a
// cancel would take them, so that no other hero inherits the half-made
// choice and its own next attack spends nothing of it.
void stuntakesturn(Battle& b, int i) {
  BattleStatus& st = b.status;
  slot(b, i).ready = 0;
  if (st.menuhero == i) {
    dropnextattack(b, i);
    st.menuhero = -1;
    st.menustate = 0;
    st.targetstate = 0;
  }
  if (st.aienemy == i) st.aienemy = -1;
}

void statussecond(Battle& b) {
  const double now = timer();
  if (now - b.laststatussecond <= kStatusSecond) return;
  for (int i = 0; i < kCombatantCount; ++i) {
    BattleSlot& s = slot(b, i);
    for (int reg : {bstatMute, bstatStun})
      if (stat(s, 0, reg) < stat(s, 1, reg)) ++stat(s, 0, reg);
    if (registeractive(s, bstatStun)) stuntakesturn(b, i);
  }
  // Counted from now, not from the second that passed: after a long attack, during which this is
  // not called, the registers still climb by one step.
  b.laststatussecond = now;
}

void meterstep(Battle& b) {
  if (b.fleetimer == 1 || metersfrozen(b)) return;
  for (int i = 0; i < kCombatantCount; ++i) {
    BattleSlot& s = slot(b, i);
    if (!registeractive(s, bstatStun) && i != b.status.menuhero) s.pendingdelay = std::max(s.pendingdelay - 1, 0);
    statusclockstep(b, i, 0, bstatPoison);
    statusclockstep(b, i, 1, bstatRegen);
    fillmeter(b, i);
  }
  statussecond(b);
}

void attackstart(Battle& b) {
  BattleStatus& st = b.status;
  // One slot is looked at per tick, and the poll moves on while an attack runs, so a due attack
  // may wait for its slot to come round.
  b.attackpoll = nextpoll(b.attackpoll, 0, kCombatantCount - 1);
  if (st.animattack != -1 || b.victory.state != 0) return;
  meterstep(b);
  BattleSlot& s = slot(b, b.attackpoll);
  if (s.pendingattack >= 1 && s.pendingdelay == 0) {
    // Pending attacks are stored one too high so that 0 can mean none: a pendingattack of 1 starts
    // attack 0.
    st.animattack = s.pendingattack - 1;
    st.acting = b.attackpoll;
    st.animready = 0;
    s.pendingattack = 0;
  }
}

bool readytochoose(Battle& b, int i) {
  const BattleSlot& s = slot(b, i);
  return s.ready == -1 && hp(s) > 0 && b.status.outcome == 0;
}

void polls(Battle& b) {
  BattleStatus& st = b.status;
  st.nextmenuhero = nextpoll(st.nextmenuhero, 0, kHeroSlotCount - 1);
  if (st.menuhero == -1 && readytochoose(b, st.nextmenuhero)) {
    st.menuhero = st.nextmenuhero;
    st.maincursor = 0;
    st.menustate = 0;
  }
  st.enemypoll = nextpoll(st.enemypoll, kFirstEnemySlot, kCombatantCount - 1);
  if (st.aienemy == -1 && readytochoose(b, st.enemypoll)) st.aienemy = st.enemypoll;
}

void choosingstep(Battle& b) {
  BattleStatus& st = b.status;
  if (b.victory.state != 0) return;
  if (st.aienemy >= 0) enemyai(b);
  if (st.menuhero >= 0 && st.targetstate == 0) {
    // The main menu comes last, so a list it opens is first read on the next tick, not by the key
    // press that opened it.
    if (st.menustate == 2) itemmenu(b);
    if (st.menustate == 1) spellmenu(b);
    if (st.menustate == 0) heromainmenu(b);
  }
  if (st.menuhero >= 0 && st.targetstate >= 1) targetingstep(b);
}

void drawstep(Battle& b) {
  blitpage(2, drawpage);
  drawbattle(b, drawpage);
  VictoryDisplay& v = b.victory;
  // A state of -1 lasts until the next drawing: it turns to -2 here, and battletick then reports
  // the battle won in the same tick.
  if (v.state == -1) v.state = -2;
  if (v.state >= 1) victorystep(b, drawpage);
  if (b.debugview == 1) drawdebugview(b, drawpage);
  if (b.debugview == 2) queuedebugview(b, drawpage);
}

}  // namespace

BattleEnd battletick(Battle& b) {
  b.flash = 1 - b.flash;
  backdropstep(b);
  debugkeys(b);
  pausestep(b);
  // General bit 177/1 keeps the cancel key from counting toward running away.
  if (controlpressed(ccCancel) && !genbit(genBits2, genbit2battlecompat)) ++b.runcounter;
  fleestep(b);
  if (fleeing(b)) return BattleEnd::fled;
  attackprogramstep(b);
  spriteanimation(b);
  attackstart(b);
  polls(b);
  choosingstep(b);
  drawstep(b);
  // The display waits until dyingcount is 0, and the state test keeps it from being started again
  // while it runs.
  if (b.status.outcome == 1 && b.victory.state == 0 && dyingcount(b) == 0) victorystart(b);
  if (b.victory.state == -2) return BattleEnd::won;
  if (b.status.outcome == 2) return BattleEnd::partydead;
  if (b.captiontimer >= 1) {
    --b.captiontimer;
    drawcaptiontimer(b, drawpage);
  }
  // Reached only when the battle was neither won nor lost in this tick, so a win or a defeat goes
  // before a timer running out.
  if (battletimerstick() == -1) return BattleEnd::timer;
  drawtimertext(drawpage);
  return BattleEnd::running;
}

int finishbattle(Battle& b, BattleEnd end, int& partydead) {
  for (int q = 0; q < kHeroSlotCount; ++q) {
    PartySlot& p = party[static_cast<size_t>(q)];
    if (p.hero < 1) continue;
    const BattleSlot& s = b.slots[static_cast<size_t>(q)];
    p.stats[0][statHP] = s.stat[0][bstatHP];
    p.stats[0][statMP] = s.stat[0][bstatMP];
  }
  if (end == BattleEnd::partydead) partydead = 1;
  if (end == BattleEnd::timer) partydead = 0;
  // Only a win or a timer can give 1. A win leaves partydead as the caller passed it, so with 1
  // passed in even a win gives 0; a timer clears it first.
  const int result = partydead == 0 && (end == BattleEnd::won || end == BattleEnd::timer) ? 1 : 0;
  // What lies above the mark may be left from an attack cut short and is discarded below; a stack
  // a whole value under the mark has had too much taken off.
  if (bstack_size() <= bstack_mark() - kBattleStackValueBytes)
    showfatalerror("bstack underflow " + std::to_string(bstack_size()) + " " + std::to_string(bstack_mark()));
  bstack_discardabovemark();
  screenfadeout(0, 0, 0);
  for (int page = 0; page < kStandardPageCount; ++page) fillpage(page, -1);
  for (BattleSlot& s : b.slots) {
    s.sprite.reset();
    s.spritepal.reset();
  }
  return result;
}

// The steps hold references to b and end, so both have to outlive the screen; end keeps the reason
// the last tick gave.
ModalScreen battlescreen(Battle& b, BattleEnd& end) {
  ModalScreen screen;
  screen.playclock = true;
  screen.controls = readcontrols;
  screen.show = ScreenShow::flip;
  screen.step = [&b, &end] {
    end = battletick(b);
    return end != BattleEnd::running;
  };
  screen.aftershow = [&b] {
    // The fade waits for the first tick's page to be shown and is then not repeated, as the flag
    // is cleared.
    if (!b.fadein) return;
    b.fadein = false;
    screenfadein();
    refreshkeys();
  };
  return screen;
}

int runbattle(int& formation, int& partydead, Party&) {
  std::unique_ptr<Battle> b = preparebattle(formation);
  BattleEnd end = BattleEnd::running;
  runscreen(battlescreen(*b, end));
  return finishbattle(*b, end, partydead);
}
