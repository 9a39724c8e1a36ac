#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the plain build (RelWithDebInfo, g++) of everything, tests and benchmarks included,
# with warnings as errors.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

vk_configure_strict "$VK_BUILD" -DVINKERPO_SANITIZE=OFF -DVINKERPO_BUILD_TESTS=ON \
    -DVINKERPO_BUILD_BENCH=ON
cmake --build "$VK_BUILD" --parallel "$VK_JOBS"
