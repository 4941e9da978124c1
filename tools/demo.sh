#!/bin/bash
# The headless demo: the lens over a desktop picture, dragged and zoomed with
# real input, with a screenshot of the whole display at each sight.
#   tools/with-wine-display.sh BUILD_DIR tools/demo.sh BUILD_DIR
# Screenshots go to BUILD_DIR/demo/; their paths are printed at the end.
set -eu

build_dir=$(cd "$1" && pwd)
demo_dir="$build_dir/demo"
tour="$build_dir/tests/programs/kestrum_demo_tour.exe"

if [ -z "${DISPLAY:-}" ]; then
    echo "demo.sh needs a display: run it through tools/with-wine-display.sh" >&2
    exit 1
fi
# The menu's Chinese, for the screenshots.
"$(dirname "$0")/wine-fonts.sh"
mkdir -p "$demo_dir"
rm -f "$demo_dir"/*.png

# The tour says "shot NAME" at each sight and waits for a line back.
coproc TOUR { wine "$tour" 2>/dev/null; }
tour_pid=$TOUR_PID
shots=()
count=0
while IFS= read -r line <&"${TOUR[0]}"; do
    line=${line%$'\r'}
    case "$line" in
        "shot "*)
            count=$((count + 1))
            shot="$demo_dir/$(printf '%02d' "$count")-${line#shot }.png"
            import -window root "$shot"
            shots+=("$shot")
            echo ok >&"${TOUR[1]}"
            ;;
        *)
            echo "$line"
            ;;
    esac
done
status=0
wait "$tour_pid" || status=$?

echo "Screenshots:"
for shot in "${shots[@]}"; do
    echo "  $shot"
done
exit "$status"
