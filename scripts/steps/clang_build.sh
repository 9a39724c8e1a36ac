#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the build with clang++ of everything, tests and benchmarks included, with warnings
# as errors.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

vk_configure_clang "$VK_CLANG_BUILD" -DVINKERPO_BUILD_TESTS=ON -DVINKERPO_BUILD_BENCH=ON
cmake --build "$VK_CLANG_BUILD" --parallel "$VK_JOBS"
