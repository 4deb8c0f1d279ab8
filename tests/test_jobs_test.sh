#!/usr/bin/env bash
# The parallel job count of ./test and tools/balance: one a core, no more than free memory holds
# (1.5 GB a job), at least one. Usage: test_jobs_test.sh PATH/TO/tools/deps.sh
set -uo pipefail
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The function alone, without running the rest of the script.
source <(sed -n '/^parallel_jobs() {/,/^}/p' "$script")
type parallel_jobs >/dev/null 2>&1 || { echo "no parallel_jobs in $script"; exit 1; }

failed=0
check() {  # cores, MemAvailable in kB (or "none"), expected jobs
  local meminfo="$dir/meminfo"
  if [[ $2 == none ]]; then printf 'MemTotal: 1 kB\n' >"$meminfo"; else printf 'MemTotal: 99999999 kB\nMemAvailable: %s kB\n' "$2" >"$meminfo"; fi
  local got
  got=$(parallel_jobs "$1" "$meminfo")
  if [[ "$got" != "$3" ]]; then
    echo "FAIL: $1 cores, $2 kB free: $got jobs, expected $3"
    failed=1
  fi
}
gb=$((1024 * 1024))
check 15 $((23 * gb)) 15       # plenty: one a core
check 15 $((8 * gb)) 5         # the shared machine: memory decides
check 15 $((3 * gb / 2)) 1     # exactly one job's worth
check 4 $((gb / 2)) 1          # less than one job's worth still builds
check 2 $((20 * gb)) 2         # CI: two cores
check 6 none 6                 # no MemAvailable line: cores alone
[[ $(parallel_jobs 3 "$dir/missing") == 3 ]] || { echo "FAIL: a missing meminfo"; failed=1; }
((failed == 0)) && echo "parallel jobs: all cases pass"
exit "$failed"
