#!/usr/bin/env python3
"""tools/check-sentences.py on small files: each case is one Markdown text, refused at a line or let through."""

import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(sys.argv[1])


def words(count, end="."):
    return " ".join(f"w{index}" for index in range(count)) + end


# (name, Markdown text, the line named when refused, or None when it passes)
CASES = [
    ("forty words pass", words(40) + "\n", None),
    ("forty-one words fail", words(41) + "\n", 1),
    ("a sentence over two lines is named at its first", "Short one.\n\n" + words(20, "") + "\n" + words(21) + "\n", 3),
    ("two sentences on a line are counted apart", words(30) + " " + words(30) + "\n", None),
    ("the second sentence of a paragraph is named at its line", words(5) + "\n" + words(45) + "\n", 2),
    ("each list item is a sentence of its own", "- " + words(30, "") + "\n- " + words(30) + "\n", None),
    ("a long list item fails at its line", "intro.\n\n- one.\n- " + words(50) + "\n", 4),
    ("code blocks are skipped", "```\n" + words(80) + "\n```\n", None),
    ("table rows are skipped", "| a | b |\n|---|---|\n| " + words(80) + " | x |\n", None),
    ("image lines are skipped", "![" + words(60, "") + "](x.png)\n", None),
    ("headings and comments are skipped", "# " + words(60, "") + "\n<!-- " + words(60) + " -->\n", None),
    ("inline code is one word", "Run `" + words(60, "") + "` now.\n", None),
    ("dots inside inline code end no sentence", "`a. b. c.` " + words(45) + "\n", 1),
    ("a question mark ends a sentence", words(30, "?") + " " + words(30) + "\n", None),
    ("a decimal point ends none", words(25, " 0.5") + " " + words(20) + "\n", 1),
]

failures = []
with tempfile.TemporaryDirectory() as folder:
    for index, (name, text, line) in enumerate(CASES):
        path = pathlib.Path(folder, f"case{index}.md")
        path.write_text(text)
        run = subprocess.run([sys.executable, str(CHECKER), str(path)], capture_output=True, text=True)
        wanted = 1 if line else 0
        if run.returncode != wanted:
            failures.append(f"{name}: exit {run.returncode}, wanted {wanted}\n{run.stderr}")
        elif line and f"{path}:{line}: a sentence of" not in run.stderr:
            failures.append(f"{name}: the message does not name {path.name}:{line}:\n{run.stderr}")
    # A file that cannot be read stops the check with its name.
    missing = pathlib.Path(folder, "missing.md")
    run = subprocess.run([sys.executable, str(CHECKER), str(missing)], capture_output=True, text=True)
    if run.returncode != 2 or "missing.md: cannot be read" not in run.stderr:
        failures.append(f"a missing file: exit {run.returncode}\n{run.stderr}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
