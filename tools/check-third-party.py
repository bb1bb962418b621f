#!/usr/bin/env python3
"""Refuses third-party source in the repository: libraries come from Debian packages or their
source packages, built by our build steps (tools/deps/, tools/web/build-deps.sh), never copied in.

Looks through every file git tracks (every file, outside a git checkout) for the copyright lines
and licence preambles of the libraries the game uses, and for their well-known file names.

usage: tools/check-third-party.py [ROOT]
"""
import os
import re
import subprocess
import sys

# Who wrote the libraries: Box2D, SDL and SDL_mixer, stb, nlohmann-json, CLI11, FreeType,
# GoogleTest and Google Benchmark.
AUTHORS = r"Erin Catto|Sam Lantinga|Sean Barrett|Niels Lohmann|Henry Schreiner|David Turner|Google (Inc|LLC)"
MARKS = re.compile(
    rf"(Copyright|\(c\)|©).{{0,40}}({AUTHORS})"
    r"|Permission is hereby granted, free of charge"  # MIT (Box2D, nlohmann-json, stb)
    r"|This software is provided 'as-is', without any express"  # zlib (SDL)
    r"|Licensed under the Apache License"
    r"|FreeType Project LICENSE"
    r"|Redistribution and use in source and binary forms",  # BSD (CLI11, GoogleTest)
    re.IGNORECASE,
)
NAMES = re.compile(
    r"(^|/)(b2_[a-z_]+\.(cpp|h)|box2d\.h|SDL[_a-z0-9]*\.h|stb_[a-z_]+\.h|json(_fwd)?\.hpp|CLI11\.hpp"
    r"|ft2build\.h|gtest[-a-z_]*\.(h|cc)|gmock[-a-z_]*\.(h|cc)|benchmark\.h)$"
)
# This checker and its test name what they look for.
SELF = {"tools/check-third-party.py", "tests/tools/check_third_party_test.py"}


def tracked(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
        return [p for p in out.decode("utf-8", "surrogateescape").split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for d, dirs, files in os.walk(root):
            dirs[:] = [x for x in dirs if x != ".git" and not x.startswith("build")]
            found += [os.path.relpath(os.path.join(d, f), root) for f in files]
        return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    problems = []
    for rel in sorted(tracked(root)):
        if rel in SELF:
            continue
        if NAMES.search(rel):
            problems.append(f"{rel}: named like a library's own file")
        path = os.path.join(root, rel)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            head = f.read(1 << 20)
        if b"\0" in head:
            continue  # binary: a picture or a font
        for number, line in enumerate(head.decode("utf-8", "replace").splitlines(), 1):
            if MARKS.search(line):
                problems.append(f"{rel}:{number}: a library's copyright or licence text: {line.strip()[:100]}")
                break
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("third-party source in the repository: build it from its Debian package instead", file=sys.stderr)
        return 1
    print("no third-party source in the repository")
    return 0


if __name__ == "__main__":
    sys.exit(main())
