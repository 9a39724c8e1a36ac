#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two games in one directory end at the same moment where there is no
# vinkerpo.ini yet: the first one read the record 50 at start-up, and the file
# was removed before the second one started, which read none. SIGTERM to both
# at once: each creates the file, and the 50 is the one kept, round after round.
# shellcheck disable=SC2119 # the games are started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

rounds=${E2E_ROUNDS:-6}
ini=$E2E_WORK/vinkerpo.ini
printf '[Vinkerpo]\r\nEnn\xe4tys=50\r\n' >"$E2E_TMP/record-50.ini"
# The game besides the one lib.sh keeps track of, stopped at the end.
other_pid=
other_wrapper=
trap 'e2e_stop_pid "$other_pid"; e2e_stop_pid "$other_wrapper"; e2e_cleanup' EXIT

for round in $(seq "$rounds"); do
    cp "$E2E_TMP/record-50.ini" "$ini"
    e2e_start_game
    e2e_wait_window '^Vinkerpo 1\.3' 20 >/dev/null
    mv "$E2E_TMP/game.log" "$E2E_TMP/first.log"
    other_pid=$E2E_GAME_PID
    other_wrapper=$E2E_GAME_WRAPPER
    rm "$ini"
    e2e_start_game
    e2e_wait_window '^Vinkerpo 1\.3' 20 >/dev/null
    kill -s TERM "$other_pid" "$E2E_GAME_PID"

    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = 0 ] || e2e_fail "round $round: the second game's exit status is $E2E_GAME_RC"
    E2E_GAME_PID=$other_pid
    E2E_GAME_WRAPPER=$other_wrapper
    other_pid=
    other_wrapper=
    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = 0 ] || e2e_fail "round $round: the first game's exit status is $E2E_GAME_RC"
    if ! cmp -s "$E2E_TMP/record-50.ini" "$ini"; then
        od -c "$ini" >&2
        e2e_fail "round $round: the record 50 was not kept"
    fi
    cat "$E2E_TMP/first.log" "$E2E_TMP/game.log" | grep '^vinkerpo: ' >&2 &&
        e2e_fail "round $round: a game told of a failed write"
    [ "$(ls -A "$E2E_WORK")" = vinkerpo.ini ] || e2e_fail "round $round: left behind: $(ls -A "$E2E_WORK")"
done
e2e_note "$rounds rounds of two games creating vinkerpo.ini at once: the record 50 kept in each"
echo "PASS"
