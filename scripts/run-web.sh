#!/usr/bin/env bash
# Builds the browser version and serves it at http://127.0.0.1:8765/ (PORT=... for another port; Ctrl-C stops).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build web
scripts/build-web.sh
port="${PORT:-8765}"
echo "gridfighter: open http://127.0.0.1:${port}/ in a browser"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
