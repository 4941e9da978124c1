#!/bin/bash
# Kestrum - runs the benchmarks under Wine and prints their tables: the frame
# and capture timings, then the drag and memory figures of the real lens.
#   tools/bench.sh BUILD_DIR
# Expects a display and a Wine prefix, as tools/with-wine-display.sh gives.
set -euo pipefail

bench="$1/bench/kestrum_bench.exe"
drag_bench="$1/bench/kestrum_drag_bench.exe"
for program in "$bench" "$drag_bench"; do
    if [ ! -f "$program" ]; then
        echo "$program is missing: build first" >&2
        exit 1
    fi
done
wine "$bench" | tr -d '\r'
echo
wine "$drag_bench" | tr -d '\r'
