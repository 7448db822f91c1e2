#!/usr/bin/env bash
# Install what is needed, build the player and the demo game (not the tests
# and benchmarks), and play.
#   ./play.sh [options] [game]
# The options go to the player. Without a game (a ".rpg" file, a ".rpgdir"
# folder, or a folder holding a game's lumps) it plays the demo game.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
case "${BUILD_DIR:-build}" in
  /*) build=$BUILD_DIR ;;
  *) build="$top/${BUILD_DIR:-build}" ;;
esac
"$top/deps/setup.sh" play

# True when an argument names a game the way the player finds one.
namesgame() {
  local a lower
  for a in "$@"; do
    lower=${a,,}
    lower=${lower%/}
    case "$lower" in
      *.rpg | *.rpgdir) return 0 ;;
    esac
    if [ -d "$a" ] && [ -n "$(find "$a" -maxdepth 1 -iname archinym.lmp -print -quit)" ]; then
      return 0
    fi
  done
  return 1
}

demo="$build/games/demo.rpg"
if ! namesgame "$@" && [ -f "$demo" ]; then
  set -- "$@" "$demo"
fi
exec "$build/game" "$@"
