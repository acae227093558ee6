#!/usr/bin/python3
"""Draws the balance plots from balance_report's and difficulty_curve's CSV files.

  tools/plot_balance.py --balance balance.csv --difficulty difficulty.csv --out docs/balance

Writes letters-and-coins.png (letter reached and coins earned against the level),
balance-and-prices.png (the balance against the prices of the next upgrade, skin and
prestige rank) and difficulty.png (the human-like autopilot's win rate by ten levels).
"""
import argparse
import csv
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SCENARIOS = (("plain", "no videos", "#3a7bd5"), ("videos", "with videos", "#e0457b"))


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def normal_rows(rows, scenario):
    return [r for r in rows if r["scenario"] == scenario and not r["stage"].startswith("b")]


def letters_and_coins(rows, out):
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(9, 7), sharex=True)
    for scenario, label, colour in SCENARIOS:
        played = normal_rows(rows, scenario)
        levels = [int(r["level"]) for r in played]
        top.plot(levels, [ord(r["letter"]) - ord("A") + 1 for r in played], color=colour, label=label)
        bottom.plot(levels, [int(r["coins"]) for r in played], color=colour, label=label)
    top.set_ylabel("letter reached")
    top.set_yticks([1, 5, 10, 15, 20, 26], ["A", "E", "J", "O", "T", "Z"])
    bottom.set_ylabel("coins earned")
    bottom.set_xlabel("level")
    for axis in (top, bottom):
        axis.grid(alpha=0.3)
        axis.legend()
    fig.suptitle("What a level gives a sensible player")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "letters-and-coins.png"), dpi=110)


def balance_and_prices(rows, out):
    fig, axes = plt.subplots(1, 2, figsize=(12, 5), sharey=True)
    for axis, (scenario, label, colour) in zip(axes, SCENARIOS):
        played = [r for r in rows if r["scenario"] == scenario]
        x = list(range(len(played)))
        axis.plot(x, [int(r["balance"]) for r in played], color=colour, label="balance after buying")
        for key, name, style in (("upgrade_price", "next letter", "--"), ("skin_price", "next skin", ":"),
                                 ("prestige_price", "next prestige", "-.")):
            axis.plot(x, [int(r[key]) or None for r in played], style, color="#444444", label=name, linewidth=1)
        axis.set_yscale("log")
        axis.set_title(label)
        axis.set_xlabel("stage played (levels and bonus stages)")
        axis.grid(alpha=0.3)
        axis.legend()
    axes[0].set_ylabel("coins")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-and-prices.png"), dpi=110)


def difficulty(rows, out):
    groups = {}
    for r in rows:
        group = (int(r["level"]) - 1) // 10
        won, total = groups.get(group, (0, 0))
        groups[group] = (won + int(r["won"]), total + 1)
    order = sorted(groups)
    fig, axis = plt.subplots(figsize=(9, 4))
    axis.bar([f"{g * 10 + 1}-{g * 10 + 10}" for g in order], [100.0 * groups[g][0] / groups[g][1] for g in order],
             color="#2ec4b6")
    axis.set_ylim(0, 100)
    axis.set_ylabel("runs won (%)")
    axis.set_xlabel("levels")
    axis.set_title("Human-like autopilot: win rate by ten levels")
    axis.tick_params(axis="x", labelrotation=45)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "difficulty.png"), dpi=110)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--balance", required=True)
    parser.add_argument("--difficulty", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = read(args.balance)
    letters_and_coins(rows, args.out)
    balance_and_prices(rows, args.out)
    difficulty(read(args.difficulty), args.out)


if __name__ == "__main__":
    main()
