#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the web edition, built with emscripten into build-web/site/ as scripts/web.sh
# builds it for a player, without serving it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

bash "$VK_ROOT/scripts/web.sh" --build-only
