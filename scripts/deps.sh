#!/usr/bin/env bash
# Installs the Debian packages that are missing, using sudo when not root.
#   scripts/deps.sh          what building and running the program needs
#   scripts/deps.sh --test   that, plus what the tests, benchmarks and the
#                            package check need
# ORV_WITH_FUZZ=1 adds clang and its fuzzing runtime.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libzip-dev zlib1g-dev libsqlite3-dev libreadstat-dev libjs-chart.js
    libdeflate-dev libssl-dev
    fonts-liberation qt6-translations-l10n
)
test_packages=(
    libgtest-dev libbenchmark-dev
    pxlib-dev
    poppler-utils
    clang-format
    desktop-file-utils dpkg-dev man-db groff-base
    python3
    unzip
    ccache
    gnumeric chromium
)
if [ "${1:-}" = "--test" ]; then packages+=("${test_packages[@]}"); fi
if [ "${ORV_WITH_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
