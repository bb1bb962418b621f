#!/usr/bin/python3
"""lab/frame_time_agreement.py on small hand-made results: the medians, their range and the chance
of such a range for each player; results that cannot be compared are refused with exit code 2.
    frame_time_agreement_test.py SOURCE_DIR"""

import os
import subprocess
import sys
import tempfile


def result(folder, waves):
    os.makedirs(folder)
    with open(os.path.join(folder, "games.csv"), "w") as f:
        f.write("game,seed,player,end,wave\n")
        for player, ws in waves.items():
            for n, w in enumerate(ws):
                f.write(f"{n},{n + 1},{player},over,{w}\n")
    return folder


def main():
    tool = os.path.join(sys.argv[1], "lab", "frame_time_agreement.py")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        same = {"idle": [3] * 9, "kiter": [10, 11, 12, 13, 14, 15, 16, 17, 18]}
        a = result(os.path.join(work, "a"), same)
        b = result(os.path.join(work, "b"), same)
        c = result(os.path.join(work, "c"), {"idle": [3] * 9, "kiter": [20, 21, 22, 23, 24, 25, 26, 27, 28]})
        run = lambda *args: subprocess.run([sys.executable, tool, *args, "--draws", "200"], capture_output=True,
                                           text=True)
        done = run(f"1/60={a}", f"1/30={b}")
        lines = done.stdout.splitlines()
        if done.returncode != 0 or lines[0] != "| player | 1/60 | 1/30 | range | chance of a range above 1 |":
            failures.append(f"header: {done.returncode} {done.stdout} {done.stderr}")
        elif lines[2] != "| idle | 3 ± 0.0 | 3 ± 0.0 | 0 | 0% |" or not lines[3].startswith("| kiter | 14 ± "):
            failures.append(f"equal results: {lines}")
        apart = run(f"1/60={a}", f"0.05={c}").stdout.splitlines()
        # Medians 14 and 24 drawn from the pooled games: a range above 1 is likely but not certain.
        if len(apart) < 4 or not apart[3].split(" | ")[3] == "10" or apart[3].endswith("| 0% |"):
            failures.append(f"results apart: {apart}")
        other = result(os.path.join(work, "d"), {"idle": [3]})
        empty = os.path.join(work, "e")
        os.makedirs(empty)
        for args, says in [((f"1/60={a}",), "two or more"), ((f"1/60={a}", f"x={other}"), "x: other players"),
                           ((f"1/60={a}", f"x={empty}"), "games.csv"), ((f"1/60={a}", "nolabel"), "LABEL=")]:
            done = run(*args)
            if done.returncode != 2 or says not in done.stderr:
                failures.append(f"{args}: exit {done.returncode}, {done.stderr.strip()}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
