#!/bin/sh
# Builds the release twice from scratch, in two different directories, and
# checks that Kestrum.exe and the zip come out byte for byte the same.
set -eu
cd "$(dirname "$0")/.."

flags="-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DKESTRUM_WERROR=ON"
for side in a b; do
    rm -rf "build/repro-$side"
    cmake -S . -B "build/repro-$side" $flags >/dev/null
    cmake --build "build/repro-$side" -j "$(nproc)" --target Kestrum >/dev/null
    tools/dist.sh "build/repro-$side" "build/repro-$side/dist" >/dev/null
done
cmp "build/repro-a/shell/Kestrum.exe" "build/repro-b/shell/Kestrum.exe"
cmp "build/repro-a/dist/Kestrum-1.0-win32.zip" "build/repro-b/dist/Kestrum-1.0-win32.zip"
echo "reproducible: Kestrum.exe and Kestrum-1.0-win32.zip are identical in two builds"
