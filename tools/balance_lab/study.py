"""A study: which remote values to compare, on how many simulated players, for how long.

The file is one JSON object (example-study.json beside this file):

  seed             whole number 0..4294967295; every player's seed and skill derive from it
  players          simulated players per variant, 1..100000
  runs             finished runs each player plays (a bonus stage counts as one), 1..100000
  seconds          or (and) the game seconds each player plays, above 0 and at most 1000000
  timeout_seconds  wall-clock limit of one player's process (default 900), 1..86400
  skill            how the players play; each value a number or {"min": a, "max": b}
                   (drawn evenly per player): reaction_seconds 0..5, aim_error 0..10
                   (track units), video_chance 0..1 (the chance of taking each video offer)
  variants         {"name": {remote key: value, ...}, ...}, at least one; the names are
                   letters, digits, "-" and "_" (they name folders)

Errors: load_study raises StudyError naming the file, the member and what it must be. An
unknown member, a remote key the game does not read or a value it would refuse is an
error too: the game would fall back on its default and the study would compare nothing.
Parsing is a pure function of the text (parse_study), so it is tested without files.
"""
import hashlib
import json
import random
import re

UINT32_MAX = 4294967295
INT32_MAX = 2147483647
SKILLS = {"reaction_seconds": 5.0, "aim_error": 10.0, "video_chance": 1.0}
TOP_LEVEL = {"seed", "players", "runs", "seconds", "timeout_seconds", "skill", "variants"}
VARIANT_NAME = re.compile(r"^[A-Za-z0-9_-]{1,40}$")
FOR_SALE = "23456"  # the digits naming the skins for sale, each once in 2nd..6th place


class StudyError(ValueError):
    pass


def _is_whole(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value):
    return (_is_whole(value) or isinstance(value, float)) and value == value and abs(value) != float("inf")


def _whole(where, value, low, high):
    if not _is_whole(value) or not low <= value <= high:
        raise StudyError(f"{where} must be a whole number from {low} to {high}, not {json.dumps(value)}")
    return value


def _number(where, value, low, high, low_included=True):
    if not _is_number(value) or value > high or value < low or (not low_included and value == low):
        bound = f"from {low} to {high}" if low_included else f"above {low} and at most {high}"
        raise StudyError(f"{where} must be a number {bound}, not {json.dumps(value)}")
    return float(value)


def _flag(where, value):
    if not isinstance(value, bool):
        raise StudyError(f"{where} must be true or false, not {json.dumps(value)}")
    return value


def _text(where, value):
    if not isinstance(value, str) or not value:
        raise StudyError(f"{where} must be a text, not {json.dumps(value)}")
    return value


def _skin_order(where, value):
    if not isinstance(value, str) or not value.isdigit() or len(value) < 6 or sorted(value[1:6]) != list(FOR_SALE):
        raise StudyError(f"{where} must be a text of 6 or more digits whose 2nd to 6th name the skins 2 to 6 once "
                         f"each, not {json.dumps(value)}")
    return value


# The remote values the game reads, with the check of each (the README's table).
REMOTE_KEYS = {
    "revive_enabled": _flag,
    "rating_popup": _flag,
    "ab_group_name": _text,
    "base_reward": lambda where, v: _whole(where, v, 0, INT32_MAX),
    "reward_increment": lambda where, v: _whole(where, v, 0, INT32_MAX),
    "skin_order": _skin_order,
    "tutorial_start": _flag,
    "no_connection_block": _flag,
    "camera_type": lambda where, v: _whole(where, v, 0, 2),
    "prestige_order": _flag,
}


def _object(where, value):
    if not isinstance(value, dict):
        raise StudyError(f"{where} must be an object, not {json.dumps(value)}")
    return value


def _no_unknown(where, members, known):
    unknown = sorted(set(members) - set(known))
    if unknown:
        raise StudyError(f"{where} has no member {json.dumps(unknown[0])} (known: {', '.join(sorted(known))})")


