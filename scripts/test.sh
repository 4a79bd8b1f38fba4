#!/usr/bin/env bash
# Sets up a fresh machine, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
ORV_BUILD_DIR=build-test scripts/build.sh -DORV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
