#!/usr/bin/env bash
# The .deb holds the game, its assets, desktop entry, metainfo and icons, depends on runtime
# packages only, and the game unpacked from it into a scratch root (no container: `dpkg -x`) runs
# headless from there, finding its assets beside itself and nowhere else.
# Usage: deb_test.sh path/to/CPackConfig.cmake APP_ID
set -uo pipefail

config=${1:?usage: deb_test.sh CPackConfig.cmake APP_ID}
id=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cpack --config "$config" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
deb=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)
[[ -n $deb ]] || { echo "FAIL: cpack made no .deb"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
# Package names alone, alternatives included, versions dropped.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libepoxy0 libsqlite3-0 libcurl4 fonts-comfortaa; do
  grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
! grep -q -- '-dev$' <<<"$names" || fail "Depends names a development package: $depends"

root="$work/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x $deb"; exit 1; }
for file in usr/bin/mosquito "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
  "usr/share/icons/hicolor/256x256/apps/$id.png" usr/share/mosquito-bite/assets/furniture.json \
  usr/share/mosquito-bite/assets/rooms/1_bedroom.json usr/share/mosquito-bite/assets/sprites/skin_0.png; do
  [[ -f "$root/$file" ]] || fail "the package lacks /$file"
done

# From a folder of its own, with no hint where the assets are and a private home.
run_installed() {
  mkdir -p "$work/home" "$work/cwd"
  (cd "$work/cwd" && env -u MOSQUITO_ASSETS_DIR HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    "$root/usr/bin/mosquito" --headless --frames 30 --seed 1 >"$work/out" 2>"$work/err")
  status=$?
}

run_installed
((status == 0)) || fail "the installed game exits with $status: $(tail -n 3 "$work/err")"
[[ -f "$work/home/data/mosquito-bite/prefs.sqlite3" ]] || fail "the installed game kept no progress in its data folder"

# Without its installed assets it must say so, not fall back to the sources it was built from.
mv "$root/usr/share/mosquito-bite/assets" "$work/moved-assets"
run_installed
((status == 2)) || fail "without its assets the installed game exits with $status, not 2"
grep -q "not found beside the program" "$work/err" || fail "without its assets: $(tail -n 1 "$work/err")"

((failures == 0)) && echo "$(basename "$deb") installs and runs from $root"
exit $((failures != 0))
