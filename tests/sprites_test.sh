#!/usr/bin/env bash
# tools/sprites makes every picture it writes the same on every run, so its output matches the
# committed files byte for byte: a picture that differs was made from another state of the game
# (a room, the renderer or the humans changed) or from the wall clock.
# Usage: sprites_test.sh PATH/TO/make_sprites PATH/TO/assets/sprites
set -uo pipefail
make_sprites=$1
committed=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# In the sanitizer builds SDL unloads the GL driver before the leak check, which then cannot name
# the driver's own allocations; this test is about the pictures, so leaks are not looked for here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$make_sprites" "$dir/out" 2>"$dir/log"; then
  cat "$dir/log"
  echo "FAIL: make_sprites exited with an error"
  exit 1
fi
made=0
differ=()
for picture in "$dir"/out/*.png; do
  made=$((made + 1))
  cmp -s "$picture" "$committed/$(basename "$picture")" || differ+=("$(basename "$picture")")
done
if ((made < 10)); then
  echo "FAIL: make_sprites wrote only $made pictures"
  exit 1
fi
if ((${#differ[@]} > 0)); then
  echo "FAIL: these pictures differ from the committed ones: ${differ[*]}"
  echo "remake them with: SDL_VIDEODRIVER=offscreen build/release/tools/sprites/make_sprites assets/sprites"
  exit 1
fi
echo "$made pictures, each as committed"
