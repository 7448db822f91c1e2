#include "gamedata/general.h"

#include <vector>

#include "base/binfile.h"
#include "gamedata/binsize.h"

std::array<int, genMax + 1> gen{};

bool loadgeneraldata() {
  FileHandle f = openforread(prefixlump(".gen"));
  if (!f) {
    reportfatalerror("general data missing from " + gameprefix);
    return false;
  }
  gen.fill(0);
  unsigned char raw[7];
  if (std::fread(raw, 1, sizeof raw, f.get()) != sizeof raw) return true;
  unsigned char word[2];
  for (int& g : gen) {
    if (std::fread(word, 1, 2, f.get()) != 2) break;
    g = readle16(word);
  }
  return true;
}

bool savegeneraldata() { return savebsave(prefixlump(".gen"), gen, 1000); }
