#!/bin/bash
# Runs the tests about what shows where again on the other desktops users
# have: the tests labelled `display` at 125 %, 150 % and 200 % scaling and on
# 1920 x 1080 and 3840 x 2160 screens; those and the ones labelled `win64` on
# 64-bit Windows; the ones labelled `scale-change` with the scale changed
# since sign-in, from 150 % to 100 % and back; the ones labelled `monitors`
# on two monitors, in three layouts. Each run has its own Xvfb, Wine prefix and wineserver, so they run
# side by side (tools/side-by-side.sh).
#   tools/test-displays.sh BUILD_DIR
# One block, read whole before it runs: an edit to this file meanwhile
# cannot change what a running copy does.
{
set -u

tools=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
# NAME LABELS SETTINGS... (of tools/with-wine-display.sh)
runs=("dpi120 display KESTRUM_DPI=120"
      "dpi144 display KESTRUM_DPI=144"
      "dpi192 display KESTRUM_DPI=192"
      "dpi144to96 scale-change KESTRUM_DPI=144 KESTRUM_DPI_CHANGED_TO=96"
      "dpi96to144 scale-change KESTRUM_DPI_CHANGED_TO=144"
      "1920x1080 display KESTRUM_SCREEN=1920x1080"
      "3840x2160-dpi192 display KESTRUM_SCREEN=3840x2160 KESTRUM_DPI=192"
      "win64 display|win64 KESTRUM_WINEARCH=win64"
      "monitors-right monitors KESTRUM_MONITORS=right"
      "monitors-raised monitors KESTRUM_MONITORS=raised"
      "monitors-left monitors KESTRUM_MONITORS=left")

. "$tools/side-by-side.sh"
for run in "${runs[@]}"; do
    read -r name labels settings <<<"$run"
    start_run "$build_dir" "$name" "$settings" -L "^($labels)\$"
done
finish_runs
exit
}
