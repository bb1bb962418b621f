#!/usr/bin/env python3
"""tools/check-includes.py on small trees: each case is one file with one include, refused or let through."""

import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(sys.argv[1])

# (file under src/, the header it includes, refused?)
CASES = [
    ("hero/playerAttack.cpp", "flow/GameManager.hpp", False),  # another feature's header, beside its class
    ("hero/playerAttack.cpp", "flow/GameManager.cpp", True),  # never another folder's source
    ("hero/playerAttack.cpp", "hero/playerAttack.hpp", False),
    ("hero/playerAttack.cpp", "game/common/typeEnemy.hpp", False),
    ("hero/playerAttack.cpp", "platform/core/component.hpp", False),
    ("hero/playerAttack.cpp", "game/game_types.hpp", True),  # the composition root is not common
    ("game/common/gameEvents.cpp", "enemies/enemyMotion.hpp", True),  # the common room serves, never calls
    ("lab/lab_run.cpp", "hero/playerAttribute.hpp", False),
    ("flow/GameManager.cpp", "lab/lab_run.hpp", True),  # nor reaches the composition root
    ("platform/core/engine.cpp", "game/common/GameManager.hpp", True),  # the engine knows no game
    ("weather/rain.cpp", "game/game_types.hpp", True),  # a new folder is a feature folder
    ("game/game_types.cpp", "hero/hero_types.hpp", False),
    ("game/AutoPlayer.cpp", "waves/spawnEnemys.hpp", False),
    ("lab/game_recorder.cpp", "enemies/enemyMotion.hpp", False),
    ("cli/sim_command.cpp", "game/RunSummary.hpp", False),
    ("main.cpp", "lab/lab_command.hpp", False),
    # The engine's internals are its own, whoever asks.
    ("hero/changeGroundPlayer.cpp", "platform/physics/physics_native.hpp", True),
    ("lab/game_pool.cpp", "platform/physics/physics_native.hpp", True),
    ("platform/physics/body2d.cpp", "platform/physics/physics_native.hpp", False),
    # The JSON library stays behind the engine: no game file compiles its full header.
    ("hero/playerAttack.cpp", "<nlohmann/json.hpp>", True),
    ("game/common/gameEvents.hpp", "<nlohmann/json.hpp>", True),
    ("game/RunSummary.cpp", "<nlohmann/json.hpp>", True),  # the game's own root files too
    ("game/RecordingCheck.cpp", "platform/app/headless/headless_runner.hpp", False),  # listed: runs recordings
    ("weather/rain.cpp", "<nlohmann/json.hpp>", True),
    ("hero/playerAttack.cpp", "<nlohmann/json_fwd.hpp>", False),
    ("hero/playerAttack.cpp", "platform/scenefile/scene_override.hpp", True),  # an engine header bringing it
    ("hero/playerAttack.cpp", "platform/app/headless/headless_runner.hpp", True),  # ... through another
    ("hero/playerAttack.cpp", "platform/log/event_trace.hpp", False),
    ("platform/scenefile/scene_loader.cpp", "<nlohmann/json.hpp>", False),
    ("lab/sweep.cpp", "<nlohmann/json.hpp>", False),
    ("cli/cli_options.cpp", "platform/scenefile/scene_override.hpp", False),
]

# Engine headers every tree has: one marked internal, one bringing in the full JSON header, one
# bringing it through that one, and one that declares JSON only.
ENGINE = {
    "platform/physics/physics_native.hpp": "#pragma once\n// Engine-internal: the Box2D side.\n",
    "platform/scenefile/scene_override.hpp": "#pragma once\n#include <nlohmann/json.hpp>\n",
    "platform/app/headless/headless_runner.hpp": '#pragma once\n#include "platform/scenefile/scene_override.hpp"\n',
    "platform/log/event_trace.hpp": "#pragma once\n#include <nlohmann/json_fwd.hpp>\n",
}

failures = []
for where, header, refused in CASES:
    with tempfile.TemporaryDirectory() as tree:
        path = pathlib.Path(tree, "src", where)
        path.parent.mkdir(parents=True)
        path.write_text(f"#include {header if header.startswith('<') else chr(34) + header + chr(34)}\n\nint x = 0;\n")
        for name, text in ENGINE.items():
            engine_file = pathlib.Path(tree, "src", name)
            if not engine_file.exists():
                engine_file.parent.mkdir(parents=True, exist_ok=True)
                engine_file.write_text(text)
        run = subprocess.run([sys.executable, str(CHECKER), tree], capture_output=True, text=True)
        if run.returncode != (1 if refused else 0):
            failures.append(f"{where} including {header}: exit {run.returncode}, wanted {1 if refused else 0}")
        elif refused and f"src/{where}:1: includes \"{header.strip('<>')}\"" not in run.stderr:
            failures.append(f"{where} including {header}: the message does not name the file and line:\n{run.stderr}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
