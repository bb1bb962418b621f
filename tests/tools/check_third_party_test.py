#!/usr/bin/env python3
"""The third-party check refuses a library's file planted in a repository, by its licence text or
by its name, and passes the same repository without it."""
import os
import subprocess
import sys
import tempfile

checker = sys.argv[1]

CASES = [  # (file, content, refused)
    ("src/ours.cpp", "// Why this is here: the engine's own.\nint x;\n", False),
    ("src/physics/copied.cpp", "// Copyright (c) 2019 Erin Catto\nint y;\n", True),
    ("src/util/vendored.hpp", "/* Permission is hereby granted, free of charge, to any person */\n", True),
    ("third/SDL_video.h", "int z;\n", True),
    ("src/b2_distance.cpp", "int w;\n", True),
    ("include/nlohmann/json.hpp", "#pragma once\n", True),
]

failures = 0
for name, content, refused in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src"))
        with open(os.path.join(root, "src/main.cpp"), "w") as f:
            f.write("int main() {}\n")
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "w") as f:
            f.write(content)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
        if (run.returncode != 0) != refused or (refused and name not in run.stderr):
            failures += 1
            print(f"{name}: expected {'refusal' if refused else 'pass'}, got {run.returncode}: {run.stderr}")
print(f"{len(CASES) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
