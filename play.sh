#!/usr/bin/env bash
# Install what is needed, build, and play the bundled demo game.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/deps/setup.sh"
demo="$top/build/games/demo.rpg"
if [ $# -eq 0 ] && [ -f "$demo" ]; then
  exec "$top/build/game" "$demo"
fi
exec "$top/build/game" "$@"
