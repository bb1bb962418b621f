#!/usr/bin/python3
"""Plays a balance-lab sweep on a Dask cluster: shards of its seeds on the workers, rows merged.

    tools/lab_dask.py SWEEP --out DIR [--scheduler tcp://HOST:8786] [--shards N]
                      [--binary PATH] [--scene-dir DIR] [--workers N] [--wait-workers N] [--quiet]

Each shard is `gravewatch lab SWEEP --shard K/N` on a worker (one game at a time: Dask runs as
many shards at once as the workers have threads). The rows come back to this process and are put
together in game order, so DIR holds the same games.csv, waves.csv and sweep.json, byte for byte,
as `gravewatch lab SWEEP --out DIR` on one machine. With no --scheduler a local cluster is started
(one worker process per core). The workers need the binary (and scene folder) at the paths given;
the sweep goes to them with the tasks, input scripts it names must exist at the same absolute path
on every worker. Needs Debian's python3-distributed.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BINARY = os.path.join(HERE, "..", "build", "gravewatch")


def play_shard(binary, scene_dir, sweep_text, k, n):
    """On a worker: plays shard k of n; returns its games.csv and waves.csv as bytes."""
    folder = tempfile.mkdtemp(prefix="gravewatch-shard-")
    try:
        sweep = os.path.join(folder, "sweep.json")
        with open(sweep, "wb") as f:
            f.write(sweep_text)
        out = os.path.join(folder, "out")
        command = [binary, "lab", sweep, "--out", out, "--shard", f"{k}/{n}", "--jobs", "1", "--quiet"]
        if scene_dir:
            command += ["--scene-dir", scene_dir]
        done = subprocess.run(command, capture_output=True)
        if done.returncode != 0:
            raise RuntimeError(f"shard {k}/{n} on {os.uname().nodename}: exit {done.returncode}: "
                               f"{done.stderr.decode(errors='replace').strip()}")
        texts = []
        for name in ("games.csv", "waves.csv"):
            with open(os.path.join(out, name), "rb") as f:
                texts.append(f.read())
        return k, texts[0], texts[1]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def shipped_sweep(path):
    """The sweep's text as a worker needs it: script paths made absolute (they were relative to
    the sweep file's folder, and the worker writes the sweep elsewhere)."""
    with open(path, "rb") as f:
        text = f.read()
    sweep = json.loads(text)
    folder = os.path.dirname(os.path.abspath(path))
    changed = False
    for p in sweep.get("players", []):
        if isinstance(p, dict) and isinstance(p.get("script"), str) and not p["script"].startswith("/"):
            p.setdefault("name", os.path.splitext(os.path.basename(p["script"]))[0])
            p["script"] = os.path.join(folder, p["script"])
            changed = True
    return text, (json.dumps(sweep).encode() if changed else text), sweep


def check_sweep(binary, scene_dir, path):
    """Refuses a bad sweep here, before any shard is sent; returns its game count."""
    command = [binary, "lab", path, "--check"] + (["--scene-dir", scene_dir] if scene_dir else [])
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        raise SystemExit(done.returncode)
    return int(done.stdout.split()[0])


def header_end(text):
    """Where the first CSV record (the header) ends, past its line break; quoted breaks skipped."""
    quoted = False
    for i, c in enumerate(text):
        if c == ord('"'):
            quoted = not quoted
        elif c == ord("\n") and not quoted:
            return i + 1
    return len(text)


def merge(parts):
    """The shards' files put together: shards hold consecutive games, so their rows follow each
    other in shard order under the one header."""
    header = None
    body = []
    for text in parts:
        end = header_end(text)
        if header is None:
            header = text[:end]
        elif text[:end] != header:
            raise RuntimeError("shards disagree on the columns; were they played by the same binary?")
        body.append(text[end:])
    return (header or b"") + b"".join(body)


def write_atomically(path, text):
    part = path + ".part"
    with open(part, "wb") as f:
        f.write(text)
    os.replace(part, path)


def progress(done, total, games, started, quiet):
    if quiet or not sys.stderr.isatty():
        return
    seconds = time.monotonic() - started
    rate = games * done / total / seconds if seconds > 0 else 0
    left = (total - done) * seconds / done if done else 0
    sys.stderr.write(f"\r{done}/{total} shards  {rate:7.1f} games/s  {left:6.0f} s left\x1b[K")
    sys.stderr.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sweep", help="the sweep file (JSON), as for `gravewatch lab`")
    ap.add_argument("--out", required=True, help="folder for games.csv, waves.csv and sweep.json")
    ap.add_argument("--scheduler", help="address of a running scheduler, e.g. tcp://HOST:8786 (default: a local cluster)")
    ap.add_argument("--shards", type=int, help="shards to cut the seeds into (default: 4 per worker thread, at most one a seed)")
    ap.add_argument("--binary", default=DEFAULT_BINARY, help="the gravewatch binary, at this path on every worker")
    ap.add_argument("--scene-dir", help="the scene folder on the workers (default: the binary's own)")
    ap.add_argument("--workers", type=int, default=os.cpu_count(), help="worker processes of the local cluster")
    ap.add_argument("--wait-workers", type=int, default=0, metavar="N",
                    help="wait (up to two minutes) until the scheduler has N workers before cutting shards")
    ap.add_argument("--quiet", action="store_true", help="no progress line")
    a = ap.parse_args()

    binary = os.path.abspath(a.binary)
    games = check_sweep(binary, a.scene_dir, a.sweep)
    original, shipped, sweep = shipped_sweep(a.sweep)
    seeds = sweep["seeds"]["to"] - sweep["seeds"]["from"] + 1

    from distributed import Client, LocalCluster, as_completed

    cluster = None
    if a.scheduler:
        client = Client(a.scheduler)
    else:
        cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, dashboard_address=":0")  # any free port: 8787 may be taken
        client = Client(cluster)
    try:
        if a.wait_workers:
            client.wait_for_workers(a.wait_workers, timeout=120)
        threads = sum(client.nthreads().values()) or 1
        shards = max(1, min(seeds, a.shards or 4 * threads))
        started = time.monotonic()
        futures = [client.submit(play_shard, binary, a.scene_dir, shipped, k, shards, pure=False) for k in range(1, shards + 1)]
        results = {}
        for done, future in enumerate(as_completed(futures), start=1):
            k, games_csv, waves_csv = future.result()
            results[k] = (games_csv, waves_csv)
            progress(done, shards, games, started, a.quiet)
        if not a.quiet and sys.stderr.isatty():
            sys.stderr.write("\n")
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    os.makedirs(a.out, exist_ok=True)
    order = sorted(results)
    write_atomically(os.path.join(a.out, "games.csv"), merge(results[k][0] for k in order))
    write_atomically(os.path.join(a.out, "waves.csv"), merge(results[k][1] for k in order))
    write_atomically(os.path.join(a.out, "sweep.json"), original)
    if not a.quiet:
        seconds = time.monotonic() - started
        print(f"lab_dask: {games} games in {shards} shards on {threads} worker threads, {seconds:.1f} s "
              f"({games / seconds:.1f} games/s): {a.out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
