#!/usr/bin/env bash
# Shared set-up for play.sh and test.sh: install missing Debian packages,
# then configure and build. Safe to run again: it installs nothing when every
# package is present and rebuilds only what changed.
#   deps/setup.sh [target ...]   builds those CMake targets (default: all;
#                                "play" is the player and the demo game)
#   BUILD_DIR   the build folder (default build/)
#   BUILD_TYPE  the CMake build type (default RelWithDebInfo)
#   CMAKE_ARGS  more arguments for configuring the build folder
#   JOBS        how many build jobs run at once (default: one per processor)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

mapfile -t wanted < <(grep -vE '^\s*(#|$)' deps/debian-packages.txt)
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build_dir/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-}
elif [ -n "${CMAKE_ARGS:-}" ]; then
  # Options given again apply to a build folder made before, too.
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" ${CMAKE_ARGS}
fi
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" "${targets[@]}"
