#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header it must not see; prints each such include.

- src/platform/ (the engine) includes only src/platform/: it knows nothing of the game.
- A game feature folder (src/flow/, src/hero/, ... and any new folder) and the common room
  (src/game/common/) include only their own folder, the common room and the platform, so each
  reads on its own.
- The composition root may include every folder: it puts the game together and runs it
  (src/game/ outside common/: type registration, the autoplay bot, the run summary; src/lab/,
  src/board/ (which replays whole games as the lab plays them), src/cli/, src/main.cpp).

Usage: tools/check-includes.py [SOURCE_DIR]   (default: the checkout holding this script)
"""

import pathlib
import re
import sys

COMMON = "game/common"
ROOT_FOLDERS = {"game", "lab", "board", "cli"}  # src/game/common/ is not part of the root: see below
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    """The folder a file of src/ belongs to: "platform", "game/common", "flow", ... or "" (main.cpp)."""
    parts = relative.parts
    if len(parts) == 1:
        return ""
    if parts[0] == "game" and len(parts) > 2 and parts[1] == "common":
        return COMMON
    return parts[0]


def allowed(folder, included):
    """True when a file of `folder` may include `included` (a path relative to src/)."""
    if folder in ROOT_FOLDERS or folder == "":
        return True
    if folder == "platform":
        return included.startswith("platform/")
    if included.startswith("platform/") or included.startswith(COMMON + "/"):
        return True
    # A file beside it (a quoted include of a bare name), or one of its own folder.
    return "/" not in included or included.startswith(folder + "/")


def main():
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    src = source / "src"
    if not src.is_dir():
        print(f"check-includes: {src} is not a folder", file=sys.stderr)
        return 2
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        folder = folder_of(relative)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and not allowed(folder, match.group(1)):
                seen = "only src/platform/" if folder == "platform" else f"only src/{folder}/, src/{COMMON}/ and src/platform/"
                problems.append(f"src/{relative}:{number}: includes \"{match.group(1)}\" ({seen} may be included there)")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} include(s) cross a folder boundary (see the README's layout)",
              file=sys.stderr)
        return 1
    print("check-includes: every folder includes only what it may")
    return 0


if __name__ == "__main__":
    sys.exit(main())
