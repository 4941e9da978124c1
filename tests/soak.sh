#!/bin/bash
# Kestrum soak: drives the real Kestrum.exe with zoom keys, nudges and drags
# for a chosen number of minutes and prints what it measured (paint commands,
# drag moves, private bytes at start and end, growth, the final frame).
#   tests/soak.sh MINUTES [BUILD_DIR]
# MINUTES may be a fraction (0.1 is six seconds). Runs under the display and
# Wine prefix of the caller (DISPLAY, WINEPREFIX); without a display it makes
# its own with tools/with-wine-display.sh. Exit code 0 when the soak passed.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 MINUTES [BUILD_DIR]" >&2
    exit 2
fi
minutes=$1
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${2:-$here/build}
soak="$build_dir/tests/reliability/reliability_soak.exe"
if [ ! -f "$soak" ]; then
    echo "no $soak: build the target reliability_soak first" >&2
    exit 2
fi
seconds=$(awk -v m="$minutes" 'BEGIN { if (m + 0 <= 0) exit 1; printf "%.1f", m * 60 }') || {
    echo "MINUTES must be a positive number, not '$minutes'" >&2
    exit 2
}

if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tools/with-wine-display.sh" "$build_dir" "$0" "$minutes" "$build_dir"
fi
echo "soak: $minutes minutes ($seconds s) on display $DISPLAY"
wine "$soak" "$seconds" | tr -d '\r'
exit "${PIPESTATUS[0]}"
