#!/bin/bash
# make docs-picture: the README's picture, the lens over the sun's rim on the
# demo desktop with its menu open beside it, cut from the headless demo's
# screenshot of the menu.
#   tools/docs-picture.sh BUILD_DIR OUTPUT.png
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
output=$2

# Without a display, make run is the headless demo.
env -u DISPLAY "$here/run.sh" "$build_dir" >/dev/null

# The tour (tests/programs/demo_tour.cpp) leaves the lens at (699, 79) to
# (859, 239) and opens the menu to its right; the cut keeps the sun's rim
# beside them and stays at one to one, so the blocks and the grid keep their
# pixels. A palette of 64 colours and no time or text chunks keep the file
# small and the same from one run to the next.
convert "$build_dir/demo/06-context-menu.png" -crop 360x220+620+40 +repage -strip +dither \
    -colors 64 -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt "PNG8:$output"
echo "$output"
