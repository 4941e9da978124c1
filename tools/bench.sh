#!/bin/bash
# Kestrum - runs the benchmark under Wine and prints its table.
#   tools/bench.sh BUILD_DIR
# Expects a display and a Wine prefix, as tools/with-wine-display.sh gives.
set -euo pipefail

bench="$1/bench/kestrum_bench.exe"
if [ ! -f "$bench" ]; then
    echo "$bench is missing: build first" >&2
    exit 1
fi
wine "$bench" | tr -d '\r'
