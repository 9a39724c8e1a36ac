#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up in an empty directory: the splash window comes first and the main
# window only after it has gone; the idle board shows its legend; F7 writes
# the record file and ends the program with exit status 0.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_game

main_re='^Vinkerpo 1\.3'
splash_seen=0 splash_alone=0 splash_at='' main_id='' main_at='' splash_left=0
deadline=$(($(e2e_now) + 15000))
while [ "$(e2e_now)" -lt "$deadline" ]; do
    splash=0 main=
    for id in $(xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null || true); do
        if [[ "$(e2e_title "$id" 2>/dev/null || true)" =~ $main_re ]]; then
            main=$id
        else
            splash=1
        fi
    done
    if [ "$splash" = 1 ] && [ "$splash_seen" = 0 ]; then
        splash_seen=1
        splash_at=$(e2e_now)
        e2e_note "splash window shown"
    fi
    [ "$splash" = 1 ] && [ -z "$main" ] && splash_alone=1
    if [ -n "$main" ]; then
        main_id=$main
        main_at=$(e2e_now)
        [ "$splash" = 1 ] || splash_left=1
        e2e_note "main window shown"
        break
    fi
    sleep 0.02
done

[ "$splash_seen" = 1 ] || e2e_fail "no splash window was seen"
[ "$splash_alone" = 1 ] || e2e_fail "the main window showed together with the splash"
[ -n "$main_id" ] || e2e_fail "the main window did not show within 15 s"
shown_for=$((main_at - splash_at))
e2e_note "splash shown for $shown_for ms"
[ "$shown_for" -ge 1000 ] || e2e_fail "the splash went after $shown_for ms, not about 1.6 s"
[ "$shown_for" -le 8000 ] || e2e_fail "the splash stayed $shown_for ms, not about 1.6 s"
if [ "$splash_left" = 0 ]; then
    sleep 0.5
    for id in $(xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null || true); do
        [ "$id" = "$main_id" ] || e2e_fail "the splash window is still shown beside the main window"
    done
fi

title=$(e2e_title "$main_id")
[ "$title" = "$E2E_DESIGN_TITLE" ] ||
    e2e_fail "main window title is \"$title\", expected \"$E2E_DESIGN_TITLE\""

# The legend squares below the board, and the board's corners: black, or the
# one blue food.
sleep 0.3
e2e_grab "$main_id" "$E2E_TMP/idle.png"
top=$(e2e_board_top "$main_id")
[ "$(e2e_pixel "$E2E_TMP/idle.png" 12 $((top + 292)))" = "#0000FF" ] ||
    e2e_fail "the food legend square is not blue"
[ "$(e2e_pixel "$E2E_TMP/idle.png" 12 $((top + 316)))" = "#FFFF00" ] ||
    e2e_fail "the mine legend square is not yellow"
non_black=0
for cell in 41 80 1361 1400; do
    read -r x y < <(e2e_cell_xy "$main_id" "$cell")
    colour=$(e2e_pixel "$E2E_TMP/idle.png" "$x" "$y")
    case "$colour" in
    "#000000") ;;
    "#0000FF") non_black=$((non_black + 1)) ;;
    *) e2e_fail "board cell $cell is $colour on the idle board" ;;
    esac
done
[ "$non_black" -le 1 ] || e2e_fail "more than one food on the idle board"

e2e_quit_with_f7 "$main_id"

[ -f "$E2E_WORK/vinkerpo.ini" ] || e2e_fail "F7 wrote no vinkerpo.ini in the working directory"
printf '[Vinkerpo]\r\nEnn\xe4tys=0\r\n' >"$E2E_TMP/expected.ini"
if ! cmp -s "$E2E_TMP/expected.ini" "$E2E_WORK/vinkerpo.ini"; then
    echo "vinkerpo.ini holds:" >&2
    od -c "$E2E_WORK/vinkerpo.ini" >&2
    e2e_fail "vinkerpo.ini does not hold the section and Ennätys=0 in Windows-1252 with CR LF"
fi
e2e_note "vinkerpo.ini holds exactly [Vinkerpo] and Ennätys=0"
echo "PASS"
