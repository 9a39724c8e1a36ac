#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the address and undefined-behaviour sanitizer build of the program and the tests.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

vk_configure_strict "$VK_ASAN_BUILD" -DVINKERPO_SANITIZE=ON -DVINKERPO_BUILD_TESTS=ON \
    -DVINKERPO_BUILD_BENCH=OFF
cmake --build "$VK_ASAN_BUILD" --parallel "$VK_JOBS"
