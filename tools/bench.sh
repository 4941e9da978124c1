#!/bin/bash
# Kestrum - runs the benchmarks under Wine and prints their tables: the frame
# and capture timings, the drag and memory figures of the real lens, and the
# start; then the capture and the start again on large screens.
#   tools/bench.sh BUILD_DIR
# Expects a display and a Wine prefix, as tools/with-wine-display.sh gives.
set -euo pipefail

bench="$1/bench/kestrum_bench.exe"
drag_bench="$1/bench/kestrum_drag_bench.exe"
start_bench="$1/bench/kestrum_start_bench.exe"
for program in "$bench" "$drag_bench" "$start_bench"; do
    if [ ! -f "$program" ]; then
        echo "$program is missing: build first" >&2
        exit 1
    fi
done
wine "$bench" | tr -d '\r'
echo
wine "$drag_bench" | tr -d '\r'
echo
wine "$start_bench" | tr -d '\r'

# The large screens, each on a display of its own: the capture against one
# plain read of that screen, and the start on the largest.
tools=$(cd "$(dirname "$0")" && pwd)
for screen in 1920x1080 3840x2160; do
    KESTRUM_SCREEN=$screen "$tools/with-wine-display.sh" "$1" wine "$bench" | tr -d '\r' |
        sed -n "s/^bench capture \(ratio\|floor-ratio\)/bench capture-$screen \1/p"
done
echo
KESTRUM_SCREEN=3840x2160 "$tools/with-wine-display.sh" "$1" wine "$start_bench" | tr -d '\r'
