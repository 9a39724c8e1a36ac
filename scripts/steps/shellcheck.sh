#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: shellcheck (.shellcheckrc) over every shell script of the project.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
mapfile -t files < <(vk_own_shell_scripts)
[ "${#files[@]}" -gt 0 ] || { echo "no shell scripts found" >&2; exit 1; }
shellcheck --version | sed -n 2p
echo "checking ${#files[@]} scripts"
shellcheck --format=gcc "${files[@]}"
echo "no findings"
