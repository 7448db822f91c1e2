#include "battle/battlesetup.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "battle/attackqueue.h"
#include "battle/battlestack.h"
#include "battle/deaths.h"
#include "battle/enemyslots.h"
#include "battle/heromenus.h"
#include "battle/resolution.h"
#include "battle/victory.h"
#include "gamedata/binsize.h"
#include "gamedata/formations.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "gamedata/texts.h"
#include "graphics/input.h"
#include "graphics/pagefiles.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "platform/clock.h"
#include "world/mapparts.h"
#include "world/playstate.h"

namespace {

// A global text: its number, the default and the longest it may be.
struct GlobalText {
  int id;
  const char* def;
  int max;
};
constexpr GlobalText kCancelText{51, "(CANCEL)", 10}, kPauseText{54, "PAUSE", 10},
    kCannotRunText{147, "CANNOT RUN!", 20}, kLevelMpText{160, "Level MP", 20}, kItemsText{34, "Item", 10};

std::string globaltext(const GlobalText& t) { return getglobaltext(t.id, t.def, t.max); }

// General words holding the status mark characters, and the characters
// that stand in for a value of 0 or less.
constexpr std::pair<int, int> kStatusMarks[] = {{61, 161}, {62, 159}, {64, 163}};
constexpr int kStatusClockStart = 2000;  // each clock starts at a random 0..1999
constexpr int kReadyMeterStart = 500;    // each meter starts at a random 0..499
constexpr int kMenuCaptionChars = 10;
constexpr int kHeroSpriteType = 0;
constexpr int kHeroWide = 32, kHeroHigh = 40;
constexpr int kHeroHomeX = 240, kHeroHomeStepX = 8, kHeroHomeY = 82, kHeroHomeStepY = 20;
constexpr int kAttackGraphicSize = 50, kWeaponPictureSize = 24;
constexpr int kMostKeptBackdrops = 32;  // 2 MB of backdrop screens at most
constexpr int kHpBarFull = 88;
// Hero definition bit: spell lists holding no spell are left out of the
// battle menu.
constexpr int kHideEmptyListsBit = 26;
constexpr int kFirstListCode = -4, kLastListCode = -1;
// Texts that change during the battle get room for a typical caption up
// front, so that assigning one in a tick does not allocate.
constexpr size_t kTextRoom = 64;


void readtexts(Battle& b) {
  b.canceltext = globaltext(kCancelText);
  b.pausetext = globaltext(kPauseText);
  b.cannotruntext = globaltext(kCannotRunText);
  b.status.lmptext = globaltext(kLevelMpText);
  loadvictorytexts(b.victory);
}

void makeroom(Battle& b) {
  b.captiontext.reserve(kTextRoom);
  b.status.caption.reserve(kTextRoom);
  b.status.itemdescription.reserve(kTextRoom);
  b.victory.line.reserve(kTextRoom);
  for (BattleSlot& s : b.slots) s.harmtext.reserve(kTextRoom);
}

void startcombatants(Battle& b) {
  for (int i = 0; i < kCombatantCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    BattleSlot& s = b.slots[at];
    b.itemslot[at] = -1;
    s.lastharmedby = s.lastcuredby = -1;
    s.harmcolor = uicolor(uiText);
    for (int reg = bstatPoison; reg <= bstatMute; ++reg)
      s.stat[0][static_cast<size_t>(reg)] = s.stat[1][static_cast<size_t>(reg)] = kStatusRegisterFull;
    for (int& clock : b.statusclock[at]) clock = randomint(kStatusClockStart);
  }
}

// The formation record; a formation the working copy does not hold is empty.
void readformation(Battle& b, int formation) {
  b.formationwords.fill(0);
  if (formation < 0) {
    debug("battle: no formation " + std::to_string(formation));
    return;
  }
  loadformation(b.formationwords, formation);
}

bool herodefbit(const HeroDef& def, int bit) {
  return (def.bits[static_cast<size_t>(bit / 16)] >> (bit % 16)) & 1;
}

// The hero's battle menu: the party's codes in order, with the spell lists
// that hold no spell left out when the hero asks for that.
void copymenucodes(Battle& b, int q) {
  const PartySlot& p = party[static_cast<size_t>(q)];
  const bool hideempty = herodefbit(b.herodefs[static_cast<size_t>(q)], kHideEmptyListsBit);
  BattleSlot& s = b.slots[static_cast<size_t>(q)];
  size_t next = 0;
  for (int code : p.bmenu) {
    const bool list = code >= kFirstListCode && code <= kLastListCode;
    if (list && hideempty && spellsinlist(q, -code - 1) == 0) continue;
    s.menu[next++].code = code;
  }
}

void fillmenuentries(Battle& b, int q) {
  BattleSlot& s = b.slots[static_cast<size_t>(q)];
  const HeroDef& def = b.herodefs[static_cast<size_t>(q)];
  for (size_t i = 0; i < s.menu.size(); ++i) {
    BattleMenuEntry& e = s.menu[i];
    e.caption.clear();
    e.attack = -1;
    e.spelllist = -1;
    if (e.code > 0) {
      if (AttackCache::valid(e.code - 1)) {
        e.attack = e.code - 1;
        e.caption = loadattackname(e.attack);
      } else {
        debug("battle: menu attack " + std::to_string(e.code - 1) + " out of range");
      }
    } else if (e.code >= kFirstListCode && e.code <= kLastListCode) {
      e.spelllist = -e.code - 1;
      e.caption = def.list_names[static_cast<size_t>(e.spelllist)];
    } else if (e.code == kBattleMenuItems) {
      e.caption = globaltext(kItemsText);
      e.spelllist = kBattleMenuItems;
      s.menulast = static_cast<int>(i);
    }
    e.caption = padright(e.caption, " ", kMenuCaptionChars);
  }
}

void placehero(Battle& b, int q) {
  PartySlot& p = party[static_cast<size_t>(q)];
  BattleSlot& s = b.slots[static_cast<size_t>(q)];
  loadherodef(b.herodefs[static_cast<size_t>(q)], p.hero - 1);
  copymenucodes(b, q);
  s.homex = s.x = kHeroHomeX + kHeroHomeStepX * q;
  s.homey = s.y = kHeroHomeY + kHeroHomeStepY * q;
  s.w = kHeroWide;
  s.h = kHeroHigh;
  s.visible = 1;
  s.framecount = kHeroFrames;
  setbattlepicture(s, kHeroSpriteType, p.stats[0][statPicture], p.stats[0][statPalette]);
  s.frame = 0;
  s.deathsound = -1;
  s.cursorx = roundhalfeven(s.w / 2.0);
  s.cursory = 0;
  for (size_t r = 0; r < 2; ++r)
    for (size_t i = 0; i < kStatCount; ++i) s.stat[r][i] = p.stats[r][i];
  setheroelementflags(s, p);
  s.name = p.name;
  fillmenuentries(b, q);
  p.learnmask.fill(0);
  p.stats[1][statLevel] = 0;
}

// The heroes' poses and HP bars once everyone is in place.
void posehero(Battle& b, int q) {
  BattleSlot& s = b.slots[static_cast<size_t>(q)];
  hurtpose(b, q);
  if (party[static_cast<size_t>(q)].hero >= 1 && s.stat[0][bstatHP] == 0) {
    s.dissolve = 1;
    s.frame = kDeadFrame;
  }
  b.hpbar[static_cast<size_t>(q)] =
      roundhalfeven(static_cast<double>(kHpBarFull) / std::max(s.stat[1][bstatHP], 1) * s.stat[0][bstatHP]);
}

void loadbackdrop(Battle& b) {
  b.status.backdropframe = b.formationwords[ftBackdrop];
  if (b.status.backdropframe >= 0) showbackdropscreen(b, b.status.backdropframe);
}

}  // namespace

