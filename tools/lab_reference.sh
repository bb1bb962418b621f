#!/bin/sh
# Plays the pinned reference sweep (lab/reference.json) and compares what it gives with the
# figures the README quotes (between its "reference sweep" markers); --update rewrites them.
# CI runs it, so the README's figures are never stale.
#   tools/lab_reference.sh BINARY [--update]
set -eu
binary="$1"
update="${2:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$binary" lab "$root/lab/reference.json" --out "$work/result" --quiet
/usr/bin/python3 - "$work/result" "$root/README.md" "$update" <<'PY'
import csv, hashlib, statistics, sys
result, readme, update = sys.argv[1:4]
rows = list(csv.DictReader(open(f"{result}/games.csv", newline="")))
players = list(dict.fromkeys(r["player"] for r in rows))
lines = ["```", "gravewatch lab lab/reference.json: median wave reached (25-75 %), of 25 games each"]
for p in players:
    w = sorted(int(r["wave"]) for r in rows if r["player"] == p)
    q = statistics.quantiles(w, n=4, method="inclusive")
    lines.append(f"  {p:8s} {statistics.median(w):g} ({q[0]:g}-{q[2]:g})")
for name in ("games.csv", "waves.csv"):
    lines.append(f"  {name} sha256 {hashlib.sha256(open(f'{result}/{name}', 'rb').read()).hexdigest()}")
lines.append("```")
block = "\n".join(lines) + "\n"
text = open(readme, encoding="utf-8").read()
start, end = "<!-- reference sweep: tools/lab_reference.sh -->\n", "<!-- end of the reference sweep -->\n"
if start not in text or end not in text:
    sys.exit(f"{readme}: no reference sweep markers")
head, rest = text.split(start, 1)
quoted, tail = rest.split(end, 1)
if quoted == block:
    print("the README quotes the reference sweep as it plays today")
elif update == "--update":
    open(readme, "w", encoding="utf-8").write(head + start + block + end + tail)
    print(f"{readme}: reference figures updated")
else:
    sys.stderr.write(f"{readme}: the reference sweep figures are stale; today it gives:\n{block}"
                     "run tools/lab_reference.sh BINARY --update\n")
    sys.exit(1)
PY
