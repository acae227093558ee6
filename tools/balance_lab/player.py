"""One simulated player: a headless game with its own data folder, seed and skill.

play(task) starts the game once, lets its autopilot play, and reads what the player did
from three places: the autopilot's line per finished run (level, stage, outcome, letter,
coins paid, balance, next prices, the game's clock), the event log (rewarded videos
taken, counted per run between its "level_start" events) and the stored profile (the
level and balance the player ends on).

It never raises: a game that cannot be started, fails, times out or writes what cannot be
read gives {"ok": False, "reason": ...}, so the lab can report and retry it. It uses the
standard library only, because a cluster's workers receive this file alone.
"""
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile

RUN_LINE = re.compile(
    r"^level +(?P<level>\d+) +(?P<stage>\S+) +(?P<outcome>win|loss) +letter (?P<letter>\S+) +coins \+(?P<coins>-?\d+)"
    r" +balance (?P<balance>\d+) +next letter (?P<upgrade_price>\d+) +next skin (?P<skin_price>\d+)"
    r" +at (?P<play_seconds>[\d.]+) s$")
EVENT_LOGS = ("events.3.jsonl", "events.2.jsonl", "events.1.jsonl", "events.jsonl")  # oldest first
INT_FIELDS = ("level", "coins", "balance", "upgrade_price", "skin_price")


def command(task, data_dir, remote_file):
    skill = task["skill"]
    args = [task["game"], "--headless", "--mute", "--autopilot", "--data-dir", data_dir,
            "--seed", str(task["seed"]), "--remote-config", remote_file,
            "--reaction", repr(skill["reaction_seconds"]), "--aim-error", repr(skill["aim_error"]),
            "--video-chance", repr(skill["video_chance"])]
    if task["runs"] is not None:
        args += ["--levels", str(task["runs"])]
    if task["seconds"] is not None:
        args += ["--seconds", repr(task["seconds"])]
    return args


def read_runs(stdout):
    runs = []
    for line in stdout.splitlines():
        match = RUN_LINE.match(line.strip())
        if match:
            run = match.groupdict()
            for field in INT_FIELDS:
                run[field] = int(run[field])
            run["play_seconds"] = float(run["play_seconds"])
            runs.append(run)
    return runs


def read_events(data_dir):
    events = []
    for name in EVENT_LOGS:
        path = os.path.join(data_dir, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    events.append(json.loads(line))
    return events


def videos_per_run(events, run_count):
    """Rewarded videos taken in each run and on the screens after it, before the next start;
    those of a run the time limit cut short belong to no finished run."""
    counts = [0] * run_count
    run = -1
    for event in events:
        if event.get("kind") != "analytics":
            continue
        if event.get("name") == "level_start":
            run += 1
        elif event.get("name") == "rv_rewarded" and 0 <= run < run_count:
            counts[run] += 1
    return counts


def read_profile(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    profile = json.loads(prefs["_data"]["v"])
    return {"level": int(profile["level"]), "money": int(profile["money"]), "upgrade_level": int(profile["upgradeLevel"])}


def last_line(text):
    lines = [line for line in text.splitlines() if line.strip()]
    return lines[-1].strip() if lines else "(no output)"


def failure(task, reason):
    return {"ok": False, "variant": task["variant"], "player": task["player"],
            "reason": f"{reason} (on {socket.gethostname()})"}


def result(task, stdout, data_dir):
    runs = read_runs(stdout)
    if not runs:
        return failure(task, "the game finished no run")
    events = read_events(data_dir)
    starts = sum(1 for e in events if e.get("kind") == "analytics" and e.get("name") == "level_start")
    if starts < len(runs):
        return failure(task, f"the event log holds {starts} run starts for {len(runs)} runs")
    for run, videos in zip(runs, videos_per_run(events, len(runs))):
        run["videos"] = videos
        run["prices_met"] = int(run["balance"] >= run["upgrade_price"]) + int(run["balance"] >= run["skin_price"])
    return {"ok": True, "variant": task["variant"], "player": task["player"], "runs": runs,
            "profile": read_profile(data_dir)}


def play(task):
    if not os.access(task["game"], os.X_OK):
        return failure(task, f"no game at {task['game']}: give its path with --game")
    root = tempfile.mkdtemp(prefix="velto-lab-")
    try:
        data_dir = os.path.join(root, "data")
        remote_file = os.path.join(root, "remote.json")
        with open(remote_file, "w", encoding="utf-8") as f:
            json.dump(task["remote"], f)
        try:
            done = subprocess.run(command(task, data_dir, remote_file), capture_output=True, text=True,
                                  timeout=task["timeout"], stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return failure(task, f"timed out after {task['timeout']:g} s")
        if done.returncode != 0:
            return failure(task, f"the game exited with {done.returncode}: {last_line(done.stderr)}")
        return result(task, done.stdout, data_dir)
    except (OSError, ValueError, KeyError, TypeError) as e:
        return failure(task, f"what the game wrote cannot be read: {e!r}")
    finally:
        shutil.rmtree(root, ignore_errors=True)
