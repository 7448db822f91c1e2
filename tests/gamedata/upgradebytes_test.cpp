// The bytes the upgrade leaves: every file of the work folder and every
// progress line, for old games of each format version, a game of 100 maps
// and damaged games, taken down as one fingerprint each. The fingerprints are
// those of the upgrade that opened and rewrote each record on its own, so a
// change in how the upgrade reads and writes the lumps cannot change a byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "builder_general.h"
#include "builder_maps.h"
#include "upgrade_fixture.h"

namespace {

using UpgradeBytes = UpgradeTest;

// FNV-1a over the bytes, 64 bits.
void mix(uint64_t& h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
}
void mix(uint64_t& h, const std::string& s) {
  mix(h, reinterpret_cast<const uint8_t*>(s.data()), s.size());
  const uint8_t end = 0;
  mix(h, &end, 1);
}

TEST_F(UpgradeBytes, EveryFileAndLineIsAsTheRecordByRecordUpgradeLeftIt) {
  struct Case {
    const char* what;
    int version, maps;
    std::function<void(GameBuilder&)> change;
    uint64_t fingerprint;
  };
  auto none = [](GameBuilder&) {};
  const Case cases[] = {
      {"version 0", 0, 2, none, 0xe5c13e519a8be063ull},
      {"version 1", 1, 2, none, 0xcc3882869879f13dull},
      {"version 2", 2, 2, none, 0xa97c87f8a820b4a9ull},
      {"version 3", 3, 2, none, 0xad0f747990584fa3ull},
      {"version 4", 4, 2, none, 0xfc4bd091004a4407ull},
      {"version 5", 5, 2, none, 0x665bbb288300ec94ull},
      {"version 6", 6, 2, none, 0xb4923bb5af2251e6ull},
      {"version 7", 7, 2, none, 0x6fe5a064a4a25d63ull},
      {"version 0, 100 maps", 0, 100, none, 0xfd9a74f9f5baba8ull},
      {"version 2, 12 maps", 2, 12, none, 0xcbe08ec640856c46ull},
      {"counts past the lumps' ends", 3, 2,
       [](GameBuilder& g) {
         setgeneralword(g, genMaxAttack, 3);
         setgeneralword(g, genMaxFormation, 3);
         setgeneralword(g, genMaxEnemy, 3);
         setgeneralword(g, genMaxHero, 2);
       },
       0xdc97363567b9394aull},
      {"short lumps", 0, 3,
       [](GameBuilder& g) {
         g.lump(g.lumpname(".say")).resize(2 * 400 + 300);
         g.lump(g.lumpname(".dt6")).resize(81);
         g.lump(g.lumpname(".dt1")).resize(100);
         g.lump(g.lumpname(".for")).resize(3);
         g.lump(maplumpname(g, 1, 't')).resize(20);
       },
       0x1dffe79c95a0700bull},
      {"missing lumps", 0, 3,
       [](GameBuilder& g) {
         g.removelump(g.lumpname(".dt6"));
         g.removelump(g.lumpname(".dt1"));
         g.removelump(g.lumpname(".say"));
         g.removelump(maplumpname(g, 0, 'd'));
         g.removelump(maplumpname(g, 1, 'n'));
         g.removelump(maplumpname(g, 2, 't'));
       },
       0x667d4dbe150ff333ull},
      {"current counts, old records", 10, 3,
       [](GameBuilder& g) {
         setgeneralword(g, genMaxTextbox, 5);
         setgeneralword(g, genMaxHero, 4);
       },
       0xbd0f40f3b63006d6ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(c.version, c.maps);
    c.change(game);
    upgrade();
    uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& [name, bytes] : snapshot()) {
      mix(h, name);
      mix(h, bytes.data(), bytes.size());
    }
    for (const std::string& line : shown) mix(h, line);
    mix(h, std::to_string(fatals.size()));
    EXPECT_EQ(h, c.fingerprint) << std::hex << "0x" << h;
  }
}

}  // namespace
