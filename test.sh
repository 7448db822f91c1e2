#!/usr/bin/env bash
# Install what is needed, build, and run every test. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/deps/setup.sh"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$top/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
