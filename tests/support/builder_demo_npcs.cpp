#include "builder_demo_npcs.h"

#include <string>

#include "builder_maps.h"
#include "gamedata/npcs.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "world/walls.h"

namespace {

constexpr int kMeadow = 0;
constexpr int kVillagerDef = 0, kGuardDef = 1;
constexpr int kMessengerSpeed = 2;
constexpr int kWalkedExtra = 0;  // extra value 0 is 1 once the messenger walked

// Fields of a stored NPC definition, and the lump layouts of both map lumps.
enum NpcField { fieldPic = 0, fieldPal = 1, fieldSpeed = 3, fieldTag1 = 9, fieldScript = 12 };
constexpr size_t kHeaderBytes = 7;
constexpr int kPlacementColumns = 5;  // tile x, tile y + 1, id, dir, wtog

int lumpword(const Bytes& lump, size_t word) {
  const size_t at = kHeaderBytes + 2 * word;
  if (at + 1 >= lump.size()) return 0;
  return static_cast<int16_t>(lump[at] | (lump[at + 1] << 8));
}

void putlumpword(Bytes& lump, size_t word, int value) {
  const size_t at = kHeaderBytes + 2 * word;
  if (lump.size() < at + 2) lump.resize(at + 2, 0);
  lump[at] = static_cast<uint8_t>(value & 0xff);
  lump[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

int defword(GameBuilder& game, int def, int field) {
  return lumpword(game.lump(maplumpname(game, kMeadow, 'n')), static_cast<size_t>(def * kNpcDefFields + field));
}

// One more placement in the meadow's placement lump.
void place(GameBuilder& game, const NpcPlacement& p) {
  Bytes& lump = game.lump(maplumpname(game, kMeadow, 'l'));
  const int columns[kPlacementColumns] = {p.tilex, p.tiley + 1, p.id, p.dir, p.wtog};
  for (int c = 0; c < kPlacementColumns; ++c)
    putlumpword(lump, static_cast<size_t>(c * kNpcSlotCount + p.slot), columns[c]);
}

// Once the villager's box has closed: when the messenger is shown (the
// villager's tag is set) and has not walked yet, it walks right and then
// down to the crossroads, waiting out each leg.
ScriptDef messengerscript() {
  using namespace sc;
  const ScriptNode messenger = num(kDemoMessengerDef);  // its first shown copy
  auto leg = [&](int direction, int tiles) {
    return std::vector<ScriptNode>{cmd(cmdWalkNpc, {messenger, num(direction), num(tiles)}),
                                   cmd(cmdWaitForNpc, {messenger})};
  };
  std::vector<ScriptNode> walk = {cmd(cmdSetNpcExtra, {messenger, num(kWalkedExtra), num(1)})};
  for (const auto& part : {leg(dirRight, kDemoMessengerEndX - kDemoMessengerX),
                           leg(dirDown, kDemoMessengerEndY - kDemoMessengerY)})
    walk.insert(walk.end(), part.begin(), part.end());
  walk.push_back(cmd(cmdSetNpcDirection, {messenger, num(dirRight)}));
  ScriptDef s;
  s.id = kDemoMessengerScript;
  s.name = "messenger";
  s.vars = s.args = 2;  // an NPC's script receives its argument and the NPC
  s.root = do_({cmd(cmdWaitForTextBox),
                if_(andand(lt(num(0), cmd(cmdNpcCopyCount, {messenger})),
                           eq(cmd(cmdNpcExtra, {messenger, num(kWalkedExtra)}), num(0))),
                    walk)});
  return s;
}

}  // namespace

void adddemomessenger(GameBuilder& game) {
  // Dressed as the villager, in the guard's colours; it stands still until a
  // script walks it, and shows only while the villager's tag is set.
  setnpcdefword(game, kMeadow, kDemoMessengerDef, fieldPic, defword(game, kVillagerDef, fieldPic));
  setnpcdefword(game, kMeadow, kDemoMessengerDef, fieldPal, defword(game, kGuardDef, fieldPal));
  setnpcdefword(game, kMeadow, kDemoMessengerDef, fieldSpeed, kMessengerSpeed);
  setnpcdefword(game, kMeadow, kDemoMessengerDef, fieldTag1, kDemoVillagerTag);
  place(game, {kDemoMessengerNpc, kDemoMessengerX, kDemoMessengerY, kDemoMessengerDef + 1, dirDown, 0});
  // Speaking to the villager starts the messenger's script.
  setnpcdefword(game, kMeadow, kVillagerDef, fieldScript, kDemoMessengerScript);
  addscripts(game, {messengerscript()});
}
