#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: clang-tidy (.clang-tidy) over every C++ source of the plain build's compile
# database. The fuzzer is built in a clang build of its own (scripts/steps/fuzz.sh) and is not
# in that database. The database is g++'s: a warning option only GCC knows is not a finding.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
files=()
while read -r f; do
    case "$f" in
    fuzz/*) ;;
    *.cpp) files+=("$VK_ROOT/$f") ;;
    esac
done < <(vk_own_cpp_files)
clang-tidy-14 --version | sed -n 's/^ *//p' | head -n 1
echo "checking ${#files[@]} files"
mkdir -p "$VK_LOGS"
if ! run-clang-tidy-14 -quiet -p "$VK_BUILD" -j "$VK_JOBS" \
    -extra-arg=-Wno-unknown-warning-option "${files[@]}" \
    >"$VK_LOGS/clang-tidy.log" 2>&1; then
    grep -E '(warning|error):' "$VK_LOGS/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
    echo "clang-tidy found the above (full output in $VK_LOGS/clang-tidy.log)" >&2
    exit 1
fi
echo "no findings"
