#!/usr/bin/env bash
# Builds the browser version and serves it at http://127.0.0.1:8765/ (PORT=... for another port; Ctrl-C stops),
# compressed as a web host would serve it (tools/web/serve.py). The address is printed once the port is bound.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build web
scripts/build-web.sh
# Debian's python3 has the brotli module (python3-brotli); another python3 first on PATH may not.
python=python3
if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; fi
exec "$python" tools/web/serve.py --port "${PORT:-8765}" --bind 127.0.0.1 --directory build/web/site
