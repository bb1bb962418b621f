#!/usr/bin/python3
"""tools/lab_report.py on small lab results: one page that needs nothing from outside (every
picture inside it as PNG data), one picture per figure and per swept value, each also saved as a
file, what made the result shown, values that gave identical games flagged; a folder that is not
one whole result (no result.json, rows of another run) is refused with exit code 2; `diff` of two
results renders.
    report_test.py BINARY SOURCE_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile


def images_of(page):
    return re.findall(r'<img [^>]*src="([^"]*)"', page)


def main():
    binary, root = sys.argv[1], sys.argv[2]
    report = os.path.join(root, "tools", "lab_report.py")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        sweep = os.path.join(work, "sweep.json")
        with open(sweep, "w") as f:
            f.write('{"about": "a <small> sweep", "players": ["warrior", "idle"], "seeds": {"from": 1, "to": 4}, "cap": 120,\n'
                    ' "grid": [{"set": "/Managers/GameManager.GameManager.PlayerHealth", "values": [2, 6]},\n'
                    '          {"set": "/Managers/GameManager.GameManager.startPlayerGame", "values": ["Archer", "Mage"]}]}\n')
        result = os.path.join(work, "result")
        subprocess.run([binary, "lab", sweep, "--out", result, "--jobs", "2", "--quiet"], check=True)
        done = subprocess.run([sys.executable, report, result], capture_output=True, text=True)
        if done.returncode != 0:
            return print(done.stdout, done.stderr) or 1
        with open(os.path.join(result, "report.html"), encoding="utf-8") as f:
            page = f.read()
        images = images_of(page)
        expected = ["wave_reached", "end_wave", "survival", "difficulty", "leaks", "effect_0", "effect_1"]
        if len(images) != len(expected) or not all(i.startswith("data:image/png;base64,") for i in images):
            failures.append(f"the page's pictures are not {len(expected)} embedded PNGs: {[i[:40] for i in images]}")
        outside = re.findall(r'(?:src|href)="(?!data:)([^"]+)"', page)
        if outside:
            failures.append(f"the page loads from outside: {outside}")
        if "a &lt;small&gt; sweep" not in page:
            failures.append("the sweep's about text is missing or not escaped")
        with open(os.path.join(result, "result.json")) as f:
            made = f.read()
        digest = re.search(r'"game.json": "([0-9a-f]{64})"', made).group(1)
        if digest not in page or "program version (commit)" not in page:
            failures.append("the page does not show what made the result")
        # Nobody playing: the hero the game starts with changes nothing.
        if "idle at /Managers/GameManager.GameManager.startPlayerGame = Mage: the same games as at Archer" not in page:
            failures.append("identical games of idle with either hero are not flagged")
        if not re.search(r"<td>\d+(\.\d+)? \[\d+(\.\d+)?, \d+(\.\d+)?\]</td>", page):
            failures.append("no median with its interval in the tables")
        if "A warrior, B idle" not in page:
            failures.append("no paired comparison of the players")
        for name in expected:
            path = os.path.join(result, "report", name + ".png")
            if not os.path.isfile(path) or open(path, "rb").read(8) != b"\x89PNG\r\n\x1a\n":
                failures.append(f"{path}: no PNG")

        # Folders that are not one whole result.
        other = os.path.join(work, "other")
        with open(os.path.join(work, "other.json"), "w") as f:
            f.write('{"players": ["warrior", "idle"], "seeds": {"from": 3, "to": 6}, "cap": 120,\n'
                    ' "grid": [{"set": "/Managers/GameManager.GameManager.PlayerHealth", "values": [2, 6]},\n'
                    '          {"set": "/Managers/GameManager.GameManager.startPlayerGame", "values": ["Archer", "Mage"]}]}\n')
        subprocess.run([binary, "lab", os.path.join(work, "other.json"), "--out", other, "--jobs", "2", "--quiet"], check=True)
        mixed = os.path.join(work, "mixed")
        shutil.copytree(result, mixed)
        shutil.copy(os.path.join(other, "games.csv"), os.path.join(mixed, "games.csv"))
        unsealed = os.path.join(work, "unsealed")
        shutil.copytree(result, unsealed)
        os.remove(os.path.join(unsealed, "result.json"))
        for folder, expect in ((work, "no games.csv"), (mixed, "games.csv: does not match result.json"),
                               (unsealed, "no result.json")):
            refused = subprocess.run([sys.executable, report, folder], capture_output=True, text=True)
            if refused.returncode != 2 or expect not in refused.stderr:
                failures.append(f"{folder}: exit {refused.returncode}, {refused.stderr!r}")

        diffed = subprocess.run([sys.executable, report, "diff", result, other], capture_output=True, text=True)
        if diffed.returncode != 0:
            failures.append(f"diff: exit {diffed.returncode}: {diffed.stderr}")
        else:
            with open(os.path.join(other, "diff.html"), encoding="utf-8") as f:
                page = f.read()
            if len(images_of(page)) != 3:
                failures.append("the diff page has not its three pictures")
            # Seeds 3 and 4 are in both: 8 games a player in common.
            if not re.search(r"<td>warrior</td><td>[^<]*</td><td>[^<]*</td><td>8</td>", page):
                failures.append("the diff does not pair the games of the seeds in common")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
