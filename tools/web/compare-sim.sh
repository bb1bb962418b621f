#!/bin/sh
# Runs the same headless games natively and as WebAssembly under node and fails on any difference
# in the event trace (spawns, waves, sounds, ads, store writes) or in the final state dump
# (every position and field, floats printed in full). Same seed, same scene, same frames: the
# two builds must agree bit for bit.
#
# usage: tools/web/compare-sim.sh NATIVE_GRAVEWATCH NODE_GRAVEWATCH_JS [SECONDS]
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
NATIVE=$1
WEB=$2
SECONDS_RUN=${3:-120}
for f in "$NATIVE" "$WEB"; do
  [ -f "$f" ] || { echo "compare-sim: $f is not built" >&2; exit 2; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/gw-compare.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# Two thumbs for the game: the stick pushed one way then the other, the attack button pressed
# every second, a swap of hero now and then.
{
  echo "0.5 axis Horizontal 1"
  t=1
  while [ "$t" -lt "$SECONDS_RUN" ]; do
    echo "$t down /HUD/AttackButton"
    echo "$t.4 up /HUD/AttackButton"
    case $((t % 20)) in
      1) echo "$t.6 tap /HUD/SelectArcher" ;;
      5) echo "$t.6 axis Horizontal -1" ;;
      9) echo "$t.6 tap /HUD/SelectMage" ;;
      13) echo "$t.6 axis Horizontal 1" ;;
      17) echo "$t.6 tap /HUD/SelectWarrior" ;;
    esac
    t=$((t + 1))
  done
} >"$WORK/thumbs.input"

# name | sim arguments (scene choice, input, overrides)
cases="menu|--scene 0
game|--scene 1
game-thumbs|--scene 1 --input $WORK/thumbs.input
game-endless|--scene 1 --set /Managers/GameManager.GameManager.PlayerHealth=1000000
waves-fixture|--scene-file $ROOT/tests/fixtures/waves/game_scene.json"

run() { # BUILD DIR ARGS...: one run into DIR; its exit code and summary are part of what is compared
  build=$1 dir=$2
  shift 2
  mkdir -p "$dir/data"
  set +e
  if [ "$build" = native ]; then
    "$NATIVE" sim "$@" --trace "$dir/trace.jsonl" --dump "$dir/dump.json" --data-dir "$dir/data" >"$dir/out.txt" 2>"$dir/err.txt"
  else
    # The wasm sim has no executable beside its data: it is told where the scenes are.
    node "$WEB" sim "$@" --scene-dir "$ROOT/scenes" --trace "$dir/trace.jsonl" --dump "$dir/dump.json" --data-dir "$dir/data" >"$dir/out.txt" 2>"$dir/err.txt"
  fi
  echo $? >"$dir/rc"
  set -e
  # The wall-clock line is the one thing allowed to differ.
  sed -i '/ s wall$/d' "$dir/out.txt"
}

echo "$cases" | while IFS='|' read -r name args; do
  for seed in 1 7 90210; do
    # shellcheck disable=SC2086
    run native "$WORK/$name-$seed/native" $args --seed "$seed" --seconds "$SECONDS_RUN" --quiet
    # shellcheck disable=SC2086
    run web "$WORK/$name-$seed/web" $args --seed "$seed" --seconds "$SECONDS_RUN" --quiet
    verdict=ok
    for f in rc out.txt trace.jsonl dump.json data/gravewatch.json; do
      a="$WORK/$name-$seed/native/$f" b="$WORK/$name-$seed/web/$f"
      [ -e "$a" ] || [ -e "$b" ] || continue
      if ! cmp -s "$a" "$b"; then
        verdict=FAIL
        echo "DIFFERENT $name seed $seed: $f (native < > web), first lines apart:"
        diff "$a" "$b" | head -n 6
      fi
    done
    lines=$(wc -l <"$WORK/$name-$seed/native/trace.jsonl" 2>/dev/null || echo 0)
    spawns=$(grep -c '"event":"clone"' "$WORK/$name-$seed/native/trace.jsonl" 2>/dev/null || true)
    waves=$(grep -c '"event":"waveTick"' "$WORK/$name-$seed/native/trace.jsonl" 2>/dev/null || true)
    echo "$verdict $name seed $seed: $lines trace lines, $spawns clones, $waves wave ticks, exit $(cat "$WORK/$name-$seed/native/rc")"
    echo "$verdict" >>"$WORK/verdicts"
  done
done
# The daily graveyard of three days: its seed comes from the date, the same in both builds.
for day in 2027-01-03 2027-02-28 2028-02-29; do
  run native "$WORK/daily-$day/native" --daily "$day" --autoplay warrior --seconds "$SECONDS_RUN" --quiet
  run web "$WORK/daily-$day/web" --daily "$day" --autoplay warrior --seconds "$SECONDS_RUN" --quiet
  verdict=ok
  for f in rc out.txt trace.jsonl dump.json data/gravewatch.json; do
    if ! cmp -s "$WORK/daily-$day/native/$f" "$WORK/daily-$day/web/$f"; then
      verdict=FAIL
      echo "DIFFERENT daily $day: $f (native < > web), first lines apart:"
      diff "$WORK/daily-$day/native/$f" "$WORK/daily-$day/web/$f" | head -n 6
    fi
  done
  echo "$verdict daily $day: $(wc -l <"$WORK/daily-$day/native/trace.jsonl") trace lines, exit $(cat "$WORK/daily-$day/native/rc")"
  echo "$verdict" >>"$WORK/verdicts"
done
passed=$(grep -c '^ok$' "$WORK/verdicts" || true)
failed=$(grep -c '^FAIL$' "$WORK/verdicts" || true)
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
