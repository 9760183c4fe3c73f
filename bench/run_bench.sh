#!/usr/bin/env bash
# Runs the layout benchmark with an X server of its own for the peer that needs one
# (BM_FlHelpView); the Qt parts run offscreen as always. Where no X server starts, that peer
# is skipped with a note and the rest runs. Arguments go to the benchmark, e.g.
#   bench/run_bench.sh --benchmark_filter='QTextDocument|Litehtml|FlHelpView|BuildLayout/100000$'
# Two other measurements, each printing a table of the targets:
#   bench/run_bench.sh --pairs [N]       ours and each anchor timed in N interleaved pairs
#                                        (at least 15, the default)
#   bench/run_bench.sh --instructions [SUBJECTS]
#                                        every figure counted in instructions under callgrind
#                                        (SUBJECTS: keep only names holding one of these
#                                        comma-separated parts, e.g. Repaint,ScrollPage)
# LAYOUT_BENCH names the benchmark program; it defaults to build/bench/layout_bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${LAYOUT_BENCH:-build/bench/layout_bench}
[ -x "$bench" ] || { echo "$bench is missing: build the layout_bench target first" >&2; exit 1; }

args=("$@")
case "${1:-}" in
--pairs)
    pairs=15
    if [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]]; then
        pairs=$2
        shift
    fi
    shift
    if [ "$pairs" -lt 15 ]; then
        echo "--pairs needs at least 15 pairs for its quartiles to mean something" >&2
        exit 2
    fi
    args=(--pairs="$pairs" "$@")
    ;;
--instructions)
    only=""
    if [ $# -ge 2 ] && [[ $2 != -* ]]; then
        only=$2
        shift
    fi
    shift
    command -v valgrind >/dev/null || { echo "valgrind is missing (scripts/install-deps.sh)" >&2; exit 1; }
    args=(--instructions="$only" "$@")
    ;;
esac

work=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a free display, which it picks itself and writes to the pipe once it accepts
# connections; sets display to ":N", or leaves it empty where the server does not start.
display=""
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh)"; return; }
    mkfifo "$work/ready"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/ready" \
        >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    # Waits for the number, or for the server to end, which closes the pipe; the timeout only
    # bounds a server that hangs.
    read -r -t 30 display <"$work/ready" || true
    if [ -z "$display" ]; then
        echo "Xvfb did not start:"
        cat "$work/xvfb.log"
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
    else
        display=":$display"
    fi
}
start_xvfb

if [ -n "$display" ]; then
    echo "X server for the FLTK peer on $display"
    export DISPLAY="$display"
else
    echo "No X server: BM_FlHelpView is skipped"
    unset DISPLAY
fi
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=offscreen "$bench" "${args[@]}"
