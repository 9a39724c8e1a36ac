#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alt+A opens the "Asetukset" menu; its "Vaikeustaso" item opens the
# difficulty window, whose OK sets the worm's speed. Opened again during a
# game, the window leaves the game running, and a click on the main window
# hides it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

dialog_re='^Valitse vaikeustaso 1-20$'

e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.5

# open_difficulty NAME: Alt+A, then the menu's second item ("Pelityyli" is the
# first); prints the difficulty window's id.
open_difficulty() {
    e2e_key "$main" alt+a
    sleep 0.3
    import -window root "$E2E_TMP/$1-menu.png"
    e2e_press Down Return
    e2e_wait_window "$dialog_re" 5
}

# The menu: the screen with the menu open differs from the idle screen.
import -window root "$E2E_TMP/idle-screen.png"
dialog=$(open_difficulty first)
menu_px=$(compare -metric AE "$E2E_TMP/idle-screen.png" "$E2E_TMP/first-menu.png" null: 2>&1 || true)
e2e_note "menu open: $menu_px pixels changed on the screen"
[ "$menu_px" != 0 ] || e2e_fail "Alt+A showed no menu"
e2e_note "difficulty window shown"

# Level 20: fifteen clicks on the scroll bar's right arrow (the bar lies at
# 80,16 in the window and is 33 × 25 pixels), then OK (at 120,16, 41 × 25).
for _ in $(seq 15); do
    e2e_click "$dialog" 110 28
    sleep 0.03
done
e2e_grab "$dialog" "$E2E_TMP/level-20.png"
e2e_click "$dialog" 140 28
e2e_wait_gone "$dialog_re" 5
e2e_note "OK hid the difficulty window"

# A game at level 20: 200 ms a tick. The difficulty window opened during it
# leaves it running.
start=$(e2e_now)
e2e_key "$main" ctrl
dialog=$(open_difficulty second)
e2e_note "difficulty window shown during the game"
e2e_grab "$main" "$E2E_TMP/running-1.png"
sleep 0.6
e2e_grab "$main" "$E2E_TMP/running-2.png"
moved=$(compare -metric AE "$E2E_TMP/running-1.png" "$E2E_TMP/running-2.png" null: 2>&1 || true)
[ "$moved" != 0 ] || e2e_fail "the worm stood still while the difficulty window was open"
while [ "$(e2e_ms_since "$start")" -lt 1400 ]; do sleep 0.02; done
[ -n "$(e2e_find_windows "$dialog_re")" ] || e2e_fail "the difficulty window went away by itself"
title=$(e2e_title "$main")
[ "$title" = "$(e2e_clock_title 00:00.01)" ] ||
    e2e_fail "with the difficulty window open the clock shows \"$title\", expected 00:00.01"

# A click on the board hides the window.
top=$(e2e_board_top "$main")
e2e_click "$main" 160 $((top + 40))
e2e_wait_gone "$dialog_re" 5
e2e_note "a click on the main window hid the difficulty window"

# Level 20 makes the 21 ticks to the wall last 4.2 s instead of 1.05 s.
box=$(e2e_poll_window '^Vinkerpo$' 10)
[ -n "$box" ] || e2e_fail "no game-over box within 10 s"
over_ms=$(e2e_ms_since "$start")
e2e_note "game over after $over_ms ms"
[ "$over_ms" -ge 3500 ] ||
    e2e_fail "the game ended after $over_ms ms: level 20 (200 ms a tick) was not applied"
e2e_key "$box" Return
e2e_wait_gone '^Vinkerpo$' 5

e2e_quit_with_f7 "$main"
echo "PASS"
