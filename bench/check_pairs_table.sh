#!/usr/bin/env bash
# Runs layout_bench's pair mode briefly (two pairs, 1,000-word pages) and checks its table: a
# row for each of the seven figures, each either measured (pairs, times, three ratios, target,
# verdict) or said not to be run, and the figures without the help view measured.
# Usage: bench/check_pairs_table.sh LAYOUT_BENCH
set -euo pipefail
out=$("$1" --pairs=2 --max-words=1000)
printf '%s\n' "$out"
ratio='[0-9]+\.[0-9]{3}'
measured="^\| .+ \| 2 \| [0-9.]+ [mu]s( a label)? \| [0-9.]+ [mu]s( a label)? \| $ratio \| $ratio \| $ratio \| at most [0-9/.]+ \| (ok|MISS) \|\$"
rows=$(grep -c '^| BuildLayout' <<<"$out" || true)
runs=$(grep -Ec "$measured" <<<"$out" || true)
for figure in '/ QTextDocument/1000)' '/ Litehtml/1000)' '(BuildLayoutChinese/1000 /'; do
    grep -E "$measured" <<<"$out" | grep -qF "$figure" || {
        echo "FAIL: no measured row for $figure" >&2
        exit 1
    }
done
[ "$rows" -eq 7 ] || { echo "FAIL: $rows rows, not 7" >&2; exit 1; }
echo "$rows rows, $runs measured"
