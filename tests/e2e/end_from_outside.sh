#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ends from outside write the record as closing the window does: a SIGTERM
# while the game-over box, the record reset question or the About box waits,
# the window manager's close on the main window, the main window destroyed by
# another client (xdotool windowclose), and the X server going away. The file holds Ennätys=0042 at the start, so a write
# shows as Ennätys=42.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

ini=$E2E_WORK/vinkerpo.ini
printf '[Vinkerpo]\r\nEnn\xe4tys=42\r\n' >"$E2E_TMP/written.ini"

# start: a fresh file and a game on screen, its main window in $main.
start() {
    printf '[Vinkerpo]\r\nEnn\xe4tys=0042\r\n' >"$ini"
    e2e_start_game
    main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
}

# written NAME STATUS: the game has ended with STATUS and written the record.
written() { e2e_expect_written "$1" "$2" "$E2E_TMP/written.ini" "$ini"; }

# A signal while a message box waits in its own event loop, with the game's
# timers held.
start
sleep 0.3
e2e_key "$main" ctrl
e2e_wait_window '^Vinkerpo$' 10 >/dev/null
kill -s TERM "$E2E_GAME_PID"
written "SIGTERM with the game-over box open" 0

start
sleep 0.3
e2e_key "$main" alt+a
sleep 0.3
e2e_press Down Down Down Return
e2e_wait_window '^Enätyksen nollaus$' 5 >/dev/null
kill -s TERM "$E2E_GAME_PID"
written "SIGTERM with the record reset question open" 0

start
sleep 0.3
e2e_key "$main" alt+o
sleep 0.3
e2e_press Down Return
e2e_wait_window '^Vinkerpo$' 5 >/dev/null
kill -s TERM "$E2E_GAME_PID"
written "SIGTERM with the About box open" 0

# The window manager's close on the main window: openbox's Alt+F4 asks the window to close
# (WM_DELETE_WINDOW), as its close button does.
start
e2e_key "$main" alt+F4
written "main window closed by the window manager" 0

# Another client destroys the main window during a game.
start
sleep 0.3
e2e_key "$main" ctrl
xdotool windowclose "$main"
written "main window destroyed from outside" 0

# The display goes away: Qt ends the program with status 1 once it notices,
# and the record is written before.
start
sleep 0.3
e2e_stop_pid "$E2E_WM_PID"
E2E_WM_PID=
kill "$E2E_X_PID"
written "X server gone" 1
echo "PASS"
