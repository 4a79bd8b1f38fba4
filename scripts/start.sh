#!/usr/bin/env bash
# Sets up a fresh machine and starts the program: installs what is missing,
# builds, creates the default data directory when it does not exist yet.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
ORV_BUILD_DIR=build scripts/build.sh -DBUILD_TESTING=OFF -DORV_BENCH=OFF
datadir="${ORV_ALIAS_DB:-$HOME/ORV2005}"
if [ ! -d "$datadir" ]; then
    build/bin/orv instala "$datadir"
fi
exec build/bin/orv2005 "$@"
