#!/bin/bash
# make docs-picture: the README's picture, the lens with its menu open over
# the demo desktop, cut from the headless demo's screenshot of the menu.
#   tools/docs-picture.sh BUILD_DIR OUTPUT.png
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
output=$2

# Without a display, make run is the headless demo.
env -u DISPLAY "$here/run.sh" "$build_dir" >/dev/null

# The demo opens the menu on the lens over the sun, at the top right, across from the title. A
# palette of 64 colours and no time or text chunks keep the file small and
# the same from one run to the next.
convert "$build_dir/demo/06-context-menu.png" -crop 880x330+40+0 +repage -strip +dither \
    -colors 64 -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt "PNG8:$output"
echo "$output"
