#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: every test of the plain build.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

# Every test has its own time limit; --timeout holds one that lacks it to the same.
ctest --test-dir "$VK_BUILD" --output-on-failure --no-tests=error --parallel "$VK_JOBS" \
    --timeout 120
