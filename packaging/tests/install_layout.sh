#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built game under several prefixes and checks where the program goes and that the
# desktop entry starts it by that path: games/ under /usr and /usr/local, bin/ under a prefix of
# one's own, whatever characters its path has.
# Usage: install_layout.sh BUILD_DIR WORK_DIR
set -euo pipefail

build=$1
work=$2
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# check PREFIX DIR EXEC TRYEXEC: installs under PREFIX (into WORK_DIR through DESTDIR for the
# system's prefixes) and compares the program's place and the desktop entry's two lines.
check() {
    local prefix=$1 dir=$2 exec=$3 try_exec=$4 root entry
    rm -rf "$work"
    mkdir -p "$work"
    case $prefix in
    /usr | /usr/local) root=$work ;;
    *) root= ;;
    esac
    if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work.log" 2>&1; then
        fail "cmake --install --prefix $prefix failed:"
        cat "$work.log" >&2
        return
    fi
    [ -x "$root$prefix/$dir/vinkerpo" ] || fail "no $prefix/$dir/vinkerpo"
    for other in bin games; do
        if [ "$other" != "$dir" ] && [ -e "$root$prefix/$other/vinkerpo" ]; then
            fail "a second program in $prefix/$other"
        fi
    done
    entry=$root$prefix/share/applications/vinkerpo.desktop
    grep -qxF "Exec=$exec --desktop" "$entry" ||
        fail "$prefix: $(grep '^Exec=' "$entry"), not Exec=$exec --desktop"
    grep -qxF "TryExec=$try_exec" "$entry" ||
        fail "$prefix: $(grep '^TryExec=' "$entry"), not TryExec=$try_exec"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        desktop-file-validate "$entry" || fail "$prefix: the desktop entry does not validate"
    fi
    [ -f "$root$prefix/share/man/man6/vinkerpo.6.gz" ] || fail "$prefix: no manual page"
    [ -f "$root$prefix/share/doc/vinkerpo/copyright" ] || fail "$prefix: no copyright file"
    echo "$prefix: $dir/vinkerpo"
}

check /usr games /usr/games/vinkerpo /usr/games/vinkerpo
check /usr/local games /usr/local/games/vinkerpo /usr/local/games/vinkerpo
check "$work/home/.local" bin "$work/home/.local/bin/vinkerpo" "$work/home/.local/bin/vinkerpo"
# A blank is kept inside quotes in Exec and written \s in TryExec; a backslash, a double quote and
# a dollar sign are escaped inside the quotes, and the backslashes doubled for the entry's format.
odd="$work/my games/\$a\"b"
check "$odd" bin "\"$work/my games/\\\\\$a\\\\\"b/bin/vinkerpo\"" "$work/my\\sgames/\$a\"b/bin/vinkerpo"

rm -rf "$work" "$work.log"
exit "$failed"
