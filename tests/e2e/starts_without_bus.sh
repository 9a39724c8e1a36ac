#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Twenty starts in a row on one display without a session bus address, as in
# a plain X session with dbus-x11 installed: the first start has a bus
# launched for the display, the later ones find it there. Every start reaches
# the main window, and F7 ends it with status 0 as soon as it is mapped.
# Before each start no key is down on the X server: a key left held from the
# start before (an F7 whose release was lost) auto-repeats into the main
# window the moment it takes the focus, right after the splash, and F7's
# repeat ends that start with status 0 as if it had quit by itself.
# shellcheck disable=SC2119 # the game is started without arguments
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
E2E_NO_BUS=1
e2e_init "$@"
command -v xinput >/dev/null 2>&1 || e2e_fail "xinput is not installed"

if command -v dbus-launch >/dev/null 2>&1; then
    e2e_note "dbus-launch is installed: the first start launches a bus for the display"
else
    e2e_note "dbus-launch is missing: the starts find no bus at all"
fi
starts=${E2E_STARTS:-20}
for n in $(seq "$starts"); do
    held=$(e2e_held_keys | paste -sd ' ')
    [ -z "$held" ] || e2e_fail "before start $n keycodes $held are held down on the X" \
        "server: their auto-repeat would reach the main window once it takes the focus"
    e2e_start_game
    main=
    deadline=$(($(e2e_now) + 20000))
    while [ -z "$main" ] && [ "$(e2e_now)" -lt "$deadline" ]; do
        main=$(e2e_find_windows '^Vinkerpo 1\.3')
        [ -n "$main" ] && break
        if ! kill -0 "$E2E_GAME_WRAPPER" 2>/dev/null; then
            e2e_wait_game_exit 1
            e2e_fail "start $n ended by itself with status $E2E_GAME_RC before its main window showed"
        fi
        sleep 0.02
    done
    [ -n "$main" ] || e2e_fail "start $n: no main window within 20 s"
    e2e_quit_with_f7 "$main"
done
e2e_note "all $starts starts reached the main window"
echo "PASS"
