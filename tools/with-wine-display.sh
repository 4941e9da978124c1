#!/bin/bash
# Runs a command with a private Xvfb display and a persistent wineserver, in a
# Wine prefix inside the build tree, and stops both afterwards whatever happens.
#   tools/with-wine-display.sh BUILD_DIR COMMAND [ARGS...]
# The command's exit code is this script's exit code.
# KESTRUM_SCREEN (default 1024x768) and KESTRUM_DPI (default 96) choose the
# display. KESTRUM_MONITORS puts a second 1024 x 768 monitor beside the
# 1024 x 768 primary: "right", "raised" (right, 300 px higher) or "left" (at
# -1024,-300). KESTRUM_WINEARCH=win64 makes the prefix 64-bit Windows, where
# the 32-bit programs run under WoW64. KESTRUM_WINDOW_MANAGER (a program,
# e.g. openbox; default none) runs on the display. Each DPI, screen, layout,
# Windows, window manager and Wine (KESTRUM_WINE_PREFIX_NAME) has its own
# prefix.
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
window_manager=${KESTRUM_WINDOW_MANAGER:-}
[ -z "$window_manager" ] || prefix_name="$prefix_name-$window_manager"
[ -z "$monitors" ] || prefix_name="$prefix_name-monitors-$monitors"
[ "$arch" = win32 ] || prefix_name="$prefix_name-$arch"

# The X screen of two monitors, and where each monitor's top-left lies on it
# (primary, second).
case "$monitors" in
    "") ;;
    right)  screen=2048x768;  monitor_places=("0 0" "1024 0") ;;
    raised) screen=2048x1068; monitor_places=("0 300" "1024 0") ;;
    left)   screen=2048x1068; monitor_places=("1024 300" "0 0") ;;
    *) echo "KESTRUM_MONITORS must be right, raised or left" >&2; exit 2 ;;
esac
# How Wine finds the monitors differs. Wine 8 takes RandR's monitors through
# its Xinerama path, so they are two parts of one Xvfb screen. Wine 10's
# Xinerama path gives every monitor the primary's rectangle, and it reads
# places only from RandR outputs, of which Xvfb has one: under it the
# monitors are two outputs of Xorg's dummy driver (its own session, in the
# Wine 10 root, with no devices of the machine's).
x_server=Xvfb
if [ -n "$monitors" ]; then
    case "$(wine --version)" in
        wine-8.*) ;;
        *) x_server=Xorg ;;
    esac
fi

export WINEPREFIX="$build_dir/$prefix_name"
export WINEDEBUG=-all
export WINEARCH=$arch
# Keep Wine from offering its .NET and HTML add-ons when it makes the prefix,
# and from starting its debugger on a crash: a crashed test then fails at once
# instead of hanging until its time-out.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

x_pid=""
wm_pid=""
cleanup() {
    wineserver -k >/dev/null 2>&1
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
    fi
    if [ -n "$x_pid" ]; then
        kill "$x_pid" 2>/dev/null
        wait "$x_pid" 2>/dev/null
    fi
    rm -f "$display_file" "$xorg_config"
}
display_file=$(mktemp)
xorg_config=$(mktemp)
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The X server picks a free display number itself and writes it to
# descriptor 3. The monitors set below would be lost each time the server
# resets as its last client leaves.
if [ "$x_server" = Xorg ]; then
    cat >"$xorg_config" <<XORG
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual ${screen/x/ }
    EndSubSection
EndSection
XORG
    Xorg -displayfd 3 -config "$xorg_config" -logfile "$build_dir/xorg-$prefix_name.log" \
        -nolisten tcp -noreset -novtswitch -sharevts 3>"$display_file" >/dev/null 2>&1 &
else
    keep=()
    [ -z "$monitors" ] || keep=(-noreset)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp "${keep[@]}" \
        3>"$display_file" >/dev/null 2>&1 &
fi
x_pid=$!
for _ in $(seq 1 200); do
    [ -s "$display_file" ] && break
    if ! kill -0 "$x_pid" 2>/dev/null; then
        echo "$x_server failed to start" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$display_file" ]; then
    echo "$x_server did not report a display" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

# Two monitors. Xvfb: two RandR monitors on the one screen; the primary
# takes the screen's output and the second none, so that RandR drops its own
# monitor over the whole screen. Xorg: two outputs of the dummy driver.
if [ -n "$monitors" ]; then
    read -r primary_x primary_y <<<"${monitor_places[0]}"
    read -r second_x second_y <<<"${monitor_places[1]}"
    if [ "$x_server" = Xorg ]; then
        # The driver reports the second output connected only at the next
        # full query, and Wine asks for the current state without one: ask.
        xrandr --addmode DUMMY1 1024x768 &&
            xrandr --fb "$screen" \
                --output DUMMY0 --mode 1024x768 --pos "${primary_x}x$primary_y" --primary \
                --output DUMMY1 --mode 1024x768 --pos "${second_x}x$second_y" &&
            xrandr >/dev/null
    else
        xrandr --setmonitor '*P' "1024/270x768/203+$primary_x+$primary_y" screen >/dev/null &&
            xrandr --setmonitor Q "1024/270x768/203+$second_x+$second_y" none >/dev/null
    fi || {
        echo "xrandr could not set the monitors" >&2
        exit 1
    }
fi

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
# On one Xvfb screen Wine's RandR path sees one monitor over the whole
# screen; its Xinerama path sees the RandR monitors.
if [ "$x_server" = Xvfb ] && [ -n "$monitors" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f </dev/null >/dev/null 2>&1
    restart_wineserver=true
fi
if $restart_wineserver; then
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
