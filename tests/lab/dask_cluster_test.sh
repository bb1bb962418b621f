#!/bin/sh
# tools/lab_dask.py against a scheduler and two workers started here on 127.0.0.1, and on a local
# cluster of its own: the merged result is byte for byte the result of one `gravewatch lab`
# process on the same sweep, also with a game that fails and a worker killed mid-shard (its
# gravewatch child ends, its shard folder goes); a cluster of no workers is refused at once.
#   dask_cluster_test.sh BINARY SOURCE_DIR
set -eu
binary="$1"
root="$2"
work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A script player named by a relative path: the workers get it as an absolute one.
printf '0.5 axis Horizontal 1\n3 axis Horizontal 0\n' > "$work/walk_right.txt"
cat > "$work/sweep.json" <<'SWEEP'
{
  "players": ["archer", "idle", {"script": "walk_right.txt"}],
  "seeds": {"from": 11, "to": 15},
  "grid": [{"set": "/Managers/GameManager.GameManager.PlayerHealth", "values": [3, 10]}],
  "cap": 60
}
SWEEP

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
dask-scheduler --host 127.0.0.1 --port "$port" --no-dashboard >"$work/scheduler.log" 2>&1 &
pids="$pids $!"
mkdir "$work/tmp"
TMPDIR="$work/tmp" dask-worker "tcp://127.0.0.1:$port" --nworkers 2 --nthreads 1 --no-dashboard >"$work/workers.log" 2>&1 &
pids="$pids $!"

"$binary" lab "$work/sweep.json" --out "$work/one" --jobs 2 --quiet
if ! /usr/bin/python3 "$root/tools/lab_dask.py" "$work/sweep.json" --out "$work/dask" --binary "$binary" \
     --scheduler "tcp://127.0.0.1:$port" --wait-workers 2 --shards 4 --quiet; then
  echo "--- scheduler"; cat "$work/scheduler.log"; echo "--- workers"; cat "$work/workers.log"
  exit 1
fi
/usr/bin/python3 "$root/tools/lab_dask.py" "$work/sweep.json" --out "$work/local" --binary "$binary" --workers 2 --quiet
status=0
for run in dask local; do
  for f in games.csv waves.csv sweep.json result.json; do
    if ! cmp "$work/one/$f" "$work/$run/$f"; then echo "$run: $f differs from the one-process run"; status=1; fi
  done
done
rows=$(wc -l < "$work/dask/games.csv")
[ "$rows" -eq 31 ] || { echo "games.csv has $rows lines, not a header and 30 games"; status=1; }

# Links planted in --out are never written through: the folder holds files, so it is refused.
printf 'precious' > "$work/victim"
mkdir "$work/planted"
for f in games.csv.part waves.csv.part sweep.json.part games.csv; do ln -s ../victim "$work/planted/$f"; done
if /usr/bin/python3 "$root/tools/lab_dask.py" "$work/sweep.json" --out "$work/planted" --binary "$binary" \
     --workers 1 --quiet 2>/dev/null; then
  echo "a --out holding planted links was accepted"; status=1
fi
[ "$(cat "$work/victim")" = precious ] || { echo "lab_dask wrote through a planted link"; status=1; }

# No workers: refused with a message, not a wait for ever.
if timeout 60 /usr/bin/python3 "$root/tools/lab_dask.py" "$work/sweep.json" --out "$work/none" --binary "$binary" \
     --workers 0 --quiet 2>"$work/none.err"; then
  echo "--workers 0 was accepted"; status=1
fi
grep -q "must be 1 or more" "$work/none.err" || { echo "--workers 0: $(cat "$work/none.err")"; status=1; }

# A game that cannot be played (the player goes to the menu, whose scene file is damaged in the
# scene folder given here: the workers' own scenes are whole, so their rows match only if this
# folder travelled with the tasks) and a worker killed while it plays.
mkdir "$work/scenes"
cp "$root/scenes/game.json" "$work/scenes/game.json"
printf '{"objects": [' > "$work/scenes/menu.json"
printf '2 load 0\n' > "$work/leave.txt"
cat > "$work/failing.json" <<'SWEEP'
{
  "players": ["archer", {"script": "leave.txt"}],
  "seeds": {"from": 1, "to": 12},
  "grid": [{"set": "/Managers/GameManager.GameManager.PlayerHealth", "values": [3, 10]}],
  "cap": 300
}
SWEEP
set +e
"$binary" lab "$work/failing.json" --out "$work/one-failing" --jobs 2 --quiet --scene-dir "$work/scenes" 2>/dev/null
[ $? -eq 1 ] || { echo "the one-process run of a failing game did not exit 1"; status=1; }
/usr/bin/python3 "$root/tools/lab_dask.py" "$work/failing.json" --out "$work/dask-failing" --binary "$binary" \
  --scene-dir "$work/scenes" --scheduler "tcp://127.0.0.1:$port" --wait-workers 2 --shards 6 --quiet 2>"$work/failing.err" &
client=$!
child=""
for i in $(seq 1 2000); do
  child=$(pgrep -f "$work/tmp/gravewatch-shard-" | head -n 1)
  [ -n "$child" ] && break
  sleep 0.01
done
if [ -z "$child" ]; then echo "no shard was seen playing"; status=1; else
  worker=$(ps -o ppid= -p "$child" | tr -d ' ')
  kill -9 "$worker"
fi
wait $client
code=$?
set -e
[ $code -eq 1 ] || { echo "lab_dask with a failing game: exit $code, not 1: $(cat "$work/failing.err")"; status=1; }
for f in games.csv waves.csv sweep.json result.json; do
  cmp "$work/one-failing/$f" "$work/dask-failing/$f" || { echo "failing: $f differs"; status=1; }
done
grep -q ',error,.*menu.json' "$work/dask-failing/games.csv" || { echo "no error row with its reason"; status=1; }
if [ -n "$child" ]; then
  sleep 1
  # Ended: gone, or a zombie nobody reaped (the state of a process whose parent died in a container).
  state=$(ps -o stat= -p "$child" 2>/dev/null | cut -c1)
  if [ -n "$state" ] && [ "$state" != Z ]; then echo "the killed worker's gravewatch $child still runs ($state)"; status=1; fi
  if ls -d "$work/tmp/gravewatch-shard-$worker-"* 2>/dev/null; then echo "the killed worker's shard folder is left"; status=1; fi
fi
exit $status
