#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows under sway on Wayland itself, headless and without Xwayland: every window tells its
# size as fixed (xdg_toplevel set_min_size and set_max_size, read from the game's protocol log),
# and sway floats each at that size rather than tiling it over the screen: the splash all through
# its shrink, the main window, the difficulty, turbo and help windows and a message box, each
# opened with the keyboard (wtype). The splash is gone before the main window is made, and F7
# ends the game with status 0.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=wayland.sh
. "$(dirname "${BASH_SOURCE[0]}")/wayland.sh"

command -v wtype >/dev/null 2>&1 || e2e_fail "wtype is not installed"
E2E_WM=sway
e2e_prepare "${1:-}" vinkerpo-sway
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM
unset QT_QPA_PLATFORM DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE
unset QT_WAYLAND_DISABLE_WINDOWDECORATION QT_WAYLAND_RECONNECT
e2e_start_sway native
# A headless sway has no keyboard until a virtual one is made, and each wtype makes its own and
# takes it away when it ends: the game would hear of a keyboard only as the first key is already
# on its way, and lose it. So a keyboard is there all along, as on a real seat: a wtype that
# only waits, as long as the test may run.
wtype -s 80000 &
E2E_HELPER_PIDS+=("$!")
keyboard() { [ "$(swaymsg -t get_seats | jq '[.[] | select(.capabilities % 4 >= 2)] | length')" -gt 0 ]; }
for _ in $(seq 100); do
    keyboard && break
    sleep 0.05
done
keyboard || e2e_fail "no keyboard on sway's seat within 5 s"
e2e_note "a keyboard on sway's seat"
export QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client

# announced TITLE-REGEX: the minimum and maximum size the window titled so last told the
# compositor before its title ("minW minH maxW maxH"): Qt sends both before the title of a new
# window.
announced() {
    local at object min max
    at=$(grep -nE "xdg_toplevel@[0-9]+\.set_title\(\"$1\"\)" "$E2E_TMP/game.log" | tail -n 1 |
        cut -d: -f1)
    [ -n "$at" ] || return 0
    object=$(sed -n "${at}p" "$E2E_TMP/game.log" | grep -Eo 'xdg_toplevel@[0-9]+')
    min=$(head -n "$at" "$E2E_TMP/game.log" | sed -nE "s/.*$object\.set_min_size\(([0-9]+), ([0-9]+)\).*/\1 \2/p" | tail -n 1)
    max=$(head -n "$at" "$E2E_TMP/game.log" | sed -nE "s/.*$object\.set_max_size\(([0-9]+), ([0-9]+)\).*/\1 \2/p" | tail -n 1)
    echo "$min $max"
}

# expect_fixed TITLE-REGEX NAME W H: the window told W x H as its fixed size and floats at it.
expect_fixed() {
    local told
    wl_wait_title "$1" 10 >/dev/null
    told=$(announced "$1")
    [ "$told" = "$3 $4 $3 $4" ] ||
        e2e_fail "$2: told the compositor minimum and maximum \"$told\", not $3x$4 for both"
    e2e_note "$2: tells its size $3x$4 as fixed"
    e2e_expect_floating "title:$1" "$2" "$3" "$4"
}

# focused TITLE-REGEX: waits until sway gives the window the keyboard.
focused() {
    local _
    for _ in $(seq 100); do
        swaymsg -t get_tree | jq -e --arg re "^$1\$" \
            '[.. | objects | select(.focused == true and ((.name // "") | test($re)))] | length > 0' \
            >/dev/null && return 0
        sleep 0.05
    done
    swaymsg -t get_tree | jq -r '.. | objects | select(.pid != null)
        | "\(.name): focused \(.focused), visible \(.visible)"' >&2
    e2e_fail "sway gave the window titled /$1/ no keyboard within 5 s"
}

# type_keys TITLE-REGEX WTYPE-ARGS...: one wtype run into the window once it has the keyboard.
type_keys() {
    local title=$1
    shift
    focused "$title"
    # Without the game's protocol log.
    env -u WAYLAND_DEBUG wtype "$@"
}

main_re='Vinkerpo 1\.3 {26}'
e2e_start_game
for _ in $(seq 200); do
    [ -n "$(e2e_tree_window title:Vinkerpo)" ] && break
    sleep 0.05
done
e2e_watch_shrink title:Vinkerpo "$E2E_TMP/shrink"
expect_fixed Vinkerpo splash 327 225
# It draws its own frame: sway gives it none.
frame=$(e2e_tree_decoration title:Vinkerpo)
[ "$frame" = 0 ] || e2e_fail "sway put a frame $frame pixels high around the splash"
e2e_wait_watch 15
e2e_expect_shrank "$E2E_TMP/shrink" splash 327 225

main=$(wl_wait_title "$main_re" 10)
splash=$(wl_title_lines Vinkerpo | head -n 1)
splash_gone=$(grep -E "$(wl_object "$splash")\.destroy\(\)" "$E2E_TMP/game.log" | head -n 1)
[ -n "$splash_gone" ] || e2e_fail "the splash window was not closed"
[ "$(wl_ms "$splash_gone")" -le "$(wl_ms "$main")" ] ||
    e2e_fail "the splash was still there when the main window came"
e2e_note "the splash was closed before the main window was made"
expect_fixed "$main_re" "main window" 321 355
[ "$(e2e_tree_decoration "title:$main_re")" -gt 1 ] || e2e_fail "the main window has no title bar"

type_keys "$main_re" -M alt -k a -m alt -s 300 -k Down -k Return
expect_fixed 'Valitse vaikeustaso 1-20' "difficulty window" 176 56
type_keys 'Valitse vaikeustaso 1-20' -k Return

type_keys "$main_re" -M alt -k a -m alt -s 300 -k Down -k Down -k Return
expect_fixed Turbo "turbo window" 176 56
type_keys Turbo -k Return

type_keys "$main_re" -M alt -k o -m alt -s 300 -k Return
expect_fixed Ohje "help window" 309 294
type_keys Ohje -k Return

# The About box: its size is the text's, as the box lays it out.
before=$(wl_title_lines Vinkerpo | wc -l)
type_keys "$main_re" -M alt -k o -m alt -s 300 -k Down -k Return
for _ in $(seq 100); do
    [ "$(wl_title_lines Vinkerpo | wc -l)" -gt "$before" ] && break
    sleep 0.05
done
[ "$(wl_title_lines Vinkerpo | wc -l)" -gt "$before" ] || e2e_fail "no message box came"
read -r box_w box_h _ < <(announced Vinkerpo)
if [ "${box_w:-0}" -lt 100 ] || [ "${box_h:-0}" -lt 50 ]; then
    e2e_fail "the message box told the compositor the size \"$(announced Vinkerpo)\""
fi
expect_fixed Vinkerpo "message box" "$box_w" "$box_h"
type_keys Vinkerpo -k Return

type_keys "$main_re" -k F7
e2e_wait_game_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "after F7 the game's exit status is $E2E_GAME_RC, expected 0"
e2e_note "F7 ended the game with status 0"
echo "PASS"
