#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Full check: the web edition against build-web/site/ in Debian's browsers: every test in headless
# chromium (Playwright), and the tests of what differs between engines in firefox-esr too
# (Puppeteer over WebDriver BiDi) and in WebKitGTK's MiniBrowser (WebKitWebDriver and Selenium, on
# Xvfb displays the tests start themselves), the drivers installed by npm from the committed lock
# file into tests/web/node_modules. The pixel comparison takes the desktop's main window from the
# plain build's form1_grab.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

cd "$VK_ROOT/tests/web"
npm ci --no-audit --no-fund --loglevel=error
export VINKERPO_FORM1_GRAB=${VINKERPO_FORM1_GRAB:-$VK_BUILD/tests/ui/form1_grab}
export VINKERPO_WEB_RESULTS=${VINKERPO_WEB_RESULTS:-$VK_ROOT/build-web/test-results}
# Bounded as a whole: every wait of a test has its own timeout, this is for a browser that hangs.
# TAP: an "ok" or "not ok" line a test, with a failure's details under it.
timeout -k 10 900 node --test --test-reporter=tap ./*.test.mjs
