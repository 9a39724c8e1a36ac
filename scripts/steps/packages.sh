#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: installs the Debian packages the build and the checks need.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

mapfile -t node_packages < <(vk_node_packages)
vk_install_packages "${VK_BUILD_PACKAGES[@]}" "${VK_TEST_PACKAGES[@]}" "${node_packages[@]}"
cmake --version | head -n 1
g++ --version | head -n 1
echo "node $(node --version), npm $(npm --version)"
echo "cores: $VK_JOBS"