void showbackdropscreen(Battle& b, int n) {
  const int frames = b.formationwords[ftBackdropFrames];
  const int first = b.formationwords[ftBackdrop];
  const long long cycle = static_cast<long long>(n) - first;
  // Only the screens of a short cycle are kept: a long one would hold 64 KB a screen.
  if (frames <= 0 || frames >= kMostKeptBackdrops || cycle < 0 || cycle > frames) {
    loadpageinto(gameprefix + ".mxs", n, pageframe(2));
    return;
  }
  if (b.backdropscreens.empty()) b.backdropscreens.resize(static_cast<size_t>(frames) + 1);
  FrameRef& kept = b.backdropscreens[static_cast<size_t>(cycle)];
  if (!kept) kept = loadpage(gameprefix + ".mxs", n);
  // A missing screen leaves the page as it was, as reading it would.
  Frame* page = pageframe(2);
  if (!kept || !page || page->w < kPageWidth || page->h < kPageHeight) return;
  for (int y = 0; y < kPageHeight; ++y)
    std::memcpy(page->img + static_cast<ptrdiff_t>(y) * page->pitch,
                kept->img + static_cast<ptrdiff_t>(y) * kept->pitch, kPageWidth);
}

std::unique_ptr<Battle> preparebattle(int formation) {
  lastformation = formation;
  bstack_setmark();
  auto battle = std::make_unique<Battle>();
  Battle& b = *battle;
  b.attacks.reset();
  // The item box's rows as the menu and its drawing use them.
  b.itemmenustate.last = maxinventoryslot() / kItemMenuColumns;
  b.itemmenustate.size = kItemMenuRows - 1;
  makeroom(b);
  queueclear(b);
  gamerecord.prebattlemusic = playingsong;
  readtexts(b);
  startcombatants(b);
  b.laststatussecond = timer();
  for (auto [word, mark] : kStatusMarks)
    if (gen[static_cast<size_t>(word)] <= 0) gen[static_cast<size_t>(word)] = mark;
  for (int page = 0; page < kStandardPageCount; ++page) fillpage(page, -1);
  readformation(b, formation);
  if (b.formationwords[ftSong] > 0) switchsong(b.formationwords[ftSong] - 1);
  for (int q = 0; q < kHeroSlotCount; ++q)
    if (party[static_cast<size_t>(q)].hero >= 1) placehero(b, q);
  for (int k = 0; k < kEnemySlotCount; ++k) loadenemy(b, k, true);
  for (int i = 0; i < kCombatantCount; ++i) {
    b.readymeter[static_cast<size_t>(i)] = randomint(kReadyMeterStart);
    b.slots[static_cast<size_t>(i)].targetsend = -1;
  }
  for (int i = kFirstAttackGraphic; i < kWeaponPictureSlot; ++i)
    b.slots[static_cast<size_t>(i)].w = b.slots[static_cast<size_t>(i)].h = kAttackGraphicSize;
  loadbackdrop(b);
  for (int q = 0; q < kHeroSlotCount; ++q) posehero(b, q);
  BattleSlot& weapon = b.slots[kWeaponPictureSlot];
  weapon.w = weapon.h = kWeaponPictureSize;
  for (int i = kFirstEnemySlot; i < kCombatantCount; ++i)
    if (b.slots[static_cast<size_t>(i)].stat[0][bstatHP] < 1) deathsetup(b, i);
  deathstep(b, -1);
  blitpage(2, drawpage);
  refreshkeys();
  return battle;
}
