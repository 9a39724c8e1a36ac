#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: every source file says its licence in one of its first three lines. Data files
# (pictures, fuzzer seeds, npm's lock file) and the texts that are themselves about the licence or
# the project are left out.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
missing=()
count=0
while read -r f; do
    case "$f" in
    *.png | *.ini | *.md | LICENSE | NEWS | packaging/copyright | package-lock.json | */package-lock.json)
        continue
        ;;
    package.json | */package.json)
        # JSON has no comments: an npm package names its licence in its "license" field.
        count=$((count + 1))
        grep -q '"license": "GPL-3.0-or-later"' "$f" || missing+=("$f")
        continue
        ;;
    esac
    count=$((count + 1))
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || missing+=("$f")
done < <(vk_own_files)
if [ "$count" -eq 0 ]; then
    echo "no source files found" >&2
    exit 1
fi
if [ "${#missing[@]}" -ne 0 ]; then
    echo "no SPDX-License-Identifier line at the top of:" >&2
    printf '    %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "all $count source files carry GPL-3.0-or-later"
