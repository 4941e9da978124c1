#!/bin/bash
# Runs tests again on displays where a window manager manages the windows,
# as on most Linux desktops: under openbox the display tests, the real-input
# tests and the window manager's own tests; under icewm and under xfwm4 with
# its compositor on, the window manager's own tests. The runs go side by
# side (tools/side-by-side.sh): they wait on the platform, not the processor.
#   tools/test-window-manager.sh BUILD_DIR [--own-tests]
# --own-tests: under openbox too, only the window manager's own tests.
# One block, read whole before it runs: an edit to this file meanwhile
# cannot change what a running copy does.
{
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
. "$tools/side-by-side.sh"

own=(-L '^window-manager$')
if [ "${2:-}" = --own-tests ]; then
    start_run "$build_dir" openbox KESTRUM_WINDOW_MANAGER=openbox "${own[@]}"
else
    # Left out: the About box drags made with SendInput. Under a window
    # manager Wine hands the box's move to it, and it follows the X pointer,
    # which SendInput does not move; the window manager tests drag the box
    # with real input instead. Several alike desktops, each with its own
    # openbox, as on the usual display: three handed out to the tests, one
    # more for the command. Every test here needs a desktop, so no more run
    # at once than there are desktops to hand out: CTest then starts the
    # longest first, and it never waits for a desktop behind a short one.
    desktops=${KESTRUM_DESKTOPS:-4}
    start_run "$build_dir" openbox \
        "KESTRUM_WINDOW_MANAGER=openbox KESTRUM_DESKTOPS=$desktops" \
        -L 'display|realinput|window-manager' -LE sendinput-box-drag -j "$((desktops - 1))"
fi
# Left out under icewm on Wine 8: the keys after the About box is closed.
# Wine's windows take the focus only when the window manager offers it
# (WM_TAKE_FOCUS, no input hint). When the box goes, icewm puts the focus on
# its own window (IceTopWin) and offers it to the lens with an older time.
# A plain X client that takes the offer at once with that time, as ICCCM
# asks, is refused by the server and fares as Wine 8's lens does: the keys
# go nowhere until the lens is clicked. Taken with the current time the
# focus comes, and under Wine 10 the lens gets it. Windows and both Wines
# have the lens active again: the program has nothing more to ask.
after_box_under_icewm=()
case "$(wine --version)" in
    wine-8.*) after_box_under_icewm=(-LE focus-back-after-box) ;;
esac
start_run "$build_dir" icewm KESTRUM_WINDOW_MANAGER=icewm "${own[@]}" "${after_box_under_icewm[@]}"
start_run "$build_dir" xfwm4 KESTRUM_WINDOW_MANAGER=xfwm4 "${own[@]}"
finish_runs
exit
}
