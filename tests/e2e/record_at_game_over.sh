#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game that beat the record writes it as it ends: the worm eats a food, runs
# on into a wall, and while the game-over box waits the program is killed
# (SIGKILL, an end it never sees). vinkerpo.ini holds the new record.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

ini=$E2E_WORK/vinkerpo.ini
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
e2e_level20 "$main"
e2e_eat_food "$main"
[ ! -e "$ini" ] || e2e_fail "the record was written during the game"
e2e_key "$main" p
box=$(e2e_wait_window '^Vinkerpo$' 30)
kill -s KILL "$E2E_GAME_PID"
e2e_wait_game_exit 10
e2e_note "killed while the game-over box was open (status $E2E_GAME_RC)"
[ -f "$ini" ] || e2e_fail "no vinkerpo.ini after the game that beat the record"
record=$(LC_ALL=C sed -n 's/^Enn\xe4tys=\([0-9]*\)\r$/\1/p' "$ini")
printf '[Vinkerpo]\r\nEnn\xe4tys=%s\r\n' "$record" >"$E2E_TMP/expected.ini"
if [ -z "$record" ] || [ "$record" -lt 1 ] || ! cmp -s "$E2E_TMP/expected.ini" "$ini"; then
    od -c "$ini" >&2
    e2e_fail "vinkerpo.ini does not hold [Vinkerpo] and the new record"
fi
e2e_note "vinkerpo.ini holds Ennätys=$record (box $box)"
echo "PASS"
