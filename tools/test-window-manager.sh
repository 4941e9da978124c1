#!/bin/bash
# Runs the display tests, the real-input tests and the window manager's own
# tests once more on a display where Debian's openbox manages the windows, as
# on most Linux desktops.
#   tools/test-window-manager.sh BUILD_DIR
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
echo "---- display tests, real input and window manager tests under openbox"
KESTRUM_WINDOW_MANAGER=openbox "$tools/with-wine-display.sh" "$build_dir" \
    ctest --test-dir "$build_dir" -L 'display|realinput|window-manager' --output-on-failure
