# Sourced by ./play, ./test and bench/run: the Debian 12 packages the game builds and runs with,
# installed only when some are missing.

MOSQUITO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libepoxy-dev
  libglm-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  fonts-comfortaa fonts-dejavu-core
  libegl1 libgl1-mesa-dri libegl-mesa0
  desktop-file-utils appstream dpkg-dev file
  zlib1g-dev
  libtinygltf-dev libstb-dev
  libjpeg-dev
)

mosquito_missing_packages() {
  local p
  for p in "${MOSQUITO_PACKAGES[@]}"; do
    if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]]; then
      echo "$p"
    fi
  done
}

# Installs what is missing (as root, or through sudo); says nothing when all is there.
mosquito_ensure_packages() {
  local missing
  mapfile -t missing < <(mosquito_missing_packages)
  ((${#missing[@]} == 0)) && return 0

  echo "Installing missing Debian packages: ${missing[*]}" >&2
  local -a as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing and sudo is not available; install them as root: ${missing[*]}" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >&2 &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >&2
}

# Configures the preset when it has not been, or when the presets changed since; otherwise Ninja
# re-runs CMake by itself whenever a CMakeLists.txt changes.
mosquito_configure() {
  local preset=$1
  local stamp="build/$preset/.configured"
  if [[ ! -f "build/$preset/build.ninja" || ! -f "$stamp" || CMakePresets.json -nt "$stamp" ]]; then
    cmake --preset "$preset" >&2 && touch "$stamp"
  fi
}

# The web build (./web, and ./test for its browser tests): Debian's emscripten and stb, and
# fontTools to cut the label font down; the tests drive Debian's chromium, firefox-esr and
# WebKitGTK's MiniBrowser (webkit2gtk-driver), the last two in a virtual X display (xvfb, xauth)
# with a silent PulseAudio sink so their sound can start. The desktop game needs none of them.
MOSQUITO_WEB_PACKAGES=(emscripten libstb-dev python3-fonttools)
MOSQUITO_WEB_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb xauth pulseaudio pulseaudio-utils)

# fuzz/run only: clang and its libFuzzer and sanitizer runtimes.
MOSQUITO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# ./test only: the formatter whose output the tree must match, node with npm for the glTF
# validator that checks every committed model (tests/models/run.sh), and pngquant, which
# tools/sprites uses for the room pictures that the sprites' test remakes.
MOSQUITO_TEST_PACKAGES=(clang-format nodejs pngquant)
# Debian's nodejs comes without npm, which is a package of its own there; other builds of nodejs
# (NodeSource's) bring npm along and conflict with Debian's.
command -v npm >/dev/null || MOSQUITO_TEST_PACKAGES+=(npm)

# tools/balance (and ./test, which runs it on a tiny plan): Debian's Python and its plotting
# library, run as /usr/bin/python3 so no other Python on the PATH stands in for it.
MOSQUITO_BALANCE_PACKAGES=(python3 python3-matplotlib)
MOSQUITO_PYTHON=/usr/bin/python3

# Lists the tracked C++ files that differ from .clang-format; prints nothing when the tree is clean.
mosquito_format_drift() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u
}

# One job per core, but no more jobs than the memory free now can hold: a compile under the
# sanitizers takes up to about 1.5 GB, and a machine shared with other work has less free than it
# has cores for. parallel_jobs CORES MEMINFO.
parallel_jobs() {
  local cores=$1 available_kb by_memory
  available_kb=$(awk '/^MemAvailable:/ {print $2}' "$2" 2>/dev/null)
  [[ "$available_kb" =~ ^[0-9]+$ ]] || { echo "$cores"; return; }
  by_memory=$((available_kb / (1536 * 1024)))
  ((by_memory < 1)) && by_memory=1
  echo $((by_memory < cores ? by_memory : cores))
}

# The job count of every build ./play, ./web and ./test run, and of tools/balance's players: MOSQUITO_JOBS when set (a whole
# number from 1), otherwise parallel_jobs of this machine.
mosquito_jobs() {
  if [[ -z "${MOSQUITO_JOBS:-}" ]]; then
    parallel_jobs "$(nproc)" /proc/meminfo
  elif [[ "$MOSQUITO_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "$MOSQUITO_JOBS"
  else
    echo "MOSQUITO_JOBS=$MOSQUITO_JOBS is not a job count (a whole number from 1)" >&2
    return 1
  fi
}
