#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (Playwright). The tests serve the site
# themselves on free ports of 127.0.0.1 and stop their servers at the end. Screenshots: web/tests/screenshots/.
#
# Chromium is started once before anything is built: when it cannot start (no user namespaces in a
# container, a missing sandbox) this fails at once, saying why and what to do. Every test has a time limit
# (GRIDFIGHTER_WEB_TEST_LIMIT_MS, default 180000) and a test file that still runs after 20 minutes is stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build web
(
  cd web/tests
  # playwright-core only (it downloads no browser); the tests drive the system's chromium.
  if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
  fi
  node -e "require('./harness').checkBrowser().catch((e) => { console.error('test-web.sh: ' + e.message); process.exit(1); })"
)
scripts/build-web.sh
cd web/tests
limits=()
# (Node.js 18 has neither flag; there the harness's limit per file still holds.)
if node --help | grep -q -- --test-timeout; then limits+=("--test-timeout=${GRIDFIGHTER_WEB_TEST_LIMIT_MS:-180000}"); fi
# Ends the run when the tests are done even if something left a handle open.
if node --help | grep -q -- --test-force-exit; then limits+=(--test-force-exit); fi
exec node --test --test-concurrency=1 "${limits[@]}" "$@"
