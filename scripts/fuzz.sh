#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (ORV_FUZZ_SECONDS, 30 by default) from seeds made of our own files. A
# crash found fails the run and leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
ORV_WITH_FUZZ=1 scripts/deps.sh --test
seconds="${ORV_FUZZ_SECONDS:-30}"
dir=build-fuzz
CC=clang CXX=clang++ ORV_BUILD_DIR="$dir" scripts/build.sh -DORV_FUZZ=ON -DORV_GUI=OFF \
    -DBUILD_TESTING=OFF -DORV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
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
# The targets run side by side, as many at once as there are cores.
jobs="$(nproc)"
pids=()
names=()
for target in "$dir"/bin/*_fuzz; do
    name="$(basename "$target")"
    seeds="json-seeds"
    case "$name" in table_*) seeds="seeds" ;; archive_*) seeds="archive-seeds" ;; esac
    mkdir -p "$dir/corpus-$name"
    echo "fuzz: $name por ${seconds}s"
    (cd "$dir" && "bin/$name" -max_total_time="$seconds" -print_final_stats=0 \
        "corpus-$name" "$seeds" 2>"$name.log") &
    pids+=($!)
    names+=("$name")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        tail -40 "$dir/${names[$i]}.log"
        failed=1
    fi
done
exit "$failed"
