#!/usr/bin/python3
"""How far each player's median wave lies apart over lab results of one sweep played at several
frame times, next to how far it would lie by chance alone. Prints a Markdown table.

    lab/frame_time_agreement.py LABEL=RESULT_DIR LABEL=RESULT_DIR ... [--draws N]

For each player: the median wave of each result with its bootstrap standard error, the range of
those medians, and the chance that the range exceeds 1 wave when every result is drawn from the
same games (the results' games pooled, then each result's number of games drawn again)."""

import csv
import os
import random
import statistics
import sys


def fail(message):
    sys.stderr.write(f"frame_time_agreement: {message}\n")
    sys.exit(2)


def waves_by_player(folder):
    path = os.path.join(folder, "games.csv")
    try:
        with open(path, newline="") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        fail(f"{path}: {e.strerror}")
    by = {}
    for n, row in enumerate(rows, start=2):
        try:
            by.setdefault(row["player"], []).append(int(row["wave"]))
        except (KeyError, TypeError, ValueError):
            fail(f"{path}:{n}: no player or whole wave")
    if not by:
        fail(f"{path}: no games")
    return by


def median_se(waves, rnd, draws):
    medians = [statistics.median(rnd.choices(waves, k=len(waves))) for _ in range(draws)]
    return statistics.pstdev(medians)


def chance_range_above_one(groups, rnd, draws):
    pooled = [w for g in groups for w in g]
    above = 0
    for _ in range(draws):
        medians = [statistics.median(rnd.choices(pooled, k=len(g))) for g in groups]
        above += max(medians) - min(medians) > 1
    return above / draws


def main(argv):
    draws = 1000
    if "--draws" in argv:
        i = argv.index("--draws")
        try:
            draws = int(argv[i + 1])
        except (IndexError, ValueError):
            fail("--draws needs a whole number")
        if draws < 1:
            fail("--draws needs a whole number")
        del argv[i:i + 2]
    if len(argv) < 2 or any("=" not in a for a in argv):
        fail("give two or more LABEL=RESULT_DIR")
    labels = [a.split("=", 1)[0] for a in argv]
    results = [waves_by_player(a.split("=", 1)[1]) for a in argv]
    players = list(results[0])
    for label, result in zip(labels, results):
        if set(result) != set(players):
            fail(f"{label}: other players than {labels[0]}")
    rnd = random.Random(1)  # the same table for the same results
    print("| player | " + " | ".join(labels) + " | range | chance of a range above 1 |")
    print("|---" * (len(labels) + 3) + "|")
    for p in players:
        groups = [r[p] for r in results]
        medians = [statistics.median(g) for g in groups]
        cells = [f"{m:g} ± {median_se(g, rnd, draws):.1f}" for m, g in zip(medians, groups)]
        spread = max(medians) - min(medians)
        chance = chance_range_above_one(groups, rnd, draws)
        print(f"| {p} | " + " | ".join(cells) + f" | {spread:g} | {chance:.0%} |")


if __name__ == "__main__":
    main(sys.argv[1:])
