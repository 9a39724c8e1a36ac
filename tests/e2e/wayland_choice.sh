#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where an X server and a Wayland compositor are both there, as in a GNOME or KDE session with
# Xwayland, the game opens its windows on X11; a platform the user chose (QT_QPA_PLATFORM,
# -platform) is kept.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR source=wayland.sh
. "$(dirname "${BASH_SOURCE[0]}")/wayland.sh"
wl_init "$@"
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed"
    exit "$E2E_SKIP"
fi
e2e_start_x

# Nothing chosen: the main window is on the X server, and the game never talked to weston.
e2e_start_game
main=$(e2e_wait_window '^Vinkerpo 1\.3' 20)
! wl_connected || e2e_fail "with both displays there the game connected to the compositor"
e2e_quit_with_f7 "$main"
e2e_note "nothing chosen: X11"

# wayland_chosen NAME ARGS...: the game, started so, makes its main window on Wayland and none on
# the X server.
wayland_chosen() {
    local name=$1
    shift
    e2e_start_game "$@"
    wl_wait_title 'Vinkerpo 1\.3 {26}' 20 >/dev/null
    [ -z "$(e2e_find_windows '.')" ] || e2e_fail "$name: the game has a window on the X server"
    kill -s TERM "$E2E_GAME_PID"
    e2e_wait_game_exit 10
    [ "$E2E_GAME_RC" = 0 ] || e2e_fail "$name: the exit status is $E2E_GAME_RC, expected 0"
    e2e_note "$name: Wayland"
}

QT_QPA_PLATFORM=wayland wayland_chosen "QT_QPA_PLATFORM=wayland"
wayland_chosen "-platform wayland" -platform wayland
echo "PASS"
