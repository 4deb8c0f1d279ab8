#!/usr/bin/env bash
# The game executable's command line: usage errors are one line on standard error with exit
# status 2 and write nothing; a headless run leaves a store with the documented schema.
# Usage: cli_test.sh path/to/mosquito
set -uo pipefail

game=$(readlink -f "${1:?usage: cli_test.sh path/to/mosquito}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the game with a private HOME and XDG_DATA_HOME under $work/env; sets status, out, err.
run_game() {
  rm -rf "$work/env" && mkdir -p "$work/env/home" "$work/env/data"
  HOME="$work/env/home" XDG_DATA_HOME="$work/env/data" "$game" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

files_under() { find "$1" -mindepth 1 -not -type d | sort; }

# The prefs table's CREATE statement, read from the file.
schema_of() {
  if command -v sqlite3 >/dev/null; then
    sqlite3 "$1" "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'" 2>/dev/null
  else
    grep -ao "CREATE TABLE prefs([^)]*)[^)]*)[^)]*)" "$1" | head -n 1
  fi
}

expected_schema="CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)"

# option words | what the one error line must mention
printf 'not a recording\n' >"$work/garbage.replay"
printf '{"package_id": 5}\n' >"$work/wrong-kind.json"
printf '{"package_id": \n' >"$work/not-json.json"
mkfifo "$work/pipe.sqlite3"
# A store reached through a symbolic link keeps its journal beside the file it links to.
: >"$work/real.sqlite3"
ln -s real.sqlite3 "$work/link.sqlite3"
dev_beside() { ls -A /dev | grep -E '^(null|full).' || true; }
dev_before=$(dev_beside)
usage_errors=(
  "--no-such-option|--no-such-option"
  "--headless|--frames"
  "--headless --frames -1|--frames"
  "--headless --frames 0|--frames"
  "--headless --frames abc|--frames"
  "--headless --frames 1 --frames 2|--frames"
  "--headless --frames 1 --seed -5|--seed"
  "--headless --frames 1 --online --offline|--offline"
  "--headless --autoplay 0|--autoplay"
  "--headless --frames 1 --pilot-careful|--autoplay"
  "--headless --frames 1 --pilot-no-videos|--autoplay"
  "--headless --autoplay 1 --pilot-coin-reserve -1|--pilot-coin-reserve"
  "--headless --frames 1 --prefs $work/missing-dir/prefs.sqlite3|missing-dir"
  "--headless --frames 1 --prefs $work|$work"
  "--headless --frames 1 --prefs /dev/null|/dev/null: is not a regular file"
  "--headless --frames 1 --prefs /dev/full|/dev/full: is not a regular file"
  "--headless --frames 1 --prefs $work/pipe.sqlite3|pipe.sqlite3: is not a regular file"
  "--headless --frames 1 --config $work/missing.json|missing.json"
  "--headless --frames 1 --config $work/wrong-kind.json|package_id"
  "--headless --frames 1 --config $work/not-json.json|not JSON"
  "--headless --frames 1 --replay $work/missing.replay|missing.replay"
  "--headless --frames 1 --record $work/missing-dir/out.replay|missing-dir"
  "--headless --frames 1 --screenshot $work/shot.png|--screenshot"
  "--size 10x10|--size"
  "--headless --frames 1 --prefs $work/same.sqlite3 --record $work/./same.sqlite3|same file"
  "--headless --frames 1 --prefs $work/same.sqlite3 --record $work/same.sqlite3-wal|same.sqlite3-wal"
  "--headless --frames 1 --prefs $work/same.sqlite3 --record $work/./same.sqlite3-shm|same.sqlite3-shm"
  "--headless --frames 1 --prefs $work/same.sqlite3 --record $work/same.sqlite3.lock|same.sqlite3.lock"
  "--headless --frames 1 --prefs $work/link.sqlite3 --record $work/real.sqlite3-wal|real.sqlite3-wal"
  "--frames 1 --prefs $work/same.sqlite3 --screenshot $work/same.sqlite3-journal|same.sqlite3-journal"
  "--headless --autoplay 1 --replay $work/garbage.replay|--replay"
  "--headless --prefs $work/untouched.sqlite3 --replay $work/garbage.replay|--replay"
  "stray-word|stray-word"
  "--headless --frames 1 --hz 9|--hz"
  "--headless --frames 1 --hz 1001|--hz"
  "--headless --frames 1 --hz 0|--hz"
  "--headless --frames 1 --hz -60|--hz"
  "--headless --frames 1 --hz 59.5|--hz"
  "--headless --frames 1 --hz abc|--hz"
  "--headless --hz 60 --replay $work/garbage.replay|--replay"
)
for case in "${usage_errors[@]}"; do
  args=${case%%|*}
  mention=${case#*|}
  # shellcheck disable=SC2086
  run_game $args
  lines=$(printf '%s' "$err" | grep -c '')
  [[ $status -eq 2 ]] || fail "'$args': exit status $status, expected 2"
  [[ $lines -eq 1 ]] || fail "'$args': $lines lines on stderr, expected 1: $err"
  [[ "$err" == *"$mention"* ]] || fail "'$args': error does not name '$mention': $err"
  [[ -z "$out" ]] || fail "'$args': wrote to stdout: $out"
  [[ -z "$(files_under "$work/env")" ]] || fail "'$args': wrote files: $(files_under "$work/env")"
done
[[ ! -e "$work/untouched.sqlite3" && ! -e "$work/same.sqlite3" ]] || fail "a refused run created its store"
left=$(find "$work" -maxdepth 1 -name 'pipe.sqlite3?*')
[[ -z "$left" ]] || fail "a refused store left files beside it: $left"
[[ "$(dev_beside)" == "$dev_before" ]] || fail "a refused store left files in /dev: $(dev_beside)"

# A second copy on a store that a running copy holds is refused before it touches the store;
# once the first is gone (killed, here) the next copy plays on it.
shared="$work/shared.sqlite3"
HOME="$work" "$game" --headless --frames 100000000 --prefs "$shared" >/dev/null 2>&1 &
first=$!
# Ready once it has made the store and holds it locked (read from the kernel's list: taking the
# lock to see would refuse the first copy); stopped meanwhile, so only the second could change it.
first_holds() {
  [[ -s "$1" ]] && grep -Eq "FLOCK +ADVISORY +WRITE +$2 +[0-9a-f:]+:$(stat -c %i "$1") " /proc/locks
}
for _ in $(seq 600); do first_holds "$shared" "$first" && break; sleep 0.05; done
first_holds "$shared" "$first" || fail "the first copy made no store or holds no lock on it"
kill -STOP "$first"
before=$(cksum <"$shared")
run_game --headless --frames 1 --prefs "$shared"
lines=$(printf '%s' "$err" | grep -c '')
[[ $status -eq 2 ]] || fail "second copy: exit status $status, expected 2"
[[ $lines -eq 1 && "$err" == *"in use by another copy"* ]] || fail "second copy: not one clear line: $err"
[[ "$(cksum <"$shared")" == "$before" ]] || fail "second copy changed the store"
kill -9 "$first"
wait "$first" 2>/dev/null
run_game --headless --frames 1 --prefs "$shared"
[[ $status -eq 0 ]] || fail "a copy after a killed one: exit status $status: $err"
run_game --headless --frames 1 --prefs "$shared"
[[ $status -eq 0 ]] || fail "a copy after an ended one: exit status $status: $err"
[[ ! -e "$shared.lock" ]] || fail "an ended copy left its lock file"
# Started with standard input closed, the lock takes descriptor 0.
run_game --headless --frames 1 --prefs "$shared" <&-
[[ $status -eq 0 ]] || fail "a copy with standard input closed: exit status $status: $err"

# The lock follows the store file, however the second copy names it: another spelling of the
# path, a relative path, a symlink, a hard link, or with an older version's lock file removed.
locks="$work/locks"
mkdir -p "$locks/sub"
held="$locks/store.sqlite3"
run_game --headless --frames 1 --prefs "$held"
[[ $status -eq 0 ]] || fail "lock table: making the store: exit status $status: $err"
ln -s ../store.sqlite3 "$locks/sub/via-symlink.sqlite3"
ln "$held" "$locks/hard-link.sqlite3"
lock_cases=(
  "$held|$held"
  "$locks/sub/../././store.sqlite3|$held"
  "store.sqlite3|$held"
  "$locks/sub/via-symlink.sqlite3|$held"
  "$locks/hard-link.sqlite3|$held"
  "$held|$held.lock"
)
for case in "${lock_cases[@]}"; do
  second=${case%%|*}
  removed=${case#*|}
  HOME="$work" "$game" --headless --frames 100000000 --prefs "$held" >/dev/null 2>&1 &
  first=$!
  for _ in $(seq 600); do first_holds "$held" "$first" && break; sleep 0.05; done
  first_holds "$held" "$first" || fail "lock table: the first copy does not lock $held"
  kill -STOP "$first"
  [[ "$removed" == *.lock ]] && rm -f "$removed"
  before=$(cksum <"$held")
  (cd "$locks" && "$game" --headless --frames 1 --prefs "$second" >"$work/out" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  lines=$(printf '%s' "$err" | grep -c '')
  [[ $status -eq 2 ]] || fail "lock table, second copy on $second: exit status $status, expected 2"
  [[ $lines -eq 1 && "$err" == *"in use by another copy"* ]] ||
    fail "lock table, second copy on $second: not one clear line: $err"
  [[ "$(cksum <"$held")" == "$before" ]] || fail "lock table: the second copy on $second changed the store"
  kill -9 "$first"
  wait "$first" 2>/dev/null
done

# A store whose key index is damaged is set aside, and the game goes on from the level and coins
# that still read in it.
damaged="$work/damaged.sqlite3"
run_game --headless --autoplay 2 --seed 3 --prefs "$damaged"
[[ $status -eq 0 ]] || fail "damaged store: the first run: exit status $status: $err"
progress_sql="SELECT group_concat(value, ' ') FROM (SELECT value FROM prefs WHERE key IN ('mosquito.vendri.level.complete.number', 'mosquito.total.coin.reward') ORDER BY key)"
read_progress() { python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])' "$1" "$progress_sql"; }
before=$(read_progress "$damaged")
python3 - "$damaged" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
page = db.execute("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'").fetchone()[0]
size = db.execute("PRAGMA page_size").fetchone()[0]
db.close()
with open(sys.argv[1], "r+b") as f:
    f.seek((page - 1) * size)
    f.write(b"\x0d" + b"\xff" * (size - 1))
PY
run_game --headless --frames 1 --prefs "$damaged"
[[ $status -eq 0 ]] || fail "damaged store: exit status $status: $err"
[[ "$err" == *"moved it to $damaged.corrupt-"*"rows of it that still read"* ]] ||
  fail "damaged store: not set aside with its rows: $err"
[[ "$(read_progress "$damaged")" == "$before" ]] ||
  fail "damaged store: level and coins '$before' became '$(read_progress "$damaged")'"
[[ "$before" == *" "* ]] || fail "damaged store: the first run stored no level and coins: '$before'"

# A nearly full disk at start-up (under 32 KB free, less than the store's shared-memory index
# takes): one line saying the disk is full and where, and status 3, for a store yet to be made
# and for one already there. The small disk is a tmpfs in a user namespace of its own; without
# one (no unprivileged namespaces) the case is skipped.
small="$work/small-disk"
mkdir -p "$small"
if unshare -rm true 2>/dev/null; then
  # shellcheck disable=SC2016
  full_report=$(unshare -rm bash -c '
    set -u
    game=$1 small=$2
    mount -t tmpfs -o size=256k none "$small" || exit 99
    HOME="$small" "$game" --headless --frames 1 --prefs "$small/made.sqlite3" >/dev/null 2>&1 || exit 98
    avail=$(df --output=avail -B1 "$small" | tail -n 1)
    head -c $((avail - 16 * 1024)) /dev/zero >"$small/filler"
    for store in made.sqlite3 fresh.sqlite3; do
      HOME="$small" "$game" --headless --frames 1 --prefs "$small/$store" >/dev/null 2>"$small/err.txt"
      echo "$store|$?|$(grep -c "" "$small/err.txt")|$(cat "$small/err.txt")"
    done
    ls "$small"
  ' full "$game" "$small" 2>&1)
  case_status=$?
  if [[ $case_status -ne 0 ]]; then
    fail "small disk: the namespace could not be set up (status $case_status): $full_report"
  fi
  for store in made.sqlite3 fresh.sqlite3; do
    line=$(grep "^$store|" <<<"$full_report")
    IFS='|' read -r _ status lines message <<<"$line"
    [[ "$status" == 3 ]] || fail "small disk, $store: exit status $status, expected 3: $full_report"
    [[ "$lines" == 1 ]] || fail "small disk, $store: $lines lines, expected 1: $full_report"
    [[ "$message" == "mosquito: the disk is full: there is no room to keep your progress in $small ("*" KB free); free some space and start the game again" ]] ||
      fail "small disk, $store: not in the player's words: $message"
  done
  grep -qx "fresh.sqlite3" <<<"$full_report" && fail "small disk: a store that never began left its file"
else
  echo "small disk: skipped (no user namespaces here)"
fi

# A headless run with a chosen store.
store="$work/chosen.sqlite3"
run_game --headless --frames 120 --seed 3 --prefs "$store"
[[ $status -eq 0 ]] || fail "headless run: exit status $status: $err"
[[ -f "$store" ]] || fail "headless run: no store at $store"
[[ "$(schema_of "$store")" == "$expected_schema" ]] || fail "headless run: schema is '$(schema_of "$store")'"
[[ -z "$(files_under "$work/env")" ]] || fail "headless run with --prefs touched the default place"

# A store that refuses every write: the pilot's run (which mutes the log) still shows one line for
# the run of failed saves, and the exit says the last save was lost, with status 1.
refusing="$work/refusing.sqlite3"
# (A trigger would be set aside as something the game did not make; a check that no row passes
# is not, and refuses each write.)
refuse_sql="CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('none')), value NOT NULL);"
if command -v sqlite3 >/dev/null; then
  sqlite3 "$refusing" "$refuse_sql"
else
  python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).executescript(sys.argv[2])' "$refusing" "$refuse_sql"
fi
run_game --headless --autoplay 1 --seed 3 --prefs "$refusing"
[[ $status -eq 1 ]] || fail "refusing store: exit status $status, expected 1: $err"
[[ $(grep -c 'save failed' <<<"$err") -eq 1 ]] || fail "refusing store: not one save-failed line: $err"
[[ "$err" == *"did not take the last save"* ]] || fail "refusing store: the lost last save not told: $err"
[[ "$out" == *'"level":1'* ]] || fail "refusing store: the try was not played: $out"

# How the pilot plays: as a person it spends its first coins on speed-ups; the careful pilot, one
# told to buy none and one told to keep all its coins buy nothing.
n=0
for case in "|buys" "--pilot-careful|keeps" "--pilot-no-speed-ups|keeps" \
  "--pilot-coin-reserve 500|keeps" "--pilot-first-skin --pilot-early-lift-off|buys"; do
  args=${case%%|*}
  n=$((n + 1))
  # shellcheck disable=SC2086
  run_game --headless --autoplay 1 --seed 3 --prefs "$work/style$n.sqlite3" $args
  [[ $status -eq 0 ]] || fail "pilot '$args': exit status $status: $err"
  speed=$(grep -o '"speed_level":[0-9]*' <<<"$out" | cut -d: -f2)
  if [[ ${case#*|} == buys ]]; then
    [[ ${speed:-0} -gt 1 ]] || fail "pilot '$args' bought no speed-up: $out"
  else
    [[ ${speed:-0} -eq 1 ]] || fail "pilot '$args' bought a speed-up: $out"
  fi
done

# The frame rate's lowest and highest values run.
for hz in 10 1000; do
  run_game --headless --frames 3 --hz "$hz" --prefs "$work/hz$hz.sqlite3"
  [[ $status -eq 0 ]] || fail "--hz $hz: exit status $status: $err"
done

# A settings member that is not ours is reported, and the run goes on.
printf '{"colour": "red"}\n' >"$work/unknown.json"
run_game --headless --frames 2 --prefs "$work/settings.sqlite3" --config "$work/unknown.json"
[[ $status -eq 0 ]] || fail "unknown settings member: exit status $status: $err"
[[ "$err" == *'unknown member "colour"'* ]] || fail "unknown settings member not reported: $err"

# The default place: XDG_DATA_HOME, else ~/.local/share; the directory is created.
run_game --headless --frames 1
[[ $status -eq 0 && -f "$work/env/data/mosquito-bite/prefs.sqlite3" ]] ||
  fail "default store not in \$XDG_DATA_HOME/mosquito-bite (status $status): $err"
rm -rf "$work/env" && mkdir -p "$work/env/home"
env -u XDG_DATA_HOME HOME="$work/env/home" "$game" --headless --frames 1 >/dev/null 2>"$work/err"
[[ $? -eq 0 && -f "$work/env/home/.local/share/mosquito-bite/prefs.sqlite3" ]] ||
  fail "default store not in ~/.local/share/mosquito-bite: $(cat "$work/err")"

# A default place that cannot be made (its parent is a file) is one clear line, and the run ends.
: >"$work/plain-file"
HOME="$work/env/home" XDG_DATA_HOME="$work/plain-file/data" "$game" --headless --frames 1 \
  >"$work/out" 2>"$work/err"
status=$?
err=$(cat "$work/err")
[[ $status -eq 2 && $(grep -c '' <<<"$err") -eq 1 && "$err" == *"cannot create the directory"* ]] ||
  fail "an unmakeable default place: status $status, not one clear line: $err"

# A store that is not one is moved aside, logged, and the run goes on.
corrupt="$work/corrupt.sqlite3"
printf 'definitely not a database %.0s' {1..100} >"$corrupt"
run_game --headless --frames 5 --prefs "$corrupt"
aside=$(ls "$work"/corrupt.sqlite3.corrupt-* 2>/dev/null | head -n 1)
[[ $status -eq 0 ]] || fail "corrupt store: exit status $status: $err"
[[ -n "$aside" ]] || fail "corrupt store: not moved aside"
[[ -n "$aside" ]] && { cmp -s <(printf 'definitely not a database %.0s' {1..100}) "$aside" || fail "moved-aside file changed"; }
[[ "$err" == *"$aside"* ]] || fail "corrupt store: no log line naming $aside: $err"
[[ "$(schema_of "$corrupt")" == "$expected_schema" ]] || fail "corrupt store: no fresh store at its path"

# Help goes to stdout and succeeds.
run_game --help
[[ $status -eq 0 && "$out" == *"--headless"* ]] || fail "--help: status $status"

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "command line: all checks passed"
