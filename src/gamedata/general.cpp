#include "gamedata/general.h"

#include <vector>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "gamedata/binsize.h"

std::array<int, genMax + 1> gen{};

namespace {
constexpr size_t kBsaveHeaderBytes = 7;
}  // namespace

bool loadgeneraldata() {
  FileHandle f = openforread(prefixlump(".gen"));
  if (!f) {
    reportfatalerror("general data missing from " + gameprefix);
    return false;
  }
  gen.fill(0);
  // The 7-byte block header, then one word per entry as far as the lump goes.
  ByteReader r = ByteReader::wholefile(f.get());
  if (!r.skip(kBsaveHeaderBytes)) return true;
  for (int& g : gen) {
    if (r.remaining() < 2) break;
    g = r.s16();
  }
  return true;
}

bool savegeneraldata() { return savebsave(prefixlump(".gen"), gen, 1000); }
