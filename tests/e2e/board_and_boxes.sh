#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The value boxes below the board and a mine on the real board. With the
# record 5 in vinkerpo.ini the record box shows what the countdown box shows
# at the start, a "5", and the score box something else, its "0"; after a
# food the score box changes and the record box keeps its 5. Then the worm is
# kept running round the board until the countdown's wave puts a yellow mine
# on it, which takes six seconds of one-second countdown steps after the food.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

ini=$E2E_WORK/vinkerpo.ini
printf '[Vinkerpo]\r\nEnn\xe4tys=5\r\n' >"$ini"
cp "$ini" "$E2E_TMP/record-5.ini"

e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
grab=$E2E_TMP/board.png
e2e_grab_settled "$main" "$grab"
for name in record score countdown; do
    e2e_box "$main" "$grab" "$name" "$E2E_TMP/idle-$name.png"
done
e2e_same "$E2E_TMP/idle-record.png" "$E2E_TMP/idle-countdown.png" ||
    e2e_fail "the record box does not show the record 5 (the countdown box's 5)"
! e2e_same "$E2E_TMP/idle-score.png" "$E2E_TMP/idle-countdown.png" ||
    e2e_fail "the score box shows a 5 at the start"
e2e_note "at the start the record box shows 5 and the score box 0"

e2e_level20 "$main"
e2e_eat_food "$main"
e2e_grab_settled "$main" "$grab"
e2e_box "$main" "$grab" record "$E2E_TMP/ate-record.png"
e2e_box "$main" "$grab" score "$E2E_TMP/ate-score.png"
e2e_same "$E2E_TMP/ate-record.png" "$E2E_TMP/idle-record.png" ||
    e2e_fail "after a food the record box changed, though 1 is below the record 5"
! e2e_same "$E2E_TMP/ate-score.png" "$E2E_TMP/idle-score.png" ||
    e2e_fail "after a food the score box still shows 0"
e2e_note "after a food the score box changed and the record box kept its 5"

# Running on, the worm turns well before each wall, to the side with more room.
# The head is the red cell furthest the way it moves.
dir=$(cat "$E2E_TMP/eat.dir")
e2e_key "$main" p
resumed=$(e2e_now)
mine=
while [ "$(e2e_ms_since "$resumed")" -lt 20000 ]; do
    [ -z "$(e2e_find_windows '^Vinkerpo$')" ] || e2e_fail "the worm crashed before a mine was seen"
    e2e_grab "$main" "$grab"
    mine=$(e2e_cells "$main" "$grab" '#FFFF00' | head -n 1)
    if [ -n "$mine" ]; then
        e2e_key "$main" p
        break
    fi
    head=
    best=
    for cell in $(e2e_cells "$main" "$grab" '#FF0000'); do
        r=$(((cell - 41) / 40)) c=$((39 - (cell - 41) % 40))
        case $dir in
        Left) score=$((-c)) ;;
        Right) score=$c ;;
        Up) score=$((-r)) ;;
        Down) score=$r ;;
        esac
        if [ -z "$best" ] || [ "$score" -gt "$best" ]; then best=$score head=$cell; fi
    done
    [ -n "$head" ] || continue
    r=$(((head - 41) / 40)) c=$((39 - (head - 41) % 40))
    case $dir in
    Left) room=$c ;;
    Right) room=$((39 - c)) ;;
    Up) room=$r ;;
    Down) room=$((33 - r)) ;;
    esac
    [ "$room" -le 5 ] || continue
    case $dir in
    Left | Right) if [ "$r" -lt 17 ]; then dir=Down; else dir=Up; fi ;;
    Up | Down) if [ "$c" -lt 20 ]; then dir=Right; else dir=Left; fi ;;
    esac
    e2e_key "$main" "$dir"
done
[ -n "$mine" ] || e2e_fail "no mine on the board 20 s after the food"
waited=$(e2e_ms_since "$resumed")
e2e_note "a mine at cell $mine, $waited ms after the food"
# Six countdown steps of a second each; a machine under load only makes it later.
[ "$waited" -ge 5000 ] || e2e_fail "the mine came $waited ms after the food, before six seconds"

e2e_quit_with_f7 "$main"
cmp -s "$E2E_TMP/record-5.ini" "$ini" || e2e_fail "F7 did not leave the record 5 in vinkerpo.ini"
echo "PASS"
