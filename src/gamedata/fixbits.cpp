#include "gamedata/fixbits.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/doors.h"
#include "gamedata/enemies.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/npcs.h"
#include "gamedata/recordbytes.h"
#include "gamedata/textboxes.h"
#include "gamedata/upgrade.h"

namespace {

std::string fixbitspath() { return workfolderlump("fixbits.bin"); }

// Lumps that a fix rewrites record by record are skipped when missing: there
// is nothing to correct, and creating them would invent records. Records past
// the end of a lump that exists read as zeros and are written back so.

// ---- 0: attack ammunition -------------------------------------------------------

void zeroammunition() {
  const std::string path = workfolderlump("attack.bin");
  if (!isfile(path)) return;
  const int size = curbinsize(binattack);
  LumpInMemory lump(path);
  std::vector<int> record(static_cast<size_t>(size / 2), 0);
  for (int a = 0; a <= gen[genMaxAttack]; ++a) {
    lump.loadbytes(record, size, a);  // bytes past the end are 0
    std::fill(record.begin() + 53, record.begin() + 60, 0);
    lump.store(record, size / 2, a);
  }
  lump.save();
}

// ---- 1: hero hand points ----------------------------------------------------------

constexpr int kHandWordFirst = 297;  // hand x, y of attack poses 0 and 1
constexpr int kHandWordLast = 300;

void resethandpoints() {
  const std::string path = prefixlump(".dt0");
  if (!isfile(path)) return;
  LumpInMemory lump(path);
  constexpr int kWords = kHeroRecordBytes / 2;
  std::vector<int> rec(kWords, 0);
  // A game that already has hand points keeps every hero as it is.
  for (int h = 0; h <= gen[genMaxHero]; ++h) {
    lump.loadbytes(rec, kHeroRecordBytes, h);  // bytes past the end are 0
    for (int w = kHandWordFirst; w <= kHandWordLast; ++w)
      if (rec[static_cast<size_t>(w)] != 0) return;
  }
  for (int h = 0; h <= gen[genMaxHero]; ++h) {
    lump.loadbytes(rec, kHeroRecordBytes, h);
    rec[kHandWordFirst] = 24;
    rec[kHandWordFirst + 2] = -20;
    lump.store(rec, kWords, h);
  }
  lump.save();
}

// ---- 2: old stun attacks --------------------------------------------------------

void targetoldstunattacks() {
  if (!isfile(prefixlump(".dt6"))) return;
  AttackLumps lumps;
  std::vector<int> words(attackwordcount(), 0);
  for (int a = 0; a <= gen[genMaxAttack]; ++a) {
    loadattackwords(words, a, lumps);  // zeroed first
    const bool stun = words[18] == 14 && readbit(words, 20, 0) == 0;
    const bool exempt = (words[5] == 5 || words[5] == 6) && words[11] >= 0;
    if (!stun || exempt) continue;
    setbit(words, 65, 12, 1);
    saveattackwords(words, a, lumps);
  }
  lumps.save();
}

// ---- 4: enemy fade per enemy ------------------------------------------------------

void resetenemyfades() {
  if (!isfile(prefixlump(".dt1"))) return;
  LumpInMemory dt1(prefixlump(".dt1"));
  std::vector<int> enemy(kEnemyWords, 0);
  for (int e = 0; e <= gen[genMaxEnemy]; ++e) {
    std::fill(enemy.begin(), enemy.end(), 0);  // a record the lump does not hold whole is zeros
    dt1.load(enemy, kEnemyWords, e);
    enemy[22] = enemy[23] = 0;
    dt1.store(enemy, kEnemyWords, e);
  }
  dt1.save();
}

// ---- 7: redundant blank door links -----------------------------------------------

void disableblanklinks(std::span<DoorLink> links) {
  bool firstseen = false;
  for (DoorLink& link : links) {
    if (link.source != 0 || link.tag1 != 0 || link.tag2 != 0) continue;
    if (!firstseen) {
      firstseen = true;
      continue;
    }
    if (link.dest == 0 && link.destmap == 0) link.source = -1;
  }
}

// Each map's links are read once and written back only when one changed.
void fixblanklinks() {
  for (int map = 0; map <= gen[genMaxMap]; ++map) {
    const std::string path = maplumppath(map, 'd');
    if (path.empty()) continue;
    std::vector<uint8_t> lump;
    std::array<DoorLink, kDoorLinkCount> links{};
    if (readwholefile(path, lump)) {
      loaddoorlinksfrom(lump, links);
    } else {
      // A map without links is skipped: another map's links must not become its own.
      if (!isfile(path)) continue;
      debug("couldn't load " + path);
    }
    disableblanklinks(links);
    const std::vector<uint8_t> fixed = doorlinkbytes(links, true);
    if (fixed != lump) replacefile(path, fixed);
  }
}

// ---- 9: extended NPC data ------------------------------------------------------

constexpr int kFirstExtendedNpc = 36;

void initextendednpcs() {
  for (int map = 0; map <= gen[genMaxMap]; ++map) {
    const std::string path = maplumppath(map, 'n');
    if (path.empty()) continue;
    std::vector<uint8_t> lump;
    if (!readwholefile(path, lump)) {
      // No lump is made for a map that has none.
      if (isfile(path)) debug("could not rewrite " + path + ": write failed; the old file is kept");
      continue;
    }
    std::array<NpcDefinition, kNpcDefCount> defs{};
    loadnpcdefsfrom(lump, defs);
    for (int d = kFirstExtendedNpc; d < kNpcDefCount; ++d) {
      NpcDefinition& def = defs[static_cast<size_t>(d)];
      def.pic = 0;
      def.pal = -1;
      for (int f = 2; f < kNpcDefFields; ++f) setnpcdatafield(def, f, 0);
    }
    // The lump's header and any tail are kept; the whole takes its place at
    // once, and a lump the fix leaves as it was is not rewritten.
    std::vector<uint8_t> fixed = lump;
    savenpcdefsinto(fixed, defs);
    if (fixed != lump) replacefile(path, fixed);
  }
}

// ---- 10 and 11: portraits -------------------------------------------------------

void initheroportraits() {
  if (!isfile(prefixlump(".dt0"))) return;
  for (int h = 0; h <= gen[genMaxHero]; ++h) {
    HeroDef hero;
    loadherodef(hero, h);
    hero.portrait = -1;
    hero.portrait_pal = -1;
    saveherodef(hero, h);
  }
}

void inittextboxportraits() {
  if (!isfile(prefixlump(".say"))) return;
  LumpInMemory say(prefixlump(".say"));
  for (int n = 0; n <= gen[genMaxTextbox]; ++n) {
    TextBox box;
    LoadTextBox(box, n, say);
    box.portrait_pal = -1;
    SaveTextBox(box, n, say);
  }
  say.save();
}

// ---- Settings in the general data ------------------------------------------------

void zeroenemyfade() { gen[genEnemyDissolve] = 0; }
void simulatepushablebug() { setbit(gen, genBits2, genbit2oldpushnpc, 1); }
void storemaxitem() { gen[genMaxItem] = 254; }

void defaultsoundeffects() {
  for (int w : {179, 181, 182, 183}) gen[static_cast<size_t>(w)] = gen[genAcceptSFX];
  for (int w : {180, 184, 185}) gen[static_cast<size_t>(w)] = gen[genCancelSFX];
}

void damagedisplaydefaults() {
  gen[genDamageDisplayTicks] = 7;
  gen[genDamageDisplayRise] = 14;
}

struct OneTimeFix {
  FixBit bit;
  const char* line;
  void (*work)();
};

constexpr std::array<OneTimeFix, 13> kFixes = {{
    {fixattackammunition, "Zero new ammunition data...", zeroammunition},
    {fixherohandpoints, "Reset hero hand points...", resethandpoints},
    {fixstunattacks, "Target disabling old stun attacks...", targetoldstunattacks},
    {fixenemyfade, "Initializing default enemy fade...", zeroenemyfade},
    {fixenemyfadeperenemy, "Initializing default enemy fade (per enemy)...", resetenemyfades},
    {fixpushablenpcbug, "Enabling Simulate pushable NPC bug bitset...", simulatepushablebug},
    {fixmaxitem, "Store max item number in GEN...", storemaxitem},
    {fixblankdoorlinks, "Disable redundant blank door links...", fixblanklinks},
    {fixsoundeffects, "Set default soundeffects...", defaultsoundeffects},
    {fixextendednpcs, "Initialize extended NPC data...", initextendednpcs},
    {fixheroportraits, "Initialize hero portrait data...", initheroportraits},
    {fixtextboxportraits, "Initialize text box portrait data...", inittextboxportraits},
    {fixdamagedisplay, "Initialize damage display time/distance data...", damagedisplaydefaults},
}};

bool fixbitok(int n, const char* who) {
  if (n >= 0 && n < kFixBitCount) return true;
  debug(std::string(who) + ": invalid fix bit " + std::to_string(n));
  return false;
}

}  // namespace

int getfixbit(int n) {
  if (!fixbitok(n, "getfixbit") || !isfile(fixbitspath())) return 0;
  const std::array<int, 1> word = {readshortfromfile(fixbitspath(), 1)};
  return readbit(word, 0, n);
}

void setfixbit(int n, int value) {
  if (!fixbitok(n, "setfixbit")) return;
  std::array<int, 1> word = {isfile(fixbitspath()) ? readshortfromfile(fixbitspath(), 1) : 0};
  setbit(word, 0, n, value);
  writeshorttofile(fixbitspath(), 1, word[0]);
}

void runonetimefixes() {
  for (const OneTimeFix& fix : kFixes) {
    if (getfixbit(fix.bit)) continue;
    upgrade_message(fix.line);
    setfixbit(fix.bit, 1);
    fix.work();
  }
}
