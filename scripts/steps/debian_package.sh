#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: builds the Debian package from the plain build and checks it with lintian (any error
# or warning fails; an override in the package must say why the tag does not apply), then installs
# it with dpkg into a throw-away root, runs the game's --version from its /usr/games there, checks
# where the desktop entry and the manual page point, checks the hardening of the installed
# binary, and removes the package again. Nothing is installed into the live system: apt resolves
# the package's dependencies against it in a simulation only.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

mkdir -p "$VK_LOGS"
rc=0

# The maintainer is CMake's to choose (packaging/CMakeLists.txt, from DEBFULLNAME and DEBEMAIL, or
# NAME and EMAIL): the cached one is dropped so that the rule runs again. Where it finds none, it
# is given the name and address this checkout's commits are made with, or failing that the author
# of its newest commit, as DEBFULLNAME and DEBEMAIL.
cached_maintainer() { sed -n 's/^VINKERPO_MAINTAINER:[A-Z]*=//p' "$VK_BUILD/CMakeCache.txt"; }
vk_configure "$VK_BUILD" -UVINKERPO_MAINTAINER >"$VK_LOGS/package-configure.log"
if [ -z "$(cached_maintainer)" ]; then
    name=$(git -C "$VK_ROOT" config user.name 2>/dev/null ||
        git -C "$VK_ROOT" log -1 --format=%an 2>/dev/null || true)
    email=$(git -C "$VK_ROOT" config user.email 2>/dev/null ||
        git -C "$VK_ROOT" log -1 --format=%ae 2>/dev/null || true)
    DEBFULLNAME=$name DEBEMAIL=$email vk_configure "$VK_BUILD" -UVINKERPO_MAINTAINER \
        >"$VK_LOGS/package-configure.log"
fi
maintainer=$(cached_maintainer)
if [ -z "$maintainer" ]; then
    echo "error: the package needs a maintainer: set DEBFULLNAME and DEBEMAIL" >&2
    exit 1
fi
echo "maintainer: $maintainer"
cmake --build "$VK_BUILD" --parallel "$VK_JOBS"
rm -f "$VK_BUILD"/vinkerpo_*.deb
(cd "$VK_BUILD" && cpack -G DEB)
debs=("$VK_BUILD"/vinkerpo_*.deb)
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# No stand-in address on a documentation domain (example.org, *.example, *.invalid) in anything
# the package installs. The maintainer's own address is theirs to answer for.
unpacked=$VK_LOGS/package-files
address=${maintainer##*<}
address=${address%>}
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
find "$unpacked" -name '*.gz' -exec gunzip -f {} +
found=$(grep -rEaho '[^[:space:][:cntrl:]<>"]*(example\.(org|com|net)|\.example|\.invalid)\b[^[:space:][:cntrl:]<>"]*' \
    "$unpacked" | grep -avxF "$address" || true)
if [ -n "$found" ]; then
    echo "stand-in addresses in the package:" >&2
    echo "$found" >&2
    rc=1
fi

echo "lintian --pedantic -I:"
if ! lintian --pedantic -I --fail-on error,warning "$deb" 2>&1 | tee "$VK_LOGS/lintian.log"; then
    echo "lintian found errors or warnings" >&2
    rc=1
fi

echo "apt-get --simulate install (the dependencies, against this system):"
if ! apt-get --simulate -q install "$deb" </dev/null >"$VK_LOGS/package-simulate.log" 2>&1 ||
    ! grep -q '^Inst vinkerpo ' "$VK_LOGS/package-simulate.log"; then
    cat "$VK_LOGS/package-simulate.log" >&2
    echo "apt cannot install the package here" >&2
    rc=1
fi
grep '^Inst vinkerpo ' "$VK_LOGS/package-simulate.log" || true

# The throw-away root has a dpkg database of its own and nothing else: the package's dependencies
# are this system's (checked above), so dpkg is told not to look for them there.
root=$VK_LOGS/package-root
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
vk_root_cmd dpkg --root="$root" --force-depends --install "$deb"
game=$root/usr/games/vinkerpo
entry=$root/usr/share/applications/vinkerpo.desktop
version=$("$game" --version 2>"$VK_LOGS/version.err") || rc=1
cat "$VK_LOGS/version.err"
echo "/usr/games/vinkerpo --version: $version"
expected="Vinkerpo $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$VK_BUILD/CMakeCache.txt")"
if [ "$version" != "$expected" ]; then
    echo "expected \"$expected\" (the version of CMakeLists.txt's project line)" >&2
    rc=1
fi
desktop-file-validate "$entry" || rc=1
if ! grep -qx 'Exec=/usr/games/vinkerpo --desktop' "$entry" || ! grep -qx 'TryExec=/usr/games/vinkerpo' "$entry"; then
    echo "the desktop entry does not start /usr/games/vinkerpo:" >&2
    grep 'Exec=' "$entry" >&2 || true
    rc=1
fi
echo "the manual page:"
man -M "$root/usr/share/man" -w 6 vinkerpo || rc=1
# Control-flow protection needs every object of the link marked, the C library's start files too;
# those of older systems (Debian 12) are not, and then no program can have it.
cfi=()
if ! readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT'; then
    cfi=(--nocfprotection)
fi
hardening-check "${cfi[@]}" "$game" || rc=1

vk_root_cmd dpkg --root="$root" --remove vinkerpo
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
if [ -n "$left" ]; then
    echo "left behind after the removal:" >&2
    echo "$left" >&2
    rc=1
fi
exit "$rc"
