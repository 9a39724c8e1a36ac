# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared set-up for scripts/play.sh, scripts/test.sh and the full check's steps
# in scripts/steps/: the Debian packages Vinkerpo needs, the build directories,
# the CMake configuration of a build directory and the listing of the project's
# files. Sourced, not run.

# The VK_ variables are read by the scripts that source this file.
# shellcheck disable=SC2034
VK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VK_JOBS=$(nproc 2>/dev/null || echo 2)

# The build directories: the plain one (the game's, and the full check's), then
# those of the full check only, and where the check keeps its logs.
# shellcheck disable=SC2034
{
    VK_BUILD=${VINKERPO_BUILD_DIR:-$VK_ROOT/build}
    VK_ASAN_BUILD=${VINKERPO_ASAN_BUILD_DIR:-$VK_ROOT/build-asan}
    VK_RELEASE_BUILD=$VK_ROOT/build-release
    VK_CLANG_BUILD=$VK_ROOT/build-clang
    VK_FUZZ_BUILD=$VK_ROOT/build-fuzz
    VK_WEB_BUILD=${VINKERPO_WEB_BUILD_DIR:-$VK_ROOT/build-web}
    VK_LOGS=$VK_BUILD-logs
    VK_FUZZ_SECONDS=${VINKERPO_FUZZ_SECONDS:-60}
}

# What it takes to configure and build the game, its tests and benchmarks.
VK_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcanberra-dev libxcb1-dev fonts-dejavu-core
)

# What the full test run needs on top: the second compiler and the sanitizer
# runtime, the formatter and the shell script checker, an X server with a
# window manager for the end-to-end tests (openbox, and GNOME's and KDE's: mutter,
# kwin-x11 with its Breeze frames, a session bus for them and dbus-x11, which
# launches a bus for a display that has none), a Wayland compositor (weston) and
# Qt's Wayland platform for the Wayland ones, the tiling ones (i3, and sway with
# its Xwayland, xhost to let the tests into that X server, wtype for keys on
# Wayland, jq to read their window trees), valgrind and the packaging checks
# (lintian, hardening-check from devscripts, groff and man for the manual page).
VK_TEST_PACKAGES=(
    clang clang-format clang-tidy libclang-rt-14-dev shellcheck
    xvfb xdotool xinput x11-apps x11-utils openbox imagemagick weston qt6-wayland
    mutter kwin-x11 kwin-style-breeze dbus-daemon dbus-x11
    i3-wm sway xwayland x11-xserver-utils wtype jq
    valgrind desktop-file-utils appstream dpkg-dev file
    lintian devscripts groff-base man-db
)

# The engines the web edition's browser tests play the site in: Chromium, Firefox
# ESR, and WebKitGTK's WebDriver (webkit2gtk-driver, which brings the MiniBrowser
# of libwebkit2gtk-4.1-0), with the X server WebKit runs on and xrdb, which sets
# that server's font hinting.
VK_WEB_TEST_PACKAGES=(
    chromium firefox-esr webkit2gtk-driver xvfb x11-xserver-utils
)

# What it takes to build the web edition (scripts/web.sh): Debian's emscripten
# (with its clang, binaryen and node), for the site's fonts DejaVu Sans and
# the font tools that cut it down and compress it to WOFF2, and rsvg-convert,
# which draws the installed game's icons from the desktop's.
VK_WEB_PACKAGES=(
    cmake ninja-build emscripten python3-fonttools python3-brotli fonts-dejavu-core librsvg2-bin
)

# vk_node_packages: Node.js and npm, which install Playwright for the web edition's browser
# tests, one name a line. Debian 12 has npm as a package of its own; a nodejs from elsewhere
# (NodeSource's) brings its own npm and conflicts with Debian's, so npm is asked for only where
# there is no npm command.
vk_node_packages() {
    echo nodejs
    command -v npm >/dev/null 2>&1 || echo npm
}

vk_say() { printf '\n==> %s\n' "$*"; }

# vk_root_cmd COMMAND...: runs COMMAND as root: directly when we are root,
# otherwise through sudo. Fails when there is neither.
vk_root_cmd() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "error: installing packages needs root or sudo: $*" >&2
        return 1
    fi
}

