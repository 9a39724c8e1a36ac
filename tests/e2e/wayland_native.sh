#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game on Wayland itself, under weston with Qt's own window decoration: the splash shrinks
# away and the main window is made, and the record is written when the game gets SIGTERM and when
# the compositor goes away. The file holds Ennätys=0042 at the start, so a write shows as
# Ennätys=42.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=wayland.sh
. "$(dirname "${BASH_SOURCE[0]}")/wayland.sh"
wl_init "$@"

ini=$E2E_WORK/vinkerpo.ini
printf '[Vinkerpo]\r\nEnn\xe4tys=42\r\n' >"$E2E_TMP/written.ini"

# start: a fresh file and the game on Wayland until its main window is made.
start() {
    printf '[Vinkerpo]\r\nEnn\xe4tys=0042\r\n' >"$ini"
    e2e_start_game
    splash=$(wl_wait_title 'Vinkerpo' 15)
    main=$(wl_wait_title 'Vinkerpo 1\.3 {26}' 20)
}

# written NAME STATUS: the game has ended with STATUS and written the record.
written() { e2e_expect_written "$1" "$2" "$E2E_TMP/written.ini" "$ini"; }

# The splash comes first, as a window of its own, and is gone before the main window is made.
# Its timer waits 80 ticks of 15 ms and shrinks it for 25 more before it closes it, so the two
# windows are at least 106 ticks apart, 1.59 s: a timer may come late, never early.
start
[ "$(wl_object "$splash")" != "$(wl_object "$main")" ] || e2e_fail "the splash is the main window"
splash_gone=$(grep -E "$(wl_object "$splash")\.destroy\(\)" "$E2E_TMP/game.log" | head -n 1)
[ -n "$splash_gone" ] || e2e_fail "the splash window was not closed"
gap=$(($(wl_ms "$main") - $(wl_ms "$splash")))
e2e_note "the main window came ${gap} ms after the splash"
[ "$gap" -ge 1590 ] || e2e_fail "the splash closed after $gap ms, before its 106th tick"
[ "$(wl_ms "$splash_gone")" -le "$(wl_ms "$main")" ] ||
    e2e_fail "the splash was still there when the main window came"
kill -s TERM "$E2E_GAME_PID"
written "SIGTERM on Wayland" 0

# The same through a socket named by its full path.
WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WL_SOCKET start
kill -s TERM "$E2E_GAME_PID"
written "SIGTERM on Wayland, the socket named by its path" 0

# The compositor goes away: Qt ends the program with status 1, and the record is written before.
start
wl_stop_weston
written "compositor gone" 1
echo "PASS"
