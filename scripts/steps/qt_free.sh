#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the game's layers stay free of Qt, and so does every .h header: a header that needs
# Qt, itself or through another, is a .hpp.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
places=(core records platform/memory platform/*.h platform/*.h.in platform/*.cpp)
for p in "${places[@]}"; do
    if [ ! -e "$p" ]; then
        echo "missing: $p" >&2
        exit 1
    fi
done
if found=$(grep -rEn '#\s*include\s*[<"]Q' "${places[@]}"); then
    echo "Qt headers included where the game must stay free of Qt:" >&2
    echo "$found" >&2
    exit 1
fi
echo "no Qt header in ${places[*]}"
mapfile -t headers < <(vk_own_cpp_files | grep '\.h$')
if found=$(grep -En '#\s*include\s*([<"]Q|".*\.hpp")' "${headers[@]}"); then
    echo "plain C++ headers (.h) that include Qt or a Qt header (.hpp):" >&2
    echo "$found" >&2
    exit 1
fi
echo "none of the ${#headers[@]} .h headers includes Qt"