def _skill_range(where, value, high):
    if isinstance(value, dict):
        _no_unknown(where, value, {"min", "max"})
        if "min" not in value or "max" not in value:
            raise StudyError(f"{where} needs both min and max")
        low = _number(f"{where}.min", value["min"], 0.0, high)
        top = _number(f"{where}.max", value["max"], 0.0, high)
        if low > top:
            raise StudyError(f"{where}.min ({low}) is above its max ({top})")
        return [low, top]
    single = _number(where, value, 0.0, high)
    return [single, single]


def _variants(where, value):
    _object(where, value)
    if not value:
        raise StudyError(f"{where} must name at least one variant")
    variants = {}
    for name, remote in value.items():
        if not VARIANT_NAME.match(name):
            raise StudyError(f"{where}: the name {json.dumps(name)} must be 1 to 40 letters, digits, '-' or '_'")
        here = f"{where}.{name}"
        _no_unknown(here, _object(here, remote), REMOTE_KEYS)
        variants[name] = {key: REMOTE_KEYS[key](f"{here}.{key}", v) for key, v in remote.items()}
    return variants


def parse_study(data, where="study"):
    """The checked study from the decoded JSON `data`; StudyError on the first fault."""
    _no_unknown(where, _object(where, data), TOP_LEVEL)
    for required in ("seed", "players", "variants"):
        if required not in data:
            raise StudyError(f"{where} needs the member {json.dumps(required)}")
    if "runs" not in data and "seconds" not in data:
        raise StudyError(f"{where} needs \"runs\" or \"seconds\" (how long each player plays)")
    skill = _object(f"{where}.skill", data.get("skill", {}))
    _no_unknown(f"{where}.skill", skill, SKILLS)
    return {
        "seed": _whole(f"{where}.seed", data["seed"], 0, UINT32_MAX),
        "players": _whole(f"{where}.players", data["players"], 1, 100000),
        "runs": _whole(f"{where}.runs", data["runs"], 1, 100000) if "runs" in data else None,
        "seconds": _number(f"{where}.seconds", data["seconds"], 0.0, 1e6, False) if "seconds" in data else None,
        "timeout_seconds": _number(f"{where}.timeout_seconds", data.get("timeout_seconds", 900), 1.0, 86400.0),
        "skill": {name: _skill_range(f"{where}.skill.{name}", skill.get(name, 0.0), high)
                  for name, high in SKILLS.items()},
        "variants": _variants(f"{where}.variants", data["variants"]),
    }


def load_study(path):
    """The checked study in the file at `path`; StudyError when it cannot be read or used."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise StudyError(f"{path}: cannot be read: {e.strerror}") from None
    try:
        data = json.loads(text, parse_constant=lambda name: float("nan"))
    except ValueError as e:
        raise StudyError(f"{path}: is not JSON: {e}") from None
    return parse_study(data, where=path)


def player_seed(study_seed, player):
    """The game seed of player number `player`, the same in every variant so that variants
    are compared on the same simulated people."""
    digest = hashlib.sha256(f"velto-lab/{study_seed}/{player}".encode()).digest()
    return int.from_bytes(digest[:4], "big")


def player_skill(study, player):
    """The skill of player number `player`, drawn from the study's ranges with its seed."""
    draw = random.Random(player_seed(study["seed"], player))
    return {name: round(draw.uniform(low, high), 3) for name, (low, high) in study["skill"].items()}


def tasks(study, game):
    """Every player of every variant, in the order of the table."""
    for variant, remote in study["variants"].items():
        for player in range(study["players"]):
            yield {
                "game": game,
                "variant": variant,
                "player": player,
                "seed": player_seed(study["seed"], player),
                "skill": player_skill(study, player),
                "remote": remote,
                "runs": study["runs"],
                "seconds": study["seconds"],
                "timeout": study["timeout_seconds"],
            }
