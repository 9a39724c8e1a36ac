#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The title carries the game clock while a game runs; P stops the clock and
# the worm, and P again lets both go on. The worm is steered round a square
# (eight ticks a side) so that it lives long enough.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3

side_ms=400 # eight ticks of 50 ms
turns=(Up Right Down Left)
turn=0

# steer_until START MS: presses the next turn of the square at every side's
# end, counted from START, until MS milliseconds after START.
steer_until() {
    local start=$1 until=$2 next
    while :; do
        next=$((start + (turn + 1) * side_ms))
        [ "$next" -le $((start + until)) ] || break
        while [ "$(e2e_now)" -lt "$next" ]; do sleep 0.005; done
        xdotool key "${turns[turn % 4]}"
        turn=$((turn + 1))
    done
    while [ "$(e2e_now)" -lt $((start + until)) ]; do sleep 0.005; done
}

no_box() {
    [ -z "$(e2e_find_windows '^Vinkerpo$')" ] || e2e_fail "$1: the game ended (game-over box shown)"
}

start=$(e2e_now)
e2e_key "$main" ctrl
steer_until "$start" 2500
e2e_key "$main" p
paused_at=$(e2e_ms_since "$start")
sleep 0.1
no_box "before the pause"
title=$(e2e_title "$main")
e2e_note "paused after $paused_at ms, title \"$title\""
case "$title" in
"$(e2e_clock_title 00:00.02)") seconds=2 ;;
"$(e2e_clock_title 00:00.03)") seconds=3 ;;
*) e2e_fail "after about 2.5 s of play the title is \"$title\", expected \"$(e2e_clock_title 00:00.02)\"" ;;
esac

e2e_grab "$main" "$E2E_TMP/paused-1.png"
sleep 2
e2e_grab "$main" "$E2E_TMP/paused-2.png"
no_box "during the pause"
[ "$(e2e_title "$main")" = "$title" ] ||
    e2e_fail "the clock went on during the pause: \"$(e2e_title "$main")\""
moved=$(compare -metric AE "$E2E_TMP/paused-1.png" "$E2E_TMP/paused-2.png" null: 2>&1 || true)
[ "$moved" = 0 ] || e2e_fail "the board changed during the pause ($moved pixels)"
e2e_note "title and board unchanged over 2 s of pause"

# Resume: the worm finishes the side it was on, and the clock ticks on.
resumed=$(e2e_now)
e2e_key "$main" p
next_title=$(e2e_clock_title "00:00.0$((seconds + 1))")
steer_start=$((resumed - paused_at))
turn_base=$turn
ticked=0
while [ "$(e2e_ms_since "$resumed")" -lt 1800 ]; do
    steer_until "$steer_start" $((($(e2e_now) - steer_start) + 100))
    if [ "$(e2e_title "$main")" = "$next_title" ]; then
        ticked=1
        break
    fi
done
no_box "after the resume"
[ "$ticked" = 1 ] ||
    e2e_fail "after the resume the title did not become \"$next_title\" but \"$(e2e_title "$main")\""
e2e_note "clock ticked on $(e2e_ms_since "$resumed") ms after the resume (turns $turn_base..$turn)"

e2e_quit_with_f7 "$main"
LC_ALL=C grep -aq $'^Enn\xe4tys=[0-9]' "$E2E_WORK/vinkerpo.ini" ||
    e2e_fail "F7 in the middle of a game wrote no record"
echo "PASS"
