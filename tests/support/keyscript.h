// A keyboard for tests of modal screens, fed frame by frame through the
// backend's key reader.
#pragma once
#include <vector>

// Feeds the keyboard through the backend's key reader: each refreshkeys
// takes the next frame's presses (new presses of those scan codes, nothing
// else held). Once the frames run out the refreshes press Esc and Enter in
// turn, Esc first, so that a screen left open by a wrong script still ends,
// whether it closes on cancel or only on use; overran() tells of it. A test
// that means to go on past its frames names with thenpressevery the keys
// pressed on every refresh from then on (running from a battle holds Esc).
class KeyScript {
 public:
  explicit KeyScript(std::vector<std::vector<int>> frames);
  ~KeyScript();
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;
  // Past the frames, these scan codes are pressed on every refresh.
  void thenpressevery(std::vector<int> codes);
  bool overran() const;
  int refreshes() const;
};
