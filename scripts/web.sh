#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the web edition into build-web/site/ and serves it on
# http://127.0.0.1:8080/ until Ctrl+C: the same game in a browser.
#   --port N      serve on port N instead
#   --build-only  build the site and stop
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

usage() {
    echo "usage: scripts/web.sh [--port N] [--build-only]"
}

port=8080
serve=1
while [ $# -gt 0 ]; do
    case $1 in
    --port)
        [ $# -ge 2 ] || { usage >&2; exit 2; }
        port=$2
        shift 2
        ;;
    --port=*)
        port=${1#--port=}
        shift
        ;;
    --build-only)
        serve=0
        shift
        ;;
    -h | --help)
        usage
        exit 0
        ;;
    *)
        echo "error: unknown option: $1" >&2
        usage >&2
        exit 2
        ;;
    esac
done
if ! [[ $port =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "error: --port needs a port number from 1 to 65535, not '$port'" >&2
    exit 2
fi

build=$VK_WEB_BUILD

vk_install_packages "${VK_WEB_PACKAGES[@]}"

vk_say "Configuring $build"
vk_configure_web "$build"

vk_say "Building the web edition"
cmake --build "$build" --target site --parallel "$VK_JOBS"

if [ "$serve" -eq 0 ]; then
    echo "The site is in $build/site/."
    exit 0
fi

vk_say "Serving $build/site/ on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$build/site" "$port"
