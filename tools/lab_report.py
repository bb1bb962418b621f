#!/usr/bin/python3
"""Turns a result of `gravewatch lab` into one HTML page with its pictures, readable offline.

    tools/lab_report.py RESULT_DIR [--out PAGE.html] [--images DIR]
    tools/lab_report.py diff RESULT_A RESULT_B [--out PAGE.html] [--images DIR]

RESULT_DIR holds games.csv, waves.csv, sweep.json and result.json; the report first checks that
they belong together (the hashes in result.json, the sweep's columns and game numbers) and refuses
a folder that is not one whole result. The page (default RESULT_DIR/report.html) has the pictures
inside it as PNG data; they are also saved as files (default RESULT_DIR/report/): wave reached per
player with the median's 95 % interval, where games end, survival, enemies per wave (full waves
apart from each game's last, partial one), leaks per enemy kind, and for each swept value one
panel per point of the other values: wave and game time with intervals, identical games flagged.
Players and values played on the same seeds are compared paired. `diff` puts two results side by
side, paired where seeds, players and values match. Needs Debian's python3-matplotlib.
"""

import argparse
import base64
import csv
import hashlib
import html
import io
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import MaxNLocator  # noqa: E402
import numpy as np  # noqa: E402

KINDS = ["boy", "girl", "frightened", "punk"]
KIND_COLOURS = ["#1f77b4", "#e377c2", "#ff7f0e", "#8c564b"]
MIN_GAMES_IN_WAVE = 5
MAX_DOTS = 1500  # dots drawn per box: beyond that a random sample (a box of 25,000 dots is ink)
MAX_PANELS = 36
BOOTSTRAP = 1000
# One colour per player, the same in every picture and every report; script players take the rest.
KNOWN = {"archer": "#1f77b4", "mage": "#d62728", "warrior": "#2ca02c", "idle": "#7f7f7f"}
PALETTE = ["#9467bd", "#ff7f0e", "#8c564b", "#e377c2", "#17becf", "#bcbd22"]


class NotAResult(Exception):
    """The folder is not one whole, consistent lab result: the message says why."""


