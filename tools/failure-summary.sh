#!/bin/sh
# Names the failed runs, the desktops that ended early and the failed cases
# of a test log, each once, and quotes the first failure's words: printed
# last, where the tail of a long log shows them.
#   tools/failure-summary.sh LOG
grep -E '^---- .*(: FAILED in| ended during the run)' "$1"
grep -E '\[  FAILED  \] [^ ]+(, where .*)?$' "$1" | grep -v -E ' \([0-9]+ ms\)$' | sort -u | head -n 8
grep -m 1 -A 3 -E ': (Failure|error:)' "$1"
grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)' "$1" |
    sort -u
exit 0
