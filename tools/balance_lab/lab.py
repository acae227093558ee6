#!/usr/bin/python3
"""The balance lab: simulated players under remote-configuration variants, on Dask.

  tools/balance_lab/lab.py run STUDY --out DIR [--scheduler tcp://HOST:PORT] [--game PATH] [--workers N]
  tools/balance_lab/lab.py report DIR

`run` plays every player of every variant of the study (see study.py and
example-study.json), one headless game each, on a Dask LocalCluster of this machine's
cores, or on the running cluster at --scheduler, whose workers must find the game at
--game (default: build/release/velto of this tree, the same path on every worker) with
its assets beside it. Each finished player is stored at once under DIR/players/, so a
study that was stopped resumes where it was; a player whose game fails or times out is
tried once more, and if it fails again it is listed in DIR/failures.csv and the command
exits with 1. DIR/runs.csv holds one row per finished run, sorted, so the same study and
seed give the same table wherever they ran; DIR/runs.parquet beside it where pyarrow is
installed. `report` writes DIR/report.html from what DIR holds.
"""
import argparse
import csv
import json
import logging
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # the lab's own modules leave no cache in the source tree

import player  # noqa: E402
from study import StudyError, load_study, tasks  # noqa: E402

DEFAULT_GAME = os.path.join(os.path.dirname(os.path.dirname(HERE)), "build", "release", "velto")
RUN_COLUMNS = ("variant", "player", "run", "level", "stage", "outcome", "letter", "coins", "balance",
               "upgrade_price", "skin_price", "prices_met", "videos", "play_seconds")
PLAYER_COLUMNS = ("variant", "player", "seed", "reaction_seconds", "aim_error", "video_chance", "runs",
                  "final_level", "final_money")
FAILURE_COLUMNS = ("variant", "player", "attempts", "reasons")
ATTEMPTS = 2  # a failed player is tried once more


class LabError(Exception):
    """A study that cannot be run or reported as asked; the message says why."""


def write_atomically(path, text):
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8", newline="") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def player_file(out, task, folder="players"):
    return os.path.join(out, folder, task["variant"], f"player-{task['player']:05d}.json")


class Store:
    """What DIR holds: the study it was started with and every finished player."""

    def __init__(self, out, study):
        self.out = out
        os.makedirs(out, exist_ok=True)
        stored = os.path.join(out, "study.json")
        if os.path.exists(stored):
            with open(stored, encoding="utf-8") as f:
                if json.load(f) != study:
                    raise LabError(f"{out} holds the results of another study; give another --out")
        else:
            write_atomically(stored, json.dumps(study, indent=1))

    def done(self, task):
        return os.path.exists(player_file(self.out, task))

    def keep(self, task, outcome):
        path = player_file(self.out, task)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_atomically(path, json.dumps({"task": task, "outcome": outcome}))
        failed = player_file(self.out, task, "failed")
        if os.path.exists(failed):
            os.remove(failed)

    def keep_failure(self, task, reasons):
        path = player_file(self.out, task, "failed")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_atomically(path, json.dumps({"task": task, "reasons": reasons}))

    def stored(self, folder):
        root = os.path.join(self.out, folder)
        for variant in sorted(os.listdir(root)) if os.path.isdir(root) else []:
            for name in sorted(os.listdir(os.path.join(root, variant))):
                if name.endswith(".json"):
                    with open(os.path.join(root, variant, name), encoding="utf-8") as f:
                        yield json.load(f)


class Progress:
    """One line per finished player: how many are done, per variant, and the time left."""

    def __init__(self, todo, already):
        self.total = {variant: count for variant, count in todo.items()}
        self.done = dict(already)
        self.started = time.monotonic()
        self.finished_here = 0

    def tick(self, variant, failed=False):
        self.done[variant] = self.done.get(variant, 0) + 1
        self.finished_here += 1
        done, total = sum(self.done.values()), sum(self.total.values())
        rate = (time.monotonic() - self.started) / self.finished_here
        counts = "  ".join(f"{v} {self.done.get(v, 0)}/{n}" for v, n in self.total.items())
        mark = "  (one failed for good)" if failed else ""
        print(f"[{done}/{total}] {counts}  about {rate * (total - done):.0f} s left{mark}", file=sys.stderr, flush=True)


def connect(scheduler, workers):
    from distributed import Client, LocalCluster
    for noisy in ("distributed", "tornado", "bokeh"):
        logging.getLogger(noisy).setLevel(logging.ERROR)
    if scheduler:
        try:
            client = Client(scheduler, timeout="10s")
        except (OSError, TimeoutError, ValueError) as e:
            raise LabError(f"cannot reach the Dask scheduler at {scheduler}: {e}") from None
        client.upload_file(os.path.join(HERE, "player.py"))  # the workers need nothing else of the lab
        return client, None
    cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=False, dashboard_address=None)
    return Client(cluster), cluster


def play_all(client, store, pending, progress):
    """Plays every pending task, each failure once more; the tasks that failed twice."""
    from distributed import as_completed
    attempts = {}
    reasons = {}
    by_key = {}

    def submit(task):
        key = f"{task['variant']}-{task['player']}"
        attempts[key] = attempts.get(key, 0) + 1
        by_key[key] = task
        return client.submit(player.play, task, key=f"velto-{key}-try{attempts[key]}", pure=False)

    running = as_completed([submit(task) for task in pending])
    failed = []
    for future in running:
        key = future.key.split("velto-", 1)[1].rsplit("-try", 1)[0]
        task = by_key[key]
        try:
            outcome = future.result()
        except Exception as e:  # a worker lost or the task broken: reported like a failed game
            outcome = {"ok": False, "reason": f"the task did not finish: {e!r}"}
        if outcome["ok"]:
            store.keep(task, outcome)
            progress.tick(task["variant"])
            continue
        reasons.setdefault(key, []).append(outcome["reason"])
        print(f"{task['variant']} player {task['player']} failed: {outcome['reason']}", file=sys.stderr, flush=True)
        if attempts[key] < ATTEMPTS:
            running.add(submit(task))
        else:
            store.keep_failure(task, reasons[key])
            failed.append(task)
            progress.tick(task["variant"], failed=True)
    return failed


