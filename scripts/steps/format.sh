#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: every C++ file of the project is formatted as .clang-format says.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
mapfile -t files < <(vk_own_cpp_files)
[ "${#files[@]}" -gt 0 ] || { echo "no C++ files found" >&2; exit 1; }
clang-format --version
echo "checking ${#files[@]} files"
mkdir -p "$VK_LOGS"
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$VK_LOGS/clang-format.log"; then
    echo "not formatted (fix with clang-format -i FILE...):" >&2
    grep -Eo '^[^:]+:[0-9]+:[0-9]+: error' "$VK_LOGS/clang-format.log" | cut -d: -f1 |
        sort -u | sed 's/^/    /' >&2
    echo "first differences:" >&2
    head -n 30 "$VK_LOGS/clang-format.log" >&2
    exit 1
fi
echo "all formatted"
