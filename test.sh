#!/usr/bin/env bash
# Install what is needed, build, and run every test. Exits non-zero on any failure.
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   the same suite built with AddressSanitizer and
#                          UndefinedBehaviorSanitizer in build-sanitize/
# Other arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export BUILD_DIR=build-sanitize
  export CMAKE_ARGS="${CMAKE_ARGS:-} -DVELD_SANITIZE=ON"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
"$top/deps/setup.sh"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$top/${BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
