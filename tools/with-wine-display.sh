#!/bin/bash
# Runs a command with a private Xvfb display and a persistent wineserver, in a
# Wine prefix inside the build tree, and stops both afterwards whatever happens.
#   tools/with-wine-display.sh BUILD_DIR COMMAND [ARGS...]
# The command's exit code is this script's exit code.
# KESTRUM_SCREEN (default 1024x768) and KESTRUM_DPI (default 96) choose the
# display. KESTRUM_MONITORS puts a second 1024 x 768 monitor beside the
# 1024 x 768 primary: "right", "raised" (right, 300 px higher) or "left" (at
# -1024,-300). KESTRUM_WINEARCH=win64 makes the prefix 64-bit Windows, where
# the 32-bit programs run under WoW64. Each DPI, screen, layout, Windows and
# Wine (KESTRUM_WINE_PREFIX_NAME) has its own prefix.
set -u

build_dir=$(cd "$1" && pwd)
shift
screen=${KESTRUM_SCREEN:-1024x768}
dpi=${KESTRUM_DPI:-96}
monitors=${KESTRUM_MONITORS:-}
arch=${KESTRUM_WINEARCH:-win32}
prefix_name=${KESTRUM_WINE_PREFIX_NAME:-wineprefix}
[ "$dpi" = 96 ] || prefix_name="$prefix_name-dpi$dpi"
# A screen of its own size gets a prefix (and so a wineserver) of its own, so
# that runs on several displays can go side by side.
[ "$screen" = 1024x768 ] || prefix_name="$prefix_name-$screen"
[ -z "$monitors" ] || prefix_name="$prefix_name-monitors-$monitors"
[ "$arch" = win32 ] || prefix_name="$prefix_name-$arch"

# The X screen of two monitors, and where each monitor lies on it
# (primary, second) as xrandr's +X+Y.
case "$monitors" in
    "") ;;
    right)  screen=2048x768;  monitor_places=("+0+0" "+1024+0") ;;
    raised) screen=2048x1068; monitor_places=("+0+300" "+1024+0") ;;
    left)   screen=2048x1068; monitor_places=("+1024+300" "+0+0") ;;
    *) echo "KESTRUM_MONITORS must be right, raised or left" >&2; exit 2 ;;
esac

export WINEPREFIX="$build_dir/$prefix_name"
export WINEDEBUG=-all
export WINEARCH=$arch
# Keep Wine from offering its .NET and HTML add-ons when it makes the prefix,
# and from starting its debugger on a crash: a crashed test then fails at once
# instead of hanging until its time-out.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

xvfb_pid=""
cleanup() {
    wineserver -k >/dev/null 2>&1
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
# The monitors set below would be lost each time the server resets as its
# last client leaves.
keep=()
[ -z "$monitors" ] || keep=(-noreset)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp "${keep[@]}" \
    3>"$display_file" >/dev/null 2>&1 &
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

# Two RandR monitors on the one screen. The primary takes the screen's
# output, the second none: then RandR drops its own monitor over the whole
# screen.
if [ -n "$monitors" ]; then
    xrandr --setmonitor '*P' "1024/270x768/203${monitor_places[0]}" screen >/dev/null &&
        xrandr --setmonitor Q "1024/270x768/203${monitor_places[1]}" none >/dev/null || {
        echo "xrandr could not set the monitors" >&2
        exit 1
    }
fi

mkdir -p "$WINEPREFIX"
# A persistent server saves every wine start its own server start-up; its
# standard streams must not hold the caller's pipe open.
wineserver -p </dev/null >/dev/null 2>&1 &
# The first start in a new prefix creates it (several seconds); do it before
# anything that is timed. A 64-bit prefix is made by the 64-bit loader.
if [ "$arch" = win64 ]; then
    /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
else
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi

# Registry values that Wine reads only as its session starts: set them, then
# start the wineserver again.
restart_wineserver=false
# The scaling a user sets in the display settings: the system's DPI.
if [ "$dpi" != 96 ]; then
    for key in 'HKCU\Control Panel\Desktop' \
               'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
    done
    restart_wineserver=true
fi
# Wine's RandR path sees one monitor over the whole screen; its Xinerama path
# sees the RandR monitors.
if [ -n "$monitors" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f </dev/null >/dev/null 2>&1
    restart_wineserver=true
fi
if $restart_wineserver; then
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1 &
    wine cmd /c exit </dev/null >/dev/null 2>&1
fi

"$@"
