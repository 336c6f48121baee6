#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (Playwright). The tests serve the site
# themselves on free ports of 127.0.0.1 and stop their servers at the end. Screenshots: web/tests/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build web
scripts/build-web.sh
cd web/tests
# playwright-core only (it downloads no browser); the tests drive the system's chromium.
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
exec node --test --test-concurrency=1 "$@"
