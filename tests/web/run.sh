#!/usr/bin/env bash
# The web build's browser tests, run by ./test: installs emscripten, stb and chromium the way the
# other packages are installed and puppeteer-core from package-lock.json, builds build/web/site/ and
# plays it in headless chromium. It skips (status 0, saying why) only where Debian's packages for
# it do not exist; anything else that goes wrong is a failure.
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
export DEBIAN_FRONTEND=noninteractive
source tools/deps.sh

for p in "${MOSQUITO_WEB_PACKAGES[@]}" "${MOSQUITO_WEB_TEST_PACKAGES[@]}"; do
  if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]] &&
    ! apt-cache show "$p" >/dev/null 2>&1 && ! { apt-get update >/dev/null 2>&1 && apt-cache show "$p" >/dev/null 2>&1; }; then
    echo "web: skipped: this system has no package $p, which the web build or its browser tests need"
    exit 0
  fi
done
MOSQUITO_PACKAGES=("${MOSQUITO_WEB_PACKAGES[@]}" "${MOSQUITO_WEB_TEST_PACKAGES[@]}")
mosquito_ensure_packages || exit 1
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  MOSQUITO_PACKAGES=(nodejs npm)
  mosquito_ensure_packages || exit 1
fi

./web --build-only || exit 1
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || exit 1
desktop="${MOSQUITO_DESKTOP_BIN:-}"
# Without a desktop build to compare with, the look test says it is skipped.
[[ -x "$desktop" ]] || desktop=""
exec env MOSQUITO_DESKTOP_BIN="$desktop" node --test --test-concurrency=1 tests/web/
