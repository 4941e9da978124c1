#!/bin/bash
# Runs a command on one of the run's desktops of its own, as a test program
# that needs one does (see tools/desktop-pool.sh).
#   tools/on-a-desktop.sh COMMAND [ARGS...]
set -u
. "$(dirname "$0")/desktop-pool.sh"
take_a_desktop || exit 1
"$@" 8>&-
