#!/usr/bin/python3
"""How long tools/lab_report.py takes, and how much memory, on 100,000 games: a real result of
the default sweep (1,000 games) repeated a hundred times over new seeds (its result.json made to
match), against the 1,000 games themselves in the same run. Prints one line a size and the ratio.
    bench/lab_report_bench.py BINARY"""

import hashlib
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
REPEAT = 100


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def repeated(small, big):
    """`small` repeated REPEAT times over new seeds and game numbers, as one consistent result."""
    os.makedirs(big)
    with open(os.path.join(small, "sweep.json")) as f:
        sweep = json.load(f)
    seeds = sweep["seeds"]["to"] - sweep["seeds"]["from"] + 1
    with open(os.path.join(small, "result.json")) as f:
        made = json.load(f)
    games = made["games"]["to"] + 1
    sweep["seeds"]["to"] = sweep["seeds"]["from"] + seeds * REPEAT - 1
    with open(os.path.join(big, "sweep.json"), "w") as f:
        f.write(json.dumps(sweep, indent=2) + "\n")
    for name in ("games.csv", "waves.csv"):
        with open(os.path.join(small, name)) as f:
            header, *rows = f.read().splitlines(keepends=True)
        with open(os.path.join(big, name), "w") as out:
            out.write(header)
            for k in range(REPEAT):
                for row in rows:
                    game, seed, rest = row.split(",", 2)
                    out.write(f"{int(game) + games * k},{int(seed) + seeds * k},{rest}")
    made["sweep"]["sha256"] = sha(os.path.join(big, "sweep.json"))
    made["games"] = {"from": 0, "to": games * REPEAT - 1}
    made["rows"] = {name: sha(os.path.join(big, name)) for name in ("games.csv", "waves.csv")}
    with open(os.path.join(big, "result.json"), "w") as f:
        json.dump(made, f, indent=2)
    return games * REPEAT


def timed_report(result):
    """Seconds and peak resident MB of one report run (a child of its own, so its peak is its own)."""
    start = time.monotonic()
    report = os.path.join(ROOT, "tools", "lab_report.py")
    script = (f"import resource, runpy, sys\nsys.argv = [{report!r}, sys.argv[1]]\n"
              f"try:\n    runpy.run_path({report!r}, run_name='__main__')\nexcept SystemExit:\n    pass\n"
              "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, file=sys.stderr)")
    done = subprocess.run([sys.executable, "-c", script, result], capture_output=True, text=True, check=True)
    return time.monotonic() - start, int(done.stderr.strip().splitlines()[-1]) / 1024


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        small = os.path.join(work, "default")
        subprocess.run([binary, "lab", os.path.join(ROOT, "lab", "default.json"), "--out", small, "--quiet"], check=True)
        big = os.path.join(work, "repeated")
        n = repeated(small, big)
        one_s, one_mb = timed_report(small)
        big_s, big_mb = timed_report(big)
    print(f"lab report, 1,000 games: {one_s:.1f} s, {one_mb:.0f} MB peak")
    print(f"lab report, {n:,} games: {big_s:.1f} s, {big_mb:.0f} MB peak ({big_s / one_s:.1f}x the time of 1,000; "
          "targets: under 30 s and 1 GB)")
    return 0 if big_s < 30 and big_mb < 1024 else 1


if __name__ == "__main__":
    sys.exit(main())
