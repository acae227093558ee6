#!/usr/bin/python3
"""Writes the stage files assets/stages/stageN.json (1..150) and bonusK.json (1..30).

Deterministic: every stage comes from the seed below and its own number, so running
this again writes the same bytes (`--check` compares instead of writing). Stages in
HAND_MADE are left alone. A stage that could not be won (a spike row or water with no
lane left for the ball) is refused and drawn again from the next sub-seed.

A normal stage is a chain of letter balls A, B, C, ... along the track: a run that takes
each one in turn reaches the last letter at the finish. The chain grows with the level,
and so do the hazards on the straight line between two links (spikes, water beside a dry
lane), the spacing, the distractor balls beside each link and the launch pads. Bonus
stages are short coin runs of Z balls and pads that end at the chest. Each group of ten
levels has its colour theme. Revive points are not written: the game's stage loader
places them past every hazard.

Usage: tools/generate_stages.py [--check] [--out DIR]
"""
import argparse
import json
import math
import os
import random
import sys

SEED = 20261223
TOTAL_LEVEL = 150
TOTAL_BONUS = 30
HAND_MADE = {"stage1", "stage2", "stage3", "stage4", "stage5", "bonus1"}

TRACK_HALF = 5.0
LANES = (-3.0, 0.0, 3.0)
BALL_MAX_X = 4.4
PAD_MAX_X = 3.5
MAX_WATER_LENGTH = 40.0
# How far the pilot keeps its ball from a hazard, beyond the ball's radius.
HAZARD_MARGIN = 0.4

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

# sky, horizon, water, floor pair, wall pair; one theme per ten levels.
THEMES = [
    ("Sky Garden", "#8FD3FF", "#E8F6FF", "#29B6F6", ("#F6F3FF", "#DCD4F7"), ("#FF7AA2", "#FFFFFF")),
    ("Mint Meadow", "#7FD6C2", "#E9FFF6", "#26C6DA", ("#EFFFF7", "#CDEFE0"), ("#2EC4B6", "#FFFFFF")),
    ("Sunset Pier", "#FF9E7A", "#FFE8D6", "#4FC3F7", ("#FFF4EC", "#FFD9C2"), ("#FF6B6B", "#FFFFFF")),
    ("Lavender Dusk", "#A393EB", "#F1E9FF", "#5E9EFF", ("#F7F2FF", "#DED2FF"), ("#7A5CFA", "#FFFFFF")),
    ("Lemon Grove", "#9AD0F5", "#FFF9DB", "#29B6F6", ("#FFFBEA", "#FFEFB0"), ("#FFB703", "#FFFFFF")),
    ("Candy Lane", "#FFB3D9", "#FFF0F7", "#4DD0E1", ("#FFF5FA", "#FFD6EA"), ("#FF4FA3", "#FFFFFF")),
    ("Deep Blue", "#5DADE2", "#D6F0FF", "#1E88E5", ("#EEF7FF", "#C9E4FF"), ("#1565C0", "#FFFFFF")),
    ("Autumn Road", "#F6B26B", "#FFF1DC", "#3AAFA9", ("#FFF6EA", "#F3D9B8"), ("#D35400", "#FFFFFF")),
    ("Pine Forest", "#8CC7A1", "#EAF7E4", "#3DB2C4", ("#F2FBEF", "#D3EDC8"), ("#2E8B57", "#FFFFFF")),
    ("Night Drive", "#2C3E75", "#9FB4E8", "#3F7FD9", ("#E6E9F7", "#C3CAEB"), ("#5C6BC0", "#FFFFFF")),
    ("Coral Reef", "#FF8A80", "#FFE5E0", "#26A69A", ("#FFF3F0", "#FFD3CA"), ("#E53958", "#FFFFFF")),
    ("Ice Palace", "#B3E5FC", "#F5FCFF", "#4FC3F7", ("#FFFFFF", "#DDF3FF"), ("#4DB6E5", "#FFFFFF")),
    ("Dune Sea", "#F9C784", "#FFF4D6", "#29B6F6", ("#FFF7E6", "#F5DFB3"), ("#E07A3F", "#FFFFFF")),
    ("Star Field", "#3A1C71", "#D76D77", "#7E57C2", ("#F1ECFF", "#D5C8F5"), ("#9C27B0", "#FFFFFF")),
    ("Golden Hour", "#FFD166", "#FFF8E1", "#26C6DA", ("#FFFDF2", "#FFE8A3"), ("#EF8E00", "#FFFFFF")),
]
BONUS_THEMES = [
    ("Treasure Cove", "#FFCF5C", "#FFF5D1", "#29B6F6", ("#FFF9E5", "#FFE7A8"), ("#F4A300", "#FFFFFF")),
    ("Ruby Vault", "#FF9FCB", "#FFF0F6", "#4DD0E1", ("#FFF6FA", "#FFD9EA"), ("#E91E63", "#FFE082")),
    ("Emerald Hoard", "#7ED9A6", "#F0FFF5", "#26C6DA", ("#F3FFF8", "#C9F2DA"), ("#00A86B", "#FFE082")),
]
STAGE_WORDS = ["Roll", "Rush", "Dash", "Drift", "Loop", "Run", "Weave", "Glide", "Climb", "Sprint"]


