#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header it must not see; prints each such include.

- src/platform/ (the engine) includes only src/platform/: it knows nothing of the game.
- The game is one library: a feature folder (src/flow/, src/hero/, ... and any new folder)
  includes the platform, the common room (src/game/common/) and the headers of the other feature
  folders, each header beside its class's code; never a source file of another folder, nor the
  composition root.
- The common room holds what has no other home (the enemy and hero kinds, trace and scene-walk
  helpers): it includes only itself and the platform, so it serves and never calls.
- The composition root may include every folder: it puts the game together and runs it
  (src/game/ outside common/: type registration, the autoplay bot, the run summary; src/lab/,
  src/board/ (which replays whole games as the lab plays them), src/cli/, src/main.cpp).
- An engine-internal header (one of src/platform/ whose opening comment says "Engine-internal")
  is the engine's own: no file outside src/platform/ includes it, the composition root neither.
- The JSON library stays behind the engine: a game file (any folder but src/platform/, src/lab/,
  src/board/ (whose API is JSON), src/cli/ and src/main.cpp) includes neither <nlohmann/json.hpp> nor an engine header that
  includes it, directly or through other engine headers (<nlohmann/json_fwd.hpp> is fine).
  The files in JSON_ALLOWED alone may: they take the engine's run options, which hold JSON.

Usage: tools/check-includes.py [SOURCE_DIR]   (default: the checkout holding this script)
"""

import pathlib
import re
import sys

COMMON = "game/common"
ROOT_FOLDERS = {"game", "lab", "board", "cli"}  # src/game/common/ is not part of the root: see below
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^">]+)[">]')
FULL_JSON = "nlohmann/json.hpp"
NOT_GAME = {"platform", "lab", "board", "cli", ""}  # the engine and the tools around the game
# Game files that run whole recorded games on the engine's run options, which hold JSON values.
JSON_ALLOWED = {"game/GameFollow.hpp", "game/GameFollow.cpp", "game/RecordingCheck.cpp"}


def folder_of(relative):
    """The folder a file of src/ belongs to: "platform", "game/common", "flow", ... or "" (main.cpp)."""
    parts = relative.parts
    if len(parts) == 1:
        return ""
    if parts[0] == "game" and len(parts) > 2 and parts[1] == "common":
        return COMMON
    return parts[0]


INTERNAL_MARK = "Engine-internal"


def internal_headers(src):
    """The engine's internal headers, as included (paths relative to src/)."""
    found = set()
    for path in (src / "platform").rglob("*.hpp"):
        head = path.read_text(encoding="utf-8").splitlines()[:3]
        if any(INTERNAL_MARK in line for line in head):
            found.add(path.relative_to(src).as_posix())
    return found


def json_headers(src):
    """The engine's headers that bring in the full JSON header, themselves or through each other."""
    direct = {}
    for path in (src / "platform").rglob("*.hpp"):
        lines = path.read_text(encoding="utf-8").splitlines()
        direct[path.relative_to(src).as_posix()] = {m.group(1) for m in map(ANY_INCLUDE.match, lines) if m}
    found = {h for h, inc in direct.items() if FULL_JSON in inc}
    grew = True
    while grew:
        grew = False
        for header, included in direct.items():
            if header not in found and included & found:
                found.add(header)
                grew = True
    return found


def allowed(folder, included, internal=frozenset()):
    """True when a file of `folder` may include `included` (a path relative to src/)."""
    if included in internal and folder != "platform":
        return False
    if folder in ROOT_FOLDERS or folder == "":
        return True
    if folder == "platform":
        return included.startswith("platform/")
    if included.startswith("platform/") or included.startswith(COMMON + "/"):
        return True
    if "/" not in included or included.startswith(folder + "/"):
        return True  # a file beside it, or one of its own folder
    if folder == COMMON:
        return False
    top = included.split("/", 1)[0]
    return top not in ROOT_FOLDERS and included.endswith(".hpp")


def main():
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    src = source / "src"
    if not src.is_dir():
        print(f"check-includes: {src} is not a folder", file=sys.stderr)
        return 2
    problems = []
    internal = internal_headers(src) if (src / "platform").is_dir() else set()
    with_json = json_headers(src) if (src / "platform").is_dir() else set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        folder = folder_of(relative)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            any_match = ANY_INCLUDE.match(line)
            if folder not in NOT_GAME and relative.as_posix() not in JSON_ALLOWED and any_match and (any_match.group(1) == FULL_JSON or any_match.group(1) in with_json):
                through = "" if any_match.group(1) == FULL_JSON else f", which brings in <{FULL_JSON}>"
                problems.append(
                    f"src/{relative}:{number}: includes \"{any_match.group(1)}\"{through} (game files compile"
                    f" without the full JSON header: the engine's field codecs and typed trace fields stand for it)"
                )
                continue
            match = INCLUDE.match(line)
            if match and not allowed(folder, match.group(1), internal):
                if match.group(1) in internal:
                    why = "an engine-internal header: only src/platform/ may include it"
                elif folder == "platform":
                    why = "only src/platform/ may be included there"
                elif folder == COMMON:
                    why = f"only src/{COMMON}/ and src/platform/ may be included there"
                else:
                    why = "a feature folder includes the platform, the common room and other feature folders' headers"
                problems.append(f"src/{relative}:{number}: includes \"{match.group(1)}\" ({why})")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} include(s) refused (see the README's layout)",
              file=sys.stderr)
        return 1
    print("check-includes: every folder includes only what it may")
    return 0


if __name__ == "__main__":
    sys.exit(main())
