/*
 * Builds two palette lumps from scratch as plain words, replacing the whole lump on each call.
 */
#include "builder_palettes.h"

#include <string>

void setdefpallump(GameBuilder& game, int spritetype, const std::vector<int>& pals) {
  Bytes b;
  for (int v : pals) appendword(b, v);
  game.setlump("defpal" + std::to_string(spritetype) + ".bin", b);
}

void setpalettesbin(GameBuilder& game, int headerbytes, int recordbytes) {
  Bytes b;
  appendword(b, headerbytes);
  appendword(b, recordbytes);
  // The two words already take 4 bytes; a smaller stated header must not cut them off.
  if (headerbytes > 4) b.resize(static_cast<size_t>(headerbytes), 0);
  game.setlump("palettes.bin", b);
}
