# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Helpers for the end-to-end tests: each test gets a private X server (Xvfb)
# with a window manager, starts the real game in a temporary working
# directory, drives it with xdotool and looks at it with ImageMagick.
# Everything a test starts is ended when its script exits.
#
# E2E_WM chooses the window manager: openbox (the default), mutter (GNOME's)
# or kwin (KDE's), the last two each under a session bus of their own that
# the game shares, as on their desktops; i3 or sway, the tiling ones (sway
# headless, the game on its Xwayland); none for a desktop without any
# (E2E_NO_WM=1 says the same). E2E_NO_BUS=1 starts the game without a
# session bus address, as a plain X session does.
#
# sway refuses to run as root: a test run by root runs sway and the game as
# the user nobody (E2E_AS_USER), in folders that user owns, on a copy of the
# program that user can read.
#
# Usage at the top of a test:
#   set -euo pipefail
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_init "$@"

set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

E2E_SKIP=77 # ctest's SKIP_RETURN_CODE

# Height of the main window's client area in pixels (5040 twips at 15 twips
# a pixel); the menu bar lies above it.
E2E_CLIENT_H=336

e2e_note() {
    local ms
    ms=$(e2e_ms_since "$E2E_T0")
    printf '[%3d.%03d s] %s\n' $((ms / 1000)) $((ms % 1000)) "$*"
}

e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# Milliseconds since the epoch, and since an earlier such reading.
e2e_now() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}
e2e_ms_since() { echo $(($(e2e_now) - $1)); }

# e2e_prepare PATH-TO-VINKERPO PREFIX: the program's path, and a private temporary folder
# (named after PREFIX) with the game's working directory, its home and its runtime directory.
# Nothing is started yet; the caller sets the traps that end what it starts.
e2e_prepare() {
    E2E_T0=$(e2e_now)
    E2E_BIN=${1:?usage: test.sh PATH-TO-VINKERPO}
    E2E_BIN=$(readlink -f "$E2E_BIN")
    [ -x "$E2E_BIN" ] || e2e_fail "no program at $E2E_BIN"
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
    E2E_WORK=$E2E_TMP/work
    mkdir -p "$E2E_WORK" "$E2E_TMP/home"
    E2E_X_PID=
    E2E_WM_PID=
    E2E_BUS_PID=
    E2E_GAME_PID=
    E2E_GAME_WRAPPER=
    E2E_AS_USER=()
    E2E_HELPER_PIDS=() # anything else a test starts, ended before the game
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
    export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# e2e_as_unprivileged: when run by root, the compositor and the game are run as
# the user nobody from here on: the private folders become that user's, and
# the program a copy that user can read wherever the build lies.
e2e_as_unprivileged() {
    [ "$(id -u)" -eq 0 ] || return 0
    command -v setpriv >/dev/null 2>&1 || e2e_fail "setpriv is not installed"
    E2E_AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 711 "$E2E_TMP"
    install -m 755 "$E2E_BIN" "$E2E_TMP/vinkerpo"
    E2E_BIN=$E2E_TMP/vinkerpo
    chown -R 65534:65534 "$E2E_WORK" "$E2E_TMP/home" "$XDG_RUNTIME_DIR"
}

e2e_init() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed"
        exit "$E2E_SKIP"
    fi
    local tool
    E2E_WM=${E2E_WM:-openbox}
    [ "${E2E_NO_WM:-0}" = 1 ] && E2E_WM=none
    local wm_tool
    case $E2E_WM in
    openbox) wm_tool=openbox ;;
    mutter) wm_tool=mutter ;;
    kwin) wm_tool=kwin_x11 ;;
    i3) wm_tool=i3 ;;
    sway) wm_tool=sway ;;
    none) wm_tool=Xvfb ;;
    *) e2e_fail "E2E_WM=$E2E_WM: not openbox, mutter, kwin, i3, sway or none" ;;
    esac
    for tool in "$wm_tool" xdotool import convert compare xprop; do
        command -v "$tool" >/dev/null 2>&1 || e2e_fail "$tool is not installed"
    done
    e2e_prepare "${1:-}" vinkerpo-e2e
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    # The game must reach the X server, whatever the test runner chose.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    if [ "$E2E_WM" = sway ]; then
        e2e_start_sway xwayland
    else
        e2e_start_x
    fi
}

