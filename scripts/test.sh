#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole check of Vinkerpo, as CI runs it: installs what is missing, builds
# with warnings as errors, runs every test headless (plain build, then an
# address+undefined sanitizer build), checks the formatting and the Qt-free
# layers, fuzzes, runs the core and records tests under valgrind, validates the
# desktop files and builds, installs and removes the Debian package.
# Every step runs even when an earlier one failed (unless it needs that one's
# result); the summary at the end lists them all. Exits non-zero on any failure.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build=${VINKERPO_BUILD_DIR:-$VK_ROOT/build}
asan_build=${VINKERPO_ASAN_BUILD_DIR:-$VK_ROOT/build-asan}
fuzz_seconds=${VINKERPO_FUZZ_SECONDS:-60}
logs=$build-logs

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

step_names=()
step_results=()
step_times=()
run_start=$SECONDS

# run_step NAME FUNCTION: runs FUNCTION in a subshell with errexit on and
# records PASS or FAIL with the time it took. Returns the function's status.
# Call it as a plain command, never in a condition: bash switches errexit off
# for everything that runs inside a condition.
run_step() {
    local name=$1 func=$2 start=$SECONDS rc
    printf '\n======== %s ========\n' "$name"
    (
        set -euo pipefail
        "$func"
    )
    rc=$?
    step_names+=("$name")
    step_times+=($((SECONDS - start)))
    if [ "$rc" -eq 0 ]; then
        step_results+=(PASS)
    else
        step_results+=("FAIL (exit $rc)")
        printf '\n!!!!!!!! %s failed (exit %d)\n' "$name" "$rc"
    fi
    return "$rc"
}

skip_step() {
    step_names+=("$1")
    step_times+=(0)
    step_results+=("SKIP ($2)")
    printf '\n======== %s ========\nskipped: %s\n' "$1" "$2"
}

# --- the steps --------------------------------------------------------------

step_packages() {
    vk_install_packages "${VK_BUILD_PACKAGES[@]}" "${VK_TEST_PACKAGES[@]}"
    cmake --version | head -n 1
    g++ --version | head -n 1
    echo "cores: $VK_JOBS"
}

step_plain_build() {
    vk_configure "$build" -DVINKERPO_SANITIZE=OFF -DVINKERPO_BUILD_TESTS=ON \
        -DVINKERPO_BUILD_BENCH=ON
    cmake --build "$build" --parallel "$VK_JOBS"
}

step_plain_tests() {
    ctest --test-dir "$build" --output-on-failure --no-tests=error \
        --parallel "$VK_JOBS"
}

step_asan_build() {
    vk_configure "$asan_build" -DVINKERPO_SANITIZE=ON -DVINKERPO_BUILD_TESTS=ON \
        -DVINKERPO_BUILD_BENCH=OFF
    cmake --build "$asan_build" --parallel "$VK_JOBS"
}

# The end-to-end tests drive the real program on timing, and the scripts' tests
# do not depend on the build; they run in the plain build only.
step_asan_tests() {
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$asan_build" --output-on-failure --no-tests=error \
        --parallel "$VK_JOBS" --label-exclude 'e2e|scripts'
}

# own_files: every file of the project as it stands (tracked, or new and not ignored), one
# path a line; outside a git checkout, everything but the build and output directories.
own_files() {
    cd "$VK_ROOT"
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard
    else
        find . \( -path './build*' -o -path './.git' -o -path './out' \) -prune -o \
            -type f -print | sed 's|^\./||'
    fi | sort -u | while read -r f; do
        if [ -f "$f" ]; then echo "$f"; fi
    done
}

own_cpp_files() {
    own_files | grep -E '\.(cpp|h|hpp|cc|cxx)$'
}

step_format() {
    cd "$VK_ROOT"
    local files
    mapfile -t files < <(own_cpp_files)
    if [ "${#files[@]}" -eq 0 ]; then
        echo "no C++ files found" >&2
        return 1
    fi
    clang-format --version
    echo "checking ${#files[@]} files"
    mkdir -p "$logs"
    if ! clang-format --dry-run --Werror "${files[@]}" 2>"$logs/clang-format.log"; then
        echo "not formatted (fix with clang-format -i FILE...):" >&2
        grep -Eo '^[^:]+:[0-9]+:[0-9]+: error' "$logs/clang-format.log" | cut -d: -f1 |
            sort -u | sed 's/^/    /' >&2
        echo "first differences:" >&2
        head -n 30 "$logs/clang-format.log" >&2
        return 1
    fi
    echo "all formatted"
}

