#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Vinkerpo and starts it.
# The record file vinkerpo.ini goes to the directory you run this from.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build=$VK_BUILD

vk_install_packages "${VK_BUILD_PACKAGES[@]}"

vk_say "Configuring $build"
vk_configure "$build" -DVINKERPO_SANITIZE=OFF

vk_say "Building the game"
cmake --build "$build" --target vinkerpo --parallel "$VK_JOBS"

vk_say "Starting Vinkerpo"
exec "$build/app/vinkerpo" "$@"
