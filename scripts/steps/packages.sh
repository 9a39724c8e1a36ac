#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: installs the Debian packages the build, the web edition and the checks need.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

# Each package once: the lists share a few (cmake, for one).
mapfile -t packages < <(printf '%s\n' "${VK_BUILD_PACKAGES[@]}" "${VK_TEST_PACKAGES[@]}" \
    "${VK_WEB_PACKAGES[@]}" "${VK_WEB_TEST_PACKAGES[@]}" "$(vk_node_packages)" | awk 'NF && !seen[$0]++')
vk_install_packages "${packages[@]}"
cmake --version | head -n 1
g++ --version | head -n 1
echo "node $(node --version), npm $(npm --version)"
echo "cores: $VK_JOBS"
