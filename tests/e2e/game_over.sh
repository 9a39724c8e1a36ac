#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game without steering runs left from cell 700 into the left wall and ends
# with the game-over box; Return closes it and the title loses its blanks.
# An Up arrow pressed while idle sends the next game upwards instead, and the
# worm leaves the board at the top edge sooner. In a new run, two games ended
# in turbo before the clock's first tick, the first of the run and a second
# one, show the same box: the time 00:00.00, not the blanks of the design
# title nor a piece of the title "Vinkerpo 1.3".
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3

# play_until_over NAME: starts a game, grabs the board after 7 ticks, and
# prints the milliseconds from the start until the game-over box shows.
# Leaves the box's id in box.id.
play_until_over() {
    local start box
    start=$(e2e_now)
    e2e_key "$main" ctrl
    sleep 0.35
    e2e_grab "$main" "$E2E_TMP/$1.png"
    box=$(e2e_poll_window '^Vinkerpo$' 8)
    [ -n "$box" ] || e2e_fail "$1: no game-over box within 8 s"
    echo "$box" >"$E2E_TMP/box.id"
    e2e_ms_since "$start"
}

# close_box NAME: Return closes the box; the title is then "Vinkerpo 1.3".
close_box() {
    local box title
    box=$(cat "$E2E_TMP/box.id")
    e2e_key "$box" Return
    e2e_wait_gone '^Vinkerpo$' 5
    sleep 0.2
    title=$(e2e_title "$main")
    [ "$title" = "$E2E_IDLE_TITLE" ] ||
        e2e_fail "$1: after the box the title is \"$title\", expected \"$E2E_IDLE_TITLE\""
}

# The red worm's extent after a few ticks: "W H X Y" in pixels.
worm_box() {
    local box
    box=$(e2e_colour_box "$E2E_TMP/$1.png" "#FF0000")
    [ -n "$box" ] || e2e_fail "$1: no red worm on the board during the game"
    echo "$box"
}

read -r start_x start_y < <(e2e_cell_xy "$main" 700)

# Left from cell 700: 21 ticks of 50 ms to the wall.
left_ms=$(play_until_over left)
e2e_note "moving left: game over after $left_ms ms"
read -r w h x y < <(worm_box left)
e2e_note "worm after 7 ticks: ${w}x${h} at $x,$y"
[ "$w" -gt "$h" ] || e2e_fail "left: the worm is not lying across (${w}x${h})"
[ "$h" -le 9 ] || e2e_fail "left: the worm is more than one cell high (${h} px)"
if [ $((y + h / 2 - start_y)) -lt -4 ] || [ $((y + h / 2 - start_y)) -gt 4 ]; then
    e2e_fail "left: the worm is not in the row of cell 700"
fi
[ "$x" -lt "$start_x" ] || e2e_fail "left: the worm is not left of cell 700"
if [ "$left_ms" -lt 800 ] || [ "$left_ms" -gt 4000 ]; then
    e2e_fail "left: the game ended after $left_ms ms, not after 21 ticks of 50 ms"
fi
close_box left

# Up while idle, then Ctrl: 17 ticks from cell 700 off the top edge.
e2e_key "$main" Up
up_ms=$(play_until_over up)
e2e_note "moving up: game over after $up_ms ms"
read -r w h x y < <(worm_box up)
e2e_note "worm after 7 ticks: ${w}x${h} at $x,$y"
[ "$h" -gt "$w" ] || e2e_fail "up: the worm is not standing upright (${w}x${h})"
[ "$w" -le 9 ] || e2e_fail "up: the worm is more than one cell wide (${w} px)"
if [ $((x + w / 2 - start_x)) -lt -4 ] || [ $((x + w / 2 - start_x)) -gt 4 ]; then
    e2e_fail "up: the worm is not in the column of cell 700"
fi
[ "$y" -lt "$start_y" ] || e2e_fail "up: the worm is not above cell 700"
if [ "$up_ms" -lt 600 ] || [ "$up_ms" -gt 4000 ]; then
    e2e_fail "up: the game ended after $up_ms ms, not after 17 ticks of 50 ms"
fi
[ "$up_ms" -lt "$left_ms" ] ||
    e2e_fail "the game upwards ($up_ms ms) did not end sooner than the one to the left ($left_ms ms)"
close_box up

e2e_quit_with_f7 "$main"

# turbo_crash NAME: Ctrl and at once Space: 21 ticks of 1 ms to the wall,
# long before the clock's first second. Grabs the game-over box, closes it.
turbo_crash() {
    local box
    e2e_key "$main" ctrl space
    box=$(e2e_wait_window '^Vinkerpo$' 10)
    [ "$(e2e_title "$main")" != "$(e2e_clock_title 00:00.01)" ] ||
        e2e_fail "$1: the clock ticked before the turbo game ended"
    e2e_grab_settled "$box" "$E2E_TMP/$1-box.png"
    e2e_key "$box" Return
    e2e_wait_gone '^Vinkerpo$' 5
}
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
turbo_crash first-of-run
sleep 0.3
turbo_crash second
e2e_same "$E2E_TMP/first-of-run-box.png" "$E2E_TMP/second-box.png" ||
    e2e_fail "the two turbo games ended before the first clock tick show different boxes"
e2e_note "the first and the second turbo game show the same box"
e2e_quit_with_f7 "$main"
echo "PASS"
