#!/bin/sh
# Runs each libFuzzer target for a bounded time: run-fuzz.sh BUILD_DIR SECONDS TARGET...
# Targets run side by side, as many at once as there are cores (FUZZ_PARALLEL to change that).
# The seed corpus in fuzz/corpus/<target> is read, never written; what the run adds stays in
# BUILD_DIR/corpus/<target>. A crash, a hang (10 s) or a broken property fails the run and leaves
# its input in BUILD_DIR/findings/: add it to tests/reliability/fuzz_findings_test.cpp with the fix.
# FUZZ_SEED (default 1) fixes libFuzzer's random choices so that CI explores the same inputs on
# every run and a red run can be repeated; FUZZ_SEED=0 lets each run pick its own, to explore more
# (printed first, so that run can be repeated too).
set -eu
build="$1"; seconds="$2"; shift 2
parallel="${FUZZ_PARALLEL:-$(nproc)}"
seed="${FUZZ_SEED:-1}"
# FUZZ_SEED=0 picks a seed here rather than in libFuzzer, so the one used is known and printed.
if [ "$seed" = 0 ]; then seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' '); [ "$seed" != 0 ] || seed=1; fi
echo "fuzz: libFuzzer seed $seed (FUZZ_SEED=$seed repeats this run)"
mkdir -p "$build/findings"
# The targets' scratch folders live in one folder of this run, removed however the run ends (a
# target that crashes or is stopped cannot remove its own).
shm=/tmp; [ -w /dev/shm ] && shm=/dev/shm
GW_FUZZ_TMPDIR=$(mktemp -d "$shm/gw-fuzz-run-XXXXXX")
export GW_FUZZ_TMPDIR
trap 'rm -rf "$GW_FUZZ_TMPDIR"' EXIT
trap 'exit 130' INT TERM

run_one() {
  target="$1"
  mkdir -p "$build/corpus/$target"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "fuzz/corpus/$target" \
       >"$build/$target.log" 2>&1; then
    echo ok >"$build/$target.verdict"
  else
    echo FOUND >"$build/$target.verdict"
  fi
}

running=0
for target in "$@"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait; running=0; fi
done
wait

failed=0; passed=0
printf 'fuzz, %s s per target, %s at once, seed %s:\n' "$seconds" "$parallel" "$seed"
for target in "$@"; do
  log="$build/$target.log"
  verdict=$(cat "$build/$target.verdict")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-14s %-6s %10s execs %7s/s  corpus %5s (seeds %s)\n' "$target" "$verdict" "${execs:-?}" "${rate:-?}" \
    "$(ls "$build/corpus/$target" | wc -l)" "$(ls "fuzz/corpus/$target" | wc -l)"
  if [ "$verdict" = ok ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "== $target found a fault; the input is in $build/findings/ (log: $log)"
    grep -E 'ERROR|runtime error|property broken|contract violated|what\(\)|Test unit written' "$log" | head -20 || true
  fi
done
# Targets that ended normally removed their scratch folders: one left here would pile up in memory
# (one that found a fault stopped at once and left its own; the trap removes those).
left=$(ls "$GW_FUZZ_TMPDIR")
if [ "$failed" -eq 0 ] && [ -n "$left" ]; then
  echo "== scratch folders left behind by targets that ended normally: $left"
  failed=$((failed + 1))
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
