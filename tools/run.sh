#!/bin/bash
# make run: with a display, Kestrum.exe under Wine on it; without one, the
# headless demo on a private display, screenshots under BUILD_DIR/demo/.
#   tools/run.sh BUILD_DIR
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)

# The lens's texts are Chinese (Simplified): run Wine in that system locale
# where the build could compile it, so the About box shows them. The locale
# is handed to the commands below, not set in this shell: bash would switch
# its own locale at the assignment, before it exports LOCPATH to itself,
# and warn that it cannot.
in_locale=(env)
if [ -d "$build_dir/locale/zh_CN.UTF-8" ]; then
    in_locale=(env LOCPATH="$build_dir/locale" LC_ALL=zh_CN.UTF-8)
fi

# A Wine prefix of its own, apart from the tests': it gets a face for the
# menu's Chinese (tools/wine-fonts.sh), which the tests' prefixes do without.
prefix_name=wineprefix-run

if [ -z "${DISPLAY:-}" ]; then
    echo "No display: running the headless demo."
    exec "${in_locale[@]}" KESTRUM_WINE_PREFIX_NAME=$prefix_name \
        "$here/with-wine-display.sh" "$build_dir" "$here/demo.sh" "$build_dir"
fi

# The settings file is made beside the executable, so run a copy of it in a
# directory of its own; the Wine prefix stays inside the build tree too.
run_dir="$build_dir/run"
mkdir -p "$run_dir"
cp "$build_dir/shell/Kestrum.exe" "$run_dir/Kestrum.exe"
export WINEPREFIX="$build_dir/$prefix_name"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
"${in_locale[@]}" "$here/wine-fonts.sh"
echo "Kestrum runs on display $DISPLAY; its settings file is $run_dir/Brelix.ini"
echo "Right-click the lens and choose Exit to end it."
cd "$run_dir"
exec "${in_locale[@]}" wine "$run_dir/Kestrum.exe"
