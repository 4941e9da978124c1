#!/bin/bash
# Runs a command with a private Xvfb display and a persistent wineserver, in a
# Wine prefix inside the build tree, and stops both afterwards whatever happens.
#   tools/with-wine-display.sh BUILD_DIR COMMAND [ARGS...]
# The command's exit code is this script's exit code.
# KESTRUM_SCREEN (default 1024x768) and KESTRUM_DPI (default 96) choose the
# display; KESTRUM_WINDOW_MANAGER (a program, e.g. openbox; default none)
# runs on it. Each DPI, screen size, window manager and Wine
# (KESTRUM_WINE_PREFIX_NAME) has its own prefix.
set -u

build_dir=$(cd "$1" && pwd)
shift
screen=${KESTRUM_SCREEN:-1024x768}
dpi=${KESTRUM_DPI:-96}
prefix_name=${KESTRUM_WINE_PREFIX_NAME:-wineprefix}
[ "$dpi" = 96 ] || prefix_name="$prefix_name-dpi$dpi"
# A screen of its own size gets a prefix (and so a wineserver) of its own, so
# that runs on several displays can go side by side.
[ "$screen" = 1024x768 ] || prefix_name="$prefix_name-$screen"
window_manager=${KESTRUM_WINDOW_MANAGER:-}
[ -z "$window_manager" ] || prefix_name="$prefix_name-$window_manager"

export WINEPREFIX="$build_dir/$prefix_name"
export WINEDEBUG=-all
export WINEARCH=win32
# Keep Wine from offering its .NET and HTML add-ons when it makes the prefix,
# and from starting its debugger on a crash: a crashed test then fails at once
# instead of hanging until its time-out.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

xvfb_pid=""
wm_pid=""
cleanup() {
    wineserver -k >/dev/null 2>&1
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -f "$display_file"
}
display_file=$(mktemp)
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
    [ -s "$display_file" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb failed to start" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$display_file" ]; then
    echo "Xvfb did not report a display" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

# The window manager comes before any window: openbox stacks its frames below
# an override-redirect window that was there before it. It is up once it
# names its own window on the root.
window_manager_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if [ -n "$window_manager" ]; then
    "$window_manager" </dev/null >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 200); do
        window_manager_up && break
        if ! kill -0 "$wm_pid" 2>/dev/null; then
            echo "$window_manager failed to start" >&2
            exit 1
        fi
        sleep 0.05
    done
    if ! window_manager_up; then
        echo "$window_manager did not come up on the display" >&2
        exit 1
    fi
fi

mkdir -p "$WINEPREFIX"
# A persistent server saves every wine start its own server start-up; its
# standard streams must not hold the caller's pipe open.
wineserver -p </dev/null >/dev/null 2>&1 &
# The first start in a new prefix creates it (several seconds); do it before
# anything that is timed.
wine cmd /c exit </dev/null >/dev/null 2>&1

# The scaling a user sets in the display settings: the system's DPI, read by
# the wineserver when it starts, so start it again.
if [ "$dpi" != 96 ]; then
    for key in 'HKCU\Control Panel\Desktop' \
               'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
    done
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1 &
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi

# Wine's desktop process starts when a program first needs the desktop and
# ends a second after the last one; it takes the standard error of the
# program that started it. Were that a test program, CTest would wait for
# the desktop to end before it saw the test's output close. So one program
# of ours, with no output, holds the desktop for the whole run.
keeper="$build_dir/tests/common/desktop_keeper.exe"
if [ -f "$keeper" ]; then
    ready="$WINEPREFIX/desktop-held"
    rm -f "$ready"
    wine "$keeper" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 400); do
        [ -e "$ready" ] && break
        sleep 0.05
    done
    if [ ! -e "$ready" ]; then
        echo "the desktop keeper did not get the desktop within 20 s" >&2
        exit 1
    fi
fi

"$@"
