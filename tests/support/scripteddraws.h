// Scripted draws of the program's random source (randomunit, and through it
// randomint and randvariance): each draw takes the next value of the list,
// so a test can force a hit, a miss, a preference or an escape. Once the
// list is used up the seeded generator answers again and overran() says so.
// One list at a time; destruction removes it.
#pragma once
#include <vector>

class ScriptedDraws {
 public:
  explicit ScriptedDraws(std::vector<double> draws);
  ~ScriptedDraws();
  ScriptedDraws(const ScriptedDraws&) = delete;
  ScriptedDraws& operator=(const ScriptedDraws&) = delete;
  // Whether a draw was asked for after the list was used up.
  bool overran() const;
  // How many draws the list answered.
  int used() const;
};
