#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game run by root from a shared directory (mode 1777, as /tmp) in which
# another user has planted vinkerpo.ini as a symbolic link to a file of
# root's: F7 leaves that file and the link as they are, says on stderr in one
# line that the record could not be saved, and ends the program as usual.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: planting another user's link needs root"
    exit "$E2E_SKIP"
fi
e2e_init "$@"

victim=$E2E_TMP/roots-own.txt
printf 'root:only\n' >"$victim"
chmod 600 "$victim"
cp -p "$victim" "$E2E_TMP/victim-before"
victim_inode=$(stat -c %i "$victim")

ini=$E2E_WORK/vinkerpo.ini
chmod 1777 "$E2E_WORK"
ln -s "$victim" "$ini"
chown -h nobody:nogroup "$ini"

# The game takes no arguments here.
# shellcheck disable=SC2119
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 15)
sleep 0.3
e2e_quit_with_f7 "$main"

cmp -s "$E2E_TMP/victim-before" "$victim" || e2e_fail "the link's target was written: $(od -c "$victim")"
[ "$(stat -c %i "$victim")" = "$victim_inode" ] || e2e_fail "the link's target was replaced"
[ "$(stat -c '%a' "$victim")" = 600 ] || e2e_fail "the link's target changed its permissions"
[ -L "$ini" ] || e2e_fail "vinkerpo.ini is no longer a link"
[ "$(readlink "$ini")" = "$victim" ] || e2e_fail "the link points elsewhere now"
[ "$(stat -c %U "$ini")" = nobody ] || e2e_fail "the link is not the planter's any more"
left=$(find "$E2E_WORK" "$E2E_TMP" -maxdepth 1 -name '.*.????????' | wc -l)
[ "$left" = 0 ] || e2e_fail "a temporary file was left: $(ls -A "$E2E_WORK" "$E2E_TMP")"
e2e_note "the planted link and its target are as they were"

prefix="vinkerpo: ennätystä ei voitu tallentaa tiedostoon $ini: "
told=$(grep -cF "$prefix" "$E2E_TMP/game.log" || true)
[ "$told" = 1 ] || e2e_fail "stderr told of the refused write $told times, expected once"
e2e_note "stderr: $(grep -F "$prefix" "$E2E_TMP/game.log")"
echo "PASS"
