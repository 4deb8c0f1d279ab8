#!/usr/bin/env bash
# Validates every committed model (tests/models/validate.mjs). The validator comes from npm,
# installed once from package-lock.json into BUILD_DIR/models-validator and again only when the
# lock file changes.   tests/models/run.sh BUILD_DIR [--install-only]
set -uo pipefail
here="$(dirname "$(readlink -f "$0")")"
build="${1:?usage: run.sh BUILD_DIR}"
dir="$build/models-validator"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "models: node and npm are needed (./test installs them: Debian's nodejs and npm)" >&2
  exit 1
fi
mkdir -p "$dir" || exit 1
if ! cmp -s "$here/package-lock.json" "$dir/package-lock.json" || [[ ! -d "$dir/node_modules/gltf-validator" ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$dir/" || exit 1
  (cd "$dir" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error) || {
    rm -f "$dir/package-lock.json"
    echo "models: npm ci of the validator failed" >&2
    exit 1
  }
fi
[[ "${2:-}" == --install-only ]] && exit 0
exec node "$here/validate.mjs" --modules "$dir" "$here/../../assets"
