#!/bin/bash
# Runs a command on private desktops: each a display of its own with a Wine
# prefix inside the build tree and a persistent wineserver. Stops them all
# and removes the prefixes afterwards whatever happens.
#   tools/with-wine-display.sh BUILD_DIR COMMAND [ARGS...]
# The command's exit code is this script's exit code. KESTRUM_DESKTOPS
# (default 1) alike desktops are made. The command runs with the first one's
# DISPLAY and WINEPREFIX, and tools/wine-test-program.sh hands out the others
# one at a time to the tests that need one to themselves (see
# tools/desktop-pool.sh); with one desktop, that one.
# KESTRUM_SCREEN (default 1024x768) and KESTRUM_DPI (default 96) choose the
# display. KESTRUM_MONITORS puts a second 1024 x 768 monitor beside the
# 1024 x 768 primary: "right", "raised" (right, 300 px higher) or "left" (at
# -1024,-300). KESTRUM_WINEARCH=win64 makes the prefix 64-bit Windows, where
# the 32-bit programs run under WoW64. KESTRUM_WINDOW_MANAGER (a program:
# openbox, icewm, or xfwm4, which runs with its compositor on; default none)
# runs on each display. Each DPI, screen, layout,
# Windows, window manager and Wine (KESTRUM_WINE_PREFIX_NAME) has its own
# prefixes, copies of a template prefix of that Wine and Windows made once
# in the folder KESTRUM_WINE_TEMPLATES (see tools/with-wine-templates.sh,
# which this script runs itself under when that is not set).
# KESTRUM_DPI_CHANGED_TO gives the registry another DPI once each desktop is
# up, without restarting its wineserver: the scale changed since sign-in,
# which the programs started afterwards take as the system's DPI while the
# monitor keeps the first.
# One block, read whole before it runs: an edit to this file meanwhile
# cannot change what a running copy does.
{
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
shift
if [ -z "${KESTRUM_WINE_TEMPLATES:-}" ]; then
    exec "$tools/with-wine-templates.sh" "$build_dir" "$0" "$build_dir" "$@"
fi
screen=${KESTRUM_SCREEN:-1024x768}
dpi=${KESTRUM_DPI:-96}
dpi_changed_to=${KESTRUM_DPI_CHANGED_TO:-}
monitors=${KESTRUM_MONITORS:-}
arch=${KESTRUM_WINEARCH:-win32}
desktops=${KESTRUM_DESKTOPS:-1}
prefix_name=${KESTRUM_WINE_PREFIX_NAME:-wineprefix}
if [ -n "$dpi_changed_to" ]; then
    prefix_name="$prefix_name-dpi${dpi}to$dpi_changed_to"
elif [ "$dpi" != 96 ]; then
    prefix_name="$prefix_name-dpi$dpi"
fi
# A screen of its own size gets a prefix (and so a wineserver) of its own, so
# that runs on several displays can go side by side.
[ "$screen" = 1024x768 ] || prefix_name="$prefix_name-$screen"
# The tests learn from it that a window manager runs.
export KESTRUM_WINDOW_MANAGER=${KESTRUM_WINDOW_MANAGER:-}
window_manager=$KESTRUM_WINDOW_MANAGER
[ -z "$window_manager" ] || prefix_name="$prefix_name-$window_manager"
[ -z "$monitors" ] || prefix_name="$prefix_name-monitors-$monitors"
[ "$arch" = win32 ] || prefix_name="$prefix_name-$arch"
case "$desktops" in
    [1-9] | [1-9][0-9]) ;;
    *) echo "KESTRUM_DESKTOPS must be a number from 1 to 99" >&2; exit 2 ;;
esac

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

export WINEDEBUG=-all
export WINEARCH=$arch
# Keep Wine from offering its .NET and HTML add-ons when it makes the prefix,
# and from starting its debugger on a crash: a crashed test then fails at once
# instead of hanging until its time-out.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

# Desktop N's prefix, display, and the processes that make it.
prefixes=()
displays=()
x_pids=()
wm_jobs=()
keeper_pids=()
desktop_pids=()
for n in $(seq 1 "$desktops"); do
    if [ "$n" = 1 ]; then
        prefixes[n]="$build_dir/$prefix_name"
    else
        prefixes[n]="$build_dir/$prefix_name-desktop$n"
    fi
done
# Where the tests find the desktops (tools/desktop-pool.sh).
pool="$build_dir/$prefix_name.desktops"
scratch=$(mktemp -d)