# clang-tidy over every C++ source of the plain build's compile database (the
# fuzzer is built apart, by fuzz/run.sh, and checked by its own build).
step_clang_tidy() {
    cd "$VK_ROOT"
    local files=() f
    while read -r f; do
        case "$f" in
        fuzz/*) ;;
        *.cpp) files+=("$VK_ROOT/$f") ;;
        esac
    done < <(own_cpp_files)
    clang-tidy-14 --version | sed -n 's/^ *//p' | head -n 1
    echo "checking ${#files[@]} files"
    mkdir -p "$logs"
    if ! run-clang-tidy-14 -quiet -p "$build" -j "$VK_JOBS" "${files[@]}" \
        >"$logs/clang-tidy.log" 2>&1; then
        grep -E '(warning|error):' "$logs/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
        echo "clang-tidy found the above (full output in $logs/clang-tidy.log)" >&2
        return 1
    fi
    echo "no findings"
}

# Every shell script of the repository: the *.sh files and whatever else starts
# with a shell's #! line (.ci/run, the tests' stand-ins for package tools).
own_shell_scripts() {
    local f first
    own_files | while read -r f; do
        case "$f" in
        *.sh) echo "$f" ;;
        *)
            first=$(head -c 100 "$f" | head -n 1 | tr -d '\000')
            if [[ $first =~ ^\#!.*(/|env\ )(ba|da|k)?sh(\ |$) ]]; then
                echo "$f"
            fi
            ;;
        esac
    done
}

step_shellcheck() {
    cd "$VK_ROOT"
    local files
    mapfile -t files < <(own_shell_scripts)
    if [ "${#files[@]}" -eq 0 ]; then
        echo "no shell scripts found" >&2
        return 1
    fi
    shellcheck --version | sed -n 2p
    echo "checking ${#files[@]} scripts"
    shellcheck --format=gcc "${files[@]}"
    echo "no findings"
}

# Every source file says its licence in one of its first three lines. Data
# files (pictures, fuzzer seeds) and the texts that are themselves about the
# licence or the project are left out.
step_licence_lines() {
    cd "$VK_ROOT"
    local f missing=() count=0
    while read -r f; do
        case "$f" in
        *.png | *.ini | *.md | LICENSE | NEWS | packaging/copyright) continue ;;
        esac
        count=$((count + 1))
        head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || missing+=("$f")
    done < <(own_files)
    if [ "$count" -eq 0 ]; then
        echo "no source files found" >&2
        return 1
    fi
    if [ "${#missing[@]}" -ne 0 ]; then
        echo "no SPDX-License-Identifier line at the top of:" >&2
        printf '    %s\n' "${missing[@]}" >&2
        return 1
    fi
    echo "all $count source files carry GPL-3.0-or-later"
}