def table_rows(store, variant_order):
    """Every finished run, sorted by variant (in the study's order), player and run."""
    rows, players = [], []
    for stored in store.stored("players"):
        task, outcome = stored["task"], stored["outcome"]
        for number, run in enumerate(outcome["runs"], start=1):
            rows.append({"variant": task["variant"], "player": task["player"], "run": number,
                         **{column: run[column] for column in RUN_COLUMNS[3:]}})
        players.append({"variant": task["variant"], "player": task["player"], "seed": task["seed"],
                        **task["skill"], "runs": len(outcome["runs"]),
                        "final_level": outcome["profile"]["level"], "final_money": outcome["profile"]["money"]})
    order = {variant: index for index, variant in enumerate(variant_order)}
    rows.sort(key=lambda r: (order.get(r["variant"], len(order)), r["variant"], r["player"], r["run"]))
    players.sort(key=lambda p: (order.get(p["variant"], len(order)), p["variant"], p["player"]))
    return rows, players


def write_csv(path, columns, rows):
    from io import StringIO
    text = StringIO()
    writer = csv.DictWriter(text, fieldnames=columns, lineterminator="\n")
    writer.writeheader()
    for row in rows:
        writer.writerow({c: (f"{row[c]:.10g}" if isinstance(row[c], float) else row[c]) for c in columns})
    write_atomically(path, text.getvalue())


def write_parquet(out, rows):
    try:
        import pyarrow
        import pyarrow.parquet
    except ImportError:
        return False
    columns = {column: [row[column] for row in rows] for column in RUN_COLUMNS}
    pyarrow.parquet.write_table(pyarrow.table(columns), os.path.join(out, "runs.parquet"))
    return True


def write_tables(store, study):
    rows, players = table_rows(store, list(study["variants"]))
    write_csv(os.path.join(store.out, "runs.csv"), RUN_COLUMNS, rows)
    write_csv(os.path.join(store.out, "players.csv"), PLAYER_COLUMNS, players)
    failures = [{"variant": f["task"]["variant"], "player": f["task"]["player"], "attempts": len(f["reasons"]),
                 "reasons": " | ".join(f["reasons"])} for f in store.stored("failed")]
    write_csv(os.path.join(store.out, "failures.csv"), FAILURE_COLUMNS, failures)
    parquet = write_parquet(store.out, rows)
    return len(rows), failures, parquet


def run(args):
    study = load_study(args.study)
    store = Store(args.out, study)
    everything = list(tasks(study, os.path.abspath(args.game)))
    pending = [task for task in everything if not store.done(task)]
    todo, already = {}, {}
    for task in everything:
        todo[task["variant"]] = todo.get(task["variant"], 0) + 1
        if store.done(task):
            already[task["variant"]] = already.get(task["variant"], 0) + 1
    if len(pending) < len(everything):
        print(f"Resuming: {len(everything) - len(pending)} of {len(everything)} players are stored in {args.out}",
              file=sys.stderr)
    if not args.scheduler and pending and not os.access(pending[0]["game"], os.X_OK):
        raise LabError(f"no game at {pending[0]['game']}: build it (cmake --build --preset release) or give --game")
    if pending:
        client, cluster = connect(args.scheduler, args.workers)
        try:
            play_all(client, store, pending, Progress(todo, already))
        finally:
            client.close()
            if cluster:
                cluster.close()
    count, failures, parquet = write_tables(store, study)
    where = "runs.csv and runs.parquet" if parquet else "runs.csv (no pyarrow here, so no Parquet copy)"
    print(f"{count} runs of {len(everything) - len(failures)} players in {os.path.join(args.out, where)}", file=sys.stderr)
    for failure in failures:
        print(f"not played: {failure['variant']} player {failure['player']}: {failure['reasons']}", file=sys.stderr)
    return 1 if failures else 0


def report(args):
    import report as report_module
    try:
        path = report_module.write_report(args.dir)
    except (OSError, ValueError, KeyError) as e:
        raise LabError(f"cannot report on {args.dir}: {e}") from None
    print(f"report written to {path}", file=sys.stderr)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description="Simulated players under remote-configuration variants.")
    commands = parser.add_subparsers(dest="command", required=True)
    run_parser = commands.add_parser("run", help="play a study")
    run_parser.add_argument("study", help="the study file (JSON)")
    run_parser.add_argument("--out", required=True, help="the folder of the results (resumed when it holds some)")
    run_parser.add_argument("--scheduler", help="a running Dask scheduler, tcp://HOST:PORT (default: a local cluster)")
    run_parser.add_argument("--game", default=DEFAULT_GAME, help="the velto binary, at this path on every worker")
    run_parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                            help="games at once on the local cluster (default: the machine's cores)")
    report_parser = commands.add_parser("report", help="write DIR/report.html")
    report_parser.add_argument("dir", help="the folder a study ran into")
    args = parser.parse_args(argv)
    if args.command == "run" and args.workers < 1:
        parser.error("--workers must be 1 or more")
    try:
        return run(args) if args.command == "run" else report(args)
    except (StudyError, LabError) as e:
        print(f"lab: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
