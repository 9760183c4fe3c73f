#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Exits non-zero on any crash, leak or timeout; the input that found it is left in
# build-fuzz/findings/<target>/. The seed corpora in fuzz/corpus/ are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(markup picture form interact)

if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: fuzzing skipped"
    exit 0
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLAYOUTBOX_FUZZ=ON -DLAYOUTBOX_BUILD_PROGRAMS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1"
status=0
for t in "${targets[@]}"; do
    work=build-fuzz/corpus/$t
    findings=build-fuzz/findings/$t
    mkdir -p "$work" "$findings"
    dict=()
    [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
    echo "== fuzzing $t for ${seconds}s"
    if ! build-fuzz/fuzz/${t}_fuzzer "$work" "fuzz/corpus/$t" "${dict[@]}" \
        -max_total_time="$seconds" -max_len=8192 -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"build-fuzz/$t.log" 2>&1; then
        echo "fuzzer $t found a problem:"
        grep -E 'ERROR|SUMMARY|Test unit written' "build-fuzz/$t.log" | head -20
        status=1
    else
        grep -E 'stat::number_of_executed_units|DONE' "build-fuzz/$t.log" | tail -2
    fi
done
exit $status
