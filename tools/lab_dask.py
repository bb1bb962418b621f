#!/usr/bin/python3
"""Plays a balance-lab sweep on a Dask cluster: shards of its seeds on the workers, rows merged.

    tools/lab_dask.py SWEEP --out DIR [--scheduler tcp://HOST:8786] [--shards N]
                      [--binary PATH] [--scene-dir DIR] [--workers N] [--wait-workers N] [--quiet]

Each shard is `gravewatch lab SWEEP --shard K/N` on a worker (one game at a time: Dask runs as
many shards at once as the workers have threads). The sweep, the scene files and the input
scripts travel with the tasks, so a worker needs only the binary. The rows come back here and
`gravewatch lab --rows-from` seals them into DIR: the same files, byte for byte, as
`gravewatch lab SWEEP --out DIR` on one machine. With no --scheduler a local cluster is started
(one worker process per core). Needs Debian's python3-distributed.
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BINARY = os.path.join(HERE, "..", "build", "gravewatch")


SHARD_PREFIX = "gravewatch-shard-"


class Refused(Exception):
    """A problem the user can act on: printed as a plain message."""


def end_with_parent():
    """In the gravewatch child: it is killed when the worker that started it dies."""
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def remove_orphans():
    """Removes the shard folders of workers on this machine that died (killed mid-shard)."""
    root = tempfile.gettempdir()
    for name in os.listdir(root):
        if not name.startswith(SHARD_PREFIX):
            continue
        try:
            pid = int(name[len(SHARD_PREFIX):].split("-")[0])
            os.kill(pid, 0)
        except ProcessLookupError:
            shutil.rmtree(os.path.join(root, name), ignore_errors=True)
        except (ValueError, PermissionError):
            pass


def play_shard(binary, inputs, k, n):
    """On a worker: plays shard k of n; returns its games.csv, waves.csv and result.json."""
    remove_orphans()
    folder = tempfile.mkdtemp(prefix=f"{SHARD_PREFIX}{os.getpid()}-")
    try:
        scenes = os.path.join(folder, "scenes")
        os.mkdir(scenes)
        for name, text in inputs["scenes"].items():
            with open(os.path.join(scenes, name), "xb") as f:
                f.write(text)
        sweep = json.loads(inputs["sweep"])
        for i, text in inputs["scripts"].items():
            script = os.path.join(folder, f"script-{i}.txt")
            with open(script, "xb") as f:
                f.write(text)
            sweep["players"][int(i)]["script"] = script
        path = os.path.join(folder, "sweep.json")
        with open(path, "x", encoding="utf-8") as f:
            json.dump(sweep, f)
        out = os.path.join(folder, "out")
        command = [binary, "lab", path, "--out", out, "--shard", f"{k}/{n}", "--jobs", "1", "--quiet",
                   "--scene-dir", scenes]
        try:
            done = subprocess.run(command, capture_output=True, preexec_fn=end_with_parent)
        except OSError as e:
            raise Refused(f"{os.uname().nodename}: {binary} cannot be run: {e.strerror}") from None
        # Exit 1 with the rows written: a game failed and its row says why, as in the local lab.
        if done.returncode not in (0, 1) or not os.path.isfile(os.path.join(out, "result.json")):
            raise Refused(f"shard {k}/{n} on {os.uname().nodename}: exit {done.returncode}: "
                          f"{done.stderr.decode(errors='replace').strip()}")
        texts = []
        for name in ("games.csv", "waves.csv", "result.json"):
            with open(os.path.join(out, name), "rb") as f:
                texts.append(f.read())
        return k, texts[0], texts[1], json.loads(texts[2])["version"]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def scene_dir_of(binary, given):
    """The scene folder as the binary finds it (GRAVEWATCH_SCENES, else beside it)."""
    if given:
        return given
    if os.environ.get("GRAVEWATCH_SCENES"):
        return os.environ["GRAVEWATCH_SCENES"]
    here = os.path.dirname(binary)
    for candidate in (os.path.join(here, "scenes"), os.path.join(here, "..", "scenes"),
                      os.path.join(here, "..", "share", "gravewatch", "scenes")):
        if os.path.isfile(os.path.join(candidate, "game.json")):
            return candidate
    return os.path.join(here, "scenes")


def inputs_of(path, scene_dir):
    """What the workers need besides the binary: the sweep, the scene files, the scripts' bytes."""
    with open(path, "rb") as f:
        text = f.read()
    sweep = json.loads(text)
    folder = os.path.dirname(os.path.abspath(path))
    scripts = {}
    for i, p in enumerate(sweep.get("players", [])):
        if isinstance(p, dict) and isinstance(p.get("script"), str):
            p.setdefault("name", os.path.splitext(os.path.basename(p["script"]))[0])
            with open(os.path.join(folder, p["script"]), "rb") as f:
                scripts[str(i)] = f.read()
    scenes = {}
    for name in ("menu.json", "game.json"):
        with open(os.path.join(scene_dir, name), "rb") as f:
            scenes[name] = f.read()
    return {"sweep": json.dumps(sweep), "scenes": scenes, "scripts": scripts}, sweep


def check_sweep(binary, scene_dir, path):
    """Refuses a bad sweep here, before any shard is sent; returns its game count and the commit
    the binary was built from."""
    command = [binary, "lab", path, "--check", "--scene-dir", scene_dir]
    try:
        done = subprocess.run(command, capture_output=True, text=True)
    except OSError as e:
        raise Refused(f"{binary}: cannot be run: {e.strerror}") from None
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        raise SystemExit(done.returncode)
    lines = done.stdout.splitlines()
    return int(lines[0].split()[0]), lines[1].split()[-1]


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


