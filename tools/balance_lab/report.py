"""The study report: DIR/report.html and its picture DIR/report.png, from DIR/runs.csv and
DIR/players.csv.

The picture compares the variants four ways: the level reached over play time (median and
the 10-90 % band of the players), the share of the players reaching a level who lose on it
at least once, the balance after each run against the next letter's and skin's prices
(medians), and the videos taken per player. The page adds, for each variant against the
first, the difference of the per-player means with a 95 % bootstrap interval; players are
paired by number, since player n has the same seed and skill in every variant (one that
failed in either variant drops out of that comparison). The bootstrap is seeded with the
study's seed, so a report is the same every time.
"""
import base64
import csv
import html
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

COLOURS = ("#3a7bd5", "#e0457b", "#2bb673", "#f29e38", "#8e5bd6", "#6b7a8f")


def width(index):
    """Line width of the index-th variant: earlier ones wider, so variants that play the
    same stay visible under each other."""
    return max(1.2, 4.5 - 1.3 * index)
RESAMPLES = 2000
METRICS = (
    ("final_level", "level reached"),
    ("coins", "coins earned"),
    ("videos", "videos taken"),
    ("losses", "runs lost"),
    ("play_seconds", "play time (s)"),
)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def by_player(runs):
    players = {}
    for row in runs:
        players.setdefault((row["variant"], int(row["player"])), []).append(row)
    for rows in players.values():
        rows.sort(key=lambda r: int(r["run"]))
    return players


def level_after(row):
    """The level a player is on after this run: a won normal stage moves one on."""
    return int(row["level"]) + (row["outcome"] == "win" and not row["stage"].startswith("Bonus"))


def level_curve(rows, grid):
    times = np.array([float(r["play_seconds"]) for r in rows])
    levels = np.array([level_after(r) for r in rows])
    first = int(rows[0]["level"])
    at = np.searchsorted(times, grid, side="right")
    return np.where(at == 0, first, levels[np.maximum(at - 1, 0)])


def plot_levels(axis, variants, players):
    end = max(float(r[-1]["play_seconds"]) for r in players.values())
    grid = np.linspace(0.0, end, 200)
    for index, (variant, colour) in enumerate(variants):
        curves = np.array([level_curve(rows, grid) for (v, _), rows in players.items() if v == variant])
        low, mid, high = np.percentile(curves, [10, 50, 90], axis=0)
        minutes = grid / 60.0
        axis.fill_between(minutes, low, high, color=colour, alpha=0.2, step="post")
        axis.step(minutes, mid, where="post", color=colour, linewidth=width(index), label=variant)
    axis.set(title="Level reached over play time (median, 10-90 %)", xlabel="play time (min)", ylabel="level")
    axis.legend()


def stuck_shares(runs, variant):
    reached, lost = {}, {}
    for row in runs:
        if row["variant"] != variant or row["stage"].startswith("Bonus"):
            continue
        key = (int(row["player"]), int(row["level"]))
        reached[key] = True
        lost[key] = lost.get(key, False) or row["outcome"] == "loss"
    levels = sorted({level for _, level in reached})
    return levels, [np.mean([lost[k] for k in reached if k[1] == level]) for level in levels]


def plot_stuck(axis, variants, runs):
    width = 0.8 / len(variants)
    for index, (variant, colour) in enumerate(variants):
        levels, shares = stuck_shares(runs, variant)
        axis.bar(np.array(levels) + (index - (len(variants) - 1) / 2) * width, shares, width, color=colour, label=variant)
    axis.set(title="Players losing on a level at least once", xlabel="level", ylabel="share of those reaching it",
             ylim=(0, 1))
    axis.legend()


def plot_prices(axis, variants, players):
    for index, (variant, colour) in enumerate(variants):
        rows = [r for (v, _), r in players.items() if v == variant]
        length = min(len(r) for r in rows)
        runs = np.arange(1, length + 1)
        median = lambda column: np.median([[int(r[i][column]) for i in range(length)] for r in rows], axis=0)  # noqa: E731
        line = {"color": colour, "linewidth": width(index)}
        axis.plot(runs, median("balance"), **line, label=f"{variant} balance")
        axis.plot(runs, median("upgrade_price"), **line, linestyle="--", label=f"{variant} next letter")
        axis.plot(runs, median("skin_price"), **line, linestyle=":", label=f"{variant} next skin")
    axis.set(title="Balance after each run against the prices (medians)", xlabel="run", ylabel="coins")
    axis.legend(fontsize="small")


def per_player(players, variant, metric, finals):
    values = {}
    for (v, number), rows in players.items():
        if v != variant:
            continue
        if metric == "final_level":
            values[number] = finals[(v, number)]
        elif metric == "losses":
            values[number] = sum(r["outcome"] == "loss" for r in rows)
        elif metric == "play_seconds":
            values[number] = float(rows[-1]["play_seconds"])
        else:
            values[number] = sum(int(r[metric]) for r in rows)
    return values


def mean_interval(values, draw):
    values = np.asarray(values, dtype=float)
    means = values[draw.integers(0, len(values), (RESAMPLES, len(values)))].mean(axis=1)
    return values.mean(), np.percentile(means, 2.5), np.percentile(means, 97.5)


