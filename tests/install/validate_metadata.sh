#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass the freedesktop validators, name each other,
# and the icon they name exists at every size it is drawn at, each picture as large as its folder.
# Usage: validate_metadata.sh DESKTOP_ENTRY METAINFO ICON_DIR VERSION
set -uo pipefail

entry=${1:?usage: validate_metadata.sh DESKTOP_ENTRY METAINFO ICON_DIR VERSION}
metainfo=${2:?}
icons=${3:?}
version=${4:?}
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"

id=$(basename "$entry" .desktop)
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
[[ $id == *.*.* ]] || fail "the desktop entry's name $id is not a reverse-DNS identifier"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version (the package's version)"
grep -q "<screenshot" "$metainfo" || fail "the metainfo shows no screenshot"
[[ $(key Icon) == "$id" ]] || fail "Icon= is '$(key Icon)', not $id"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$icons/hicolor/${size}x${size}/apps/$id.png"
  if [[ ! -f $icon ]]; then
    fail "no ${size}x${size} icon: $icon"
  elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
    fail "$icon is $(png_size "$icon"), not ${size}x${size}"
  fi
done

((failures == 0)) && echo "desktop entry, metainfo and icons of $id are valid"
exit $((failures != 0))
