"""The lab end to end with the real game: a small study on a local cluster, its report,
a resumed study, and the same study on a real Dask scheduler and worker on 127.0.0.1."""
import csv
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
LAB = os.path.join(HERE, "..", "..", "..", "tools", "balance_lab", "lab.py")
GAME = os.environ.get("VELTO_GAME", "")
OUT = os.environ.get("VELTO_LAB_OUT") or tempfile.mkdtemp(prefix="velto-lab-test-")
STUDY = """{"seed": 11, "players": 3, "runs": 3, "timeout_seconds": 300,
  "skill": {"reaction_seconds": {"min": 0.2, "max": 0.5}, "aim_error": {"min": 0.5, "max": 1.2}, "video_chance": 0.3},
  "variants": {"plain": {"base_reward": 100}, "rich": {"base_reward": 400}}}"""


def lab(*args):
    return subprocess.run(["/usr/bin/python3", LAB, *args], capture_output=True, text=True, timeout=600)


def rows(folder):
    with open(os.path.join(folder, "runs.csv"), newline="") as f:
        return list(csv.DictReader(f))


def fresh(name):
    folder = os.path.join(OUT, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@unittest.skipUnless(os.access(GAME, os.X_OK), "VELTO_GAME names no game binary")
class LocalStudy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.study = os.path.join(fresh("study"), "study.json")
        with open(cls.study, "w") as f:
            f.write(STUDY)
        cls.out = os.path.join(OUT, "local")
        shutil.rmtree(cls.out, ignore_errors=True)
        cls.done = lab("run", cls.study, "--out", cls.out, "--game", GAME, "--workers", "3")

    def test_every_run_is_in_the_table_and_the_richer_variant_earns_more(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        table = rows(self.out)
        self.assertEqual(len(table), 2 * 3 * 3)
        self.assertEqual([(r["variant"], r["player"], r["run"]) for r in table][:4],
                         [("plain", "0", "1"), ("plain", "0", "2"), ("plain", "0", "3"), ("plain", "1", "1")])
        coins = {v: sum(int(r["coins"]) for r in table if r["variant"] == v) for v in ("plain", "rich")}
        self.assertGreater(coins["rich"], coins["plain"])
        self.assertIn("[6/6]", self.done.stderr, "the progress counts every player")
        self.assertIn("plain 3/3  rich 3/3", self.done.stderr)
        self.assertIn("left", self.done.stderr)

    def test_the_table_reads_back_what_the_players_did(self):
        for row in rows(self.out):
            self.assertIn(row["outcome"], ("win", "loss"))
            self.assertEqual(int(row["prices_met"]),
                             (int(row["balance"]) >= int(row["upgrade_price"])) + (int(row["balance"]) >= int(row["skin_price"])))
        with open(os.path.join(self.out, "players.csv"), newline="") as f:
            players = list(csv.DictReader(f))
        last = {(r["variant"], r["player"]): r for r in rows(self.out)}
        for player in players:
            self.assertEqual(player["final_money"], last[(player["variant"], player["player"])]["balance"],
                             "the profile ends on the balance of the last run")

    def test_the_report_compares_the_variants(self):
        made = lab("report", self.out)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(os.path.join(self.out, "report.html"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn("data:image/png;base64,", page)
        self.assertIn("rich − plain", page)
        self.assertGreater(os.path.getsize(os.path.join(self.out, "report.png")), 20000)

    def test_an_interrupted_study_resumes_with_the_same_table(self):
        before = rows(self.out)
        resumed = os.path.join(OUT, "resumed")
        shutil.rmtree(resumed, ignore_errors=True)
        shutil.copytree(self.out, resumed)
        os.remove(os.path.join(resumed, "players", "rich", "player-00001.json"))
        os.remove(os.path.join(resumed, "runs.csv"))
        done = lab("run", self.study, "--out", resumed, "--game", GAME, "--workers", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Resuming: 5 of 6 players", done.stderr)
        self.assertIn("[6/6]", done.stderr)
        self.assertEqual(rows(resumed), before, "the one player played again gives the same rows")

    def test_another_study_is_not_mixed_into_a_folder(self):
        other = os.path.join(OUT, "study", "other.json")
        with open(other, "w") as f:
            f.write(STUDY.replace('"seed": 11', '"seed": 12'))
        refused = lab("run", other, "--out", self.out, "--game", GAME)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("holds the results of another study", refused.stderr)

    def test_a_running_cluster_plays_the_same_table(self):
        port = free_port()
        work = fresh("cluster")
        scheduler = subprocess.Popen(["/usr/bin/dask-scheduler", "--host", "127.0.0.1", "--port", str(port),
                                      "--no-dashboard"], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        worker = subprocess.Popen(["/usr/bin/dask-worker", f"tcp://127.0.0.1:{port}", "--host", "127.0.0.1",
                                   "--nworkers", "1", "--nthreads", "3", "--no-dashboard", "--local-directory", work],
                                  cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            out = os.path.join(work, "results")
            done = lab("run", self.study, "--out", out, "--game", GAME, "--scheduler", f"tcp://127.0.0.1:{port}")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(rows(out), rows(self.out))
        finally:
            for process in (worker, scheduler):
                process.terminate()
            for process in (worker, scheduler):
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()


if __name__ == "__main__":
    unittest.main()
