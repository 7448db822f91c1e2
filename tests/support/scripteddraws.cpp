/*
 * Keeps one file-wide list behind a hook given to setrandomsource, so a second object alive at the
 * same time would replace the first one's list.
 */
#include "scripteddraws.h"

#include <optional>
#include <utility>

#include "base/utils.h"

namespace {

struct DrawList {
  std::vector<double> draws;
  size_t next = 0;
  bool overran = false;
};
DrawList list;

std::optional<double> nextdraw() {
  if (list.next < list.draws.size()) return list.draws[list.next++];
  // next stays at the list's size here, so used() leaves out draws past the end.
  list.overran = true;
  return std::nullopt;
}

}  // namespace

ScriptedDraws::ScriptedDraws(std::vector<double> draws) {
  list = DrawList{std::move(draws)};
  setrandomsource(nextdraw);
}

ScriptedDraws::~ScriptedDraws() {
  setrandomsource(nullptr);
  list = DrawList{};
}

bool ScriptedDraws::overran() const { return list.overran; }

int ScriptedDraws::used() const { return static_cast<int>(list.next); }
