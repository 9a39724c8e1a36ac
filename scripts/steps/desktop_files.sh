#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the desktop entry and the AppStream metadata validate.
# The AppStream id is the plain name: the game has no domain of its own yet, and a reverse-DNS id
# would claim someone else's (the README says what to change when it gets one). The validator
# warns about any id that is not reverse-DNS; that one finding is shown, as information only.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT/packaging"
desktop-file-validate vinkerpo.desktop
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info vinkerpo.metainfo.xml
