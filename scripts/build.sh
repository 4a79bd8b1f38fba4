#!/usr/bin/env bash
# Configures and builds into build/ (or $ORV_BUILD_DIR). Extra arguments go to cmake.
# With ccache on the machine, objects are shared between builds and between
# checkouts of the tree (paths are taken relative to the checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ORV_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${ORV_NO_CCACHE:-0}" != 1 ]; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
