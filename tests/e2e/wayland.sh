# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Helpers for the end-to-end tests on Wayland: a private weston (headless, software rendering,
# its socket in a private runtime directory), beside which a test may start the X server of
# lib.sh too. The game's Wayland traffic is logged (WAYLAND_DEBUG=client) into game.log, where
# the tests find its windows: a window is an xdg_toplevel, made when its title is set.
#
# Usage at the top of a test:
#   set -euo pipefail
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   . "$(dirname "${BASH_SOURCE[0]}")/wayland.sh"
#   wl_init "$@"

set -euo pipefail

# The compositor's socket, relative to XDG_RUNTIME_DIR.
WL_SOCKET=vinkerpo-wayland

# wl_init PATH-TO-VINKERPO: a private home and runtime directory, weston on it, and no other
# display: DISPLAY, and the platform Qt was told to use, are gone. The E2E_ variables are lib.sh's.
# shellcheck disable=SC2034
wl_init() {
    if ! command -v weston >/dev/null 2>&1; then
        echo "SKIP: weston is not installed"
        exit "$E2E_SKIP"
    fi
    e2e_prepare "${1:-}" vinkerpo-wayland
    E2E_WM=${E2E_WM:-openbox} # the window manager of an X server started beside weston
    WL_WESTON_PID=
    trap wl_cleanup EXIT
    trap 'exit 130' INT TERM
    unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE
    unset QT_WAYLAND_DISABLE_WINDOWDECORATION QT_WAYLAND_RECONNECT
    export WAYLAND_DEBUG=client
    wl_start_weston
}

wl_cleanup() {
    local rc=$?
    set +e
    e2e_stop_pid "$E2E_GAME_PID"
    e2e_stop_pid "$E2E_GAME_WRAPPER"
    E2E_GAME_PID=
    E2E_GAME_WRAPPER=
    e2e_stop_pid "$WL_WESTON_PID"
    if [ "$rc" -ne 0 ] && [ "$rc" -ne "$E2E_SKIP" ] && [ -s "$E2E_TMP/weston.log" ]; then
        echo "---- weston's log (last lines):" >&2
        tail -n 20 "$E2E_TMP/weston.log" >&2
    fi
    (exit "$rc")
    e2e_cleanup
}

# wl_start_weston: weston on $WL_SOCKET; returns once the socket is there (clients that connect
# before weston reaches its event loop wait in the socket's queue).
wl_start_weston() {
    local _
    weston --backend=headless-backend.so --use-pixman --no-config --width=1024 --height=768 \
        --idle-time=0 --socket="$WL_SOCKET" >"$E2E_TMP/weston.log" 2>&1 &
    WL_WESTON_PID=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WL_SOCKET" ] && break
        kill -0 "$WL_WESTON_PID" 2>/dev/null || { cat "$E2E_TMP/weston.log" >&2; e2e_fail "weston did not start"; }
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$WL_SOCKET" ] || e2e_fail "weston made no socket within 10 s"
    export WAYLAND_DISPLAY=$WL_SOCKET
    e2e_note "weston on $WAYLAND_DISPLAY"
}

# wl_stop_weston: the compositor goes away.
wl_stop_weston() {
    kill "$WL_WESTON_PID"
    wait "$WL_WESTON_PID" 2>/dev/null || true
    WL_WESTON_PID=
}

# wl_title_lines REGEX: the lines of the game's protocol log that set a window title matching
# the extended regular expression (without its quotes), oldest first.
wl_title_lines() {
    grep -E "xdg_toplevel@[0-9]+\.set_title\(\"$1\"\)" "$E2E_TMP/game.log" 2>/dev/null || true
}

# wl_wait_title REGEX [SECONDS]: waits until the game has set a window title matching REGEX on
# Wayland; prints that log line. Fails the test when none comes within SECONDS (default 10).
wl_wait_title() {
    local deadline line
    deadline=$(($(e2e_now) + ${2:-10} * 1000))
    while :; do
        line=$(wl_title_lines "$1" | head -n 1)
        if [ -n "$line" ]; then
            echo "$line"
            return 0
        fi
        [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "no Wayland window titled /$1/ within ${2:-10} s"
        sleep 0.05
    done
}

# wl_ms LINE: the time stamp of a protocol log line, in milliseconds.
wl_ms() { sed -nE 's/^\[ *([0-9]+)\.[0-9]+\].*/\1/p' <<<"$1"; }

# wl_object LINE: the object a protocol log line is about ("xdg_toplevel@14").
wl_object() { grep -Eo 'xdg_toplevel@[0-9]+' <<<"$1" | head -n 1; }

# wl_connected: whether the game has talked to a Wayland compositor at all.
wl_connected() { grep -q 'wl_display@1\.get_registry' "$E2E_TMP/game.log" 2>/dev/null; }
