#!/bin/bash
# Runs a command under the second Win32 implementation: Wine 10 from Debian 13,
# in a root under BUILD_DIR made on first use and reused afterwards.
#   tools/wine10.sh BUILD_DIR COMMAND [ARGS...]
# The root is entered with bubblewrap in a mount namespace of its own, so no
# mount outlives the command and `rm -rf BUILD_DIR` is safe at any moment.
set -eu

project=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
shift
root="$build_dir/wine10-root"

# What the tests need inside: Wine (32-bit), a display, CTest, the fonts, and
# the XTEST library the real-input tests' host driver links.
root_packages="wine wine32:i386 xvfb x11-utils xauth cmake fonts-wqy-zenhei libxtst6"

# install_in_root DIR PACKAGES...: apt-get inside the root, logged.
install_in_root() {
    local dir=$1
    shift
    bwrap --bind "$dir" / --dev /dev --proc /proc \
        --ro-bind /etc/resolv.conf /etc/resolv.conf --die-with-parent \
        sh -c "dpkg --add-architecture i386 && apt-get update -q &&
               DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $*" \
        >>"$build_dir/wine10-root.log" 2>&1 || {
        echo "installing $* in the root failed; see $build_dir/wine10-root.log" >&2
        exit 1
    }
}

make_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "The Wine 10 root $root is missing; make it once, as root:  sudo make test-wine10" >&2
        exit 1
    fi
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
        debootstrap --variant=minbase trixie "$partial" >"$build_dir/wine10-root.log" 2>&1 || {
        echo "debootstrap failed; see $build_dir/wine10-root.log" >&2
        exit 1
    }
    install_in_root "$partial" $root_packages
    # Only a finished root gets the name the runs look for.
    mv "$partial" "$root"
}

# A root made before a package joined the list gets it now.
add_missing_packages() {
    local missing="" package
    for package in $root_packages; do
        bwrap --ro-bind "$root" / --dev /dev --proc /proc \
            dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return
    if [ "$(id -u)" -ne 0 ]; then
        echo "The Wine 10 root lacks$missing; add it once, as root:  sudo make test-wine10" >&2
        exit 1
    fi
    echo "Adding$missing to the Wine 10 root"
    install_in_root "$root" $missing
}

if [ -x "$root/usr/bin/wine" ]; then add_missing_packages; else make_root; fi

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
