#!/bin/bash
# Runs a command under the second Win32 implementation: Wine 10 from Debian 13,
# in a root made on first use in the user's cache folder and shared by every
# clone afterwards.
#   tools/wine10.sh BUILD_DIR COMMAND [ARGS...]
# The root is entered with bubblewrap in a mount namespace of its own, so no
# mount outlives the command and `rm -rf BUILD_DIR` is safe at any moment.
# The cache may be deleted whenever no run uses it: the next run makes the
# root again.
set -eu

project=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
shift
cache="${XDG_CACHE_HOME:-$HOME/.cache}/kestrum"
root="$cache/wine10-root"
log="$cache/wine10-root.log"

# What the tests need inside: Wine (32-bit, and 64-bit for 64-bit Windows),
# a display and xrandr, CTest, the fonts, and the XTEST library the real-input
# tests' host driver links. Two monitors take Xorg's dummy driver and the
# RandR library of Wine's 32-bit half. The window managers, and xfwm4's
# session bus: dbus-x11 is the session bus xfconf asks for that brings no
# systemd along.
root_packages="wine wine32:i386 wine64 xvfb x11-utils x11-xserver-utils xauth cmake
               fonts-wqy-zenhei xserver-xorg-core xserver-xorg-video-dummy libxrandr2:i386
               libxtst6 openbox icewm xfwm4 dbus-daemon dbus-x11"

need_root_user() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "The Wine 10 root $root $1; as root, once:  sudo make test-wine10" >&2
        exit 1
    fi
}

# Installs packages inside the root from Debian's archive.
install_in_root() {
    local dir=$1
    shift
    bwrap --bind "$dir" / --dev /dev --proc /proc \
        --ro-bind /etc/resolv.conf /etc/resolv.conf --die-with-parent \
        sh -c "dpkg --add-architecture i386 && apt-get update -q &&
               DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $*" \
        >>"$log" 2>&1 || {
        echo "installing $* in the Wine 10 root failed; see $log" >&2
        exit 1
    }
    # The packages' downloads and lists are not needed once installed.
    bwrap --bind "$dir" / --dev /dev --proc /proc --die-with-parent \
        sh -c 'apt-get clean && rm -rf /var/lib/apt/lists/*' >>"$log" 2>&1
}

# The packages of root_packages that a root made before lacks.
missing_in_root() {
    bwrap --ro-bind "$root" / --dev /dev --proc /proc --die-with-parent sh -c '
        for p; do
            dpkg-query -W -f="\${Status}" "$p" 2>/dev/null | grep -q "install ok installed" ||
                echo "$p"
        done' sh $root_packages
}

make_root() {
    need_root_user "is missing"
    for tool in debootstrap bwrap unshare; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool is missing: sudo sh tools/install-deps.sh" >&2
            exit 1
        fi
    done
    echo "Making the Wine 10 root (Debian 13) in $root"
    local partial="$root.partial"
    rm -rf "$partial"
    # debootstrap mounts /proc and /sys inside the new root while it works: in
    # a private mount namespace those mounts end with it, even if it is killed.
    unshare --mount --propagation private \
        debootstrap --variant=minbase trixie "$partial" >"$log" 2>&1 || {
        echo "debootstrap failed; see $log" >&2
        exit 1
    }
    install_in_root "$partial" $root_packages
    # Only a finished root gets the name the runs look for.
    mv "$partial" "$root"
}

# Clones that run side by side make or mend the root one at a time.
mkdir -p "$cache"
exec 9>"$root.lock"
flock 9
if [ -x "$root/usr/bin/wine" ]; then
    missing=$(missing_in_root)
    if [ -n "$missing" ]; then
        need_root_user "lacks $(echo $missing)"
        echo "Adding to the Wine 10 root:" $missing
        install_in_root "$root" $missing
    fi
else
    make_root
fi
flock -u 9
exec 9>&-

# A build made by Debian 12's CMake lists its GoogleTest cases at test time
# with that CMake's own module, which the root must see at the same path.
cmake_modules=()
for dir in /usr/share/cmake-*; do
    [ -d "$dir" ] && cmake_modules+=(--ro-bind "$dir" "$dir")
done

# A temporary directory named by TMPDIR is seen inside too.
temporary=()
if [ -n "${TMPDIR:-}" ] && [ -d "$TMPDIR" ]; then
    temporary=(--bind "$TMPDIR" "$TMPDIR")
fi

# Wine 10 aborts at start ("free(): invalid pointer") when TMPDIR is set and
# the user's runtime directory is missing, as it is in a bare root: give it
# one, as a desktop session has.
exec bwrap --bind "$root" / --dev /dev --proc /proc --bind /tmp /tmp "${temporary[@]}" \
    --perms 0700 --dir "/run/user/$(id -u)" \
    --bind "$project" "$project" "${cmake_modules[@]}" \
    --setenv KESTRUM_WINE_PREFIX_NAME wineprefix-wine10 \
    --die-with-parent --chdir "$PWD" "$@"
