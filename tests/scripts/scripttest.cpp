/*
 * Puts the shared globals into a known state around each script test, builds and opens games from
 * assembled scripts, and ticks them until they end or a limit is reached. Errors go to a log file
 * in the test's own folder, and the log helpers read that file afresh on each call.
 */
#include "scripttest.h"

#include <filesystem>
#include <fstream>

#include "base/commandline.h"
#include "builder_general.h"
#include "base/debuglog.h"
#include "gamedata/general.h"
#include "gamedata/scriptnames.h"
#include "scripts/interpreter.h"
#include "scripts/scriptservices.h"
#include "world/gamestate.h"
#include "world/maprequests.h"
#include "world/playstate.h"

void ScriptTest::SetUp() {
  sizegamestate();
  gen.fill(0);
  clearpendingrequests();
  resetscripts();
  scripterrignore.clear();
  scriptdebugmode = 0;
  interpretnodebynode = false;
  // Errors are only logged: no test opens the error screen by accident.
  errorsuppresslevel = 99;
  // log() appends the file name directly, so this path must end in a separator.
  logdir_ = testfolder("scriptlog_" + testname());
  logfolder = logdir_;
}

void ScriptTest::TearDown() {
  resetscripts();
  closedebuglog();
  logfolder.clear();
  clearscriptnamecache();
}

std::string ScriptTest::testname() const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterized tests have slashes in their names, which would nest folders: Every/Paths becomes
  // Every_Paths.
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

void ScriptTest::usescripts(const std::vector<ScriptDef>& scripts, void (*extra)(GameBuilder&)) {
  GameBuilder game("scr");
  setgeneralwords(game, std::vector<int>(500, 0));
  addscripts(game, scripts);
  // Runs after the general words and scripts are in place, so it can build on them.
  if (extra) extra(game);
  usegame(game);
}

void ScriptTest::usegame(const GameBuilder& game) {
  // As opening a game does: nothing of the last game's scripts stays.
  resetscripts();
  usescriptgame(game, "script_" + testname());
  // Cleared before loading, so no value set by an earlier game lingers.
  gen.fill(0);
  loadgeneraldata();
}

int ScriptTest::runticks(int ticks) {
  int ran = 0;
  while (currentscript >= 0 && ran < ticks) {
    scripttick();
    ++ran;
  }
  // A result equal to ticks can mean the limit was hit, so check currentscript to tell whether the
  // scripts ended.
  return ran;
}

int ScriptTest::runscript(int id, int ticks) {
  // The new instance goes one above the current one, which is index 0 when none runs.
  EXPECT_EQ(startscript(id, currentscript + 1, 0, "test", 0), 1) << "script " << id;
  return runticks(ticks);
}

std::string ScriptTest::log() const {
  std::ifstream in(logdir_ + "g_debug.txt", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> ScriptTest::scripterrorssince(size_t logsize) const {
  const std::string text = log();
  // substr throws when the start lies past the end, hence the check.
  const std::string added = logsize < text.size() ? text.substr(logsize) : std::string();
  std::vector<std::string> lines;
  // Each line is cut before its line end: a match at 2 with the line end at 17 gives 15
  // characters. Without a line end, substr stops at the end of the text.
  for (size_t at = added.find("Scripterr("); at != std::string::npos; at = added.find("Scripterr(", at + 1))
    lines.push_back(added.substr(at, added.find("\r\n", at) - at));
  return lines;
}

std::vector<ScriptNode> nums(const std::vector<int>& values) {
  std::vector<ScriptNode> nodes;
  for (int v : values) nodes.push_back(sc::num(v));
  return nodes;
}

int ScriptTest::g(int id) const { return globals[static_cast<size_t>(id)]; }

void scripttick() {
  tickscripts();
  // Comes second so that requests posted by this tick's scripts are carried out in the same tick.
  runmaprequests();
}

ScriptDef mainscript(std::vector<ScriptNode> statements, int vars, int args, int id) {
  ScriptDef def;
  def.id = id;
  def.vars = vars;
  def.args = args;
  def.root = sc::do_(std::move(statements));
  return def;
}
