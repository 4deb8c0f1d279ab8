#!/usr/bin/env bash
# The web build's browser tests, run by ./test: installs emscripten, stb and the three browsers
# the way the other packages are installed and puppeteer-core from package-lock.json, builds
# build/web/site/ once and plays it in headless chromium (the whole suite, tests/web/*.test.mjs) and
# in Firefox ESR and WebKitGTK (tests/web/engines/every-engine.mjs), these two in a virtual X display
# with a silent PulseAudio sink. It skips (status 0, saying why) only where Debian's packages for it
# do not exist; anything else that goes wrong is a failure. Each engine's log is
# build/web-tests-ENGINE.log; one line per engine says how it went ("web chromium: pass 40 fail 0
# (300 s)"). MOSQUITO_WEB_ENGINES="firefox webkit" runs only those.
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
read -r -a engines <<<"${MOSQUITO_WEB_ENGINES:-chromium firefox webkit}"

# A sound server of this run's own, playing into nothing: Firefox starts no sound without one.
sound_dir=$(mktemp -d "${TMPDIR:-/tmp}/mosquito-sound-XXXXXX")
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no -n \
  --load="module-null-sink sink_name=silent" \
  --load="module-native-protocol-unix socket=$sound_dir/native auth-anonymous=1" >"$sound_dir/log" 2>&1 &
sound_pid=$!
export PULSE_SERVER="unix:$sound_dir/native"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
trap 'kill "$sound_pid" 2>/dev/null; wait "$sound_pid" 2>/dev/null; rm -rf "$sound_dir"' EXIT

run_engine() {
  local engine=$1 started=$SECONDS status
  local log="build/web-tests-$engine.log"
  if [[ "$engine" == chromium ]]; then
    env MOSQUITO_DESKTOP_BIN="$desktop" node --test --test-concurrency=1 tests/web/ >"$log" 2>&1
  else
    # Headless Firefox has no WebGL and MiniBrowser has no headless mode: a virtual display, big
    # enough for a 1024x768 page at twice the density.
    env MOSQUITO_ENGINE="$engine" xvfb-run -a -s "-screen 0 2600x1800x24 -nolisten tcp" \
      node --test --test-concurrency=1 tests/web/engines/every-engine.mjs >"$log" 2>&1
  fi
  status=$?
  local pass fail skip
  pass=$(sed -n 's/^# pass //p' "$log" | tail -n 1)
  fail=$(sed -n 's/^# fail //p' "$log" | tail -n 1)
  skip=$(sed -n 's/^# skipped //p' "$log" | tail -n 1)
  echo "web $engine: pass ${pass:-?} fail ${fail:-?} skipped ${skip:-?} ($((SECONDS - started)) s)$( ((status != 0)) && echo ", exit status $status")" >"$log.summary"
  return "$status"
}

# Chromium's suite is the long one; the other two run beside it where the cores allow, after it
# where they do not (two cores: the suites would only slow each other into their time limits).
jobs=$(mosquito_jobs 2>/dev/null || nproc)
failed=0
declare -A pids=()
if ((jobs >= 4)); then
  for engine in "${engines[@]}"; do
    run_engine "$engine" &
    pids[$engine]=$!
  done
  for engine in "${engines[@]}"; do wait "${pids[$engine]}" || failed=1; done
else
  for engine in "${engines[@]}"; do run_engine "$engine" || failed=1; done
fi
for engine in "${engines[@]}"; do
  echo "== web $engine"
  cat "build/web-tests-$engine.log"
done
for engine in "${engines[@]}"; do cat "build/web-tests-$engine.log.summary"; done
exit "$failed"
