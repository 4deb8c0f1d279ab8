#!/usr/bin/env bash
# The parallel job count of ./play, ./web and ./test: one a core, no more than free memory holds
# (1.5 GB a job), at least one; MOSQUITO_JOBS overrides when it is a count.
# Usage: test_jobs_test.sh PATH/TO/tools/deps.sh
set -uo pipefail
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# deps.sh only defines; nothing is installed by sourcing it.
source "$script"
type parallel_jobs mosquito_jobs >/dev/null 2>&1 || { echo "no job count in $script"; exit 1; }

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

# MOSQUITO_JOBS: a count wins over the machine's; anything else is refused with a line naming it.
for jobs in 1 2 16; do
  [[ $(MOSQUITO_JOBS=$jobs mosquito_jobs) == "$jobs" ]] || { echo "FAIL: MOSQUITO_JOBS=$jobs"; failed=1; }
done
[[ $(MOSQUITO_JOBS= mosquito_jobs) == $(parallel_jobs "$(nproc)" /proc/meminfo) ]] ||
  { echo "FAIL: an empty MOSQUITO_JOBS is not the machine's count"; failed=1; }
for bad in 0 -2 abc "3 4" "2;rm"; do
  if out=$(MOSQUITO_JOBS=$bad mosquito_jobs 2>"$dir/err"); then
    echo "FAIL: MOSQUITO_JOBS='$bad' gave '$out'"
    failed=1
  elif ! grep -q "MOSQUITO_JOBS=$bad is not a job count" "$dir/err"; then
    echo "FAIL: MOSQUITO_JOBS='$bad' without a line naming it"
    failed=1
  fi
done
((failed == 0)) && echo "parallel jobs: all cases pass"
exit "$failed"
