#!/usr/bin/env bash
# The model validation itself: a sound model passes, and a broken model, a model the furniture
# file names but nobody committed, or an empty folder each fail, naming what is wrong.
#   tests/models/validate_test.sh BUILD_DIR
set -uo pipefail
here="$(dirname "$(readlink -f "$0")")"
build="${1:?usage: validate_test.sh BUILD_DIR}"
"$here/run.sh" "$build" --install-only || exit 1
modules="$build/models-validator"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# expect STATUS PATTERN CASE: runs the validator on $tmp/assets.
expect() {
  local out status
  out=$(node "$here/validate.mjs" --modules "$modules" "$tmp/assets" 2>&1)
  status=$?
  if [[ $status -ne $1 ]] || ! grep -q -- "$2" <<<"$out"; then
    echo "FAIL $3: status $status (wanted $1), output:"
    echo "$out"
    failed=1
  else
    echo "ok $3"
  fi
}

mkdir -p "$tmp/assets/models/furniture"
echo '{"pieces": {"chair": {"model": "chair", "parts": []}}}' >"$tmp/assets/furniture.json"
cp "$here/../../assets/models/furniture/chair.glb" "$tmp/assets/models/furniture/"
expect 0 "1 models validated, 0 failing" "a sound model passes"

head -c 2000 "$here/../../assets/models/furniture/chair.glb" >"$tmp/assets/models/furniture/chair.glb"
expect 1 "furniture/chair.glb: [1-9][0-9]* errors" "a cut-off model fails, named"

cp "$here/../../assets/models/furniture/chair.glb" "$tmp/assets/models/furniture/"
echo '{"pieces": {"chair": {"model": "armchair", "parts": []}}}' >"$tmp/assets/furniture.json"
expect 1 "chair names the model armchair, but models/furniture/armchair.glb is missing" \
  "a model the furniture file names must be there"

rm "$tmp/assets/models/furniture/chair.glb"
echo '{"pieces": {}}' >"$tmp/assets/furniture.json"
expect 1 "no models under" "a folder with no models fails"
exit $failed
