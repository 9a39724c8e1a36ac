#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the core and records tests of the plain build under valgrind, all at once; any
# error or definite leak fails.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

mapfile -t bins < <(find "$VK_BUILD/tests/core" "$VK_BUILD/tests/records" -maxdepth 1 \
    -type f -perm -u+x 2>/dev/null | sort)
if [ "${#bins[@]}" -eq 0 ]; then
    echo "no core or records test programs in $VK_BUILD/tests" >&2
    exit 1
fi
mkdir -p "$VK_LOGS"
pids=()
for b in "${bins[@]}"; do
    name=$(basename "$b")
    echo "valgrind: $name"
    valgrind --quiet --error-exitcode=1 --leak-check=full \
        --errors-for-leak-kinds=definite --show-leak-kinds=definite \
        "$b" --gtest_brief=1 >"$VK_LOGS/valgrind-$name.log" 2>&1 &
    pids+=($!)
done
rc=0
for i in "${!bins[@]}"; do
    name=$(basename "${bins[$i]}")
    if wait "${pids[$i]}"; then
        echo "clean: $name ($(grep -Eo '[0-9]+ tests?' "$VK_LOGS/valgrind-$name.log" |
            tail -n 1 || true))"
    else
        rc=1
        echo "---- valgrind found errors in $name:"
        cat "$VK_LOGS/valgrind-$name.log"
    fi
done
exit "$rc"
