#!/bin/bash
# Runs a GoogleTest program under Wine for CTest, passing on its output and
# its exit code. All the program's cases run in the one process. A test is
# over when its program has ended and its output has closed. Should a case
# run longer than its limit, the program not have ended a few seconds after
# printing its result, or its output still be held open by another process
# a few seconds after it ended, this says so, naming the case and what each
# of the program's threads waits on or who holds the output, ends the wait
# and fails, instead of leaving CTest to wait out its whole time limit in
# silence.
#   tools/wine-test-program.sh PROGRAM [ARGS...]
# KESTRUM_CASE_TIMEOUT: seconds one case may run (default 60). A program
# that needs a desktop to itself (KESTRUM_SERIAL) waits for one of the run's
# (see tools/desktop-pool.sh).
# One block, read whole before it runs: an edit to this file meanwhile
# cannot change what a running copy does.
{
set -u
. "$(dirname "$0")/desktop-pool.sh"
take_a_desktop || exit 1

# Seconds a program may take to end once it has printed its result, and its
# output to close once it has ended.
grace_seconds=10
case_seconds=${KESTRUM_CASE_TIMEOUT:-60}

# Waits $1 seconds. The wait holds none of this script's output: the
# watcher below is ended in the middle of one, and CTest would wait for
# whatever still holds the test's output.
pause() {
    sleep "$1" </dev/null >/dev/null 2>&1
}

output=$(mktemp)
trap 'rm -f "$output"' EXIT

# What each thread of process $1 is doing, as the kernel sees it.
describe_threads() {
    local task
    for task in /proc/"$1"/task/*; do
        [ -r "$task/stat" ] || continue
        # The state is the field after the parenthesised name.
        local state
        state=$(sed 's/.*) \(.\).*/\1/' "$task/stat")
        echo "  thread ${task##*/} ($(cat "$task/comm")): state $state," \
             "in $(cat "$task/wchan" 2>/dev/null), system call" \
             "$(cut -d' ' -f1 "$task/syscall" 2>/dev/null)"
    done
}

# The processes other than the readers $@ that hold the pipes they read.
describe_writers() {
    local reader pipes=() holders
    for reader in "$@"; do
        local pipe
        pipe=$(readlink "/proc/$reader/fd/0") && pipes+=(-o -lname "${pipe//[/\\[}")
    done
    [ ${#pipes[@]} -gt 0 ] || return
    holders=$(find /proc/[0-9]*/fd \( "${pipes[@]:1}" \) 2>/dev/null | cut -d/ -f3 | sort -u)
    for holder in $holders; do
        case " $* " in *" $holder "*) continue ;; esac
        echo "  process $holder: $(tr '\0' ' ' <"/proc/$holder/cmdline" 2>/dev/null)"
    done
}

# The case the program runs now, from its output: the last one begun and
# not yet ended; empty between cases.
running_case() {
    tr -d '\r' <"$output" | awk '
        /^\[ RUN      \] /                             { running = substr($0, 14) }
        /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / { running = "" }
        END { print running }'
}

# Ends process $1 (program $2) should one case run longer than
# $case_seconds, or the program not end $grace_seconds after printing its
# result.
watch_the_program() {
    local program=$1 name=$2 case="" case_start=$SECONDS now
    until grep -q '^\[==========\] .* ran\.' "$output" 2>/dev/null; do
        kill -0 "$program" 2>/dev/null || return
        now=$(running_case)
        if [ "$now" != "$case" ]; then
            case=$now
            case_start=$SECONDS
        elif [ -n "$case" ] && [ $((SECONDS - case_start)) -gt "$case_seconds" ]; then
            {
                echo "$name: the case $case has run for more than its $case_seconds s;" \
                     "the program's threads:"
                describe_threads "$program"
                echo "ending it"
            } >&2
            kill -KILL "$program" 2>/dev/null
            return
        fi
        pause 0.5
    done
    local ticks=0
    while kill -0 "$program" 2>/dev/null; do
        if [ "$ticks" -ge $((grace_seconds * 5)) ]; then
            {
                echo "$name printed its result $grace_seconds s ago but has not ended;" \
                     "its threads:"
                describe_threads "$program"
                echo "ending it"
            } >&2
            kill -KILL "$program" 2>/dev/null
            return
        fi
        pause 0.2
        ticks=$((ticks + 1))
    done
}

# True once the processes $@ that read the program's output have ended,
# within $grace_seconds.
readers_end() {
    local ticks=0 reader
    for reader in "$@"; do
        while kill -0 "$reader" 2>/dev/null; do
            [ "$ticks" -ge $((grace_seconds * 5)) ] && return 1
            pause 0.2
            ticks=$((ticks + 1))
        done
    done
}

# The output goes through pipes of this script's own, so that a process that
# still holds one after the program has ended can be found and named.
exec {stdout_pipe}> >(tee "$output")
stdout_reader=$!
exec {stderr_pipe}> >(exec {stdout_pipe}>&-; exec cat >&2)
stderr_reader=$!

wine "$@" >&"$stdout_pipe" 2>&"$stderr_pipe" {stdout_pipe}>&- {stderr_pipe}>&- 8>&- &
program=$!
exec {stdout_pipe}>&- {stderr_pipe}>&-
watch_the_program "$program" "$1" &
watcher=$!
wait "$program"
status=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
# Killed by the watch: a failure, whatever the result said.
[ "$status" -eq 137 ] && status=1

if ! readers_end "$stdout_reader" "$stderr_reader"; then
    {
        echo "$1 ended $grace_seconds s ago but its output is still held open by:"
        describe_writers "$stdout_reader" "$stderr_reader"
        echo "closing it"
    } >&2
    kill "$stdout_reader" "$stderr_reader" 2>/dev/null
    status=1
fi
exit "$status"
}
