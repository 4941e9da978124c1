#!/bin/sh
# Builds the release twice from scratch, in two different directories at
# once, and checks that Kestrum.exe and the zip come out byte for byte the
# same.
set -eu
cd "$(dirname "$0")/.."

flags="-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DKESTRUM_WERROR=ON"
# Each side's configure keeps one core busy, so the two go side by side.
build_side() {
    rm -rf "build/repro-$1"
    cmake -S . -B "build/repro-$1" $flags >/dev/null
    cmake --build "build/repro-$1" -j "$(nproc)" --target Kestrum >/dev/null
    tools/dist.sh "build/repro-$1" "build/repro-$1/dist" >/dev/null
}
build_side a & side_a=$!
build_side b & side_b=$!
# Both are waited for before either's failure ends this, so that nothing
# still writes into the build tree afterwards.
status=0
wait "$side_a" || status=1
wait "$side_b" || status=1
[ "$status" = 0 ]
cmp "build/repro-a/shell/Kestrum.exe" "build/repro-b/shell/Kestrum.exe"
cmp "build/repro-a/dist/Kestrum-1.0-win32.zip" "build/repro-b/dist/Kestrum-1.0-win32.zip"
echo "reproducible: Kestrum.exe and Kestrum-1.0-win32.zip are identical in two builds"
