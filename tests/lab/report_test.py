#!/usr/bin/python3
"""tools/lab_report.py on a small lab result: one page that needs nothing from outside (every
picture inside it as PNG data), one picture per figure and per swept value, each also saved as a
file; a folder that is not a result is refused with exit code 2.
    report_test.py BINARY SOURCE_DIR"""

import os
import re
import subprocess
import sys
import tempfile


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
        images = re.findall(r'<img [^>]*src="([^"]*)"', page)
        expected = ["wave_reached", "survival", "difficulty", "effect_0", "effect_1"]
        if len(images) != len(expected) or not all(i.startswith("data:image/png;base64,") for i in images):
            failures.append(f"the page's pictures are not {len(expected)} embedded PNGs: {[i[:40] for i in images]}")
        outside = re.findall(r'(?:src|href)="(?!data:)([^"]+)"', page)
        if outside:
            failures.append(f"the page loads from outside: {outside}")
        if "a &lt;small&gt; sweep" not in page:
            failures.append("the sweep's about text is missing or not escaped")
        for name in expected:
            path = os.path.join(result, "report", name + ".png")
            if not os.path.isfile(path) or open(path, "rb").read(8) != b"\x89PNG\r\n\x1a\n":
                failures.append(f"{path}: no PNG")
        refused = subprocess.run([sys.executable, report, work], capture_output=True, text=True)
        if refused.returncode != 2 or "no games.csv" not in refused.stderr:
            failures.append(f"a folder without results: exit {refused.returncode}, {refused.stderr!r}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
