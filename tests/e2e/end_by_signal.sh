#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout or shutdown (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C in the
# terminal (SIGINT) end the program as closing its window does: after a game
# in which the worm ate a food, the record 1 is in vinkerpo.ini and the
# program has ended with status 0. A SIGHUP that was ignored when the game
# started (nohup) stays ignored.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

ini=$E2E_WORK/vinkerpo.ini
printf '[Vinkerpo]\r\nEnn\xe4tys=1\r\n' >"$E2E_TMP/record-1.ini"

for signal in TERM HUP INT; do
    rm -f "$ini"
    e2e_start_game
    main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
    sleep 0.3
    e2e_level20 "$main"
    e2e_eat_food "$main"
    # The record box shows the new record before the signal comes.
    e2e_grab "$main" "$E2E_TMP/ate.png"
    e2e_box "$main" "$E2E_TMP/ate.png" record "$E2E_TMP/record-box.png"
    e2e_box "$main" "$E2E_TMP/ate.png" score "$E2E_TMP/score-box.png"
    e2e_same "$E2E_TMP/record-box.png" "$E2E_TMP/score-box.png" ||
        e2e_fail "SIG$signal: after the food the record box and the score box differ"
    kill -s "$signal" "$E2E_GAME_PID"
    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = 0 ] || e2e_fail "after SIG$signal the exit status is $E2E_GAME_RC, expected 0"
    if ! cmp -s "$E2E_TMP/record-1.ini" "$ini"; then
        [ -f "$ini" ] && od -c "$ini" >&2
        e2e_fail "after SIG$signal vinkerpo.ini does not hold [Vinkerpo] and Ennätys=1"
    fi
    e2e_note "SIG$signal wrote Ennätys=1 and ended the game"
done

# Started through nohup, which ignores SIGHUP and then runs the game in its own
# process: SIGHUP leaves the game running, and F7 still writes the record.
rm -f "$ini"
game=$E2E_BIN
E2E_BIN=$(command -v nohup)
e2e_start_game "$game"
E2E_BIN=$game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
kill -s HUP "$E2E_GAME_PID"
sleep 1
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "a SIGHUP ignored at start ended the game"
[ ! -e "$ini" ] || e2e_fail "a SIGHUP ignored at start wrote the record"
e2e_quit_with_f7 "$main"
echo "PASS"
