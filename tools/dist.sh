#!/bin/sh
# Packs the release: dist/Kestrum-1.0-win32.zip with the stripped Kestrum.exe
# and a read-me. Time stamps come from the last commit, so two packs of one
# commit are byte-identical.
#   tools/dist.sh BUILD_DIR OUT_DIR
set -eu

build_dir=$1
out_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

stamp=$(git -C "$here/.." log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || echo 202601010000.00)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# strip stamps the PE header with the current time unless told otherwise.
SOURCE_DATE_EPOCH=0 i686-w64-mingw32-strip -o "$stage/Kestrum.exe" "$build_dir/shell/Kestrum.exe"
# The release must stay small: a static program that uses only what it needs.
size=$(stat -c %s "$stage/Kestrum.exe")
if [ "$size" -gt 98304 ]; then
    echo "Kestrum.exe is $size bytes, over the 96 KiB it must fit in" >&2
    exit 1
fi

# Windows text: CRLF line ends, and a byte-order mark so Notepad reads UTF-8.
{ printf '\357\273\277'; sed 's/$/\r/' "$here/release-readme.txt"; } > "$stage/README.txt"
chmod 644 "$stage/Kestrum.exe" "$stage/README.txt"
TZ=UTC touch -t "$stamp" "$stage/Kestrum.exe" "$stage/README.txt"

mkdir -p "$out_dir"
zip_file="$(cd "$out_dir" && pwd)/Kestrum-1.0-win32.zip"
rm -f "$zip_file"
# -X: no extra attributes (owner ids, extended times) that differ between machines.
(cd "$stage" && TZ=UTC zip -q -X -D "$zip_file" Kestrum.exe README.txt)
echo "$zip_file (Kestrum.exe $size bytes)"
