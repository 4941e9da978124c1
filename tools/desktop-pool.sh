# Kestrum - the alike desktops of a run (tools/with-wine-display.sh), handed
# out one at a time to the tests that need one to themselves. Sourced by
# tools/wine-test-program.sh and tools/on-a-desktop.sh.

# When KESTRUM_SERIAL is set and the run has desktops to hand out
# (KESTRUM_DESKTOP_POOL), waits until one is free and takes it for as long
# as this shell holds descriptor 8, pointing DISPLAY and WINEPREFIX at it.
# What the shell starts should not inherit the descriptor: run it with 8>&-.
take_a_desktop() {
    [ -n "${KESTRUM_SERIAL:-}" ] && [ -n "${KESTRUM_DESKTOP_POOL:-}" ] || return 0
    local desktop
    while :; do
        for desktop in "$KESTRUM_DESKTOP_POOL"/*.env; do
            if [ ! -e "$desktop" ]; then
                echo "the run has no desktops in $KESTRUM_DESKTOP_POOL" >&2
                return 1
            fi
            exec 8>"${desktop%.env}.lock"
            if flock -n 8; then
                # shellcheck disable=SC1090 # written by with-wine-display.sh
                . "$desktop"
                export DISPLAY WINEPREFIX
                return 0
            fi
            exec 8>&-
        done
        sleep 0.2
    done
}
