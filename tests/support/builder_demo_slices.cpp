#include "builder_demo_slices.h"

#include "builder_general.h"
#include "graphics/pages.h"
#include "scriptassembler.h"
#include "scripts/commandids.h"
#include "world/currentmap.h"

namespace {

constexpr size_t kMapRecordBytes = 64;
constexpr size_t kMeadow = 0, kWood = 1;
static_assert((kPageWidth - kDemoGoldX) % kDemoGoldStep == 0, "the slide ends where the text rests");

}  // namespace

// The after-battle script gets the battle's result. After a win it makes a
// text slice of "Gold: " and the party's gold, starts it just past the
// screen's right edge and moves it left a step a tick until it rests, then
// frees it. The handle lives only in the script's local, so no handle is
// kept past the slice's life.
void adddemogold(GameBuilder& game) {
  using namespace sc;
  const ScriptNode result = local(0), text = local(1), textvar = lvar(1);
  ScriptDef gold;
  gold.id = kDemoGoldScript;
  gold.name = "showgold";
  gold.vars = 2;
  gold.args = 1;
  gold.strings = {"Gold: "};
  gold.root = do_({if_(
      eq(result, num(kDemoBattleWon)),
      {setvar(textvar, cmd(cmdCreateText)), cmd(cmdSetStringFromTable, {num(kDemoGoldString), str(0)}),
       cmd(cmdAppendNumber, {num(kDemoGoldString), cmd(cmdPartyMoney)}),
       cmd(cmdSetSliceText, {text, num(kDemoGoldString)}), cmd(cmdSetSliceY, {text, num(kDemoGoldY)}),
       cmd(cmdSetSliceX, {text, num(kPageWidth)}),
       while_(lt(num(kDemoGoldX), cmd(cmdSliceX, {text})),
              {cmd(cmdSetSliceX, {text, sub(cmd(cmdSliceX, {text}), num(kDemoGoldStep))}), cmd(cmdWait, {num(1)})}),
       cmd(cmdWait, {num(kDemoGoldRestTicks)}), cmd(cmdFreeSlice, {text})})});
  addscripts(game, {gold});
  Bytes& maps = game.lump(game.lumpname(".map"));
  for (size_t map : {kMeadow, kWood}) putrecordword(maps, kMapRecordBytes, map, gmapAfterBattleScript, kDemoGoldScript);
}
