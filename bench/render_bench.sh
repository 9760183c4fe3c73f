#!/usr/bin/env bash
# render beside dump on a tall page of ordinary text, in one run: the time and peak memory of
# each, render's time over dump's, and render's time on the page over its time on a page half
# as tall. Usage: bench/render_bench.sh [LINES] [LAYOUTBOX]
# LINES defaults to 5,600 (about 50,000 controls); LAYOUTBOX to build/tools/layoutbox/layoutbox.
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-5600}
tool=${2:-build/tools/layoutbox/layoutbox}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A page like a manual page converted to words: about nine words a line of two to eleven
# letters, a bold heading every 60 lines and an indented paragraph now and then.
page() {
    awk -v n="$1" 'BEGIN {
        srand(7)
        for (i = 1; i <= n; ++i) {
            if (i % 60 == 1) { print "{fontstyle=b}SECTION " i " {fontstyle=n}"; continue }
            line = (i % 17 == 0) ? "{tab}" : ""
            words = 6 + int(rand() * 6)
            for (w = 0; w < words; ++w) {
                len = 2 + int(rand() * 10); word = ""
                for (c = 0; c < len; ++c) word = word sprintf("%c", 97 + int(rand() * 26))
                line = line (w ? " " : "") word
            }
            print line
        }
    }'
}
page "$lines" >"$work/page.txt"
page "$((lines / 2))" >"$work/half.txt"

# Prints "seconds peak-KB" for one run of the tool, seconds of processor time (user and
# system), as the machine is shared; its output goes to the work folder.
measure() {
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$tool" "$@" >"$work/out" 2>"$work/err" ||
        { echo "layoutbox $* failed:" >&2; cat "$work/err" >&2; exit 1; }
    awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

controls=$("$tool" dump "$work/page.txt" | wc -l)
read -r dump_s dump_kb < <(measure dump "$work/page.txt")
read -r render_s render_kb < <(measure render "$work/page.txt" -o "$work/page.png")
size=$(cut -d' ' -f2 "$work/out")
read -r half_s half_kb < <(measure render "$work/half.txt" -o "$work/half.png")
half_size=$(cut -d' ' -f2 "$work/out")
picture_mb=$(echo "$size" | awk -Fx '{ printf "%.0f", $1 * $2 * 4 / 1048576 }')

printf 'page: %d lines, %d controls, picture %s (%s MB at 4 bytes a pixel)\n' \
    "$lines" "$controls" "$size" "$picture_mb"
printf '%-28s %10s %12s\n' "run" "cpu s" "peak MB"
printf '%-28s %10s %12.0f\n' "dump" "$dump_s" "$(echo "$dump_kb / 1024" | bc -l)"
printf '%-28s %10s %12.0f\n' "render" "$render_s" "$(echo "$render_kb / 1024" | bc -l)"
printf '%-28s %10s %12.0f\n' "render, half the page" "$half_s" \
    "$(echo "$half_kb / 1024" | bc -l)"
awk -v d="$dump_s" -v r="$render_s" -v h="$half_s" -v dk="$dump_kb" -v rk="$render_kb" \
    -v p="$picture_mb" -v hs="$half_size" 'BEGIN {
    printf "render / dump time:             %.2f (target at most 3)\n", r / (d > 0 ? d : 0.01)
    printf "the page / half the page time:  %.2f (target at most 2.2)\n", r / (h > 0 ? h : 0.01)
    printf "render peak - dump peak - picture: %.0f MB (target at most 64)\n", (rk - dk) / 1024 - p
    printf "half the page: picture %s\n", hs
}'
