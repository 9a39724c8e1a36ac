#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/test.sh's table of steps, run against stand-ins for the steps' programs: a step that
# fails is reported and the run goes on, a step runs only when the steps it needs passed, and the
# check passes only when every step did.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scripts=$here/../../scripts
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vinkerpo-full-check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# A copy of the scripts whose every step only notes that it ran, and fails when FAILING names it.
mkdir -p "$tmp/scripts/steps"
cp "$scripts/test.sh" "$scripts/common.sh" "$tmp/scripts/"
all=()
for step in "$scripts"/steps/*.sh; do
    name=$(basename "$step" .sh)
    all+=("$name")
    cat >"$tmp/scripts/steps/$name.sh" <<STEP
echo $name >>"\$RAN"
case " \$FAILING " in *" $name "*) exit 3 ;; esac
STEP
done

failures=0
fail() {
    printf 'FAIL: %s: %s\n' "$case_name" "$1" >&2
    failures=$((failures + 1))
}

# check NAME FAILING SKIPPED: fails the steps in FAILING (blank-separated) and expects the steps in
# SKIPPED not to run, every other step to run once, and the check to fail unless FAILING is empty.
check() {
    local failing=$2 skipped=$3 rc=0 want got name
    case_name=$1
    : >"$tmp/ran"
    RAN=$tmp/ran FAILING=$failing bash "$tmp/scripts/test.sh" >"$tmp/out" 2>&1 || rc=$?
    want=$(for name in "${all[@]}"; do
        [[ " $skipped " == *" $name "* ]] || echo "$name"
    done | sort)
    got=$(sort "$tmp/ran")
    [ "$got" = "$want" ] || fail "the steps that ran:
$got
expected:
$want"
    if [ -z "$failing" ] && [ "$rc" -ne 0 ]; then fail "exit $rc with every step passed"; fi
    if [ -n "$failing" ] && [ "$rc" -eq 0 ]; then fail "exit 0 with $failing failed"; fi
    local nfail nskip
    nfail=$(wc -w <<<"$failing")
    nskip=$(wc -w <<<"$skipped")
    grep -qx "Steps: $((${#all[@]} - nfail - nskip)) passed, $nfail failed, $nskip skipped" \
        "$tmp/out" || fail "summary: $(grep '^Steps:' "$tmp/out" || cat "$tmp/out")"
}

check all-pass "" ""
check format-fails "format" ""
check two-fail "shellcheck fuzz" ""
check plain-build-fails "plain_build" "plain_tests clang_tidy valgrind debian_package web_tests"
check web-build-fails "web_build" "web_tests"
check asan-build-fails "asan_build" "asan_tests"
check packages-fail "packages" "$(printf '%s ' "${all[@]}" | sed 's/\bpackages //')"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "PASS"
