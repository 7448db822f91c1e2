// A fixture running a built walking game (builder_world.h) through the
// world harness, with the scripts the map world starts and the fatal errors
// it reports recorded instead of carried out.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/binfile.h"
#include "builder_world.h"
#include "main/startup.h"
#include "world/worldhooks.h"
#include "worldharness.h"

struct StartedScript {
  int id;
  std::string label;
  std::vector<std::pair<int, int>> args;
  bool operator==(const StartedScript&) const = default;
};

// As gtest prints it in a failure: id, label and the arguments given.
inline void PrintTo(const StartedScript& s, std::ostream* os) {
  *os << "{" << s.id << " \"" << s.label << "\"";
  for (const auto& [arg, value] : s.args) *os << " " << arg << "=" << value;
  *os << "}";
}

inline std::vector<StartedScript> startedscripts;
inline std::vector<std::string> fatalreports;

class WorldGame : public ::testing::Test {
 protected:
  void start(const GameBuilder& game, uint32_t seed = 1) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startworld(game, std::string("wg_") + t->test_suite_name() + "_" + t->name() + std::to_string(runs++), seed);
    started = true;
    savedfatal = fatalerrorhook;
    fatalerrorhook = [](const std::string& m) { fatalreports.push_back(m); };
    worldhooks.startscript = [](int id, const std::string& label) {
      startedscripts.push_back({id, label, {}});
      return 1;
    };
    worldhooks.storescriptarg = [](int arg, int value) { startedscripts.back().args.push_back({arg, value}); };
    startedscripts.clear();
    fatalreports.clear();
  }
  void stop() {
    if (!started) return;
    stopworld();
    fatalerrorhook = savedfatal;
    wireworldhooks();
    started = false;
  }
  void TearDown() override { stop(); }
  bool started = false;
  int runs = 0;
  void (*savedfatal)(const std::string&) = nullptr;
};
