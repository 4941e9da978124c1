#!/bin/bash
# Runs the display tests, the real-input tests and the window manager's own
# tests once more on a display where Debian's openbox manages the windows, as
# on most Linux desktops.
#   tools/test-window-manager.sh BUILD_DIR
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
# Left out: the About box drags made with SendInput. Under a window manager
# Wine hands the box's move to it, and it follows the X pointer, which
# SendInput does not move; the window manager tests drag the box with real
# input instead.
# Several alike desktops, each with its own openbox, as on the usual display:
# three handed out to the tests, one more for the command.
desktops=${KESTRUM_DESKTOPS:-4}
echo "---- display tests, real input and window manager tests under openbox"
KESTRUM_WINDOW_MANAGER=openbox KESTRUM_DESKTOPS=$desktops "$tools/with-wine-display.sh" \
    "$build_dir" ctest --test-dir "$build_dir" -L 'display|realinput|window-manager' \
    -LE sendinput-box-drag --output-on-failure -j "$desktops"
