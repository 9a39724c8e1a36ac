#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the sanitizer build's tests. The end-to-end tests drive the real program on timing,
# and the scripts' tests do not depend on the build; they run in the plain build only.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$VK_ASAN_BUILD" --output-on-failure --no-tests=error \
    --parallel "$VK_JOBS" --label-exclude 'e2e|scripts' --timeout 120
