#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the settings-file fuzzer from the records sources and runs it for SECONDS (default 60)
# from the seed corpus. Exits non-zero on any finding, keeping the build directory with the
# crashing input in it.
set -eu

seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cxx=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++)}
work=$(mktemp -d "${TMPDIR:-/tmp}/vinkerpo-fuzz.XXXXXX")

"$cxx" -std=c++20 -g -O2 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror \
    -I"$root" "$root"/records/*.cpp \
    "$here/profile_fuzzer.cpp" -o "$work/profile_fuzzer"

# New inputs go to a copy, so the committed corpus stays small.
mkdir "$work/corpus"
cp "$here"/corpus/* "$work/corpus/"

status=0
"$work/profile_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/ini.dict" -artifact_prefix="$work/" -print_final_stats=1 \
    "$work/corpus" || status=$?

if [ "$status" -ne 0 ]; then
    echo "fuzz: finding (exit $status); inputs kept in $work" >&2
    exit "$status"
fi
rm -rf "$work"
