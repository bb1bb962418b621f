#!/bin/sh
# tools/lab_dask.py against a scheduler and two workers started here on 127.0.0.1, and on a local
# cluster of its own: the merged result is byte for byte the result of one `gravewatch lab`
# process on the same sweep.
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
dask-worker "tcp://127.0.0.1:$port" --nworkers 2 --nthreads 1 --no-dashboard >"$work/workers.log" 2>&1 &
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
  for f in games.csv waves.csv sweep.json; do
    if ! cmp "$work/one/$f" "$work/$run/$f"; then echo "$run: $f differs from the one-process run"; status=1; fi
  done
done
rows=$(wc -l < "$work/dask/games.csv")
[ "$rows" -eq 31 ] || { echo "games.csv has $rows lines, not a header and 30 games"; status=1; }
exit $status
