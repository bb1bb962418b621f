#!/bin/sh
# Runs each libFuzzer target for a bounded time: run-fuzz.sh BUILD_DIR SECONDS TARGET...
# The seed corpus in fuzz/corpus/<target> is read, never written; what the run adds stays in
# BUILD_DIR/corpus/<target>. A crash, a hang (10 s) or a broken property fails the run and leaves
# its input in BUILD_DIR/findings/: add it to tests/reliability/fuzz_findings_test.cpp with the fix.
set -eu
build="$1"; seconds="$2"; shift 2
mkdir -p "$build/findings"
failed=0; passed=0
summary=""
for target in "$@"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/$target.log"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    passed=$((passed + 1)); verdict=ok
  else
    failed=$((failed + 1)); verdict=FOUND
    echo "== $target found a fault; the input is in $build/findings/ (log: $log)"
    grep -E 'ERROR|runtime error|property broken|contract violated|what\(\)|Test unit written' "$log" | head -20 || true
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  corpus=$(ls "$work" | wc -l)
  seeds=$(ls "fuzz/corpus/$target" | wc -l)
  summary="$summary$(printf '%-14s %-6s %10s execs %7s/s  corpus %5s (seeds %s)' "$target" "$verdict" "${execs:-?}" "${rate:-?}" "$corpus" "$seeds")
"
done
printf 'fuzz, %s s per target:\n%s' "$seconds" "$summary"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
