#!/usr/bin/env bash
# The page's scripts under test in node (tests/webjs/*.test.mjs), without a browser or a build:
# fake-indexeddb comes from npm, installed from package-lock.json into tests/webjs/node_modules
# once and again only when the lock file changes. Every test has a bound of its own; a fault that
# hangs a script's synchronous code is stopped by the bound on the whole run.
#   tests/webjs/run.sh [--install-only]
set -uo pipefail
here="$(dirname "$(readlink -f "$0")")"
cd "$here" || exit 1
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "webjs: node and npm are needed (./test installs them: Debian's nodejs and npm)" >&2
  exit 1
fi
if ! cmp -s package-lock.json node_modules/.mosquito-lock 2>/dev/null; then
  npm ci --prefer-offline --no-audit --no-fund --loglevel=error || {
    echo "webjs: npm ci failed" >&2
    exit 1
  }
  cp package-lock.json node_modules/.mosquito-lock || exit 1
fi
[[ "${1:-}" == --install-only ]] && exit 0
bound=()
node --test-timeout=1000 -e 0 2>/dev/null && bound=(--test-timeout=20000)
exec timeout 120 node --test "${bound[@]}" ./*.test.mjs
