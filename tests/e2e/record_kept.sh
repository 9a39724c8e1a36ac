#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A record the start-up read once lost is kept. Started in a working directory
# whose path, with the file's name, is longer than the system takes in one
# piece, the game shows the record 42 and F7 writes it back. With 200 MB in
# the file and the address space capped at 560 MB, the write at F7 runs out of
# memory: one line on standard error says so, the game ends with status 0 and
# the file is as it was.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

printf '[Vinkerpo]\r\nEnn\xe4tys=0042\r\n' >"$E2E_TMP/record-0042.ini"
printf '[Vinkerpo]\r\nEnn\xe4tys=42\r\n' >"$E2E_TMP/record-42.ini"

# A working directory of 4,088 characters, made of names of 200.
deep=$E2E_WORK
name=$(printf 'd%.0s' $(seq 200))
while [ $((${#deep} + 201)) -le 4088 ]; do
    deep=$deep/$name
done
deep=$deep/$(printf 'e%.0s' $(seq $((4088 - ${#deep} - 1))))
mkdir -p "$deep"
[ ${#deep} -eq 4088 ] || e2e_fail "the deep directory is ${#deep} characters long"
# The whole path is too long for one call: the file is named from inside.
(cd "$deep" && cp "$E2E_TMP/record-0042.ini" vinkerpo.ini)
work=$E2E_WORK
E2E_WORK=$deep
e2e_start_game
E2E_WORK=$work
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
e2e_grab "$main" "$E2E_TMP/deep.png"
e2e_quit_with_f7 "$main"
if ! (cd "$deep" && cmp -s "$E2E_TMP/record-42.ini" vinkerpo.ini); then
    (cd "$deep" && od -c vinkerpo.ini >&2)
    e2e_fail "a working directory of 4,088 characters: vinkerpo.ini does not hold Ennätys=42"
fi
e2e_note "a working directory of 4,088 characters: 42 read and written back"

# 200 MB in the file, 560 MB of address space.
ini=$E2E_WORK/vinkerpo.ini
{
    printf '[Vinkerpo]\r\nEnn\xe4tys=0042\r\n'
    head -c $((200 << 20)) /dev/zero | tr '\0' 'x'
    printf '\r\n'
} >"$ini"
cp "$ini" "$E2E_TMP/big.ini"
game=$E2E_BIN
E2E_BIN=$(command -v prlimit)
e2e_start_game --as=$((560 << 20)) -- "$game"
E2E_BIN=$game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 20)
sleep 0.3
e2e_quit_with_f7 "$main"
lines=$(grep -c '^vinkerpo: ' "$E2E_TMP/game.log" || true)
[ "$lines" = 1 ] || { cat "$E2E_TMP/game.log" >&2; e2e_fail "out of memory at F7: $lines lines from the game, expected 1"; }
e2e_note "out of memory at F7: $(grep '^vinkerpo: ' "$E2E_TMP/game.log" | cut -c 1-60)..."
cmp -s "$E2E_TMP/big.ini" "$ini" || e2e_fail "out of memory at F7: the file changed"
e2e_note "out of memory at F7: the file is as it was"
echo "PASS"
