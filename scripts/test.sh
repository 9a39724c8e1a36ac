#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole check of Vinkerpo, as CI runs it: the steps below, in order, each a program of its
# own in scripts/steps/. Every step runs even when an earlier one failed, unless it needs that
# one; the summary at the end lists them all. Exits non-zero when any step failed or was skipped.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

# One step a line: its program (scripts/steps/PROGRAM.sh), the steps it needs (comma-separated;
# it is skipped unless they passed), and its name in the summary.
steps=(
    "packages       -            Debian packages"
    "plain_build    packages     Plain build (warnings as errors)"
    "plain_tests    plain_build  Tests, plain build"
    "asan_build     packages     Sanitizer build (address, undefined)"
    "asan_tests     asan_build   Tests, sanitizer build"
    "release_build  packages     Release build (g++, warnings as errors)"
    "clang_build    packages     Build with clang++ (warnings as errors)"
    "format         packages     Formatting (clang-format)"
    "clang_tidy     plain_build  Static analysis (clang-tidy)"
    "shellcheck     packages     Shell scripts (shellcheck)"
    "qt_free        packages     No Qt in core, records, the toolkit and any .h"
    "licence_lines  packages     Licence lines (SPDX)"
    "fuzz           packages     Fuzzing (${VK_FUZZ_SECONDS} s)"
    "valgrind       plain_build  Core and records tests under valgrind"
    "desktop_files  packages     Desktop entry and AppStream metadata"
    "debian_package plain_build  Debian package: build, lintian, install, run, remove"
    "web_build      packages     Web edition: emscripten build of the site"
    "web_lint       packages     Web edition: ESLint over its JavaScript"
    "web_tests      plain_build,web_build Web edition in Chromium, Firefox ESR and WebKitGTK"
)

declare -A passed=()
failed=0
names=()
results=()
times=()
run_start=$SECONDS

for step in "${steps[@]}"; do
    read -r program needs name <<<"$step"
    missing=()
    if [ "$needs" != - ]; then
        IFS=, read -ra needed <<<"$needs"
        for n in "${needed[@]}"; do
            [ -n "${passed[$n]:-}" ] || missing+=("$n")
        done
    fi
    names+=("$name")
    if [ "${#missing[@]}" -ne 0 ]; then
        results+=("SKIP (${missing[*]} did not pass)")
        times+=(0)
        printf '\n======== %s ========\nskipped: %s did not pass\n' "$name" "${missing[*]}"
        continue
    fi
    printf '\n======== %s ========\n' "$name"
    start=$SECONDS
    bash "$VK_ROOT/scripts/steps/$program.sh"
    rc=$?
    times+=($((SECONDS - start)))
    if [ "$rc" -eq 0 ]; then
        passed[$program]=1
        results+=(PASS)
    else
        failed=$((failed + 1))
        results+=("FAIL (exit $rc)")
        printf '\n!!!!!!!! %s failed (exit %d)\n' "$name" "$rc"
    fi
done

printf '\n======== Summary ========\n'
for i in "${!names[@]}"; do
    printf '%-55s %-36s %4d s\n' "${names[$i]}" "${results[$i]}" "${times[$i]}"
done
total=$((SECONDS - run_start))
printf 'Total time: %d min %02d s\n' $((total / 60)) $((total % 60))
skipped=$((${#names[@]} - ${#passed[@]} - failed))
echo "Steps: ${#passed[@]} passed, $failed failed, $skipped skipped"
[ "${#passed[@]}" -eq "${#steps[@]}" ]
