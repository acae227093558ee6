#!/usr/bin/python3
"""Makes the README's gallery: a thumbnail of each English screenshot that the display
tests wrote (build/ci/test-output/screenshots/en/*.png), scaled to 270 px wide into
docs/screenshots/gallery/. Run it after the display tests:

    tools/make_gallery.py [SCREENSHOTS_DIR] [GALLERY_DIR]

Only the screens listed here go in, in the order a player meets them, so a new test
picture never lands in the README unasked."""
import sys
from pathlib import Path

from PIL import Image

WIDTH = 270
SCREENS = [
    "loading", "first-tutorial", "first-tutorial-2", "control-tutorial", "hud", "pause",
    "menu", "settings", "leave", "daily", "daily-challenges", "challenge-done", "shop",
    "shop-picking", "shop-progress-skins", "menu-every-letter", "prestige", "win",
    "rewarded-video", "rewarded-video-end", "skin-progress", "revive", "revive-no-video",
    "lose", "no-connection",
]


def main() -> int:
    root = Path(__file__).resolve().parent.parent
    shots = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/ci/test-output/screenshots/en"
    gallery = Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs/screenshots/gallery"
    missing = [name for name in SCREENS if not (shots / f"{name}.png").is_file()]
    if missing:
        print(f"not in {shots}: {', '.join(missing)} (run the display tests first)", file=sys.stderr)
        return 1
    gallery.mkdir(parents=True, exist_ok=True)
    for name in SCREENS:
        with Image.open(shots / f"{name}.png") as shot:
            height = round(shot.height * WIDTH / shot.width)
            thumb = shot.convert("RGB").resize((WIDTH, height), Image.LANCZOS)
            # A palette keeps each thumbnail near 30 KB, so the README stays light to clone.
            thumb.quantize(colors=128, method=Image.Quantize.MEDIANCUT).save(gallery / f"{name}.png", optimize=True)
    print(f"{len(SCREENS)} thumbnails in {gallery}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
