// Commands of tags, items and money: reading and setting tags, giving and
// taking items, counting them, and changing, paying and reading the money.
#include <climits>
#include <cstdint>
#include <span>

#include "scripts/commandframe.h"
#include "scripts/validators.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/money.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

// The tags a script may set: 0 and 1 are the fixed conditions, the tags
// from 2000 on belong to the game itself (one-time uses, automatic tags).
constexpr int kFirstScriptTag = 2, kLastScriptTag = 1999;
constexpr int kPaid = -1;

void checktag(const CommandCall& cmd) { cmd.result = tagcheck(cmd.arg(0), 0) != 0 ? 1 : 0; }

void settagcommand(const CommandCall& cmd) {
  const int tag = cmd.arg(0);
  if (tag < kFirstScriptTag || tag > kLastScriptTag) return;
  settag(tag, cmd.arg(1));
  updatenpcvisibility();
}

// The item argument when it names an item; its stored form, item id + 1,
// needs one more than the id, which INT_MAX has not.
bool validitem(int item) { return valid_item(item) && item < INT_MAX; }

void getitem(const CommandCall& cmd) {
  if (!validitem(cmd.arg(0)) || cmd.arg(1) <= 0) return;
  additems(cmd.arg(0) + 1, cmd.arg(1));
  updateitemtags();
}

void deleteitem(const CommandCall& cmd) {
  if (!validitem(cmd.arg(0)) || cmd.arg(1) <= 0) return;
  int count = cmd.arg(1);
  removeitems(cmd.arg(0) + 1, count);
  updateitemtags();
}

void inventory(const CommandCall& cmd) {
  const int item = cmd.arg(0);
  cmd.result = item < INT_MAX ? itemtotal(item + 1) : 0;
}

// getmoney may leave the party owing money; losing money stops at none.
void getmoney(const CommandCall& cmd) { changemoney(cmd.arg(0), MoneyFloor::none); }
void losemoney(const CommandCall& cmd) { changemoney(-int64_t{cmd.arg(0)}, MoneyFloor::zero); }

void paymoney(const CommandCall& cmd) {
  const int64_t left = int64_t{money} - cmd.arg(0);
  if (left < 0) return;
  setmoneyto(left);
  cmd.result = kPaid;
}

void partymoney(const CommandCall& cmd) { cmd.result = money; }

void setmoney(const CommandCall& cmd) {
  if (cmd.arg(0) >= 0) setmoneyto(cmd.arg(0));
}

constexpr CommandRow commands[] = {
    {cmdCheckTag, "checktag", 1, checktag},
    {cmdSetTag, "settag", 2, settagcommand},
    {cmdGetItem, "getitem", 2, getitem},
    {cmdDeleteItem, "deleteitem", 2, deleteitem},
    {cmdGetMoney, "getmoney", 1, getmoney},
    {cmdLoseMoney, "losemoney", 1, losemoney},
    {cmdPayMoney, "paymoney", 1, paymoney},
    {cmdInventory, "inventory", 1, inventory},
    {cmdPartyMoney, "partymoney", 0, partymoney},
    {cmdSetMoney, "setmoney", 1, setmoney},
};

}  // namespace

std::span<const CommandRow> tagitemcommands() { return commands; }
