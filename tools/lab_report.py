#!/usr/bin/python3
"""Turns a result of `gravewatch lab` into one HTML page with its pictures, readable offline.

    tools/lab_report.py RESULT_DIR [--out PAGE.html] [--images DIR]

RESULT_DIR holds games.csv, waves.csv and sweep.json. The page (default RESULT_DIR/report.html)
has the pictures inside it as PNG data; they are also saved as files (default RESULT_DIR/report/):
  wave reached per player (box plots), the survival curve (share of games still alive at each
  wave), the difficulty per wave (enemies spawned, killed and leaked to the stone), and for each
  swept scene value its effect on the median wave per player, with the inter-quartile band.
Needs Debian's python3-matplotlib.
"""

import argparse
import base64
import csv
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
MIN_GAMES_IN_WAVE = 5
# One colour per player, the same in every picture and every report; script players take the rest.
KNOWN = {"archer": "#1f77b4", "mage": "#d62728", "warrior": "#2ca02c", "idle": "#7f7f7f"}
PALETTE = ["#9467bd", "#ff7f0e", "#8c564b", "#e377c2", "#17becf", "#bcbd22"]


class Result:
    """The rows of one lab result, grouped the ways the pictures need."""

    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, "sweep.json"), encoding="utf-8") as f:
            self.sweep_text = f.read()
        self.sweep = json.loads(self.sweep_text)
        self.axes = [g["set"] for g in self.sweep.get("grid", [])]
        self.games = read_csv(os.path.join(folder, "games.csv"))
        self.waves = read_csv(os.path.join(folder, "waves.csv"))
        if not self.games:
            raise SystemExit(f"{folder}/games.csv: no games")
        self.players = []
        for g in self.games:
            if g["player"] not in self.players:
                self.players.append(g["player"])

    def colour(self, player):
        if player in KNOWN:
            return KNOWN[player]
        scripts = [p for p in self.players if p not in KNOWN]
        return PALETTE[scripts.index(player) % len(PALETTE)]

    def reached(self, player, where=None):
        """Waves reached by the games of `player` (those matching `where`, a column -> text dict)."""
        return np.array([int(g["wave"]) for g in self.games
                         if g["player"] == player and all(g[k] == v for k, v in (where or {}).items())])


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def figure_png(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=110, bbox_inches="tight")
    plt.close(fig)
    return buf.getvalue()


def plot_wave_reached(r):
    many = len(r.players) > 6  # side by side, the labels of a dozen players run into each other
    fig, ax = plt.subplots(figsize=(max(8, 0.7 * len(r.players)), 6 if many else 4.5))
    data = [r.reached(p) for p in r.players]
    box = ax.boxplot(data, patch_artist=True, widths=0.55, medianprops={"color": "black", "linewidth": 2})
    for patch, p in zip(box["boxes"], r.players):
        patch.set_facecolor(r.colour(p))
        patch.set_alpha(0.55)
    # Every game as a dot beside its box, so the spread shows even where boxes are flat.
    rng = np.random.default_rng(1)
    for i, d in enumerate(data, start=1):
        ax.scatter(i + rng.uniform(-0.2, 0.2, len(d)), d, s=6, color="black", alpha=0.25, linewidths=0)
    ax.set_xticks(range(1, len(r.players) + 1))
    if many:
        ax.set_xticklabels([f"{p} ({np.median(d):g})" for p, d in zip(r.players, data)], rotation=40, ha="right")
    else:
        ax.set_xticklabels([f"{p}\n(median {np.median(d):g}, n={len(d)})" for p, d in zip(r.players, data)])
    ax.set_title("Wave reached per player" + (" (median)" if many else ""))
    ax.set_xlabel("player")
    ax.set_ylabel("wave reached")
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    ax.grid(axis="y", alpha=0.3)
    return fig


