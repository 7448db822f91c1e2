/*
 * Plays a list of key frames to the program in place of the backend's key reader. The reader is a
 * plain function pointer, so the script's state is shared by the whole file and only one KeyScript
 * may live at a time.
 */
#include "keyscript.h"

#include <optional>

#include "graphics/backends/backend.h"
#include "graphics/input.h"

namespace {

std::vector<std::vector<int>> scriptframes;
int scriptcalls = 0;
bool scriptoverran = false;
std::optional<std::vector<int>> scriptthenevery;  // unset: Esc and Enter in turn
void (*savedkeybits)(int32_t*) = nullptr;

void scriptedkeys(int32_t* keys) {
  for (int code = 0; code < kScanCodeCount; ++code) keys[code] = 0;
  if (scriptcalls < static_cast<int>(scriptframes.size())) {
    // Codes index the array directly and must lie below kScanCodeCount.
    for (int code : scriptframes[static_cast<size_t>(scriptcalls)]) keys[code] = 7;
  } else if (scriptthenevery) {
    scriptoverran = true;
    for (int code : *scriptthenevery) keys[code] = 7;
  } else {
    // Counted from the first refresh past the frames: after 3 frames, call 3 presses Esc and call
    // 4 Enter.
    const bool esc = (scriptcalls - static_cast<int>(scriptframes.size())) % 2 == 0;
    scriptoverran = true;
    keys[esc ? scEsc : scEnter] = 7;
  }
  ++scriptcalls;
}

}  // namespace

KeyScript::KeyScript(std::vector<std::vector<int>> frames) {
  scriptframes = std::move(frames);
  scriptthenevery.reset();
  scriptcalls = 0;
  scriptoverran = false;
  savedkeybits = gfxfuncs.io_keybits;
  gfxfuncs.io_keybits = scriptedkeys;
}

KeyScript::~KeyScript() {
  gfxfuncs.io_keybits = savedkeybits;
  resetinputstate();
}

void KeyScript::thenpressevery(std::vector<int> codes) { scriptthenevery = std::move(codes); }

// Also true once a thenpressevery list has taken over.
bool KeyScript::overran() const { return scriptoverran; }
int KeyScript::refreshes() const { return scriptcalls; }
