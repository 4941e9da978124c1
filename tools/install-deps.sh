#!/bin/sh
# Installs the Debian packages that the build, the tests and the demo need.
# Without root it only checks, and names the one command that would install them.
set -eu

# wine64 gives the 64-bit Windows prefixes; x11-xserver-utils has xrandr,
# which splits a test screen into two monitors. The window managers the
# tests run under; xfwm4 runs in a session bus of its own (dbus-daemon's
# dbus-run-session).
packages="g++-mingw-w64-i686 binutils-mingw-w64-i686 cmake googletest
wine wine32:i386 wine64 xvfb x11-utils x11-xserver-utils imagemagick
fonts-wqy-zenhei locales cppcheck zip debootstrap bubblewrap gcc libxtst-dev
openbox icewm xfwm4 dbus-daemon"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Install them once, as root:  sudo sh tools/install-deps.sh" >&2
    exit 1
fi

echo "Installing:$missing"
# 32-bit Wine lives in the i386 architecture.
dpkg --add-architecture i386
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