def plot_survival(r):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    top = max(int(g["wave"]) for g in r.games)
    waves = np.arange(1, top + 2)
    for p in r.players:
        d = r.reached(p)
        # Alive at the start of wave w: the game reached wave w.
        alive = [(d >= w).mean() * 100 for w in waves]
        ax.step(waves, alive, where="post", color=r.colour(p), linewidth=2, label=p)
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
    """Per player, the mean per game of enemies spawned, killed and leaked at each wave."""
    n = len(r.players)
    cols = 2 if n > 1 else 1
    rows = (n + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(6.2 * cols, 3.6 * rows), squeeze=False)
    styles = [("spawned", "#555555", "-"), ("killed", "#2ca02c", "-"), ("leaked", "#d62728", "-")]
    for i, p in enumerate(r.players):
        ax = axes[i // cols][i % cols]
        by_wave = {}
        for w in r.waves:
            if w["player"] == p:
                by_wave.setdefault(int(w["wave"]), []).append(w)
        # Means over a handful of games are noise: each curve stops where too few games are left.
        enough = max(MIN_GAMES_IN_WAVE, 0.02 * len(r.reached(p)))
        waves = [x for x in sorted(by_wave) if len(by_wave[x]) >= enough] or sorted(by_wave)[:1]
        for what, colour, style in styles:
            means = [np.mean([sum(int(w[f"{what}_{k}"]) for k in KINDS) for w in by_wave[x]]) for x in waves]
            ax.plot(waves, means, style, color=colour, linewidth=2, label=what)
        # How many games the means stand on: they thin out as games end.
        ax2 = ax.twinx()
        ax2.fill_between(waves, [len(by_wave[x]) for x in waves], step="mid", color=r.colour(p), alpha=0.12)
        ax2.set_ylabel("games in the wave", color="#777777")
        ax2.tick_params(axis="y", colors="#777777")
        ax2.set_ylim(bottom=0)
        ax.set_zorder(ax2.get_zorder() + 1)
        ax.patch.set_visible(False)
        ax.set_title(f"{p}: enemies per wave (mean per game)")
        ax.set_xlabel("wave")
        ax.set_ylabel("enemies")
        ax.set_xlim(1, max(waves[-1], 2))
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        ax.set_ylim(bottom=0)
        ax.grid(alpha=0.3)
        ax.legend(loc="upper left")
    for j in range(n, rows * cols):
        axes[j // cols][j % cols].set_visible(False)
    fig.suptitle("Difficulty per wave: spawned, killed, leaked to the stone\n"
                 f"(waves that at least {MIN_GAMES_IN_WAVE} games and 2 % of the player's games reached)", fontsize=12)
    fig.tight_layout()
    return fig


def numeric(texts):
    try:
        return [float(t) for t in texts]
    except ValueError:
        return None


def plot_axis_effect(r, axis):
    values = []
    for g in r.games:
        if g[axis] not in values:
            values.append(g[axis])
    nums = numeric(values)
    if nums is not None:
        order = sorted(range(len(values)), key=lambda i: nums[i])
        values = [values[i] for i in order]
        xs = [nums[i] for i in order]
    else:
        xs = list(range(len(values)))
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for p in r.players:
        med, lo, hi = [], [], []
        for v in values:
            d = r.reached(p, {axis: v})
            med.append(np.median(d))
            lo.append(np.percentile(d, 25))
            hi.append(np.percentile(d, 75))
        ax.fill_between(xs, lo, hi, color=r.colour(p), alpha=0.18, linewidth=0)
        ax.plot(xs, med, "o-", color=r.colour(p), linewidth=2, label=p)
    if nums is None:
        ax.set_xticks(xs)
        ax.set_xticklabels(values)
    else:
        ax.set_xticks(xs)
    field = axis.rsplit(".", 1)[-1]
    others = [a for a in r.axes if a != axis]
    ax.set_title(f"Effect of {field} on the wave reached" + (" (other values pooled)" if others else ""))
    ax.set_xlabel(axis)
    ax.set_ylabel("wave reached: median, band 25-75 %")
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    ax.grid(alpha=0.3)
    ax.legend(title="player", loc="upper left", bbox_to_anchor=(1.01, 1))
    return fig


def summary_table(r):
    head = ["player", "games", "median wave", "25-75 % wave", "best", "mean game time (s)", "not ended by game over"]
    rows = []
    for p in r.players:
        games = [g for g in r.games if g["player"] == p]
        d = r.reached(p)
        times = [float(g["game_time"]) for g in games]
        capped = sum(1 for g in games if g["end"] != "over")
        rows.append([p, len(games), f"{np.median(d):g}", f"{np.percentile(d, 25):g}-{np.percentile(d, 75):g}", int(d.max()),
                     f"{np.mean(times):.0f}", f"{capped}"])
    out = "<table><tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr>"
    for row in rows:
        out += "<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>"
    return out + "</table>"


PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<style>
body {{ font-family: sans-serif; max-width: 1000px; margin: 2em auto; color: #222; }}
img {{ max-width: 100%; display: block; margin: 1em 0 2em; }}
table {{ border-collapse: collapse; }} td, th {{ border: 1px solid #ccc; padding: 4px 10px; text-align: right; }}
pre {{ background: #f4f4f4; padding: 1em; overflow-x: auto; }}
</style></head><body>
<h1>{title}</h1>
<p>{about}</p>
{table}
{figures}
<h2>The sweep</h2>
<pre>{sweep}</pre>
</body></html>
"""


def build(result_dir, page, image_dir):
    r = Result(result_dir)
    figures = [("wave_reached", "Wave reached per player", plot_wave_reached(r)),
               ("survival", "Survival", plot_survival(r)),
               ("difficulty", "Difficulty per wave", plot_difficulty(r))]
    for i, axis in enumerate(r.axes):
        figures.append((f"effect_{i}", f"Effect of {axis}", plot_axis_effect(r, axis)))
    os.makedirs(image_dir, exist_ok=True)
    parts = []
    for name, heading, fig in figures:
        png = figure_png(fig)
        with open(os.path.join(image_dir, name + ".png"), "wb") as f:
            f.write(png)
        data = base64.b64encode(png).decode("ascii")
        parts.append(f"<h2>{html.escape(heading)}</h2>\n<img alt=\"{html.escape(heading)}\" src=\"data:image/png;base64,{data}\">")
    title = f"Balance lab: {len(r.games)} games of {os.path.basename(os.path.normpath(result_dir))}"
    text = PAGE.format(title=html.escape(title), about=html.escape(r.sweep.get("about", "")), table=summary_table(r),
                       figures="\n".join(parts), sweep=html.escape(r.sweep_text))
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    return [name for name, _, _ in figures]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("result", help="a folder written by `gravewatch lab --out`")
    ap.add_argument("--out", help="the HTML page (default RESULT/report.html)")
    ap.add_argument("--images", help="folder for the PNG files (default RESULT/report)")
    a = ap.parse_args()
    for name in ("games.csv", "waves.csv", "sweep.json"):
        if not os.path.isfile(os.path.join(a.result, name)):
            print(f"{a.result}: no {name}; give a folder written by `gravewatch lab --out`", file=sys.stderr)
            return 2
    page = a.out or os.path.join(a.result, "report.html")
    build(a.result, page, a.images or os.path.join(a.result, "report"))
    print(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
