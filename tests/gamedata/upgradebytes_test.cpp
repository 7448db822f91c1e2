// The bytes the upgrade leaves: every file of the work folder and every
// progress line, the passcode's random keys seeded, for old games of each format version, a game of 100 maps
// and damaged games, taken down as one fingerprint each. The fingerprints are
// those of the upgrade that opened and rewrote each record on its own, so a
// change in how the upgrade reads and writes the lumps cannot change a byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "builder_general.h"
#include "base/utils.h"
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
      {"version 0", 0, 2, none, 0x7cada1eb2f28707ull},
      {"version 1", 1, 2, none, 0xa51535e78d682fe7ull},
      {"version 2", 2, 2, none, 0x9ce6130be6eca8e2ull},
      {"version 3", 3, 2, none, 0xfebc3458265c67bull},
      {"version 4", 4, 2, none, 0xe608d5d047bc1bbeull},
      {"version 5", 5, 2, none, 0xfe6a3e2b9bd9596cull},
      {"version 6", 6, 2, none, 0x5b1a0645ffc5a282ull},
      {"version 7", 7, 2, none, 0x1d076c774c5904edull},
      {"version 0, 100 maps", 0, 100, none, 0xee12412cda727c96ull},
      {"version 2, 12 maps", 2, 12, none, 0x271cd782c825667cull},
      {"counts past the lumps' ends", 3, 2,
       [](GameBuilder& g) {
         setgeneralword(g, genMaxAttack, 3);
         setgeneralword(g, genMaxFormation, 3);
         setgeneralword(g, genMaxEnemy, 3);
         setgeneralword(g, genMaxHero, 2);
       },
       0x2bab98a9f4df7a7full},
      {"short lumps", 0, 3,
       [](GameBuilder& g) {
         g.lump(g.lumpname(".say")).resize(2 * 400 + 300);
         g.lump(g.lumpname(".dt6")).resize(81);
         g.lump(g.lumpname(".dt1")).resize(100);
         g.lump(g.lumpname(".for")).resize(3);
         g.lump(maplumpname(g, 1, 't')).resize(20);
       },
       0xa4744037b9db21dcull},
      {"missing lumps", 0, 3,
       [](GameBuilder& g) {
         g.removelump(g.lumpname(".dt6"));
         g.removelump(g.lumpname(".dt1"));
         g.removelump(g.lumpname(".say"));
         g.removelump(maplumpname(g, 0, 'd'));
         g.removelump(maplumpname(g, 1, 'n'));
         g.removelump(maplumpname(g, 2, 't'));
       },
       0xed8e0fb1df47a167ull},
      {"current counts, old records", 10, 3,
       [](GameBuilder& g) {
         setgeneralword(g, genMaxTextbox, 5);
         setgeneralword(g, genMaxHero, 4);
       },
       0x15706f6eb2ea3868ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game = oldgame(c.version, c.maps);
    c.change(game);
    seedrandom(35);  // the passcode's scramble keys are random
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
