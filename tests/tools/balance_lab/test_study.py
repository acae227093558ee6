"""Study files: what the lab refuses, with which message, and how players are derived."""
import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "balance_lab"))
from study import StudyError, load_study, parse_study, player_skill, tasks  # noqa: E402

GOOD = {
    "seed": 5, "players": 3, "runs": 4,
    "skill": {"reaction_seconds": {"min": 0.2, "max": 0.6}, "aim_error": 1.0},
    "variants": {"A": {}, "B": {"base_reward": 300, "skin_order": "125436", "camera_type": 2}},
}


def changed(path, value):
    """GOOD with the member at the dotted `path` set to `value` (or removed for DELETE)."""
    study = copy.deepcopy(GOOD)
    *parents, last = path.split(".")
    here = study
    for name in parents:
        here = here[name]
    if value is DELETE:
        del here[last]
    else:
        here[last] = value
    return study


DELETE = object()

# (what is damaged, the study, words the message must hold)
REFUSED = [
    ("not an object", [1, 2], ["study must be an object"]),
    ("seed missing", changed("seed", DELETE), ['needs the member "seed"']),
    ("seed negative", changed("seed", -1), ["study.seed", "0 to 4294967295", "-1"]),
    ("seed beyond 32 bits", changed("seed", 2 ** 32), ["study.seed"]),
    ("seed as text", changed("seed", "5"), ["study.seed", '"5"']),
    ("players zero", changed("players", 0), ["study.players", "1 to 100000"]),
    ("players fractional", changed("players", 2.5), ["study.players"]),
    ("players true", changed("players", True), ["study.players", "true"]),
    ("no length", changed("runs", DELETE), ['"runs" or "seconds"']),
    ("seconds zero", changed("seconds", 0), ["study.seconds", "above 0"]),
    ("seconds NaN", changed("seconds", float("nan")), ["study.seconds", "NaN"]),
    ("timeout too long", changed("timeout_seconds", 10 ** 6), ["study.timeout_seconds"]),
    ("misspelt member", changed("player", 3), ['no member "player"']),
    ("skill not an object", changed("skill", 0.4), ["study.skill must be an object"]),
    ("unknown skill", changed("skill.luck", 1), ['study.skill has no member "luck"']),
    ("reaction too slow", changed("skill.reaction_seconds", 9), ["study.skill.reaction_seconds", "0.0 to 5.0"]),
    ("range upside down", changed("skill.aim_error", {"min": 2, "max": 1}), ["study.skill.aim_error.min", "above its max"]),
    ("range half", changed("skill.aim_error", {"min": 1}), ["study.skill.aim_error needs both min and max"]),
    ("chance above one", changed("skill.video_chance", 1.5), ["study.skill.video_chance"]),
    ("no variants", changed("variants", {}), ["at least one variant"]),
    ("variant name with a slash", changed("variants", {"a/b": {}}), ['"a/b"']),
    ("variant not an object", changed("variants.B", [1]), ["study.variants.B must be an object"]),
    ("unknown remote key", changed("variants.B.base_rewrd", 5), ['study.variants.B has no member "base_rewrd"']),
    ("negative reward", changed("variants.B.base_reward", -5), ["study.variants.B.base_reward", "-5"]),
    ("reward beyond 32 bits", changed("variants.B.base_reward", 2 ** 31), ["study.variants.B.base_reward"]),
    ("reward as text", changed("variants.B.base_reward", "300"), ["study.variants.B.base_reward"]),
    ("camera out of range", changed("variants.B.camera_type", 7), ["study.variants.B.camera_type", "0 to 2"]),
    ("switch as a number", changed("variants.B.revive_enabled", 1), ["study.variants.B.revive_enabled", "true or false"]),
    ("skin order repeating", changed("variants.B.skin_order", "122345"), ["study.variants.B.skin_order"]),
    ("skin order short", changed("variants.B.skin_order", "12345"), ["study.variants.B.skin_order"]),
    ("empty group name", changed("variants.B.ab_group_name", ""), ["study.variants.B.ab_group_name"]),
]


class StudyValidation(unittest.TestCase):
    def test_a_good_study_reads_with_its_defaults(self):
        study = parse_study(GOOD)
        self.assertEqual(study["skill"]["video_chance"], [0.0, 0.0])
        self.assertEqual(study["timeout_seconds"], 900.0)
        self.assertIsNone(study["seconds"])
        self.assertEqual(list(study["variants"]), ["A", "B"], "the variants keep the file's order")

    def test_damaged_studies_are_refused_naming_the_member(self):
        for case, data, words in REFUSED:
            with self.subTest(case):
                with self.assertRaises(StudyError) as refused:
                    parse_study(data)
                for word in words:
                    self.assertIn(word, str(refused.exception))

    def test_files_that_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "broken.json")
            with open(broken, "w") as f:
                f.write('{"seed": 1,')
            for path, words in ((os.path.join(folder, "missing.json"), "cannot be read"), (broken, "is not JSON")):
                with self.subTest(path), self.assertRaises(StudyError) as refused:
                    load_study(path)
                self.assertIn(path, str(refused.exception))
                self.assertIn(words, str(refused.exception))

    def test_the_example_study_is_valid(self):
        example = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "balance_lab", "example-study.json")
        self.assertGreaterEqual(len(load_study(example)["variants"]), 2)


class Players(unittest.TestCase):
    def test_a_player_is_the_same_person_in_every_variant(self):
        study = parse_study(GOOD)
        by_variant = {}
        for task in tasks(study, "/game"):
            by_variant.setdefault(task["variant"], []).append((task["seed"], task["skill"]))
        self.assertEqual(by_variant["A"], by_variant["B"])
        self.assertEqual(len({seed for seed, _ in by_variant["A"]}), 3, "players differ from each other")

    def test_skills_stay_in_their_ranges_and_follow_the_seed(self):
        study = parse_study(GOOD)
        skills = [player_skill(study, n) for n in range(50)]
        self.assertTrue(all(0.2 <= s["reaction_seconds"] <= 0.6 and s["aim_error"] == 1.0 for s in skills))
        self.assertGreater(len({s["reaction_seconds"] for s in skills}), 40)
        other = parse_study(changed("seed", 6))
        self.assertNotEqual(skills, [player_skill(other, n) for n in range(50)])
        self.assertEqual(json.dumps(skills), json.dumps([player_skill(study, n) for n in range(50)]))


if __name__ == "__main__":
    unittest.main()