# e2e_wait_for_wm MESSAGE: waits up to 20 s for the window manager to announce
# itself on the root window, as it does once it manages windows; fails with
# MESSAGE and its log when it does not.
e2e_wait_for_wm() {
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    cat "$E2E_TMP/wm.log" >&2
    e2e_fail "$1"
}

# e2e_start_sway xwayland|native: sway on a headless output of 1024 x 768 as
# the unprivileged user, with its Xwayland (DISPLAY is then that X server,
# which root may reach too) or without any X server. Exports WAYLAND_DISPLAY
# and SWAYSOCK; E2E_WM_PID is sway.
e2e_start_sway() {
    local mode=$1 tool _ ready=$XDG_RUNTIME_DIR/sway.ready
    for tool in sway swaymsg jq; do
        command -v "$tool" >/dev/null 2>&1 || e2e_fail "$tool is not installed"
    done
    if [ "$mode" = xwayland ]; then
        command -v Xwayland >/dev/null 2>&1 || e2e_fail "Xwayland is not installed"
        command -v xhost >/dev/null 2>&1 || e2e_fail "xhost is not installed"
        # The folder of the X servers' sockets, as an X server run by root makes
        # it: Xwayland run by another user would make it its own.
        if [ "$(id -u)" -eq 0 ] && [ ! -d /tmp/.X11-unix ]; then
            mkdir -m 1777 /tmp/.X11-unix
        fi
    fi
    e2e_as_unprivileged
    {
        echo "output HEADLESS-1 resolution 1024x768"
        if [ "$mode" = xwayland ]; then echo "xwayland enable"; else echo "xwayland disable"; fi
        # Written once sway takes clients, with the names of its displays.
        # shellcheck disable=SC2016 # expanded by sway's shell
        echo "exec sh -c 'echo \"\$WAYLAND_DISPLAY \${DISPLAY:-}\" >$ready.part && mv $ready.part $ready'"
    } >"$E2E_TMP/sway.config"
    chmod 644 "$E2E_TMP/sway.config"
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK XAUTHORITY
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${E2E_AS_USER[@]}" sway -c "$E2E_TMP/sway.config" >"$E2E_TMP/wm.log" 2>&1 &
    E2E_WM_PID=$!
    for _ in $(seq 200); do
        [ -s "$ready" ] && break
        kill -0 "$E2E_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$ready" ] || { cat "$E2E_TMP/wm.log" >&2; e2e_fail "sway did not start"; }
    read -r WAYLAND_DISPLAY DISPLAY <"$ready"
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n 1)
    export WAYLAND_DISPLAY SWAYSOCK
    [ -n "$SWAYSOCK" ] || e2e_fail "sway made no IPC socket"
    if [ "$mode" = native ]; then
        unset DISPLAY
        e2e_note "sway on $WAYLAND_DISPLAY without an X server"
        return 0
    fi
    export DISPLAY
    # Xwayland lets only its own user in. The first client starts it.
    "${E2E_AS_USER[@]}" xhost +si:localuser:"$(id -un)" >/dev/null ||
        { cat "$E2E_TMP/wm.log" >&2; e2e_fail "sway's Xwayland on $DISPLAY did not start"; }
    e2e_wait_for_wm "sway manages no X windows"
    e2e_note "sway on $WAYLAND_DISPLAY, its Xwayland on $DISPLAY"
}

# e2e_expect_written NAME STATUS EXPECTED FILE: the game has ended with STATUS, and FILE holds
# exactly the bytes of the file EXPECTED.
e2e_expect_written() {
    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = "$2" ] || e2e_fail "$1: the exit status is $E2E_GAME_RC, expected $2"
    if ! cmp -s "$3" "$4"; then
        od -c "$4" >&2
        e2e_fail "$1: the record was not written"
    fi
    e2e_note "$1: the record was written, exit status $2"
}

e2e_stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    local _
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

