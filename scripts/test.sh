#!/usr/bin/env bash
# Sets up a fresh machine, builds with warnings as errors, checks the
# formatting and runs every test (the Debian package's included).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
ORV_BUILD_DIR=build-test scripts/build.sh -DORV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
scripts/check-format.sh
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
