#!/bin/bash
# Runs the tests labelled `display` again on the other displays users have:
# 125 %, 150 % and 200 % scaling, and 1920 x 1080 and 3840 x 2160 screens. Each
# display has its own Xvfb, Wine prefix and wineserver, so they run side by
# side; each run's output is printed when it ends.
#   tools/test-displays.sh BUILD_DIR
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
# SCREEN DPI
displays=("1024x768 120" "1024x768 144" "1024x768 192" "1920x1080 96" "3840x2160 192")

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for display in "${displays[@]}"; do
    read -r screen dpi <<<"$display"
    KESTRUM_SCREEN=$screen KESTRUM_DPI=$dpi "$tools/with-wine-display.sh" "$build_dir" \
        ctest --test-dir "$build_dir" -L display --output-on-failure \
        >"$logs/$screen-$dpi.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!displays[@]}"; do
    read -r screen dpi <<<"${displays[$i]}"
    if wait "${pids[$i]}"; then result=passed; else result=FAILED; failed=1; fi
    echo "---- display $screen at $dpi DPI: $result"
    cat "$logs/$screen-$dpi.log"
done
exit $failed