def difference(base, other, draw):
    """Mean of other - base with its 95 % bootstrap interval, over the players both
    variants played (paired); unpaired when fewer than two are in both."""
    paired = sorted(set(base) & set(other))
    if len(paired) >= 2:
        return mean_interval([other[p] - base[p] for p in paired], draw)
    b, o = np.array(list(base.values()), float), np.array(list(other.values()), float)
    pick_b = b[draw.integers(0, len(b), (RESAMPLES, len(b)))].mean(axis=1)
    pick_o = o[draw.integers(0, len(o), (RESAMPLES, len(o)))].mean(axis=1)
    return o.mean() - b.mean(), *np.percentile(pick_o - pick_b, [2.5, 97.5])


def plot_videos(axis, variants, players, draw):
    for index, (variant, colour) in enumerate(variants):
        mean, low, high = mean_interval(list(per_player(players, variant, "videos", {}).values()), draw)
        axis.bar(index, mean, color=colour, yerr=[[mean - low], [high - mean]], capsize=6)
    axis.set_xticks(range(len(variants)), [v for v, _ in variants])
    axis.set(title="Videos taken per player (mean, 95 % interval)", ylabel="videos")


def differences_table(names, players, finals, draw):
    lines = []
    for other in names[1:]:
        for metric, label in METRICS:
            base = per_player(players, names[0], metric, finals)
            mean, low, high = difference(base, per_player(players, other, metric, finals), draw)
            lines.append(f"<tr><td>{html.escape(other)} − {html.escape(names[0])}</td><td>{label}</td>"
                         f"<td>{mean:+.2f}</td><td>{low:+.2f} … {high:+.2f}</td></tr>")
    return "\n".join(lines)


def variants_table(study, players_rows):
    counts = {}
    for p in players_rows:
        counts[p["variant"]] = counts.get(p["variant"], 0) + 1
    return "\n".join(f"<tr><td>{html.escape(name)}</td><td><code>{html.escape(json.dumps(remote))}</code></td>"
                     f"<td>{counts.get(name, 0)}</td></tr>" for name, remote in study["variants"].items())


def failure_list(failures):
    if not failures:
        return ""
    items = "\n".join(f"<li>{html.escape(f['variant'])} player {html.escape(f['player'])}: "
                      f"{html.escape(f['reasons'])}</li>" for f in failures)
    return f"<ul>\n{items}\n</ul>"


PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Velto balance study</title>
<style>body{{font-family:sans-serif;max-width:1100px;margin:auto}}table{{border-collapse:collapse}}
td,th{{border:1px solid #ccc;padding:4px 8px;text-align:left}}img{{max-width:100%}}</style></head><body>
<h1>Velto balance study</h1>
<p>Seed {seed}; {runs} runs of {players} players; each player {length}.
Skill: {skill}. Players not played (their games failed twice): {failures}.</p>
{failure_list}
<h2>Variants</h2>
<table><tr><th>variant</th><th>remote values</th><th>players</th></tr>
{variants}
</table>
<h2>Comparison</h2>
<img src="data:image/png;base64,{picture}" alt="levels over time, losses per level, balance against prices, videos">
<h2>Differences to the first variant</h2>
<p>Mean over the players both variants played, paired by number, with a 95 % bootstrap
interval ({resamples} resamples).</p>
<table><tr><th>variants</th><th>per player</th><th>difference</th><th>95 % interval</th></tr>
{differences}
</table>
</body></html>
"""


def write_report(out):
    """Writes out/report.png and out/report.html; the path of the page."""
    with open(os.path.join(out, "study.json"), encoding="utf-8") as f:
        study = json.load(f)
    runs = read_csv(os.path.join(out, "runs.csv"))
    players_rows = read_csv(os.path.join(out, "players.csv"))
    failures = read_csv(os.path.join(out, "failures.csv"))
    if not runs:
        raise ValueError(f"{out}/runs.csv holds no runs")
    players = by_player(runs)
    finals = {(p["variant"], int(p["player"])): int(p["final_level"]) for p in players_rows}
    names = [name for name in study["variants"] if any(v == name for v, _ in players)]
    variants = list(zip(names, COLOURS * (len(names) // len(COLOURS) + 1)))
    draw = np.random.default_rng(study["seed"])
    figure, axes = plt.subplots(2, 2, figsize=(13, 9))
    plot_levels(axes[0][0], variants, players)
    plot_stuck(axes[0][1], variants, runs)
    plot_prices(axes[1][0], variants, players)
    plot_videos(axes[1][1], variants, players, draw)
    figure.tight_layout()
    picture = os.path.join(out, "report.png")
    figure.savefig(picture, dpi=90)
    plt.close(figure)
    with open(picture, "rb") as f:
        encoded = base64.b64encode(f.read()).decode("ascii")
    length = " and ".join(part for part in (
        f"{study['runs']} runs" if study.get("runs") else "",
        f"{study['seconds']:g} game seconds" if study.get("seconds") else "") if part)
    skill = ", ".join(f"{name} {low:g}–{high:g}" for name, (low, high) in study["skill"].items())
    page = PAGE.format(seed=study["seed"], runs=len(runs), players=len(players_rows), length=length, skill=skill,
                       failures=len(failures), failure_list=failure_list(failures), variants=variants_table(study, players_rows), picture=encoded,
                       resamples=RESAMPLES, differences=differences_table(names, players, finals, draw))
    path = os.path.join(out, "report.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return path
