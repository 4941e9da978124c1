#!/bin/bash
# Runs a GoogleTest program under Wine for CTest, passing on its output and
# its exit code. A test is over when its program has ended and its output
# has closed. Should the program not have ended a few seconds after printing
# its result, or its output still be held open by another process a few
# seconds after it ended, this says so, naming what each of its threads
# waits on or who holds the output, ends the wait and fails, instead of
# leaving CTest to wait out the test's whole time limit in silence.
#   tools/wine-test-program.sh PROGRAM [ARGS...]
set -u

# Seconds a program may take to end once it has printed its result, and its
# output to close once it has ended.
grace_seconds=10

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

# Ends process $1 (program $2) if it has not ended $grace_seconds after
# printing its result.
watch_for_the_end() {
    local program=$1 name=$2
    until grep -q '^\[==========\] .* ran\.' "$output" 2>/dev/null; do
        kill -0 "$program" 2>/dev/null || return
        sleep 0.2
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
        sleep 0.2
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
            sleep 0.2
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

wine "$@" >&"$stdout_pipe" 2>&"$stderr_pipe" {stdout_pipe}>&- {stderr_pipe}>&- &
program=$!
exec {stdout_pipe}>&- {stderr_pipe}>&-
watch_for_the_end "$program" "$1" &
watcher=$!
wait "$program"
status=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
# Killed after its result: a failure, whatever the result said.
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