# A persistent server saves every wine start its own server start-up. It
# is started alone, and returns once it is ready: this Wine makes a new
# folder for the server of a prefix whose server has none yet, so a wine
# start alongside would start a second server, which nothing would stop.
start_wineserver() {
    wineserver -p </dev/null >/dev/null 2>&1
}

# Stops the server of the prefix WINEPREFIX names, waits until it has gone
# and removes its folder. Debian's Wine 8 keeps that folder in one of its own
# under /tmp, which the prefix's file "wineserver" names, and leaves both.
stop_wineserver() {
    [ -d "$WINEPREFIX" ] || return 0
    wineserver -k >/dev/null 2>&1
    if ! timeout 20 wineserver -w; then
        echo "the wineserver of $WINEPREFIX did not end within 20 s" >&2
        return 1
    fi
    local folder
    folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null)
    case "$folder" in
        wine-*[!A-Za-z0-9-]* | "") ;;
        wine-*)
            rm -rf "/tmp/$folder/$(stat -c 'server-%D-' "$WINEPREFIX")$(printf '%x' \
                "$(stat -c %i "$WINEPREFIX")")"
            rmdir "/tmp/$folder" 2>/dev/null
            ;;
    esac
    return 0
}

cleanup() {
    local n
    report_ended_desktops
    for n in "${!prefixes[@]}"; do
        WINEPREFIX=${prefixes[n]} stop_wineserver
    done
    for n in "${!wm_jobs[@]}"; do
        stop_window_manager "$n"
    done
    for pid in "${x_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "${prefixes[@]}" "$pool" "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts desktop N's X server, which picks a free display number itself and
# writes it to descriptor 3. It does not reset as its last client leaves:
# the monitors set below would be lost, and a client connecting meanwhile,
# as a window manager starting while a question to the display ends, is
# refused ("Failed to open the display").
start_x_server() {
    local n=$1 display_file="$scratch/display$1"
    if [ "$x_server" = Xorg ]; then
        cat >"$scratch/xorg$n.conf" <<XORG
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
        Xorg -displayfd 3 -config "$scratch/xorg$n.conf" \
            -logfile "$build_dir/xorg-$prefix_name-$n.log" \
            -nolisten tcp -noreset -novtswitch -sharevts 3>"$display_file" >/dev/null 2>&1 &
    else
        Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
            3>"$display_file" >/dev/null 2>&1 &
    fi
    x_pids[n]=$!
    for _ in $(seq 1 200); do
        [ -s "$display_file" ] && break
        if ! kill -0 "${x_pids[n]}" 2>/dev/null; then
            echo "$x_server failed to start" >&2
            return 1
        fi
        sleep 0.05
    done
    if [ ! -s "$display_file" ]; then
        echo "$x_server did not report a display" >&2
        return 1
    fi
    displays[n]=":$(head -n1 "$display_file")"
}

# Two monitors on the display DISPLAY names. Xvfb: two RandR monitors on the
# one screen; the primary takes the screen's output and the second none, so
# that RandR drops its own monitor over the whole screen. Xorg: two outputs
# of the dummy driver.
set_monitors() {
    local primary_x primary_y second_x second_y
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
        return 1
    }
}

# The window manager comes before any window: openbox stacks its frames below
# an override-redirect window that was there before it. Each runs alone, as
# in a session without its desktop's other programs, in a session of
# processes of its own (so that what it starts can be told apart and waited
# for) and with a home of its own: the user's settings do not count. xfwm4
# keeps its settings in xfconfd, which a session bus starts, and has its
# compositor on, as Xfce does by default.
compositing=
[ "$window_manager" = xfwm4 ] && compositing=yes
driver="$build_dir/tests/programs/xtest_driver"

# It is up once it names its own window on the root, and a compositing one
# once it also holds the screen's compositing selection.
window_manager_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
    [ -z "$compositing" ] || "$driver" --ask compositor >/dev/null 2>&1
}
# Whether desktop N's X server still runs and answers, for messages.
x_server_state() {
    local state="its X server has ended"
    if kill -0 "${x_pids[$1]}" 2>/dev/null; then
        state="its X server runs but does not answer"
        xprop -root -display "${displays[$1]}" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 &&
            state="its X server runs and answers"
    fi
    echo "$state"
}

