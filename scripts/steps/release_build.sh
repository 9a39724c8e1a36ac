#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the Release build (g++ at -O3, where the optimiser's own warnings show) of
# everything, tests and benchmarks included, with warnings as errors.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

vk_configure_strict "$VK_RELEASE_BUILD" -DCMAKE_BUILD_TYPE=Release -DVINKERPO_BUILD_TESTS=ON \
    -DVINKERPO_BUILD_BENCH=ON
cmake --build "$VK_RELEASE_BUILD" --parallel "$VK_JOBS"