step_qt_free() {
    cd "$VK_ROOT"
    local places=(core records platform/memory platform/*.h platform/*.h.in platform/*.cpp) found
    for p in "${places[@]}"; do
        if [ ! -e "$p" ]; then
            echo "missing: $p" >&2
            return 1
        fi
    done
    if found=$(grep -rEn '#\s*include\s*[<"]Q' "${places[@]}"); then
        echo "Qt headers included where the game must stay free of Qt:" >&2
        echo "$found" >&2
        return 1
    fi
    echo "no Qt header in ${places[*]}"
    # A .h header is plain C++ and may be included anywhere; a header that needs Qt, itself or
    # through another, is a .hpp.
    local headers=()
    mapfile -t headers < <(own_cpp_files | grep '\.h$')
    if found=$(grep -En '#\s*include\s*([<"]Q|".*\.hpp")' "${headers[@]}"); then
        echo "plain C++ headers (.h) that include Qt or a Qt header (.hpp):" >&2
        echo "$found" >&2
        return 1
    fi
    echo "none of the ${#headers[@]} .h headers includes Qt"
}

step_fuzz() {
    cd "$VK_ROOT"
    mkdir -p "$logs"
    if ! bash fuzz/run.sh "$fuzz_seconds" >"$logs/fuzz.log" 2>&1; then
        tail -n 80 "$logs/fuzz.log"
        return 1
    fi
    tail -n 8 "$logs/fuzz.log"
}

step_valgrind() {
    local bins=() pids=() b name rc=0 i
    mapfile -t bins < <(find "$build/tests/core" "$build/tests/records" -maxdepth 1 \
        -type f -perm -u+x 2>/dev/null | sort)
    if [ "${#bins[@]}" -eq 0 ]; then
        echo "no core or records test programs in $build/tests" >&2
        return 1
    fi
    mkdir -p "$logs"
    for b in "${bins[@]}"; do
        name=$(basename "$b")
        echo "valgrind: $name"
        valgrind --quiet --error-exitcode=1 --leak-check=full \
            --errors-for-leak-kinds=definite --show-leak-kinds=definite \
            "$b" --gtest_brief=1 >"$logs/valgrind-$name.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!bins[@]}"; do
        name=$(basename "${bins[$i]}")
        if wait "${pids[$i]}"; then
            echo "clean: $name ($(grep -Eo '[0-9]+ tests?' "$logs/valgrind-$name.log" \
                | tail -n 1 || true))"
        else
            rc=1
            echo "---- valgrind found errors in $name:"
            cat "$logs/valgrind-$name.log"
        fi
    done
    return "$rc"
}

# The AppStream id is the plain name: the game has no domain of its own yet, and a reverse-DNS
# id would claim someone else's (the README says what to change when it gets one). The validator
# warns about any id that is not reverse-DNS; that one finding is shown, as information only.
step_desktop_files() {
    cd "$VK_ROOT/packaging"
    desktop-file-validate vinkerpo.desktop
    appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
        vinkerpo.metainfo.xml
}

# package_maintainer: "Name <address>" of the one the package is built by, as Debian's own tools
# take it (VINKERPO_MAINTAINER, or DEBFULLNAME and DEBEMAIL), else the name and address the
# commits of this checkout are made with, or failing that the author of its newest commit. The
# game has no address of its own.
package_maintainer() {
    local name email
    if [ -n "${VINKERPO_MAINTAINER:-}" ]; then
        echo "$VINKERPO_MAINTAINER"
        return 0
    fi
    if [ -n "${DEBEMAIL:-}" ]; then
        case $DEBEMAIL in
        *"<"*) echo "$DEBEMAIL" ;;
        *) echo "${DEBFULLNAME:-${NAME:-}} <$DEBEMAIL>" ;;
        esac
        return 0
    fi
    name=$(git -C "$VK_ROOT" config user.name 2>/dev/null || true)
    email=$(git -C "$VK_ROOT" config user.email 2>/dev/null || true)
    # A fresh clone on a machine without a git identity: the author of the newest commit.
    if [ -z "$name" ] || [ -z "$email" ]; then
        name=$(git -C "$VK_ROOT" log -1 --format=%an 2>/dev/null || true)
        email=$(git -C "$VK_ROOT" log -1 --format=%ae 2>/dev/null || true)
    fi
    if [ -z "$name" ] || [ -z "$email" ]; then
        echo "error: the package needs a maintainer: set DEBFULLNAME and DEBEMAIL" >&2
        return 1
    fi
    echo "$name <$email>"
}

# Builds the package, checks it with lintian (any error or warning fails; an override in the
# package must say why the tag does not apply), installs it, runs the game's --version from
# /usr/games, checks where the desktop entry and the manual page point, checks the hardening of
# the installed binary, and removes the package again.
step_debian_package() {
    local deb maintainer version rc=0 cfi=()
    mkdir -p "$logs"
    maintainer=$(package_maintainer)
    echo "maintainer: $maintainer"
    vk_configure "$build" -DVINKERPO_MAINTAINER="$maintainer" >"$logs/package-configure.log"
    cmake --build "$build" --parallel "$VK_JOBS"
    rm -f "$build"/vinkerpo_*.deb
    (cd "$build" && cpack -G DEB)
    local debs=("$build"/vinkerpo_*.deb)
    deb=${debs[0]}
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"

    # No stand-in address on a documentation domain (example.org, *.example, *.invalid) in
    # anything the package installs. The maintainer's own address is theirs to answer for.
    local unpacked=$logs/package-files found address
    address=${maintainer##*<}
    address=${address%>}
    rm -rf "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    find "$unpacked" -name '*.gz' -exec gunzip -f {} +
    found=$(grep -rEaho '[^[:space:][:cntrl:]<>"]*(example\.(org|com|net)|\.example|\.invalid)\b[^[:space:][:cntrl:]<>"]*' \
        "$unpacked" | grep -avxF "$address" || true)
    if [ -n "$found" ]; then
        echo "stand-in addresses in the package:" >&2
        echo "$found" >&2
        rc=1
    fi

    echo "lintian --pedantic -I:"
    if ! lintian --pedantic -I --fail-on error,warning "$deb" 2>&1 | tee "$logs/lintian.log"; then
        echo "lintian found errors or warnings" >&2
        rc=1
    fi

    vk_root_cmd apt-get install -y -q -o DPkg::Lock::Timeout=600 "$deb" </dev/null
    version=$(/usr/games/vinkerpo --version 2>"$logs/version.err") || rc=1
    cat "$logs/version.err"
    echo "/usr/games/vinkerpo --version: $version"
    local expected
    expected="Vinkerpo $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    if [ "$version" != "$expected" ]; then
        echo "expected \"$expected\" (the version of CMakeLists.txt's project line)" >&2
        rc=1
    fi
    desktop-file-validate /usr/share/applications/vinkerpo.desktop || rc=1
    if ! grep -qx 'Exec=/usr/games/vinkerpo --desktop' /usr/share/applications/vinkerpo.desktop ||
        ! grep -qx 'TryExec=/usr/games/vinkerpo' /usr/share/applications/vinkerpo.desktop; then
        echo "the desktop entry does not start /usr/games/vinkerpo:" >&2
        grep 'Exec=' /usr/share/applications/vinkerpo.desktop >&2 || true
        rc=1
    fi
    echo "the manual page:"
    man -w 6 vinkerpo || rc=1
    # Control-flow protection needs every object of the link marked, the C library's start files
    # too; those of older systems (Debian 12) are not, and then no program can have it.
    if ! readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT'; then
        cfi=(--nocfprotection)
    fi
    hardening-check "${cfi[@]}" /usr/games/vinkerpo || rc=1

    vk_root_cmd apt-get remove -y -q -o DPkg::Lock::Timeout=600 vinkerpo </dev/null
    if [ -e /usr/games/vinkerpo ]; then
        echo "/usr/games/vinkerpo is still there after the removal" >&2
        rc=1
    fi
    return "$rc"
}

# --- the run ----------------------------------------------------------------

run_step "Debian packages" step_packages
packages_rc=$?
if [ "$packages_rc" -eq 0 ]; then
    run_step "Plain build (warnings as errors)" step_plain_build
    plain_rc=$?
    if [ "$plain_rc" -eq 0 ]; then
        run_step "Tests, plain build" step_plain_tests
    else
        skip_step "Tests, plain build" "the plain build failed"
    fi
    run_step "Sanitizer build (address, undefined)" step_asan_build
    asan_rc=$?
    if [ "$asan_rc" -eq 0 ]; then
        run_step "Tests, sanitizer build" step_asan_tests
    else
        skip_step "Tests, sanitizer build" "the sanitizer build failed"
    fi
    run_step "Formatting (clang-format)" step_format
    if [ "$plain_rc" -eq 0 ]; then
        run_step "Static analysis (clang-tidy)" step_clang_tidy
    else
        skip_step "Static analysis (clang-tidy)" "the plain build failed"
    fi
    run_step "Shell scripts (shellcheck)" step_shellcheck
    run_step "No Qt in core, records, the toolkit and any .h" step_qt_free
    run_step "Licence lines (SPDX)" step_licence_lines
    if [ -f "$VK_ROOT/fuzz/run.sh" ]; then
        run_step "Fuzzing (${fuzz_seconds} s)" step_fuzz
    else
        skip_step "Fuzzing" "there is no fuzz/run.sh"
    fi
    if [ "$plain_rc" -eq 0 ]; then
        run_step "Core and records tests under valgrind" step_valgrind
    else
        skip_step "Core and records tests under valgrind" "the plain build failed"
    fi
    run_step "Desktop entry and AppStream metadata" step_desktop_files
    if [ "$plain_rc" -eq 0 ]; then
        run_step "Debian package: build, lintian, install, run, remove" step_debian_package
    else
        skip_step "Debian package: build, lintian, install, run, remove" "the plain build failed"
    fi
fi

passed=0
failed=0
skipped=0
printf '\n======== Summary ========\n'
for i in "${!step_names[@]}"; do
    printf '%-50s %-36s %4d s\n' "${step_names[$i]}" "${step_results[$i]}" "${step_times[$i]}"
    case "${step_results[$i]}" in
    PASS) passed=$((passed + 1)) ;;
    SKIP*) skipped=$((skipped + 1)) ;;
    *) failed=$((failed + 1)) ;;
    esac
done
total=$((SECONDS - run_start))
printf 'Total time: %d min %02d s\n' $((total / 60)) $((total % 60))
echo "Steps: $passed passed, $failed failed, $skipped skipped"

# A skipped step is a failure unless the only thing missing is the fuzzer.
for i in "${!step_names[@]}"; do
    case "${step_results[$i]}" in
    PASS | "SKIP (there is no fuzz/run.sh)") ;;
    *) exit 1 ;;
    esac
done
exit 0
