#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A hand-edited vinkerpo.ini, with comments, odd spacing, other programs'
# sections, mixed letter case and mixed line ends: the record is read from it,
# and the quit and the record reset change only what they must, byte for byte.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

ini=$E2E_WORK/vinkerpo.ini
# The record lives under a key spelled in lower case with the Windows-1252 ä
# (0xE4), in a section spelled in capitals, between someone else's entries.
printf '; my scores\r\n[Muut]\r\nx=1\r\n\r\n  [ VINKERPO ]\nnimi = Pekka\r\nenn\xe4tys =  0042  \r\n; keep this\r\n\r\n[Loppu]\r\ny=2' >"$ini"

# expect_file BYTES WHAT: the file holds exactly BYTES (printf format).
# The file is written right after the box has gone: it is given a few seconds.
expect_file() {
    local _
    # shellcheck disable=SC2059 # the bytes are given as a printf format
    printf "$1" >"$E2E_TMP/expected.ini"
    for _ in $(seq 50); do
        cmp -s "$E2E_TMP/expected.ini" "$ini" && break
        sleep 0.1
    done
    if ! cmp -s "$E2E_TMP/expected.ini" "$ini"; then
        echo "vinkerpo.ini holds:" >&2
        od -c "$ini" >&2
        e2e_fail "$2"
    fi
    e2e_note "$2: as expected"
}

# A first run: F7 writes the record shown, 42, in place of the old value only.
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
e2e_quit_with_f7 "$main"
expect_file '; my scores\r\n[Muut]\r\nx=1\r\n\r\n  [ VINKERPO ]\nnimi = Pekka\r\nenn\xe4tys =  42  \r\n; keep this\r\n\r\n[Loppu]\r\ny=2' \
    "the quit rewrote the value alone"

# A second run: the record reset, answered Yes, removes the entry's line, and
# the quit after it adds the entry back after the section's last entry.
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
e2e_key "$main" alt+a
sleep 0.3
e2e_press Down Down Down Return
box=$(e2e_wait_window '^Enätyksen nollaus$' 5)
e2e_key "$box" alt+k
e2e_wait_gone '^Enätyksen nollaus$' 5
expect_file '; my scores\r\n[Muut]\r\nx=1\r\n\r\n  [ VINKERPO ]\nnimi = Pekka\r\n; keep this\r\n\r\n[Loppu]\r\ny=2' \
    "the reset removed the entry's line"
e2e_quit_with_f7 "$main"
expect_file '; my scores\r\n[Muut]\r\nx=1\r\n\r\n  [ VINKERPO ]\nnimi = Pekka\r\nEnn\xe4tys=0\r\n; keep this\r\n\r\n[Loppu]\r\ny=2' \
    "the quit after the reset added the entry back"
echo "PASS"
