#!/bin/bash
# Runs a GoogleTest program under Wine for CTest, passing on its output and
# its exit code. A program that has printed its result has nothing left to
# do: should it not have ended a few seconds later, this says so, names what
# each of its threads waits on, ends it and fails, instead of leaving CTest
# to wait out the test's whole time limit in silence.
#   tools/wine-test-program.sh PROGRAM [ARGS...]
set -u

# Seconds a program may take to end once it has printed its result.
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

wine "$@" > >(tee "$output") &
program=$!
watch_for_the_end "$program" "$1" &
watcher=$!
wait "$program"
status=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
# Killed after its result: a failure, whatever the result said.
[ "$status" -eq 137 ] && status=1
exit "$status"
