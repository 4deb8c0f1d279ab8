#!/usr/bin/env bash
# bench/check_bounds, the judge of bench/run: a figure on its bound is within, one past it is
# outside and fails the run, whatever the operator; the web build's own bound lines count too;
# a figure missing is named but fails nothing. The last line says which way it went.
# Usage: bench_bounds_test.sh PATH/TO/bench/check_bounds
set -uo pipefail
judge=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Every bounded figure of bench/run, each just within.
within() {
  cat <<'LINES'
figure game_frame_us 30.0 us
figure pilot_speed_x_realtime 400 x
figure allocs_per_frame 0 allocs
figure allocs_per_bite_frame 0 allocs
figure render_frame_ms 8.00 ms
figure render_frame_ratio 10.0 x
figure startup_ms 299 ms
figure services_hostile_worst_frame_ms 16.0 ms
figure services_hostile_worst_frame_cpu_ms 16.0 ms
figure store_kb_per_bite_minute 200 KB
figure store_flushes_per_bite_minute 30 syncs
bound web_first_frame_slow_ms <= 4000: 3999, within
LINES
}

failed=0
# case name, sed applied to the within output, expected status, expected last line
check() {
  within | sed "$2" >"$dir/output"
  local got status
  got=$("$judge" "$dir/output")
  status=$?
  if [[ $status != "$3" || "$(tail -n 1 <<<"$got")" != "$4" ]]; then
    echo "FAIL: $1: status $status, last line '$(tail -n 1 <<<"$got")'"
    failed=1
  fi
}
all="bench: every bound within (12 bounds, 0 without a figure)"
check "all on their bounds" "" 0 "$all"
check "<= one past" 's/^figure game_frame_us .*/figure game_frame_us 30.1 us/' 1 \
  "bench: bounds outside: game_frame_us"
check ">= one short" 's/^figure pilot_speed_x_realtime .*/figure pilot_speed_x_realtime 399.9 x/' 1 \
  "bench: bounds outside: pilot_speed_x_realtime"
check "< on the limit" 's/^figure startup_ms .*/figure startup_ms 300 ms/' 1 \
  "bench: bounds outside: startup_ms"
check "a flush past the store's bound" \
  's/^figure store_flushes_per_bite_minute .*/figure store_flushes_per_bite_minute 31 syncs/' 1 \
  "bench: bounds outside: store_flushes_per_bite_minute"
check "an allocation" 's/^figure allocs_per_bite_frame .*/figure allocs_per_bite_frame 1 allocs/' 1 \
  "bench: bounds outside: allocs_per_bite_frame"
check "the web's bound" 's/3999, within/4001, outside/' 1 "bench: bounds outside: web_first_frame_slow_ms"
check "two outside" 's/^figure render_frame_ms .*/figure render_frame_ms 9 ms/; s/3999, within/4001, outside/' 1 \
  "bench: bounds outside: render_frame_ms web_first_frame_slow_ms"
check "a figure missing" '/^figure render_frame_ratio /d' 0 \
  "bench: every bound within (12 bounds, 1 without a figure)"
# The last of two lines of one figure is the one judged.
check "measured twice" '$a figure game_frame_us 31 us' 1 "bench: bounds outside: game_frame_us"
within >"$dir/output"
grep -q '^bound render_frame_ratio <= 10: 10.0, within$' <("$judge" "$dir/output") ||
  { echo "FAIL: no verdict line for render_frame_ratio"; failed=1; }

((failed == 0)) && echo "every case holds"
exit "$failed"
