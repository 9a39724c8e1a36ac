#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page and --help tell the same: the same options, each with the same short and long
# form, and the exit statuses the program gives are the ones the page lists.
# Usage: man_page_options.sh PROGRAM MANUAL_PAGE (exits 77, skipped, without groff).
set -euo pipefail

program=$1
page=$2

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is missing (package groff-base): skipped"
    exit 77
fi

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# One section of the page as plain text, without its heading.
section() {
    groff -man -Tutf8 -P-cbou "$page" 2>/dev/null |
        awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on'
}

# Every word that looks like an option ("-h", "--version", "-platform"), sorted.
option_words() {
    grep -Eo '(^|[[:space:],(])--?[a-z][a-z-]*' | grep -Eo -- '--?[a-z][a-z-]*' | sort -u
}

# Each documented option as "SHORT LONG", from the lines that start with an option.
option_pairs() {
    sed -nE 's/^ *(-[a-z]), (--[a-z][a-z-]*)( .*)?$/\1 \2/p' | sort -u
}

warnings=$(groff -man -Tutf8 -Wall -z "$page" 2>&1 || true)
if [ -n "$warnings" ]; then
    fail "groff warns about the page:"
    echo "$warnings" >&2
fi

help=$("$program" --help)
options=$(section OPTIONS)
if [ -z "$options" ]; then
    fail "the page has no OPTIONS section"
fi

if [ "$(option_words <<<"$help")" != "$(option_words <<<"$options")" ]; then
    fail "the options named differ"
    diff <(option_words <<<"$help") <(option_words <<<"$options") | sed 's/^/    /' >&2 || true
fi
help_pairs=$(option_pairs <<<"$help")
if [ -z "$help_pairs" ]; then
    fail "no option lines found in --help"
fi
if [ "$help_pairs" != "$(option_pairs <<<"$options")" ]; then
    fail "the short and long forms differ: --help has"
    echo "$help_pairs" >&2
fi

# The statuses the program gives: the help, the version, and an option it does not know.
statuses=()
for args in --help --version --ei-tällaista; do
    status=0
    "$program" "$args" >/dev/null 2>&1 || status=$?
    statuses+=("$status")
done
# And with no display at all. Status 1 for a display lost during a game is the end-to-end tests'.
nowhere=$(mktemp -d)
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$nowhere" \
    "$program" >/dev/null 2>&1 || status=$?
rmdir "$nowhere"
statuses+=("$status")
observed=$(printf '%s\n' "${statuses[@]}" | sort -u | tr '\n' ' ')
listed=$(section 'EXIT STATUS' | sed -nE 's/^ +([0-9]+)( .*)?$/\1/p' | sort -u | tr '\n' ' ')
if [ "$observed" != "$listed" ]; then
    fail "the program exits with ${observed}and the page lists ${listed:-nothing}"
fi

if [ "$failed" -eq 0 ]; then
    echo "options: $(option_words <<<"$help" | tr '\n' ' ')"
    echo "exit statuses: $observed"
fi
exit "$failed"