def sha256_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def median_ci(x, rng, level=0.95):
    """The median of x and its bootstrap interval (percentile method, BOOTSTRAP resamples)."""
    rng = np.random.default_rng(1)  # the same games give the same interval in every table and picture
    x = np.asarray(x, dtype=float)
    if len(x) == 0:
        return np.nan, np.nan, np.nan
    values, counts = np.unique(x, return_counts=True)
    half = (len(x) - 1) / 2
    if len(values) <= 4000:
        # Resampling is a multinomial draw over the distinct values: cheap for waves and diffs.
        draws = rng.multinomial(len(x), counts / len(x), size=BOOTSTRAP).cumsum(axis=1)
        lo_i = (draws <= np.floor(half)).sum(axis=1)
        hi_i = (draws <= np.ceil(half)).sum(axis=1)
        meds = (values[np.minimum(lo_i, len(values) - 1)] + values[np.minimum(hi_i, len(values) - 1)]) / 2
    else:
        meds = np.concatenate([np.median(x[rng.integers(0, len(x), (50, len(x)))], axis=1)
                               for _ in range(BOOTSTRAP // 50)])
    a = (1 - level) / 2
    # "lower"/"higher": the bounds are medians a resample gave, not values between two of them.
    return float(np.median(x)), float(np.quantile(meds, a, method="lower")), float(np.quantile(meds, 1 - a, method="higher"))


def fmt(v):
    return "-" if v != v else f"{v:g}"


def ci_text(m, lo, hi):
    return f"{fmt(m)} [{fmt(lo)}, {fmt(hi)}]"


class Result:
    """One lab result, checked whole, as arrays: games by row, waves by row."""

    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(os.path.normpath(folder))
        for name in ("games.csv", "waves.csv", "sweep.json"):
            if not os.path.isfile(os.path.join(folder, name)):
                raise NotAResult(f"{folder}: no {name}; give a folder written by `gravewatch lab --out`")
        if not os.path.isfile(os.path.join(folder, "result.json")):
            raise NotAResult(f"{folder}: no result.json, so not a complete result of `gravewatch lab` "
                             f"(an interrupted run is left in {os.path.normpath(folder)}.part: --resume continues it)")
        with open(os.path.join(folder, "result.json"), encoding="utf-8") as f:
            self.provenance = json.load(f)
        with open(os.path.join(folder, "sweep.json"), encoding="utf-8") as f:
            self.sweep_text = f.read()
        self.sweep = json.loads(self.sweep_text)
        expected = {"sweep.json": self.provenance.get("sweep", {}).get("sha256")}
        expected.update(self.provenance.get("rows", {}))
        for name, digest in expected.items():
            if sha256_of(os.path.join(folder, name)) != digest:
                raise NotAResult(f"{folder}/{name}: does not match result.json (changed since, or from another run)")
        self.axes = [g["set"] for g in self.sweep.get("grid", [])]
        self._read_games()
        self._read_waves()

    def _read_games(self):
        path = os.path.join(self.folder, "games.csv")
        with open(path, newline="", encoding="utf-8") as f:
            reader = csv.reader(f)
            header = next(reader)
            rows = list(reader)
        want = ["game", "seed", "player"] + self.axes
        if header[:len(want)] != want:
            raise NotAResult(f"{path}: its columns {header[:len(want)]} are not those of its sweep.json {want}")
        col = {h: i for i, h in enumerate(header)}
        games = self.provenance.get("games", {})
        numbers = np.array([int(r[0]) for r in rows], dtype=np.int64)
        first, last = games.get("from", 0), games.get("to", -1)
        if len(rows) != last - first + 1 or not np.array_equal(numbers, np.arange(first, last + 1)):
            raise NotAResult(f"{path}: holds {len(rows)} games, result.json says games {first} to {last}")
        self.number = numbers
        self.seed = np.array([int(r[1]) for r in rows], dtype=np.int64)
        self.players = []
        for r in rows:
            if r[2] not in self.players:
                self.players.append(r[2])
        self.player = np.array([self.players.index(r[2]) for r in rows])
        self.value = {a: np.array([r[col[a]] for r in rows], dtype=object) for a in self.axes}
        self.end = np.array([r[col["end"]] for r in rows], dtype=object)
        self.wave = np.array([int(r[col["wave"]]) for r in rows], dtype=np.int64)
        self.time = np.array([float(r[col["game_time"]]) for r in rows])
        self.killed = np.array([[int(r[col["killed_" + k]]) for k in KINDS] for r in rows], dtype=np.int64)
        self.outcome = [(r[col["end"]], r[col["wave"]], r[col["game_time"]], *r[col["interstitials"]:]) for r in rows]
        self.first = first

    def _read_waves(self):
        """waves.csv is large (a row per game and wave): only its numeric tail is kept, as int32."""
        path = os.path.join(self.folder, "waves.csv")
        with open(path, encoding="utf-8", newline="") as f:
            header = next(csv.reader([f.readline()]))
            tail = header[header.index("wave"):]
            width = len(tail)
            numbers, chunk, games = [], [], []
            heads = []
            for line in f:
                heads.append(line[:line.index(",")])
                chunk.append(numeric_tail(line, width))
                if len(chunk) == 200000:
                    numbers.append(ints(chunk, width))
                    games.append(np.array(heads, dtype=np.int64))
                    chunk, heads = [], []
            if chunk:
                numbers.append(ints(chunk, width))
                games.append(np.array(heads, dtype=np.int64))
        w = np.concatenate(numbers) if numbers else np.zeros((0, width), dtype=np.int32)
        del numbers
        self.w_game = (np.concatenate(games) if games else np.zeros(0, dtype=np.int64)) - self.first
        self.w_wave = w[:, 0]
        idx = {h: i for i, h in enumerate(tail)}
        self.w_spawned = w[:, [idx["spawned_" + k] for k in KINDS]]
        self.w_killed = w[:, [idx["killed_" + k] for k in KINDS]]
        self.w_leaked = w[:, [idx["leaked_" + k] for k in KINDS]]

    def colour(self, player):
        if player in KNOWN:
            return KNOWN[player]
        scripts = [p for p in self.players if p not in KNOWN]
        return PALETTE[scripts.index(player) % len(PALETTE)]

    def mask(self, player=None, where=None):
        m = np.ones(len(self.wave), dtype=bool)
        if player is not None:
            m &= self.player == self.players.index(player)
        for axis, v in (where or {}).items():
            m &= self.value[axis] == v
        return m

    def values_of(self, axis):
        values = list(dict.fromkeys(self.value[axis]))
        nums = numeric(values)
        return [v for _, v in sorted(zip(nums, values))] if nums is not None else values


def numeric_tail(line, width):
    """The last `width` fields of a CSV line (numbers, so never quoted) as their text."""
    at = len(line)
    for _ in range(width):
        at = line.rindex(",", 0, at)
    return line[at + 1:].rstrip("\r\n")


def ints(tails, width):
    """Rows of comma-separated whole numbers as an int32 array, without a Python object per number."""
    return np.fromstring(",".join(tails), dtype=np.int32, sep=",").reshape(-1, width)


def numeric(texts):
    try:
        return [float(t) for t in texts]
    except ValueError:
        return None


def figure_png(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=110, bbox_inches="tight")
    plt.close(fig)
    return buf.getvalue()


def thousands(n):
    return f"{n:,}"


def plot_wave_reached(results, rng):
    """Box plots of the wave reached: one per player (and per result, side by side, for a diff)."""
    players = list(dict.fromkeys(p for r in results for p in r.players))
    fig, ax = plt.subplots(figsize=(max(8, 1.9 * len(players) * len(results)), 5))
    pos, labels, ticks = 1, [], []
    for p in players:
        for j, r in enumerate(results):
            if p not in r.players:
                continue
            d = r.wave[r.mask(p)]
            box = ax.boxplot([d], positions=[pos], patch_artist=True, widths=0.55, showfliers=False,
                             medianprops={"color": "black", "linewidth": 2})
            box["boxes"][0].set_facecolor(r.colour(p))
            box["boxes"][0].set_alpha(0.55 if j == 0 else 0.3)
            if j == 1:
                box["boxes"][0].set_hatch("//")
            shown = d if len(d) <= MAX_DOTS else rng.choice(d, MAX_DOTS, replace=False)
            ax.scatter(pos + rng.uniform(-0.22, 0.22, len(shown)), shown, s=5, color="black", alpha=0.2, linewidths=0)
            m, lo, hi = median_ci(d, rng)
            ax.errorbar([pos + 0.36], [m], yerr=[[m - lo], [hi - m]], fmt="D", color="black", ms=4, capsize=3)
            name = p if len(results) == 1 else f"{p}\n{r.name}"
            labels.append(f"{name}\nmedian {fmt(m)}\n[{fmt(lo)}, {fmt(hi)}]\nn={thousands(len(d))}")
            ticks.append(pos)
            pos += 1
        pos += 0.5
    ax.set_xticks(ticks)
    ax.set_xticklabels(labels, fontsize=9)
    ax.set_title("Wave reached per player (box 25-75 %, diamond: median with its 95 % interval)"
                 + (f"; dots: {MAX_DOTS} games drawn at random where there are more" if any(len(r.wave) > MAX_DOTS for r in results) else ""),
                 fontsize=10)
    ax.set_ylabel("wave reached")
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    ax.grid(axis="y", alpha=0.3)
    return fig


def plot_end_wave(results):
    """Where games end: the share of each player's games that end in each wave, and how."""
    players = list(dict.fromkeys(p for r in results for p in r.players))
    fig, ax = plt.subplots(figsize=(9, 4.5))
    top = max(int(r.wave.max()) for r in results)
    bins = np.arange(0.5, top + 1.5)
    for r in results:
        for p in r.players:
            d = r.wave[r.mask(p)]
            share = np.histogram(d, bins=bins)[0] / len(d) * 100
            ax.step(np.arange(1, top + 1), share, where="mid", color=r.colour(p), linewidth=2,
                    linestyle="-" if r is results[0] else "--",
                    label=p if len(results) == 1 else f"{p} ({r.name})")
    ax.set_title("Where games end: share of the player's games whose last wave is each wave")
    ax.set_xlabel("wave where the game ended (its last wave)")
    ax.set_ylabel("games (%)")
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    ax.grid(alpha=0.3)
    ax.legend(title="player", loc="upper left", bbox_to_anchor=(1.01, 1))
    return fig


def plot_survival(results):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    top = max(int(r.wave.max()) for r in results)
    waves = np.arange(1, top + 2)
    for r in results:
        for p in r.players:
            d = np.sort(r.wave[r.mask(p)])
            alive = (len(d) - np.searchsorted(d, waves, side="left")) / len(d) * 100
            ax.step(waves, alive, where="post", color=r.colour(p), linewidth=2,
                    linestyle="-" if r is results[0] else "--",
                    label=p if len(results) == 1 else f"{p} ({r.name})")
    ax.set_title("Survival: share of games still alive at each wave")
    ax.set_xlabel("wave")
    ax.set_ylabel("games alive (%)")
    ax.set_ylim(-2, 102)
    ax.set_xlim(1, top + 1)
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    ax.grid(alpha=0.3)
    ax.legend(title="player", loc="upper left", bbox_to_anchor=(1.01, 1))
    return fig


def plot_difficulty(r):
    """Per player, the mean per game of enemies spawned, killed and leaked at each full wave; the
    wave each game ended in is partial (cut by the game's end) and drawn apart."""
    n = len(r.players)
    cols = 2 if n > 1 else 1
    rows = (n + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(6.4 * cols, 3.8 * rows), squeeze=False)
    reached = r.wave[r.w_game]
    full = r.w_wave < reached
    styles = [("spawned", r.w_spawned, "#555555"), ("killed", r.w_killed, "#2ca02c"), ("leaked", r.w_leaked, "#d62728")]
    for i, p in enumerate(r.players):
        ax = axes[i // cols][i % cols]
        mine = r.player[r.w_game] == r.players.index(p)
        games = int(r.mask(p).sum())
        enough = max(MIN_GAMES_IN_WAVE, 0.02 * games)
        top = int(r.w_wave[mine].max()) if mine.any() else 1
        count = np.bincount(r.w_wave[mine & full], minlength=top + 1)
        waves = np.array([x for x in range(1, top + 1) if count[x] >= enough])
        for what, counts, colour in styles:
            total = counts.sum(axis=1)
            if len(waves):
                sums = np.bincount(r.w_wave[mine & full], weights=total[mine & full], minlength=top + 1)
                ax.plot(waves, sums[waves] / count[waves], "-", color=colour, linewidth=2, label=f"{what} (full waves)")
            last = mine & ~full
            lc = np.bincount(r.w_wave[last], minlength=top + 1)
            lw = np.array([x for x in range(1, top + 1) if lc[x] >= enough])
            if len(lw):
                ls = np.bincount(r.w_wave[last], weights=total[last], minlength=top + 1)
                ax.plot(lw, ls[lw] / lc[lw], "o", color=colour, ms=3.5, mfc="none",
                        label=f"{what} (the game's last wave)")
        ax.set_title(f"{p}: enemies per wave (mean per game, n={thousands(games)})", fontsize=10)
        ax.set_xlabel("wave")
        ax.set_ylabel("enemies")
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        ax.set_ylim(bottom=0)
        ax.grid(alpha=0.3)
        if i == 0 and ax.get_legend_handles_labels()[0]:
            ax.legend(loc="upper left", fontsize=7)
    for j in range(n, rows * cols):
        axes[j // cols][j % cols].set_visible(False)
    fig.suptitle("Difficulty per wave: lines over full waves, rings over the wave each game ended in\n"
                 f"(waves that at least {MIN_GAMES_IN_WAVE} games and 2 % of the player's games reached)", fontsize=11)
    fig.tight_layout()
    return fig


def plot_leaks(r):
    """Enemies that reached the stone, by kind: per player, the mean per game."""
    fig, ax = plt.subplots(figsize=(max(7, 1.6 * len(r.players)), 4.5))
    width = 0.8 / len(KINDS)
    for k, kind in enumerate(KINDS):
        means = []
        for p in r.players:
            mine = r.player[r.w_game] == r.players.index(p)
            means.append(r.w_leaked[mine, k].sum() / max(1, r.mask(p).sum()))
        ax.bar(np.arange(len(r.players)) + (k - 1.5) * width, means, width, color=KIND_COLOURS[k], label=kind)
    ax.set_xticks(range(len(r.players)))
    ax.set_xticklabels(r.players)
    ax.set_title("Leaks per enemy kind: enemies of each kind that reached the stone, mean per game")
    ax.set_ylabel("enemies per game")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(title="kind", loc="upper left", bbox_to_anchor=(1.01, 1))
    return fig


def identical_values(r, axis, where, player, values):
    """For each value, an earlier value whose games were the same, game for game (seed by seed)."""
    seen, same = {}, {}
    for v in values:
        m = np.flatnonzero(r.mask(player, {**where, axis: v}))
        key = tuple(tuple(r.outcome[i]) for i in m[np.argsort(r.seed[m], kind="stable")])
        if key in seen:
            same[v] = seen[key]
        else:
            seen[key] = v
    return same


def plot_axis(r, axis, rng):
    """One panel per point of the other swept values: median wave and game time per value of
    `axis`, each with its 95 % interval; markers only, as a value between two played ones was never
    played (the game may step there)."""
    others = [a for a in r.axes if a != axis]
    points = [{}]
    for a in others:
        points = [{**pt, a: v} for pt in points for v in r.values_of(a)]
    pooled = len(points) > MAX_PANELS
    if pooled:
        points = [{}]
    values = r.values_of(axis)
    xs = np.arange(len(values))
    cols = min(3, len(points))
    rows = (len(points) + cols - 1) // cols
    fig, axes = plt.subplots(2 * rows, cols, figsize=(max(8, 5.2 * cols), 6.4 * rows), squeeze=False)
    flagged = []
    for i, pt in enumerate(points):
        top, bottom = axes[2 * (i // cols)][i % cols], axes[2 * (i // cols) + 1][i % cols]
        offset = np.linspace(-0.12, 0.12, len(r.players)) if len(r.players) > 1 else [0]
        n_point = int(r.mask(None, pt).sum())
        for j, p in enumerate(r.players):
            same = identical_values(r, axis, pt, p, values)
            for what, ax, data in (("wave", top, r.wave), ("time", bottom, r.time)):
                stats = [median_ci(data[r.mask(p, {**pt, axis: v})], rng) for v in values]
                m = np.array([s[0] for s in stats])
                lo = np.array([s[1] for s in stats])
                hi = np.array([s[2] for s in stats])
                ax.errorbar(xs + offset[j], m, yerr=[m - lo, hi - m], fmt="o", color=r.colour(p), ms=5, capsize=3,
                            label=p if i == 0 and what == "wave" else None)
                for k, v in enumerate(values):
                    if v in same:
                        ax.plot(xs[k] + offset[j], m[k], "x", color="black", ms=9)
            for v, w in same.items():
                flagged.append(f"{p} at {axis} = {v}: the same games as at {w}" + (f" ({point_text(pt)})" if pt else ""))
        labels = [f"{v}" for v in values]
        for ax in (top, bottom):
            ax.set_xticks(xs)
            ax.set_xticklabels(labels, fontsize=8, rotation=30 if max(len(t) for t in labels) > 6 else 0)
            ax.grid(alpha=0.3)
        title = point_text(pt) if pt else ("other values pooled: too many points" if pooled else "")
        top.set_title(f"{title}{chr(10) if title else ''}n={thousands(n_point)}, {thousands(n_point // max(1, len(values)))} per value",
                      fontsize=9)
        top.set_ylabel("wave reached (median)")
        bottom.set_ylabel("game time, s (median)")
        bottom.set_xlabel(axis.rsplit(".", 1)[-1])
    for j in range(len(points), rows * cols):
        axes[2 * (j // cols)][j % cols].set_visible(False)
        axes[2 * (j // cols) + 1][j % cols].set_visible(False)
    fig.suptitle(f"Effect of {axis}: medians with 95 % intervals; x: a value whose games were identical to "
                 "a smaller value's", fontsize=10)
    fig.legend(title="player", loc="upper left", bbox_to_anchor=(1.0, 0.95))
    fig.tight_layout()
    return fig, flagged


def point_text(pt):
    return ", ".join(f"{a.rsplit('.', 1)[-1]} = {v}" for a, v in pt.items())


def paired(a_wave, b_wave, rng):
    d = b_wave - a_wave
    m, lo, hi = median_ci(d, rng)
    return f"{ci_text(m, lo, hi)}", len(d), (d > 0).mean() * 100, (d < 0).mean() * 100


def keyed(r, player, axes):
    """Wave reached by (seed, values of `axes`) for one player's games."""
    m = np.flatnonzero(r.mask(player))
    return {(int(r.seed[i]), *(r.value[a][i] for a in axes)): int(r.wave[i]) for i in m}


def paired_table(r, rng):
    """Players against each other on the same seeds and grid points, and each swept value against
    the next on the same seeds and other values."""
    head = ["compared on the same seeds", "pairs", "difference in wave: median [95 %]", "B higher", "A higher"]
    rows = []
    for i, a in enumerate(r.players):
        for b in r.players[i + 1:]:
            ka, kb = keyed(r, a, r.axes), keyed(r, b, r.axes)
            common = sorted(set(ka) & set(kb))
            if common:
                text, n, up, down = paired(np.array([ka[c] for c in common]), np.array([kb[c] for c in common]), rng)
                rows.append([f"A {a}, B {b}", n, text, f"{up:.0f} %", f"{down:.0f} %"])
    for axis in r.axes:
        values = r.values_of(axis)
        others = [x for x in r.axes if x != axis]
        for p in r.players:
            for va, vb in zip(values, values[1:]):
                ka = {k[:1] + k[2:]: w for k, w in keyed(r, p, [axis] + others).items() if k[1] == va}
                kb = {k[:1] + k[2:]: w for k, w in keyed(r, p, [axis] + others).items() if k[1] == vb}
                common = sorted(set(ka) & set(kb))
                if common:
                    text, n, up, down = paired(np.array([ka[c] for c in common]), np.array([kb[c] for c in common]), rng)
                    rows.append([f"{p}: A {axis.rsplit('.', 1)[-1]} = {va}, B = {vb}", n, text, f"{up:.0f} %", f"{down:.0f} %"])
    return html_table(head, rows)


def html_table(head, rows):
    out = "<table><tr>" + "".join(f"<th>{html.escape(str(h))}</th>" for h in head) + "</tr>"
    for row in rows:
        out += "<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>"
    return out + "</table>"


def summary_table(r, rng):
    head = ["player", "games", "median wave [95 %]", "25-75 % wave", "best", "median game time, s [95 %]", "ends"]
    rows = []
    for p in r.players:
        m = r.mask(p)
        d = r.wave[m]
        ends = ", ".join(f"{e} {thousands(int((r.end[m] == e).sum()))}" for e in dict.fromkeys(r.end[m]))
        rows.append([p, thousands(int(m.sum())), ci_text(*median_ci(d, rng)),
                     f"{np.percentile(d, 25):g}-{np.percentile(d, 75):g}", int(d.max()),
                     ci_text(*(round(x, 1) for x in median_ci(r.time[m], rng))), ends])
    return html_table(head, rows)


def open_table(r):
    """For each player its worst, median and best game, with the commands that replay it."""
    rows = []
    for p in r.players:
        m = np.flatnonzero(r.mask(p))
        order = m[np.argsort(r.wave[m], kind="stable")]
        for what, i in (("worst", order[0]), ("median", order[len(order) // 2]), ("best", order[-1])):
            game = int(r.number[i])
            rows.append([p, what, game, int(r.seed[i]), int(r.wave[i]),
                         f"gravewatch lab --record-row {game} --from {r.folder} --out game-{game}.rec && "
                         f"gravewatch sim --replay game-{game}.rec"])
    return html_table(["player", "game", "row", "seed", "wave", "replay it"], rows)


def provenance_table(r):
    p = r.provenance
    rows = [["program version (commit)", p.get("version", "?")],
            ["sweep", f"{p.get('sweep', {}).get('file', '')}  sha256 {p.get('sweep', {}).get('sha256', '')}"]]
    rows += [[f"scene {name}", f"sha256 {digest}"] for name, digest in sorted(p.get("scenes", {}).items())]
    rows += [[f"script of {name}", f"sha256 {digest}"] for name, digest in sorted(p.get("scripts", {}).items())]
    rows += [[name, f"sha256 {digest}"] for name, digest in sorted(p.get("rows", {}).items())]
    games = p.get("games", {})
    rows.append(["games", f"{games.get('from')} to {games.get('to')}"])
    return html_table(["what made this result", ""], rows)


PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<style>
body {{ font-family: sans-serif; max-width: 1100px; margin: 2em auto; color: #222; }}
img {{ max-width: 100%; display: block; margin: 1em 0 2em; }}
table {{ border-collapse: collapse; margin: 1em 0; }} td, th {{ border: 1px solid #ccc; padding: 4px 10px; text-align: right; }}
pre {{ background: #f4f4f4; padding: 1em; overflow-x: auto; }}
</style></head><body>
<h1>{title}</h1>
<p>{about}</p>
{body}
</body></html>
"""


def render(figures, image_dir):
    os.makedirs(image_dir, exist_ok=True)
    parts = []
    for name, heading, fig in figures:
        png = figure_png(fig)
        with open(os.path.join(image_dir, name + ".png"), "wb") as f:
            f.write(png)
        data = base64.b64encode(png).decode("ascii")
        parts.append(f"<h2>{html.escape(heading)}</h2>\n<img alt=\"{html.escape(heading)}\" src=\"data:image/png;base64,{data}\">")
    return parts


def build(result_dir, page, image_dir):
    r = Result(result_dir)
    rng = np.random.default_rng(1)
    figures = [("wave_reached", "Wave reached per player", plot_wave_reached([r], rng)),
               ("end_wave", "Where games end", plot_end_wave([r])),
               ("survival", "Survival", plot_survival([r])),
               ("difficulty", "Difficulty per wave", plot_difficulty(r)),
               ("leaks", "Leaks per enemy kind", plot_leaks(r))]
    flagged = []
    for i, axis in enumerate(r.axes):
        fig, same = plot_axis(r, axis, rng)
        figures.append((f"effect_{i}", f"Effect of {axis}", fig))
        flagged += same
    parts = render(figures, image_dir)
    body = [summary_table(r, rng), "<h2>Paired comparisons</h2>", paired_table(r, rng)]
    if flagged:
        body.append("<h2>Values that gave identical games</h2><ul>" +
                    "".join(f"<li>{html.escape(f)}</li>" for f in flagged) + "</ul>")
    errors = np.flatnonzero(r.end == "error")
    if len(errors):
        body.append(f"<p>{len(errors)} games could not be played (end <code>error</code>; their rows say why).</p>")
    body += parts + ["<h2>Open a game</h2>", "<p>Any row: <code>gravewatch lab --record-row GAME --from RESULT --out "
                     "FILE</code> records its game again (checked against its row), <code>gravewatch sim --replay FILE"
                     "</code> plays it.</p>", open_table(r), "<h2>What made it</h2>", provenance_table(r), "<h2>The sweep</h2>",
                     f"<pre>{html.escape(r.sweep_text)}</pre>"]
    title = f"Balance lab: {thousands(len(r.wave))} games of {r.name}"
    write_page(page, title, r.sweep.get("about", ""), "\n".join(body))
    return [name for name, _, _ in figures]


def diff_table(a, b, rng):
    head = ["player", f"median wave {a.name} [95 %]", f"median wave {b.name} [95 %]", "paired games",
            f"{b.name} - {a.name}: median [95 %]"]
    rows = []
    shared = [x for x in a.axes if x in b.axes]
    for p in a.players:
        if p not in b.players:
            continue
        ka, kb = keyed(a, p, shared), keyed(b, p, shared)
        common = sorted(set(ka) & set(kb))
        if common:
            text, n, _, _ = paired(np.array([ka[c] for c in common]), np.array([kb[c] for c in common]), rng)
        else:
            text, n = "no seeds in common", 0
        rows.append([p, ci_text(*median_ci(a.wave[a.mask(p)], rng)), ci_text(*median_ci(b.wave[b.mask(p)], rng)), n, text])
    return html_table(head, rows)


def build_diff(a_dir, b_dir, page, image_dir):
    a, b = Result(a_dir), Result(b_dir)
    if a.name == b.name:
        a.name, b.name = "A", "B"
    rng = np.random.default_rng(1)
    figures = [("diff_wave_reached", "Wave reached per player (plain A, hatched B)", plot_wave_reached([a, b], rng)),
               ("diff_end_wave", "Where games end (solid A, dashed B)", plot_end_wave([a, b])),
               ("diff_survival", "Survival (solid A, dashed B)", plot_survival([a, b]))]
    parts = render(figures, image_dir)
    body = [f"<p>A: {html.escape(a_dir)} (version {html.escape(str(a.provenance.get('version')))}), "
            f"B: {html.escape(b_dir)} (version {html.escape(str(b.provenance.get('version')))})</p>",
            diff_table(a, b, rng)] + parts + ["<h2>What made A</h2>", provenance_table(a), "<h2>What made B</h2>", provenance_table(b)]
    write_page(page, f"Balance lab: {a.name} against {b.name}", "", "\n".join(body))
    return [name for name, _, _ in figures]


def write_page(page, title, about, body):
    text = PAGE.format(title=html.escape(title), about=html.escape(about), body=body)
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "diff":
        ap = argparse.ArgumentParser(prog="lab_report.py diff", description="Two lab results side by side")
        ap.add_argument("a", help="a result folder")
        ap.add_argument("b", help="another result folder")
        ap.add_argument("--out", help="the HTML page (default B/diff.html)")
        ap.add_argument("--images", help="folder for the PNG files (default B/diff)")
        a = ap.parse_args(sys.argv[2:])
        page = a.out or os.path.join(a.b, "diff.html")
        run = lambda: build_diff(a.a, a.b, page, a.images or os.path.join(a.b, "diff"))  # noqa: E731
    else:
        ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
        ap.add_argument("result", help="a folder written by `gravewatch lab --out`")
        ap.add_argument("--out", help="the HTML page (default RESULT/report.html)")
        ap.add_argument("--images", help="folder for the PNG files (default RESULT/report)")
        a = ap.parse_args()
        page = a.out or os.path.join(a.result, "report.html")
        run = lambda: build(a.result, page, a.images or os.path.join(a.result, "report"))  # noqa: E731
    try:
        run()
    except NotAResult as e:
        print(e, file=sys.stderr)
        return 2
    print(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
