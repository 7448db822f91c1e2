// Scripts' direct access to the game's general data and to the current
// map's general record. Indexes outside the open words do nothing and read 0.
#include <span>

#include "gamedata/general.h"
#include "graphics/tilemapdraw.h"
#include "scripts/commandframe.h"
#include "world/currentmap.h"

namespace {

// The general words open to scripts, 0..104, and the map words, 0..19.
constexpr int kLastScriptGenWord = 104;
constexpr int kLastScriptGmapWord = 19;

bool scriptgenword(int index) { return index >= 0 && index <= kLastScriptGenWord; }
// Also bounded by the record the map holds.
bool scriptgmapword(int index) {
  return index >= 0 && index <= kLastScriptGmapWord && index < static_cast<int>(gmap.size());
}

void readgeneral(const CommandCall& cmd) {
  if (scriptgenword(cmd.arg(0))) cmd.result = gen[static_cast<size_t>(cmd.arg(0))];
}

void writegeneral(const CommandCall& cmd) {
  if (scriptgenword(cmd.arg(0))) gen[static_cast<size_t>(cmd.arg(0))] = cmd.arg(1);
}

void readgmap(const CommandCall& cmd) {
  if (scriptgmapword(cmd.arg(0))) cmd.result = gmap[static_cast<size_t>(cmd.arg(0))];
}

// Writing the edge mode shows the map wrapping beyond its edges whatever the
// mode; writing the edge tile in edge-tile mode shows that tile. So a script
// that switches to edge-tile mode writes the mode first, then the tile.
void writegmap(const CommandCall& cmd) {
  const int index = cmd.arg(0), value = cmd.arg(1);
  if (!scriptgmapword(index)) return;
  gmap[static_cast<size_t>(index)] = value;
  if (index == gmapEdgeMode) setmapedge(-1);
  if (index == gmapEdgeTile && gmapword(gmapEdgeMode) == edgedefaulttile) setmapedge(value);
}

constexpr CommandRow commands[] = {
    {cmdReadGeneral, "readgeneral", 1, readgeneral},
    {cmdWriteGeneral, "writegeneral", 2, writegeneral},
    {cmdReadGmap, "readgmap", 1, readgmap},
    {cmdWriteGmap, "writegmap", 2, writegmap},
};

}  // namespace

std::span<const CommandRow> gendatacommands() { return commands; }
