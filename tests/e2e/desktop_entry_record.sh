#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game started the way its desktop entry says, in the home folder as a
# desktop launcher starts it: the record goes to ~/.local/share/vinkerpo, not
# among the player's files, and a record left in ~/vinkerpo.ini by an earlier
# version is read from there, not lost, and the old file is left as it was;
# but where ~/vinkerpo.ini is a symbolic link, to a private file of the
# player's, nothing is copied and one Finnish line says so.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

entry=$(dirname "${BASH_SOURCE[0]}")/../../packaging/vinkerpo.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ "$exec_line" == vinkerpo* ]] || e2e_fail "the desktop entry runs \"$exec_line\", not vinkerpo"
read -r -a args <<<"${exec_line#vinkerpo}"
e2e_note "the desktop entry runs: vinkerpo ${args[*]}"

unset XDG_DATA_HOME
# A hand-edited record of 15 in the home folder; the game writes it back as 15.
printf '[Vinkerpo]\r\nEnn\xe4tys=015\r\n' >"$HOME/vinkerpo.ini"
cp "$HOME/vinkerpo.ini" "$E2E_TMP/old.ini"
E2E_WORK=$HOME
e2e_start_game "${args[@]}"
main=$(e2e_wait_window '^Vinkerpo 1\.3' 20)
e2e_quit_with_f7 "$main"

record=$HOME/.local/share/vinkerpo/vinkerpo.ini
[ -f "$record" ] || e2e_fail "no record in $record"
expected=$(printf '[Vinkerpo]\r\nEnn\xe4tys=15\r\n' | od -An -c)
[ "$(od -An -c <"$record")" = "$expected" ] ||
    e2e_fail "the record folder's file holds $(od -An -c <"$record"), not the record 15"
cmp -s "$HOME/vinkerpo.ini" "$E2E_TMP/old.ini" || e2e_fail "the old record in the home folder was changed"
e2e_note "the record 15 from ~/vinkerpo.ini is in $record; the old file is as it was"
[ "$(grep -c '^vinkerpo: ' "$E2E_TMP/game.log" || true)" = 0 ] ||
    e2e_fail "the copy was told: $(grep '^vinkerpo: ' "$E2E_TMP/game.log")"

# A link in the home folder's record's place, to a private file.
rm "$record" "$HOME/vinkerpo.ini"
secret=$E2E_TMP/secret-key
printf -- '-----BEGIN OPENSSH PRIVATE KEY-----\nEnn\xe4tys=77\n' >"$secret"
chmod 600 "$secret"
ln -s "$secret" "$HOME/vinkerpo.ini"
e2e_start_game "${args[@]}"
main=$(e2e_wait_window '^Vinkerpo 1\.3' 20)
e2e_quit_with_f7 "$main"
expected=$(printf '[Vinkerpo]\r\nEnn\xe4tys=0\r\n' | od -An -c)
[ "$(od -An -c <"$record")" = "$expected" ] ||
    e2e_fail "through the link the record folder's file got $(od -An -c <"$record")"
[ "$(grep -c '^vinkerpo: ' "$E2E_TMP/game.log" || true)" = 1 ] ||
    e2e_fail "not one line on the link: $(cat "$E2E_TMP/game.log")"
grep -qF "vinkerpo: vanhaa ennätystä ei kopioitu tiedostosta $HOME/vinkerpo.ini: tiedosto on symbolinen linkki; ennätys alkaa nollasta" "$E2E_TMP/game.log" ||
    e2e_fail "the line is not the one expected: $(grep '^vinkerpo: ' "$E2E_TMP/game.log")"
if [ ! -L "$HOME/vinkerpo.ini" ] || [ "$(stat -c %a "$secret")" != 600 ]; then
    e2e_fail "the link or its target was changed"
fi
e2e_note "through a link nothing was copied: $(grep '^vinkerpo: ' "$E2E_TMP/game.log")"
echo "PASS"
