"""Games that fail, hang or print nonsense: reported, tried once more, never dropped."""
import csv
import os
import shutil
import socket
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
LAB = os.path.join(HERE, "..", "..", "..", "tools", "balance_lab", "lab.py")
OUT = os.path.join(os.environ.get("VELTO_LAB_OUT") or tempfile.mkdtemp(prefix="velto-lab-test-"), "failures")
STUDY = '{"seed": 3, "players": 2, "runs": 1, "timeout_seconds": 2, "variants": {"only": {}}}'


def fake_game(folder, body):
    path = os.path.join(folder, "velto")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


class FailedGames(unittest.TestCase):
    def play(self, name, body):
        folder = os.path.join(OUT, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        study = os.path.join(folder, "study.json")
        with open(study, "w") as f:
            f.write(STUDY)
        game = fake_game(folder, body.replace("MARKS", folder))
        done = subprocess.run(["/usr/bin/python3", LAB, "run", study, "--out", os.path.join(folder, "out"),
                               "--game", game, "--workers", "2"], capture_output=True, text=True, timeout=120)
        return done, os.path.join(folder, "out")

    def test_a_player_that_fails_twice_is_listed_with_both_reasons(self):
        cases = [
            ("crashing", "echo 'broken assets' >&2; exit 3", "exited with 3: broken assets"),
            ("hanging", "exec sleep 30", "timed out after 2 s"),
            ("babbling", "echo hello", "finished no run"),
        ]
        for name, body, reason in cases:
            with self.subTest(name):
                done, out = self.play(name, body)
                self.assertEqual(done.returncode, 1, done.stderr)
                failures = read(os.path.join(out, "failures.csv"))
                self.assertEqual([(f["player"], f["attempts"]) for f in failures], [("0", "2"), ("1", "2")])
                self.assertIn(reason, failures[0]["reasons"])
                self.assertIn("not played: only player 0", done.stderr)
                self.assertEqual(read(os.path.join(out, "runs.csv")), [])

    def test_a_player_that_fails_once_is_played_again(self):
        # Fails the first start of each player (its seed names it), then plays a made-up run.
        body = ('seed=$(echo "$@" | sed "s/.*--seed \\([0-9]*\\).*/\\1/")\n'
                'if [ ! -e MARKS/tried-$seed ]; then touch MARKS/tried-$seed; exit 1; fi\n'
                'data=$(echo "$@" | sed "s/.*--data-dir \\([^ ]*\\).*/\\1/"); mkdir -p "$data"\n'
                'echo \'{"kind":"analytics","name":"level_start"}\' > "$data/events.jsonl"\n'
                'printf \'%s\' \'{"_data":{"t":"s","v":"{\\"level\\":2,\\"money\\":300,\\"upgradeLevel\\":1}"}}\' > "$data/prefs.json"\n'
                'echo "level   1  Stage1    win   letter J  coins +200  balance 300  next letter 400  next skin 4000  at 41.50 s"')
        done, out = self.play("flaky", body)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("only player 0 failed: the game exited with 1", done.stderr)
        table = read(os.path.join(out, "runs.csv"))
        self.assertEqual([(r["player"], r["coins"], r["play_seconds"]) for r in table], [("0", "200", "41.5"), ("1", "200", "41.5")])
        self.assertEqual(read(os.path.join(out, "failures.csv")), [])

    def test_a_missing_game_is_refused_before_anything_runs(self):
        folder = os.path.join(OUT, "missing")
        os.makedirs(folder, exist_ok=True)
        study = os.path.join(folder, "study.json")
        with open(study, "w") as f:
            f.write(STUDY)
        done = subprocess.run(["/usr/bin/python3", LAB, "run", study, "--out", os.path.join(folder, "out"),
                               "--game", os.path.join(folder, "nothing")], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no game at", done.stderr)


class UnusableFolders(unittest.TestCase):
    def lab(self, *args):
        return subprocess.run(["/usr/bin/python3", LAB, *args], capture_output=True, text=True, timeout=120)

    def test_a_report_on_a_folder_without_results_says_so(self):
        empty = os.path.join(OUT, "empty")
        os.makedirs(empty, exist_ok=True)
        done = self.lab("report", empty)
        self.assertEqual(done.returncode, 2)
        self.assertIn(f"cannot report on {empty}", done.stderr)
        self.assertNotIn("Traceback", done.stderr)

    def test_an_unreachable_scheduler_is_named(self):
        folder = os.path.join(OUT, "no-scheduler")
        os.makedirs(folder, exist_ok=True)
        study = os.path.join(folder, "study.json")
        with open(study, "w") as f:
            f.write(STUDY.replace('"timeout_seconds": 2', '"timeout_seconds": 5'))
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]  # closed again: nothing listens there
        done = self.lab("run", study, "--out", os.path.join(folder, "out"), "--game", "/bin/true",
                        "--scheduler", f"tcp://127.0.0.1:{port}")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(f"cannot reach the Dask scheduler at tcp://127.0.0.1:{port}", done.stderr)


if __name__ == "__main__":
    unittest.main()
