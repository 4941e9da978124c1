#!/bin/bash
# Runs a command whose runs of tools/with-wine-display.sh share their
# template prefixes, one for each Wine and Windows, made by the first run
# that needs it; removes them afterwards whatever happens.
#   tools/with-wine-templates.sh BUILD_DIR COMMAND [ARGS...]
# The command's exit code is this script's exit code.
set -u

build_dir=$(cd "$1" && pwd)
shift

# Left by a run that was killed: its process is gone.
for stale in "$build_dir"/wine-templates-*; do
    [ -d "$stale" ] || continue
    kill -0 "${stale##*-}" 2>/dev/null || rm -rf "$stale"
done

export KESTRUM_WINE_TEMPLATES="$build_dir/wine-templates-$$"
mkdir -p "$KESTRUM_WINE_TEMPLATES"
trap 'rm -rf "$KESTRUM_WINE_TEMPLATES"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
"$@"
