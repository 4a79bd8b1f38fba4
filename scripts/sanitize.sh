#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
# Line tables are enough for the sanitizers' stacks and build much faster than full
# debug information.
ORV_BUILD_DIR=build-asan scripts/build.sh -DORV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 900 -LE package
