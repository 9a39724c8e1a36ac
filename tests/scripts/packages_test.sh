#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package logic of scripts/common.sh (what play.sh and test.sh run first)
# against stand-ins for dpkg-query, apt-cache, apt-get, id and sudo, so the
# install path is tried on every run, also where everything is installed.
# The stand-ins record each call; PATH holds them and a few plain tools only,
# so no real package tool can be reached.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
common=$here/../../scripts/common.sh
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vinkerpo-packages.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The plain tools the scripts and the stand-ins use, and nothing else.
mkdir -p "$tmp/tools"
for tool in bash env grep seq dirname nproc cat; do
    ln -s "$(command -v "$tool")" "$tmp/tools/$tool"
done

failures=0
fail() {
    printf 'FAIL: %s: %s\n' "$case_name" "$1" >&2
    failures=$((failures + 1))
}

# new_case NAME UID WITH_SUDO: a fresh machine state for one case.
new_case() {
    case_name=$1
    state=$tmp/$1
    mkdir -p "$state/bin"
    cp "$here"/standins/dpkg-query "$here"/standins/apt-cache \
        "$here"/standins/apt-get "$here"/standins/id "$state/bin/"
    if [ "$3" = with-sudo ]; then
        cp "$here/standins/sudo" "$state/bin/"
    fi
    : >"$state/calls"
    : >"$state/installed"
    uid=$2
}

# install PACKAGE...: runs vk_install_packages in the case's state, with the
# shell options play.sh and test.sh run it under; sets rc, out and err.
install() {
    rc=0
    # shellcheck disable=SC2016 # expanded by the inner shell
    env -i PATH="$state/bin:$tmp/tools" STANDIN_STATE="$state" STANDIN_UID="$uid" \
        bash -c 'set -euo pipefail; . "$0"; vk_install_packages "$@"' "$common" "$@" \
        >"$state/out" 2>"$state/err" || rc=$?
    out=$(cat "$state/out")
    err=$(cat "$state/err")
}

# Lines of the call log that went to apt-get or sudo.
apt_calls() { grep -E '^(apt-get|sudo) ' "$state/calls" || true; }

expect_calls() {
    local got
    got=$(apt_calls)
    [ "$got" = "$1" ] || fail "apt was asked:
$got
expected:
$1"
}

# --- nothing missing: not one call to apt ----------------------------------
new_case nothing-missing 1000 no-sudo
printf '%s\n' cmake qt6-base-dev xvfb >"$state/installed"
install cmake qt6-base-dev xvfb
[ "$rc" -eq 0 ] || fail "exit $rc: $err"
[ "$out" = "All 3 Debian packages are installed." ] || fail "said: $out"
grep -qE '^(apt-get|apt-cache|sudo) ' "$state/calls" && fail "apt was called: $(cat "$state/calls")"

# --- some missing, as root: one update, then one install of exactly those --
new_case some-missing-as-root 0 no-sudo
printf '%s\n' cmake >"$state/installed"
install cmake qt6-base-dev xvfb
[ "$rc" -eq 0 ] || fail "exit $rc: $err"
expect_calls "apt-get update (uid 0)
apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 qt6-base-dev xvfb (uid 0)"
grep -qx 'apt-cache policy qt6-base-dev' "$state/calls" || fail "qt6-base-dev's candidate was not looked up"
grep -q 'apt-cache policy cmake' "$state/calls" && fail "an installed package was looked up"
# Run again at once: everything is there now, so apt is not asked again.
: >"$state/calls"
install cmake qt6-base-dev xvfb
[ "$rc" -eq 0 ] || fail "second run: exit $rc: $err"
expect_calls ""

# --- some missing, as a user with sudo: the same through sudo --------------
new_case some-missing-through-sudo 1000 with-sudo
install qt6-base-dev libcanberra-dev
[ "$rc" -eq 0 ] || fail "exit $rc: $err"
expect_calls "sudo apt-get update
apt-get update (uid 0)
sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 qt6-base-dev libcanberra-dev
apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 qt6-base-dev libcanberra-dev (uid 0)"

# --- a name apt does not know, and one with no candidate: nothing installed -
for kind in unknown no-candidate; do
    new_case "name-$kind" 0 no-sudo
    echo nosuch-package >"$state/$kind"
    install qt6-base-dev nosuch-package
    [ "$rc" -ne 0 ] || fail "exit 0"
    [[ $err == *"no Debian package called nosuch-package is available"* ]] ||
        fail "no clear error: $err"
    [[ $err == *"qt6-base-dev is"* ]] && fail "blamed an available package: $err"
    expect_calls "apt-get update (uid 0)"
done

# --- neither root nor sudo: a clear message, apt never called --------------
new_case no-root-no-sudo 1000 no-sudo
printf '%s\n' cmake >"$state/installed"
install cmake qt6-base-dev xvfb
[ "$rc" -ne 0 ] || fail "exit 0"
[[ $err == *"root or sudo"* ]] || fail "does not say what it needs: $err"
[[ $err == *"apt-get install qt6-base-dev xvfb"* ]] || fail "does not say what to install: $err"
grep -qE '^(apt-get|apt-cache) ' "$state/calls" && fail "apt was called: $(cat "$state/calls")"

# --- npm: asked for only where no npm command is there ---------------------
# Debian's nodejs comes without npm; NodeSource's brings its own and conflicts with Debian's npm.
# node_packages: what vk_node_packages lists in the case's state, one name a line, in $out and
# as the array $names.
node_packages() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    out=$(env -i PATH="$state/bin:$tmp/tools" bash -c '. "$0"; vk_node_packages' "$common")
    mapfile -t names <<<"$out"
}
new_case npm-missing 0 no-sudo
node_packages
[ "$out" = "$(printf 'nodejs\nnpm')" ] || fail "without an npm command: $out"
install "${names[@]}"
[ "$rc" -eq 0 ] || fail "exit $rc: $err"
expect_calls "apt-get update (uid 0)
apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 nodejs npm (uid 0)"

new_case npm-of-another-nodejs 0 no-sudo
printf '#!/bin/sh\necho 10.0.0\n' >"$state/bin/npm"
chmod +x "$state/bin/npm"
echo nodejs >"$state/installed"
node_packages
[ "$out" = nodejs ] || fail "with an npm command: $out"
install "${names[@]}"
[ "$rc" -eq 0 ] || fail "exit $rc: $err"
[ "$out" = "All 1 Debian packages are installed." ] || fail "said: $out"
expect_calls ""

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "PASS"
