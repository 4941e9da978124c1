# shellcheck shell=bash
# Kestrum - test runs side by side, each with a display, Wine prefix and
# wineserver of its own (tools/with-wine-display.sh); each run's output is
# printed when all have ended. Sourced by tools/test-displays.sh and
# tools/test-window-manager.sh.

side_by_side_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

side_by_side_logs=$(mktemp -d)
trap 'rm -rf "$side_by_side_logs"' EXIT
side_by_side_names=()
side_by_side_pids=()

# start_run BUILD_DIR NAME SETTINGS CTEST_ARGUMENTS...
# Starts CTest on the tests of BUILD_DIR that the arguments pick, on a
# desktop that the words SETTINGS (NAME=VALUE of tools/with-wine-display.sh)
# describe.
start_run() {
    local build_dir=$1 name=$2 settings=$3
    shift 3
    (
        start=$SECONDS
        # shellcheck disable=SC2086 # the settings are words on purpose
        env $settings "$side_by_side_tools/with-wine-display.sh" "$build_dir" \
            ctest --test-dir "$build_dir" --output-on-failure "$@"
        status=$?
        echo $((SECONDS - start)) >"$side_by_side_logs/$name.seconds"
        exit $status
    ) >"$side_by_side_logs/$name.log" 2>&1 &
    side_by_side_names+=("$name ($settings)")
    side_by_side_pids+=($!)
}

# Waits for every run started, then prints each one's result, time and
# output; fails if one failed.
finish_runs() {
    local i failed=0 result
    for i in "${!side_by_side_pids[@]}"; do
        if wait "${side_by_side_pids[$i]}"; then result=passed; else result=FAILED; failed=1; fi
        local name=${side_by_side_names[$i]%% *}
        echo "---- ${side_by_side_names[$i]}: $result in" \
            "$(cat "$side_by_side_logs/$name.seconds" 2>/dev/null || echo ?) s"
        cat "$side_by_side_logs/$name.log"
    done
    return $failed
}