def ball_radius(letter):
    """A ball grows by 0.064 of its size per letter, up to Z."""
    return 0.5 * (min(letter, 25) * 0.064 + 1.0)


def ball_speed(letter):
    return min(13.0, float(letter // 2 + 5))


class Stage:
    def __init__(self, kind, number, rng):
        self.kind, self.number, self.rng = kind, number, rng
        self.balls, self.spikes, self.water, self.coins, self.pads = [], [], [], [], []
        self.length = 0.0

    # --- placing ----------------------------------------------------------------------

    def ball(self, letter, x, z):
        self.balls.append({"letter": LETTERS[min(letter, 25)], "x": x, "z": z})

    def coin_row(self, x, z, count, dx=0.0, dy=0.0, dz=2.5, y=0.0):
        row = {"x": x, "z": z}
        if y:
            row["y"] = y
        if count > 1:
            row["count"] = count
            if (dx, dy, dz) != (0.0, 0.0, 2.5):
                row["step"] = [dx, dy, dz]
        self.coins.append(row)

    def spike(self, x, z, width):
        self.spikes.append({"x": x, "z": z, "width": width})

    def pool(self, x0, x1, z0, z1):
        self.water.append({"x": [x0, x1], "z": [z0, z1]})

    def pad(self, x, z, speed):
        """A launch pad and the arc of coins its jump passes through."""
        self.pads.append({"x": x, "z": z})
        for t in (0.35, 0.65, 0.95, 1.25):
            height = 15.5 * t - 10.0 * t * t - 0.2
            self.coin_row(x, round1(z + 2.0 + speed * t), 1, y=round1(max(0.0, min(height, 6.8))))

    # --- checking ---------------------------------------------------------------------

    def blocked_spans(self, z, radius):
        """The x spans a ball of this radius cannot be in at z, from spikes and water."""
        spans = []
        reach = radius + HAZARD_MARGIN
        for s in self.spikes:
            if abs(s["z"] - z) <= 0.25 + radius:
                spans.append((s["x"] - s["width"] / 2 - reach, s["x"] + s["width"] / 2 + reach))
        for w in self.water:
            if w["z"][0] - radius <= z <= w["z"][1] + radius:
                spans.append((w["x"][0] - reach, w["x"][1] + reach))
        return spans

    def problem(self):
        """Why this stage cannot be won or read, or None."""
        limit = BALL_MAX_X - 0.9
        for z10 in range(30, int(self.length * 10), 5):
            z = z10 / 10.0
            spans = sorted(self.blocked_spans(z, ball_radius(25)))
            x, free = -limit, False
            for a, b in spans:
                if a > x:
                    free = True
                    break
                x = max(x, b)
            if not free and x < limit:
                free = True
            if not free:
                return "no lane left at z %.1f" % z
        for s in self.spikes:
            if abs(s["x"]) + s["width"] / 2 > TRACK_HALF or not 3 <= s["z"] <= self.length - 3:
                return "a spike outside the track"
        for b in self.balls:
            if abs(b["x"]) > BALL_MAX_X or not 3 <= b["z"] <= self.length - 3:
                return "a ball outside the track"
        for w in self.water:
            if w["z"][1] - w["z"][0] > MAX_WATER_LENGTH or w["z"][1] > self.length - 4:
                return "water too long or past the finish"
            if max(w["x"][0] + TRACK_HALF, TRACK_HALF - w["x"][1]) < 2.0:
                return "water with no dry lane"
        for p in self.pads:
            if abs(p["x"]) > PAD_MAX_X or p["z"] > self.length - 10:
                return "a pad outside the track"
        for c in self.coins:
            if c["z"] + 2.5 * (c.get("count", 1) - 1) > self.length:
                return "coins past the finish"
        return None

    # --- writing ----------------------------------------------------------------------

    def to_json(self, name, theme):
        def items(rows):
            return ",\n".join("    " + json.dumps(r, separators=(", ", ": ")) for r in rows)

        theme_name, sky, horizon, water, floor, walls = theme
        parts = [
            '  "name": %s' % json.dumps(name),
            '  "length": %s' % fmt_number(self.length),
            '  "theme": %s' % json.dumps(
                {"sky": sky, "horizon": horizon, "water": water, "floor": list(floor), "walls": list(walls)},
                separators=(", ", ": ")),
        ]
        for key, rows in (("balls", self.balls), ("spikes", self.spikes), ("water", self.water),
                          ("coins", self.coins), ("pads", self.pads)):
            if rows:
                parts.append('  "%s": [\n%s\n  ]' % (key, items(rows)))
        return "{\n" + ",\n".join(parts) + "\n}\n"


def round1(v):
    return round(v * 10) / 10.0


def inward(v):
    """Rounded to a tenth toward the middle of the track, so an edge never passes the wall."""
    return math.copysign(math.floor(abs(v) * 10 + 1e-6) / 10.0, v)


def fmt_number(v):
    return str(int(v)) if float(v).is_integer() else "%.1f" % v


# --- normal stages ------------------------------------------------------------------------

def difficulty(level):
    """0 at the first generated level, 1 at the last."""
    return (level - 6) / float(TOTAL_LEVEL - 6)


def chain_length(level):
    """How many links the chain has: the letter a good run reaches."""
    return min(25, 11 + int(round(14 * difficulty(level) ** 0.75)))


def hazard_between(stage, z0, z1, x_from, x_to, letter, d):
    """A hazard where the straight line from one link to the next meets it, leaving a lane.

    Returns the z the next link may come at, at the earliest."""
    rng = stage.rng
    mid = (z0 + z1) / 2.0
    line_x = (x_from + x_to) / 2.0
    if rng.random() < 0.25 + 0.35 * d:
        # Water on the side of the line, with a dry lane on the other side.
        length = round1(5.0 + rng.random() * (4.0 + 6.0 * d))
        dry = 4.6 - 1.0 * d  # the dry lane narrows with the level
        if line_x <= 0:
            stage.pool(-TRACK_HALF, round1(TRACK_HALF - dry), round1(mid - length / 2), round1(mid + length / 2))
            lane_x = round1(TRACK_HALF - dry / 2 - 0.2)
        else:
            stage.pool(round1(-TRACK_HALF + dry), TRACK_HALF, round1(mid - length / 2), round1(mid + length / 2))
            lane_x = round1(-TRACK_HALF + dry / 2 + 0.2)
        if rng.random() < 0.6:
            stage.coin_row(lane_x, round1(mid - length / 2), max(2, int(length / 2.5)))
        return mid + length / 2
    pattern = rng.random()
    if pattern < 0.4:
        # A strip across the line, passable on either side.
        width = round1(2.6 + 0.8 * d + rng.random() * 0.4)
        x = max(-TRACK_HALF + width / 2 + 2.4, min(TRACK_HALF - width / 2 - 2.4, round1(line_x)))
        stage.spike(x, round1(mid), width)
    elif pattern < 0.7:
        # A gate: spikes at both sides, the gap in the middle.
        width = round1(2.4 + 0.6 * d)
        stage.spike(inward(-TRACK_HALF + width / 2), round1(mid), width)
        stage.spike(inward(TRACK_HALF - width / 2), round1(mid), width)
    else:
        # A wall from one side, open on the other, then (later) a second one offset.
        width = round1(4.2 + 0.6 * d)
        side = -1.0 if line_x <= 0 else 1.0
        stage.spike(inward(side * (TRACK_HALF - width / 2)), round1(mid - 2.5 * d), width)
        if d > 0.35 and z1 - z0 > 20:
            stage.spike(inward(-side * (TRACK_HALF - width / 2)), round1(mid + 8.0), width)
            return mid + 8.0
    return mid


def normal_stage(level, rng):
    stage = Stage("stage", level, rng)
    d = difficulty(level)
    links = chain_length(level)
    z = 14.0
    lane = 0.0
    pads_left = 0 if level < 12 else 1 + int(2 * d)
    for letter in range(links):
        stage.ball(letter, lane, round1(z))
        # Distractors beside the link: letters already passed or two ahead, never the next,
        # and never two alike in a row (pushed together they would merge).
        wrong_letters = [w for w in (letter - 1, letter + 2, letter + 3) if w >= 0]
        rng.shuffle(wrong_letters)
        for other in LANES:
            if other != lane and rng.random() < 0.3 + 0.5 * d and wrong_letters:
                stage.ball(wrong_letters.pop(), other, round1(z + rng.choice([0.0, 1.0, -1.0])))
        if letter == links - 1:
            break
        next_lane = rng.choice(LANES) if rng.random() < 0.55 + 0.3 * d else lane
        speed = ball_speed(letter + 1)
        gap = 10.5 + speed * 0.25 + rng.random() * 2.0
        if pads_left and abs(next_lane - lane) < 0.1 and rng.random() < 0.2 + 0.2 * d:
            # A pad on the line, its coin arc, and room to land before the next link.
            pads_left -= 1
            stage.pad(lane, round1(z + 6.0), speed)
            z += 9.0 + speed * 1.8
        elif letter >= 1 and rng.random() < 0.4 + 0.5 * d:
            z0, z1 = z + 5.0, z + gap + 3.0
            end = hazard_between(stage, z0, z1, lane, next_lane, letter + 1, d)
            z = max(z + gap, end + 5.0 + 0.2 * speed)
        else:
            if rng.random() < 0.7:
                # Coins on the way to the next link draw the line.
                dx = (next_lane - lane) / 4.0
                stage.coin_row(round1(lane + dx), round1(z + 4.0), 3, dx=round1(dx), dz=2.5)
            z += gap
        lane = next_lane
    stage.length = float(int(z + 14.0))
    return stage


# --- bonus stages -------------------------------------------------------------------------

def bonus_stage(number, rng):
    stage = Stage("bonus", number, rng)
    d = (number - 2) / float(TOTAL_BONUS - 2)
    z = 6.0
    stage.coin_row(0.0, z, 4)
    z = 14.0
    sections = 4 + int(2 * d)
    for i in range(sections):
        lane = rng.choice(LANES[1:] if i % 2 else LANES[:2])
        kind = rng.random()
        if kind < 0.4:
            stage.ball(25, lane, round1(z))
            stage.pad(lane if abs(lane) <= PAD_MAX_X else 0.0, round1(z + 12.0), 13.0)
            z += 46.0
        elif kind < 0.7:
            # A zigzag of coins across the track.
            stage.coin_row(-3.0, round1(z), 5, dx=1.5, dz=2.0)
            stage.coin_row(3.0, round1(z + 12.0), 5, dx=-1.5, dz=2.0)
            z += 26.0
        else:
            # Two lanes of coins; from the tenth bonus on, water waits in one of them.
            stage.coin_row(-3.0, round1(z), 5)
            stage.coin_row(3.0, round1(z), 5)
            if number >= 10 and rng.random() < 0.5 + 0.4 * d:
                side = rng.choice([-1.0, 1.0])
                if side < 0:
                    stage.pool(-TRACK_HALF, -1.6, round1(z + 14.0), round1(z + 20.0))
                else:
                    stage.pool(1.6, TRACK_HALF, round1(z + 14.0), round1(z + 20.0))
                stage.coin_row(-side * 3.0, round1(z + 14.0), 3)
            z += 26.0
    stage.coin_row(0.0, round1(z), 5, dz=2.0)
    stage.length = float(int(z + 14.0))
    return stage


# --- the files ----------------------------------------------------------------------------

def make(kind, number):
    for attempt in range(50):
        rng = random.Random(SEED * 1000 + (0 if kind == "stage" else 500) + number * 7 + attempt * 100003)
        stage = normal_stage(number, rng) if kind == "stage" else bonus_stage(number, rng)
        if stage.problem() is None:
            return stage
    raise SystemExit("%s%d: no winnable layout in 50 attempts (%s)" % (kind, number, stage.problem()))


def stage_text(kind, number):
    stage = make(kind, number)
    if kind == "stage":
        theme = THEMES[(number - 1) // 10]
        name = "%s %s" % (theme[0], STAGE_WORDS[(number - 1) % 10])
    else:
        theme = BONUS_THEMES[(number - 1) // 10]
        name = "%s %d" % (theme[0], (number - 1) % 10 + 1)
    return stage.to_json(name, theme)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "stages"))
    args = parser.parse_args()
    files = [("stage", n) for n in range(1, TOTAL_LEVEL + 1)] + [("bonus", n) for n in range(1, TOTAL_BONUS + 1)]
    differing = []
    for kind, n in files:
        path = os.path.join(args.out, "%s%d.json" % (kind, n))
        if "%s%d" % (kind, n) in HAND_MADE:
            if not os.path.exists(path):
                differing.append(path + " (hand-made, missing)")
            continue
        text = stage_text(kind, n)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differing.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if differing:
        print("Stage files that the generator does not reproduce:\n  " + "\n  ".join(differing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
