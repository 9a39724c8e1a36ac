#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: ESLint (eslint.config.mjs) over the web edition's JavaScript: the page's script in
# platform/web/, the browser tests and the benchmark. ESLint is installed by npm from the
# committed lock file at the top of the checkout, into node_modules/. Any error or warning fails.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT"
npm ci --no-audit --no-fund --loglevel=error
npx --no-install eslint --version
npx --no-install eslint --max-warnings 0 eslint.config.mjs platform/web tests/web bench/web
echo "no findings"
