#!/usr/bin/env bash
# Builds a seed corpus for table_open_fuzz from our own tables: every table
# of a fresh installation, and the same tables holding one record (with a
# memo long enough to live in the .MB file).
# With a third folder, the JSON documents of both (and the import file)
# become seeds for json_parse_fuzz and importa_fuzz.
# Usage: fuzz/make_seeds.sh ORV_BINARY CORPUS_FOLDER [JSON_CORPUS_FOLDER]
set -euo pipefail
orv="$1"
corpus="$2"
json="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$corpus"

"$orv" instala "$work/empty" >/dev/null
"$orv" instala "$work/filled" >/dev/null
long="$(printf 'observação %.0s' $(seq 1 600))"
cat >"$work/filled.json" <<JSON
{"T_CAD": {"NUMCAD": "0211000001", "V028": "11222333000181", "TIPO_FORM": "H", "V021": "Hospital São José", "V024": 12},
 "T_0104": {"NUMCAD": "0211000001", "V031": "1"},
 "T_OBS": {"NUMCAD": "0211000001", "OBS": "$long"},
 "T_1213A": {"NUMCAD": "0211000001"}}
JSON
"$orv" importa "$work/filled" "$work/filled.json" >/dev/null

seed() { # folder table
    local out="$corpus/$(basename "$1")-$2"
    : >"$out"
    local first=1
    for ext in DB PX MB XG0 YG0; do
        [ $first = 1 ] || printf -- '--8<--' >>"$out"
        first=0
        if [ -f "$1/$2.$ext" ]; then cat "$1/$2.$ext" >>"$out"; fi
    done
}
for dir in "$work/empty" "$work/filled"; do
    for db in "$dir"/*.DB; do
        seed "$dir" "$(basename "$db" .DB)"
    done
done
if [ -n "$json" ]; then
    mkdir -p "$json"
    "$orv" exporta "$work/empty" >"$json/empty.json"
    "$orv" exporta "$work/filled" >"$json/filled.json"
    cp "$work/filled.json" "$json/import.json"
fi
ls "$corpus" | wc -l