e2e_cleanup() {
    local rc=$?
    set +e
    local helper
    for helper in "${E2E_HELPER_PIDS[@]}"; do
        e2e_stop_pid "$helper"
    done
    e2e_stop_pid "$E2E_GAME_PID"
    e2e_stop_pid "$E2E_GAME_WRAPPER"
    e2e_stop_pid "$E2E_WM_PID"
    e2e_stop_pid "$E2E_BUS_PID"
    e2e_stop_pid "$E2E_X_PID"
    wait 2>/dev/null
    if [ "$rc" -ne 0 ] && [ "$rc" -ne "$E2E_SKIP" ] && [ -s "$E2E_TMP/game.log" ]; then
        echo "---- the game's output:" >&2
        cat "$E2E_TMP/game.log" >&2
    fi
    if [ "$rc" -ne 0 ] && [ "$rc" -ne "$E2E_SKIP" ] && [ -n "${E2E_KEEP_DIR:-}" ]; then
        mkdir -p "$E2E_KEEP_DIR" && cp -r "$E2E_TMP"/*.png "$E2E_KEEP_DIR"/ 2>/dev/null
    fi
    rm -rf "$E2E_TMP"
    exit "$rc"
}

# Starts the private X server (xvfb_start, xvfb.sh), then the window manager
# E2E_WM on it.
e2e_start_x() {
    local _
    xvfb_start "$E2E_TMP" || e2e_fail "no X server"
    E2E_X_PID=$XVFB_PID
    case $E2E_WM in
    none)
        e2e_note "X server on $DISPLAY without a window manager"
        return 0
        ;;
    openbox)
        openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
        E2E_WM_PID=$!
        ;;
    i3)
        # Without a bar: a bar is a program of its own, and nothing here needs it.
        printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$E2E_TMP/i3.config"
        i3 -c "$E2E_TMP/i3.config" >"$E2E_TMP/wm.log" 2>&1 &
        E2E_WM_PID=$!
        ;;
    mutter | kwin)
        # The window manager gets a session bus of its own, and the game the
        # same one. The inner shell writes the bus address and its own pid,
        # which the window manager then takes over.
        local wm_command=(mutter --x11 --replace)
        [ "$E2E_WM" = kwin ] && wm_command=(kwin_x11 --replace)
        rm -f "$E2E_TMP/wm.pid" "$E2E_TMP/bus.address"
        # shellcheck disable=SC2016 # expanded by the inner shell
        dbus-run-session -- bash -c 'printf %s "$DBUS_SESSION_BUS_ADDRESS" >"$0.address"
            echo $$ >"$0.pid"; exec "$@"' "$E2E_TMP/wm" "${wm_command[@]}" >"$E2E_TMP/wm.log" 2>&1 &
        E2E_BUS_PID=$!
        for _ in $(seq 100); do
            [ -s "$E2E_TMP/wm.pid" ] && break
            sleep 0.05
        done
        E2E_WM_PID=$(cat "$E2E_TMP/wm.pid" 2>/dev/null || true)
        [ -n "$E2E_WM_PID" ] || e2e_fail "$E2E_WM did not start"
        DBUS_SESSION_BUS_ADDRESS=$(cat "$E2E_TMP/wm.address")
        export DBUS_SESSION_BUS_ADDRESS
        ;;
    esac
    e2e_wait_for_wm "$E2E_WM did not start"
    # Mutter takes windows on properly only some seconds after it announced
    # itself; until then it maps them without frames.
    if [ "$E2E_WM" = mutter ]; then
        sleep 3
    fi
    e2e_note "X server on $DISPLAY with $E2E_WM"
}

# e2e_tiling: whether E2E_WM tiles the windows it does not float (i3, sway).
e2e_tiling() { [ "$E2E_WM" = i3 ] || [ "$E2E_WM" = sway ]; }

# e2e_tree_windows: the windows in the tiling window manager's tree, one a line:
# the X window id (0 for a Wayland one), 1 if it floats or 0 if it is tiled,
# the width and height it is given, where it is with the window manager's
# title bar and borders ("X Y W H"), and its title.
e2e_tree_windows() {
    local msg=i3-msg
    [ "$E2E_WM" = sway ] && msg=swaymsg
    "$msg" -t get_tree | jq -r '.. | objects
        | select((.type == "con" or .type == "floating_con") and (.window != null or .pid != null))
        | "\(.window // 0) \(if .type == "floating_con" or ((.floating // "") | test("_on$"))
            then 1 else 0 end) \(.window_rect.width) \(.window_rect.height) \(.rect.x) \(.rect.y)"
            + " \(.rect.width) \(.rect.height) \(.name // "")"'
}

# e2e_tree_window ID|title:REGEX: the line of e2e_tree_windows for the X
# window ID, or for the first window whose whole title matches REGEX.
e2e_tree_window() {
    local line
    # Whole lines: a title may end in blanks.
    while IFS= read -r line; do
        if [[ "$1" == title:* ]]; then
            [[ "${line#* * * * * * * * }" =~ ^${1#title:}$ ]] || continue
        elif [ "${line%% *}" != "$1" ]; then
            continue
        fi
        echo "$line"
        return 0
    done < <(e2e_tree_windows)
}

# e2e_tree_frame ID|title:REGEX: where the tiling window manager has put the
# window with its title bar and borders, "X Y W H".
e2e_tree_frame() { e2e_tree_window "$1" | cut -d' ' -f5-8; }

# e2e_tree_decoration ID|title:REGEX: how many pixels higher the window is with
# the title bar and borders the tiling window manager gives it (0: none).
e2e_tree_decoration() {
    local _ h oh
    read -r _ _ _ h _ _ _ oh _ < <(e2e_tree_window "$1")
    echo $((oh - h))
}

# e2e_expect_floating ID|title:REGEX NAME W H: the tiling window manager
# floats the window at its own size, W x H, within 5 s (it may take a moment
# to take the window on); a tiled window, or one of another size, fails.
e2e_expect_floating() {
    local line floating w h _
    for _ in $(seq 50); do
        line=$(e2e_tree_window "$1")
        [ -n "$line" ] && [ "$(cut -d' ' -f2-4 <<<"$line")" = "1 $3 $4" ] && break
        sleep 0.1
    done
    if [ -z "$line" ]; then
        e2e_tree_windows >&2
        e2e_fail "$2: not in $E2E_WM's tree"
    fi
    read -r _ floating w h _ <<<"$line"
    [ "$floating" = 1 ] || e2e_fail "$2: $E2E_WM tiles it at ${w}x$h"
    [ "${w}x$h" = "$3x$4" ] || e2e_fail "$2: floats at ${w}x$h, not at its own size $3x$4"
    e2e_note "$2: floats at its own size, $3x$4"
}

# e2e_watch_shrink ID|title:REGEX FILE: in the background, the window's line
# of e2e_tree_windows as often as the tree can be read, appended to FILE,
# until the window is gone from the tree. E2E_WATCH_PID is the watcher.
e2e_watch_shrink() {
    (
        while line=$(e2e_tree_window "$1") && [ -n "$line" ]; do
            echo "$line"
        done
    ) >"$2" 2>/dev/null &
    E2E_WATCH_PID=$!
    E2E_HELPER_PIDS+=("$E2E_WATCH_PID")
}

# e2e_wait_watch [SECONDS]: waits until the watch of e2e_watch_shrink has
# ended (at most SECONDS, default 10).
e2e_wait_watch() {
    local _
    for _ in $(seq $((${1:-10} * 20))); do
        kill -0 "$E2E_WATCH_PID" 2>/dev/null || break
        sleep 0.05
    done
    ! kill -0 "$E2E_WATCH_PID" 2>/dev/null || e2e_fail "the window watched is still there after ${1:-10} s"
    wait "$E2E_WATCH_PID" 2>/dev/null || true
}

# e2e_expect_shrank FILE NAME W H: the lines e2e_watch_shrink wrote show the
# window floating all along, W wide, never higher than H and never higher
# than before, and lower than H at the end.
e2e_expect_shrank() {
    local previous=$4 floating w h last=$4 n=0 _
    while read -r _ floating w h _; do
        n=$((n + 1))
        [ "$floating" = 1 ] || e2e_fail "$2: $E2E_WM tiles it at ${w}x$h as it shrinks"
        if [ "$w" != "$3" ] || [ "$h" -gt "$previous" ]; then
            e2e_fail "$2: ${w}x$h after a height of $previous as it shrinks"
        fi
        previous=$h last=$h
    done <"$1"
    [ "$n" -gt 0 ] || e2e_fail "$2: never seen in $E2E_WM's tree"
    [ "$last" -lt "$4" ] || e2e_fail "$2: never seen lower than $3x$4 in $n looks"
    e2e_note "$2: floated in all $n looks as it shrank, from $3x$4 to $3x$last"
}

# e2e_start_game [ARGS...]: starts the game in the working directory, bounded
# by timeout. E2E_GAME_PID is the game itself (the pid its windows carry).
e2e_start_game() {
    local pidfile=$E2E_TMP/game.pid _
    rm -f "$pidfile"
    (
        cd "$E2E_WORK"
        if [ "${E2E_NO_BUS:-0}" = 1 ]; then
            unset DBUS_SESSION_BUS_ADDRESS
        fi
        # shellcheck disable=SC2016 # expanded by the inner shell
        exec timeout -k 2 "${E2E_GAME_SECONDS:-55}" \
            bash -c 'echo $$ >"$0"; exec "$@"' "$pidfile" "${E2E_AS_USER[@]}" "$E2E_BIN" "$@"
    ) >"$E2E_TMP/game.log" 2>&1 &
    E2E_GAME_WRAPPER=$!
    for _ in $(seq 100); do
        [ -s "$pidfile" ] && break
        sleep 0.05
    done
    [ -s "$pidfile" ] || e2e_fail "the game did not start"
    E2E_GAME_PID=$(cat "$pidfile")
    e2e_note "game started, pid $E2E_GAME_PID"
}

# e2e_wait_game_exit [SECONDS]: waits for the game to end (at most SECONDS,
# default 10) and sets E2E_GAME_RC to its exit status, or to "still running".
# Not to be called in a subshell: only this shell can wait for the game.
e2e_wait_game_exit() {
    local limit=${1:-10} _
    for _ in $(seq $((limit * 20))); do
        kill -0 "$E2E_GAME_WRAPPER" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$E2E_GAME_WRAPPER" 2>/dev/null; then
        E2E_GAME_RC="still running"
        return 0
    fi
    E2E_GAME_RC=0
    wait "$E2E_GAME_WRAPPER" || E2E_GAME_RC=$?
    E2E_GAME_WRAPPER=
    E2E_GAME_PID=
}

# e2e_quit_with_f7 ID: F7 in the main window ends the game with status 0.
e2e_quit_with_f7() {
    e2e_key "$1" F7
    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = 0 ] || e2e_fail "after F7 the game's exit status is $E2E_GAME_RC, expected 0"
    e2e_note "F7 ended the game with status 0"
}

# e2e_find_windows REGEX: the game's visible windows whose title matches the
# extended regular expression. The title is read the way getwindowname reads
# it (_NET_WM_NAME first): Qt leaves WM_NAME empty on some of its windows, such
# as a message box, and xdotool search --name looks at WM_NAME only.
e2e_find_windows() {
    local id title
    [ -n "$E2E_GAME_PID" ] || return 0
    for id in $(xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null || true); do
        title=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        if [[ "$title" =~ $1 ]]; then
            echo "$id"
        fi
    done
}

# e2e_poll_window REGEX [SECONDS]: looks every 20 ms until one of the game's
# visible windows has a title matching REGEX; prints its id, or nothing once
# SECONDS (default 10) have passed.
e2e_poll_window() {
    local deadline id
    deadline=$(($(e2e_now) + ${2:-10} * 1000))
    while :; do
        id=$(e2e_find_windows "$1" | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$(e2e_now)" -gt "$deadline" ] && return 0
        sleep 0.02
    done
}

# e2e_wait_window REGEX [SECONDS]: as e2e_poll_window, but a window that does
# not come within the time fails the test.
e2e_wait_window() {
    local id
    id=$(e2e_poll_window "$1" "${2:-10}")
    [ -n "$id" ] || e2e_fail "no window titled /$1/ within ${2:-10} s"
    echo "$id"
}

# e2e_wait_gone REGEX [SECONDS]: waits until no visible window matches REGEX.
e2e_wait_gone() {
    local _
    for _ in $(seq $((${2:-5} * 20))); do
        [ -z "$(e2e_find_windows "$1")" ] && return 0
        sleep 0.05
    done
    e2e_fail "a window titled /$1/ is still shown after ${2:-5} s"
}

e2e_title() { xdotool getwindowname "$1"; }

# e2e_held_keys: the keycodes held down on the X server's XTEST keyboard, the
# one xdotool presses with, one a line. A key that an xdotool died holding (as
# key --window does when the window goes between the press and the release)
# stays down and auto-repeats into whichever window takes the focus next.
e2e_held_keys() {
    local state
    state=$(xinput query-state "Virtual core XTEST keyboard") ||
        e2e_fail "xinput cannot read the XTEST keyboard's state"
    sed -n 's/^[[:space:]]*key\[\([0-9]*\)\]=down$/\1/p' <<<"$state"
}

# e2e_key ID KEY...: presses keys (xdotool names: ctrl, Up, p, F7, alt+a) in
# the window. The window gets the focus first and the keys then go through
# XTEST as real key presses: xdotool key --window falls back to synthetic
# events whenever the window has no focus, for instance for the release of a
# Return that has just closed a message box, and fails on the gone window.
e2e_key() {
    local id=$1
    shift
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$id" ]; then
        xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    fi
    xdotool key "$@"
}

# e2e_press KEY...: keys to whatever holds the keyboard (an open menu, say).
e2e_press() { xdotool key "$@"; }

# e2e_click ID X Y: a left click at (X, Y) inside the window.
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# e2e_grab ID FILE.png: the window's picture.
e2e_grab() { import -window "$1" "$2"; }

# e2e_pixel FILE.png X Y: the colour at (X, Y) as #RRGGBB.
e2e_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        grep -Eo '#[0-9A-Fa-f]{6}' | head -n 1 | tr a-f A-F
}

# e2e_colour_box FILE.png #RRGGBB: the bounding box of all pixels of exactly
# that colour, as "W H X Y", or nothing if there are none.
e2e_colour_box() {
    local n
    n=$(convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$n" -gt 0 ] || return 0
    convert "$1" -fill black +opaque "$2" -format '%@' info: |
        sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/'
}

# e2e_board_top ID: the y pixel of the board's top edge in a grab of the main
# window: everything above the client area is the menu bar.
e2e_board_top() {
    local h
    h=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    echo $((h - E2E_CLIENT_H))
}

# e2e_cell_xy ID CELL: the pixel at the centre of a board cell (41 to 1400;
# numbers grow to the left within a row and downwards), in a grab of the window.
e2e_cell_xy() {
    local top col row
    top=$(e2e_board_top "$1")
    col=$((39 - ($2 - 41) % 40))
    row=$((($2 - 41) / 40))
    echo "$((col * 8 + 4)) $((top + row * 8 + 4))"
}

# The main window's title at start-up and after a game over, for the tests.
# shellcheck disable=SC2034
E2E_DESIGN_TITLE="Vinkerpo 1.3$(printf '%26s' '')"
# shellcheck disable=SC2034
E2E_IDLE_TITLE="Vinkerpo 1.3"
# The title during a game: "Vinkerpo 1.3", 31 blanks, hh:mm.ss.
e2e_clock_title() { printf 'Vinkerpo 1.3%31s%s' '' "$1"; }

# e2e_cells ID FILE.png #RRGGBB: the board cells (41 to 1400) whose centre has
# exactly that colour in a grab of the main window, one number a line.
e2e_cells() {
    local top
    top=$(e2e_board_top "$1")
    # Each cell's centre becomes the top-left pixel of its 8 x 8 block, which
    # is the pixel -sample keeps.
    convert "$2" -crop "320x272+4+$((top + 4))" +repage -background black -extent 320x272 \
        -sample '40x34!' txt:- |
        awk -v want="$3" 'NR > 1 {
            split($1, p, /[,:]/)
            if (toupper($3) == want) print 41 + p[2] * 40 + 39 - p[1]
        }'
}

# e2e_grab_settled ID FILE.png: the window's picture once two grabs 100 ms
# apart are the same (a window just shown may still be drawing).
e2e_grab_settled() {
    local _
    e2e_grab "$1" "$2"
    for _ in $(seq 30); do
        sleep 0.1
        e2e_grab "$1" "$2.next.png"
        e2e_same "$2" "$2.next.png" && return 0
        mv "$2.next.png" "$2"
    done
}

# e2e_crop FILE.png X Y W H OUT.png: a part of a grab.
e2e_crop() { convert "$1" -crop "$4x$5+$2+$3" +repage "$6"; }

# e2e_same A.png B.png: whether two pictures are equal pixel for pixel.
e2e_same() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}

# e2e_box ID FILE.png NAME OUT.png: the inside of one of the value boxes below
# the board in a grab: record (Label8), score (Label2) or countdown (Label1).
e2e_box() {
    local top x
    top=$(e2e_board_top "$1")
    case $3 in
    record) x=168 ;;
    score) x=216 ;;
    countdown) x=264 ;;
    esac
    e2e_crop "$2" $((x + 1)) $((top + 297)) 39 15 "$4"
}

# e2e_level20 ID: level 20 (200 ms a tick) in the difficulty window, through
# the keyboard: Alt+A, the menu's second item, fifteen steps right, Return.
e2e_level20() {
    local dialog
    e2e_key "$1" alt+a
    sleep 0.3
    e2e_press Down Return
    dialog=$(e2e_wait_window '^Valitse vaikeustaso 1-20$' 5)
    e2e_key "$dialog" --delay 20 Right Right Right Right Right Right Right Right \
        Right Right Right Right Right Right Right Return
    e2e_wait_gone '^Valitse vaikeustaso 1-20$' 5
}

# e2e_eat_food ID: from the idle board at level 20, starts a game and steers
# the worm onto the food, a tick or a few at a time: the game is paused while
# the board is looked at and the next arrow pressed, and runs between for about
# as many ticks as there are cells to go, less a margin. Leaves the game paused
# right after the food was eaten (the score box no longer shows its "0"), and
# the way the worm moves (Left, Right, Up or Down) in eat.dir.
# Fails when the worm crashes three games in a row.
e2e_eat_food() {
    local main=$1 game round grab head last food dir key hr hc fr fc d ticks
    grab=$E2E_TMP/eat.png
    for game in 1 2 3; do
        e2e_key "$main" ctrl p
        sleep 0.3
        e2e_grab "$main" "$grab"
        e2e_box "$main" "$grab" score "$E2E_TMP/score-0.png"
        dir=Left last=
        for round in $(seq 120); do
            if [ -n "$(e2e_find_windows '^Vinkerpo$')" ]; then
                e2e_note "the worm crashed in game $game; another try"
                e2e_key "$(e2e_find_windows '^Vinkerpo$' | head -n 1)" Return
                e2e_wait_gone '^Vinkerpo$' 5
                continue 2
            fi
            e2e_grab "$main" "$grab"
            e2e_box "$main" "$grab" score "$E2E_TMP/score-now.png"
            if ! e2e_same "$E2E_TMP/score-0.png" "$E2E_TMP/score-now.png"; then
                e2e_note "the worm ate a food after $round steps"
                echo "$dir" >"$E2E_TMP/eat.dir"
                return 0
            fi
            head=$(e2e_cells "$main" "$grab" '#FF0000' | head -n 1)
            food=$(e2e_cells "$main" "$grab" '#0000FF' | head -n 1)
            # Before the first tick the worm is not drawn yet: it starts at 700.
            [ -n "$head" ] || head=700
            # The way it really went since the last look: a turn the game
            # refused leaves it going the old way.
            if [ -n "$last" ] && [ "$head" != "$last" ]; then
                if [ $(((head - 41) / 40)) -lt $(((last - 41) / 40)) ]; then dir=Up
                elif [ $(((head - 41) / 40)) -gt $(((last - 41) / 40)) ]; then dir=Down
                elif [ "$head" -gt "$last" ]; then dir=Left
                else dir=Right
                fi
            fi
            last=$head
            if [ -z "$food" ]; then
                sleep 0.1
                continue
            fi
            [ -z "${E2E_DEBUG:-}" ] || e2e_note "head $head food $food dir $dir"
            hr=$(((head - 41) / 40)) hc=$((39 - (head - 41) % 40))
            fr=$(((food - 41) / 40)) fc=$((39 - (food - 41) % 40))
            # Rows first, then the column; a turn straight back is not allowed,
            # so an overshoot is mended by a step sideways first.
            if [ "$hr" != "$fr" ]; then
                if [ "$fr" -lt "$hr" ]; then key=Up; else key=Down; fi
                d=$(((fr - hr) * (fr > hr ? 1 : -1)))
                if { [ "$key" = Up ] && [ "$dir" = Down ]; } || { [ "$key" = Down ] && [ "$dir" = Up ]; }; then
                    if [ "$hc" -lt 20 ]; then key=Right; else key=Left; fi
                    d=2
                fi
            else
                if [ "$fc" -lt "$hc" ]; then key=Left; else key=Right; fi
                d=$(((fc - hc) * (fc > hc ? 1 : -1)))
                if { [ "$key" = Left ] && [ "$dir" = Right ]; } || { [ "$key" = Right ] && [ "$dir" = Left ]; }; then
                    if [ "$hr" -lt 17 ]; then key=Down; else key=Up; fi
                    d=2
                fi
            fi
            dir=$key
            ticks=$((d > 3 ? d - 2 : 1))
            e2e_key "$main" "$key" p
            sleep "$(awk -v t="$ticks" 'BEGIN { printf "%.2f", t * 0.2 + 0.08 }')"
            e2e_press p
            sleep 0.1
        done
        e2e_fail "the worm found no food in 120 steps"
    done
    e2e_fail "the worm crashed in three games in a row"
}
