#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it
# (hand-laid tables sit between "clang-format off" and "clang-format on").
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h')
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/orv-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/orv-format.$$ | cut -d: -f1 | sort -u | sed 's/^/não formatado: /' >&2
    rm -f /tmp/orv-format.$$
    echo "Formate com: clang-format -i <arquivo>" >&2
    exit 1
fi
rm -f /tmp/orv-format.$$