def progress(done, total, games, started, quiet):
    if quiet or not sys.stderr.isatty():
        return
    seconds = time.monotonic() - started
    rate = games * done / total / seconds if seconds > 0 else 0
    left = (total - done) * seconds / done if done else 0
    sys.stderr.write(f"\r{done}/{total} shards  {rate:7.1f} games/s  {left:6.0f} s left\x1b[K")
    sys.stderr.flush()


def at_least(lowest):
    def parse(text):
        value = int(text)
        if value < lowest:
            raise argparse.ArgumentTypeError(f"must be {lowest} or more, not {value}")
        return value
    return parse


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sweep", help="the sweep file (JSON), as for `gravewatch lab`")
    ap.add_argument("--out", required=True, help="folder for the result (new or empty), as for `gravewatch lab`")
    ap.add_argument("--scheduler", help="address of a running scheduler, e.g. tcp://HOST:8786 (default: a local cluster)")
    ap.add_argument("--shards", type=at_least(1), help="shards to cut the seeds into (default: 4 per worker thread, at most one a seed)")
    ap.add_argument("--binary", default=DEFAULT_BINARY, help="the gravewatch binary, at this path on every worker")
    ap.add_argument("--scene-dir", help="the scene folder here (default: the binary's own); it travels with the tasks")
    ap.add_argument("--workers", type=at_least(1), default=os.cpu_count(), help="worker processes of the local cluster")
    ap.add_argument("--wait-workers", type=at_least(0), default=0, metavar="N",
                    help="wait (up to two minutes) until the scheduler has N workers before cutting shards")
    ap.add_argument("--quiet", action="store_true", help="no progress line")
    a = ap.parse_args()
    try:
        return run(a)
    except Refused as e:
        print(f"lab_dask: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"lab_dask: {e.filename or ''}: {e.strerror}" if e.strerror else f"lab_dask: {e}", file=sys.stderr)
        return 1


def run(a):
    binary = os.path.abspath(a.binary)
    scene_dir = os.path.abspath(scene_dir_of(binary, a.scene_dir))
    out = os.path.normpath(a.out)
    # Refused now, not after the whole sweep has been played.
    if os.path.lexists(out + ".part"):
        raise Refused(f"{out}.part: an unfinished run is there; remove it")
    if os.path.isdir(out) and os.listdir(out):
        raise Refused(f"{out}: holds files already; give a new or empty folder")
    games, local = check_sweep(binary, scene_dir, a.sweep)
    inputs, sweep = inputs_of(a.sweep, scene_dir)
    seeds = sweep["seeds"]["to"] - sweep["seeds"]["from"] + 1

    from distributed import Client, LocalCluster, as_completed

    cluster = None
    try:
        if a.scheduler:
            client = Client(a.scheduler, timeout=30)
        else:
            cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, dashboard_address=":0")  # any free port: 8787 may be taken
            client = Client(cluster)
    except (OSError, TimeoutError) as e:
        raise Refused(f"cannot reach the scheduler at {a.scheduler}: {e}") from None
    try:
        if a.wait_workers:
            try:
                client.wait_for_workers(a.wait_workers, timeout=120)
            except TimeoutError:
                raise Refused(f"the scheduler has {len(client.nthreads())} workers after two minutes, not {a.wait_workers}") from None
        threads = sum(client.nthreads().values())
        if threads == 0:
            raise Refused("the scheduler has no workers (start some with dask-worker, or give --wait-workers N)")
        shards = max(1, min(seeds, a.shards or 4 * threads))
        started = time.monotonic()
        futures = [client.submit(play_shard, binary, inputs, k, shards, pure=False) for k in range(1, shards + 1)]
        results = {}
        for done, future in enumerate(as_completed(futures), start=1):
            try:
                k, games_csv, waves_csv, version = future.result()
            except Refused:
                raise
            except Exception as e:  # a worker lost for good, a task that could not run
                raise Refused(f"a shard could not be played: {type(e).__name__}: {e}") from None
            results[k] = (games_csv, waves_csv, version)
            progress(done, shards, games, started, a.quiet)
        if not a.quiet and sys.stderr.isatty():
            sys.stderr.write("\n")
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    order = sorted(results)
    for k in order:
        if results[k][2] != local:
            raise Refused(f"shard {k} was played by version {results[k][2]}, this binary is {local}")
    # The merged rows go to a private folder; the binary seals them into --out (it writes every file).
    with tempfile.TemporaryDirectory(prefix="gravewatch-merge-") as merged:
        for i, name in enumerate(("games.csv", "waves.csv")):
            with open(os.path.join(merged, name), "xb") as f:
                f.write(merge(results[k][i] for k in order))
        command = [binary, "lab", a.sweep, "--out", out, "--rows-from", merged, "--scene-dir", scene_dir, "--quiet"]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode not in (0, 1):
            raise Refused(done.stderr.strip())
    if not a.quiet:
        seconds = time.monotonic() - started
        print(f"lab_dask: {games} games in {shards} shards on {threads} worker threads, {seconds:.1f} s "
              f"({games / seconds:.1f} games/s): {out}", file=sys.stderr)
    return done.returncode


if __name__ == "__main__":
    sys.exit(main())
