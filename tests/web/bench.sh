#!/usr/bin/env bash
# The web build's figures for bench/run: builds build/web/site/ and measures it in headless chromium.
# Says why and prints no figure where the web build cannot run.
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
export DEBIAN_FRONTEND=noninteractive
source tools/deps.sh
MOSQUITO_PACKAGES=("${MOSQUITO_WEB_PACKAGES[@]}" "${MOSQUITO_WEB_TEST_PACKAGES[@]}")
if ! mosquito_ensure_packages || ! ./web --build-only ||
  ! (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
  echo "web figures: skipped: the web build or its browser could not be set up" >&2
  exit 0
fi
node tests/web/download.mjs build/web/site
exec node tests/web/bench.mjs