start_window_manager() {
    local n=$1 home="$scratch/window-manager$1" command
    if [ -n "$compositing" ] && [ ! -x "$driver" ]; then
        echo "$driver is missing: build first" >&2
        return 1
    fi
    mkdir -p "$home"
    # The window manager's own process writes its id, whatever starts it.
    local itself=(sh -c 'echo $$ >"$0" && exec "$@"' "$home/pid" "$window_manager")
    case "$window_manager" in
        xfwm4) command=(dbus-run-session -- "${itself[@]}" --compositor=on) ;;
        *) command=("${itself[@]}") ;;
    esac
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
        XDG_DATA_HOME=$home/data NO_AT_BRIDGE=1 \
        setsid "${command[@]}" </dev/null >"$home/log" 2>&1 &
    # A job of this shell, which has no job control, leads no process group,
    # so setsid makes it the leader of the new session itself.
    wm_jobs[n]=$!
    for _ in $(seq 1 200); do
        window_manager_up && return 0
        if ! kill -0 "${wm_jobs[n]}" 2>/dev/null; then
            echo "$window_manager failed to start on $DISPLAY ($(x_server_state "$n")):" >&2
            cat "$home/log" >&2
            return 1
        fi
        sleep 0.05
    done
    window_manager_up || {
        echo "$window_manager did not come up on the display${compositing:+ with its compositor}" >&2
        return 1
    }
}

# Whether a process other than a zombie is left in session $1.
session_alive() {
    ps -o stat= -s "$1" 2>/dev/null | grep -qv '^Z'
}

# Ends desktop N's window manager itself, then waits for what it started:
# dbus-run-session ends xfwm4's bus once xfwm4 has ended, and xfconfd ends
# with the bus (dbus-run-session, ended, would leave all three running).
stop_window_manager() {
    local n=$1 home="$scratch/window-manager$1" pid
    pid=$(cat "$home/pid" 2>/dev/null)
    [ -z "$pid" ] || kill "$pid" 2>/dev/null
    wait "${wm_jobs[n]}" 2>/dev/null
    local session=${wm_jobs[n]}
    for _ in $(seq 1 100); do
        session_alive "$session" || return 0
        sleep 0.05
    done
    echo "$window_manager left processes running 5 s after it ended:" \
        "$(ps -o pid=,args= -s "$session" | tr '\n' ';'); ending them" >&2
    pkill -KILL -s "$session"
}

# The template prefix of this Wine and Windows, made by the first run that
# needs it while the others wait: the first start in a new prefix creates it
# (several seconds), a 64-bit one by the 64-bit loader.
template="$KESTRUM_WINE_TEMPLATES/$(wine --version | tr -c 'A-Za-z0-9.\n-' _)-$arch"
make_template() {
    local partial="$template.partial" start=$SECONDS
    rm -rf "$partial"
    mkdir -p "$partial"
    (
        export WINEPREFIX="$partial"
        start_wineserver
        if [ "$arch" = win64 ]; then
            /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
        else
            wine cmd /c exit </dev/null >/dev/null 2>&1
        fi
        stop_wineserver
        # Where this prefix's server kept its folder: a copy makes its own.
        rm -f "$WINEPREFIX/wineserver"
    # The lock's descriptor stays here: a Wine process that outlived its
    # server would hold the lock, and the next run would wait on it unseen.
    ) 9>&- && mv "$partial" "$template" &&
        echo "made the template prefix ${template##*/} in $((SECONDS - start)) s"
}

