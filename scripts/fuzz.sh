#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (ORV_FUZZ_SECONDS, 30 by default) from seeds made of our own files. A
# crash found fails the run and leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
ORV_WITH_FUZZ=1 scripts/deps.sh --test
seconds="${ORV_FUZZ_SECONDS:-30}"
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DORV_FUZZ=ON -DORV_GUI=OFF \
    -DBUILD_TESTING=OFF -DORV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -rf "$dir/seeds" "$dir/json-seeds"
fuzz/make_seeds.sh "$dir/bin/orv" "$dir/seeds" "$dir/json-seeds" >/dev/null
# Archive seeds: the tables of a fresh installation, zipped as a clerk's
# program ships them.
rm -rf "$dir/archive-seeds" "$dir/seed-folder"
mkdir -p "$dir/archive-seeds"
"$dir/bin/orv" instala "$dir/seed-folder" >/dev/null
python3 - "$dir/seed-folder" "$dir/archive-seeds/HOSP.ZIP" <<'PY'
import os, sys, zipfile
folder, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(folder)):
        if name.upper().startswith("T_"):
            z.write(os.path.join(folder, name), name)
PY
for target in "$dir"/bin/*_fuzz; do
    name="$(basename "$target")"
    seeds="json-seeds"
    case "$name" in table_*) seeds="seeds" ;; archive_*) seeds="archive-seeds" ;; esac
    mkdir -p "$dir/corpus-$name"
    echo "fuzz: $name por ${seconds}s"
    (cd "$dir" && "bin/$name" -max_total_time="$seconds" -print_final_stats=0 \
        "corpus-$name" "$seeds" 2>"$name.log") || { tail -40 "$dir/$name.log"; exit 1; }
done