# vk_has_candidate PACKAGE: whether apt can install PACKAGE. The whole output
# of apt-cache is read before it is searched: a reader that stops at the first
# match (grep -q) would kill apt-cache with SIGPIPE while it is still writing.
vk_has_candidate() {
    local policy
    policy=$(apt-cache policy "$1" 2>/dev/null) || return 1
    [[ $policy =~ Candidate:\ [^\(] ]]
}

# vk_install_packages PACKAGE...: installs those of the given Debian packages
# that are not installed yet. Nothing is asked of apt when all are there; the
# package lists are refreshed once, and only when something is missing.
vk_install_packages() {
    local missing=() unknown=() pkg status
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        case "$status" in
        *" installed") ;;
        *) missing+=("$pkg") ;;
        esac
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        echo "All ${#} Debian packages are installed."
        return 0
    fi
    vk_say "Installing missing Debian packages: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        echo "error: ${#missing[@]} Debian packages are missing, and installing them needs root or sudo." >&2
        echo "Install them as root, then run this again:" >&2
        echo "    apt-get update && apt-get install ${missing[*]}" >&2
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    vk_root_cmd apt-get update
    for pkg in "${missing[@]}"; do
        vk_has_candidate "$pkg" || unknown+=("$pkg")
    done
    if [ "${#unknown[@]}" -ne 0 ]; then
        for pkg in "${unknown[@]}"; do
            echo "error: no Debian package called $pkg is available" >&2
        done
        echo "Nothing was installed. Check the package sources in /etc/apt/sources.list." >&2
        return 1
    fi
    # On a freshly installed desktop the daily upgrade may hold dpkg's lock for
    # a while: wait for it rather than fail.
    vk_root_cmd apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 \
        "${missing[@]}" </dev/null
}

vk_generator() {
    if command -v ninja >/dev/null 2>&1; then
        echo Ninja
    else
        echo "Unix Makefiles"
    fi
}

# vk_generator_args DIR: the -G option for a directory not configured yet, one
# word a line; nothing for one that has its generator already.
vk_generator_args() {
    [ -f "$1/CMakeCache.txt" ] || printf '%s\n' -G "$(vk_generator)"
}

# vk_configure DIR [CMAKE ARGS...]: configures DIR for a RelWithDebInfo build
# (the ARGS may choose another). A directory configured before keeps its
# generator.
vk_configure() {
    local dir=$1 gen
    shift
    mapfile -t gen < <(vk_generator_args "$dir")
    cmake -S "$VK_ROOT" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# vk_configure_strict DIR [CMAKE ARGS...]: as vk_configure, with warnings as
# errors, as the full check builds.
vk_configure_strict() {
    vk_configure "$@" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
}

# vk_configure_clang DIR [CMAKE ARGS...]: as vk_configure_strict, with clang++.
# A directory first configured with another compiler is made anew: CMake keeps
# the compiler a directory was first configured with.
vk_configure_clang() {
    local dir=$1 cxx
    shift
    cxx=$(command -v clang++-14 || command -v clang++)
    if [ -f "$dir/CMakeCache.txt" ] &&
        [ "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")" != "$cxx" ]; then
        rm -rf "$dir"
    fi
    vk_configure_strict "$dir" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}

# vk_configure_web DIR [CMAKE ARGS...]: configures DIR for the web edition with
# emscripten's toolchain, optimised for size (the ARGS may choose another build
# type). Debian's emscripten finds its JavaScript modules through NODE_PATH
# when the node on the PATH is not Debian's own.
vk_configure_web() {
    local dir=$1 gen
    shift
    mapfile -t gen < <(vk_generator_args "$dir")
    export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
    emcmake cmake -S "$VK_ROOT" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release "$@"
}

# vk_own_files: every file of the project as it stands (tracked, or new and not
# ignored), one path a line relative to VK_ROOT; outside a git checkout,
# everything but the build and output directories and npm's node_modules.
vk_own_files() {
    (
        cd "$VK_ROOT" || exit 1
        if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files --cached --others --exclude-standard
        else
            find . \( -path './build*' -o -path './.git' -o -path './out' -o -name node_modules \) \
                -prune -o -type f -print | sed 's|^\./||'
        fi | sort -u | while read -r f; do
            if [ -f "$f" ]; then echo "$f"; fi
        done
    )
}

vk_own_cpp_files() {
    vk_own_files | grep -E '\.(cpp|h|hpp|cc|cxx)$'
}

# vk_own_shell_scripts: every shell script of the project: the *.sh files and
# whatever else starts with a shell's #! line (.ci/run, the tests' stand-ins for
# package tools).
vk_own_shell_scripts() {
    local f first
    vk_own_files | while read -r f; do
        case "$f" in
        *.sh) echo "$f" ;;
        *)
            first=$(head -c 100 "$VK_ROOT/$f" | head -n 1 | tr -d '\000')
            if [[ $first =~ ^\#!.*(/|env\ )(ba|da|k)?sh(\ |$) ]]; then
                echo "$f"
            fi
            ;;
        esac
    done
}
