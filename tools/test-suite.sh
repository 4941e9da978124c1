#!/bin/bash
# The whole suite on the Wine at hand: every test on the usual display, then
# the display tests on the other desktops (tools/test-displays.sh) and, with
# --window-manager, under window managers (tools/test-window-manager.sh,
# which takes the arguments after it). The runs share their template
# prefixes; each phase's time is printed.
#   tools/test-suite.sh BUILD_DIR [--window-manager [--own-tests]]
# One block, read whole before it runs: an edit to this file meanwhile
# cannot change what a running copy does.
{
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
if [ -z "${KESTRUM_WINE_TEMPLATES:-}" ]; then
    exec "$tools/with-wine-templates.sh" "$build_dir" "$0" "$@"
fi

# Everything the phases print, for the summary of failures at the end.
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs one phase and prints its time.
phase() {
    local name=$1 start=$SECONDS
    shift
    "$@" 2>&1 | tee -a "$log"
    local status=${PIPESTATUS[0]}
    echo "---- $name: $((SECONDS - start)) s on $(wine --version)"
    return "$status"
}

# The usual display, on several alike desktops at once: a test that needs a
# desktop to itself spends most of its time waiting for the platform. Five
# are handed out, and one more holds the tests that need none. The
# two-monitor tests, the scale-change tests and the window manager's own
# tests are left to the runs that have what they need.
desktops=${KESTRUM_DESKTOPS:-6}
# Meanwhile the 64-bit Windows of the other desktops gets its template.
KESTRUM_WINEARCH=win64 KESTRUM_WINE_PREFIX_NAME=wineprefix-template \
    "$tools/with-wine-display.sh" "$build_dir" true &
template_maker=$!
phase "the usual display" env KESTRUM_DESKTOPS="$desktops" "$tools/with-wine-display.sh" \
    "$build_dir" ctest --test-dir "$build_dir" --output-on-failure \
    -j $((desktops + $(nproc))) -LE 'window-manager|monitors|scale-change'
status=$?
wait "$template_maker"
[ "$status" = 0 ] &&
    phase "the other desktops" "$tools/test-displays.sh" "$build_dir" &&
    if [ "${2:-}" = --window-manager ]; then
        phase "window managers" "$tools/test-window-manager.sh" "$build_dir" "${@:3}"
    fi
status=$?
if [ "$status" != 0 ]; then
    echo "---- FAILED on $(wine --version):"
    "$tools/failure-summary.sh" "$log"
fi
exit "$status"
}
