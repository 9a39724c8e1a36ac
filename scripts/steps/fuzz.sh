#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the settings-file fuzzer, built with clang's libFuzzer (the target profile_fuzzer of
# a build configured with VINKERPO_FUZZ) and run for VINKERPO_FUZZ_SECONDS (default 60) from the
# seed corpus. Fails on any finding, keeping the crashing input in the log directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

mkdir -p "$VK_LOGS"
vk_configure_clang "$VK_FUZZ_BUILD" -DVINKERPO_FUZZ=ON -DVINKERPO_BUILD_TESTS=OFF -DVINKERPO_BUILD_BENCH=OFF >"$VK_LOGS/fuzz-configure.log"
cmake --build "$VK_FUZZ_BUILD" --parallel "$VK_JOBS" --target profile_fuzzer

# New inputs go to a copy, so the committed corpus stays small.
work=$VK_LOGS/fuzz
rm -rf "$work"
mkdir -p "$work/corpus"
cp "$VK_ROOT"/fuzz/corpus/* "$work/corpus/"
status=0
"$VK_FUZZ_BUILD/fuzz/profile_fuzzer" -max_total_time="$VK_FUZZ_SECONDS" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -dict="$VK_ROOT/fuzz/ini.dict" -artifact_prefix="$work/" \
    -print_final_stats=1 "$work/corpus" >"$VK_LOGS/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 80 "$VK_LOGS/fuzz.log"
    echo "fuzz: finding (exit $status); inputs kept in $work" >&2
    exit "$status"
fi
tail -n 8 "$VK_LOGS/fuzz.log"