# Makes the prefix $2 a copy of the prefix $1, whose server has ended. Wine's
# own programs and libraries are hard links to the first's, which nothing
# writes once a prefix is made; every other file, the registry above all
# (Wine rewrites a file with more than one link in place), is a copy of its
# own.
copy_prefix() {
    rm -rf "$2"
    cp -a --link "$1" "$2" &&
        find "$2" -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' \
            -o -name '*.sys' -o -name '*.nls' -o -name '*.ocx' -o -name '*.cpl' \
            -o -name '*.acm' -o -name '*.tlb' -o -name '*.ax' -o -name '*.vxd' \) \
            -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}

# The registry lines of DPI $1: the scaling a user sets in the display
# settings, the system's DPI.
dpi_registry_lines() {
    local dword
    dword=$(printf 'dword:%08x' "$1")
    printf '%s\n' '[HKEY_CURRENT_USER\Control Panel\Desktop]' "\"LogPixels\"=$dword" \
        '[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]' \
        "\"LogPixels\"=$dword"
}

# Imports the registry lines $@ into the prefix WINEPREFIX names, whose
# server runs.
import_registry() {
    local file="$scratch/desktop.reg"
    printf 'REGEDIT4\n\n' >"$file"
    printf '%s\n' "$@" >>"$file"
    wine reg import "Z:${file//\//\\}" </dev/null >/dev/null 2>&1 || {
        echo "the registry of $WINEPREFIX could not be set" >&2
        return 1
    }
}

# What sets this desktop apart, in the registry of the prefix WINEPREFIX
# names. Wine reads these values as its session starts, so they are set
# before any session of the tests begins.
configure_prefix() {
    local registry=()
    [ "$dpi" = 96 ] || mapfile -t registry < <(dpi_registry_lines "$dpi")
    # On one Xvfb screen Wine's RandR path sees one monitor over the whole
    # screen; its Xinerama path sees the RandR monitors.
    if [ "$x_server" = Xvfb ] && [ -n "$monitors" ]; then
        registry+=('[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"UseXRandR"="N"')
    fi
    [ ${#registry[@]} -gt 0 ] || return 0
    start_wineserver && import_registry "${registry[@]}"
    local imported=$?
    stop_wineserver
    return "$imported"
}

# The scale changed since sign-in, once the desktop of the prefix WINEPREFIX
# names is up at the first: the monitor keeps its DPI, and each program
# started from now on takes the new one as the system's.
change_dpi() {
    [ -n "$dpi_changed_to" ] || return 0
    local registry
    mapfile -t registry < <(dpi_registry_lines "$dpi_changed_to")
    import_registry "${registry[@]}"
}

# Wine's desktop process starts when a program first needs the desktop and
# ends a second after the last one; it takes the standard error of the
# program that started it. Were that a test program, CTest would wait for
# the desktop to end before it saw the test's output close. So one program
# of ours, with no output, holds the desktop of the prefix WINEPREFIX names
# for the whole run. Desktop N's keeper and desktop process are noted.
hold_desktop() {
    local n=$1 keeper="$build_dir/tests/programs/desktop_keeper.exe"
    if [ ! -f "$keeper" ]; then
        echo "$keeper is missing: build first" >&2
        return 1
    fi
    local ready="$WINEPREFIX/desktop-held"
    rm -f "$ready"
    wine "$keeper" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
    keeper_pids[n]=$!
    for _ in $(seq 1 400); do
        if [ -e "$ready" ]; then
            desktop_pids[n]=$(desktop_process)
            return 0
        fi
        sleep 0.05
    done
    echo "the desktop keeper did not get the desktop of $WINEPREFIX within 20 s" >&2
    return 1
}

# The desktop process (explorer.exe /desktop) of the prefix WINEPREFIX names.
desktop_process() {
    local pid
    for pid in $(pgrep -f 'explorer\.exe /desktop'); do
        grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
}

# Wine keeps the window that it clips the pointer with in the desktop
# process, and every program takes it from the desktop window, which
# outlives that process: once it has ended, the first program there to clip
# the pointer (as a window's move does) dies of an X error (BadWindow).
report_ended_desktops() {
    local n
    for n in "${!keeper_pids[@]}"; do
        running "${keeper_pids[n]}" ||
            echo "---- the desktop keeper of ${prefixes[n]} ended during the run" >&2
        [ -z "${desktop_pids[n]}" ] || running "${desktop_pids[n]}" ||
            echo "---- the desktop process of ${prefixes[n]} ended during the run" >&2
    done
}

# Whether process $1 runs: a zombie has ended.
running() {
    ps -o stat= -p "$1" 2>/dev/null | grep -q '^[^Z]'
}

for n in "${!prefixes[@]}"; do
    start_x_server "$n" || exit 1
    export DISPLAY=${displays[n]}
    if [ -n "$monitors" ]; then
        set_monitors || exit 1
    fi
    if [ -n "$window_manager" ]; then
        start_window_manager "$n" || exit 1
    fi
done

export DISPLAY=${displays[1]}
(
    flock 9
    [ -d "$template" ] || make_template
) 9>"$template.lock"
if [ ! -d "$template" ]; then
    echo "the template prefix $template could not be made" >&2
    exit 1
fi
copy_prefix "$template" "${prefixes[1]}" &&
    WINEPREFIX=${prefixes[1]} configure_prefix || exit 1

mkdir -p "$pool"
for n in "${!prefixes[@]}"; do
    [ "$n" = 1 ] || copy_prefix "${prefixes[1]}" "${prefixes[n]}" || exit 1
    export DISPLAY=${displays[n]} WINEPREFIX=${prefixes[n]}
    start_wineserver && hold_desktop "$n" && change_dpi || exit 1
    # Nothing but the test that takes a desktop of the pool runs there.
    if [ "$desktops" = 1 ] || [ "$n" != 1 ]; then
        printf 'DISPLAY=%q\nWINEPREFIX=%q\n' "$DISPLAY" "$WINEPREFIX" >"$pool/$n.env"
    fi
done

export DISPLAY=${displays[1]} WINEPREFIX=${prefixes[1]} KESTRUM_DESKTOP_POOL=$pool
"$@"
exit
}
