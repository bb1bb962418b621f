#!/usr/bin/env python3
"""Writes the input scripts the balance sweep (balance.json) plays: four simple ways a new player
plays, each with each hero. Rerun after a change: python3 lab/make_balance_scripts.py"""

import json
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "balance")
HEROES = ["Archer", "Mage", "Warrior"]
LAST_SECOND = 1800  # the sweep's cap: taps go on as long as any game can last


def pick(hero):
    # A swap completes half a second after the tap, so the button is pressed after it.
    return [f"0.2  tap /HUD/Select{hero}"]


def stand_and_hold(hero):
    return pick(hero) + ["1    down /HUD/AttackButton"]


def tap_once_a_second(hero):
    return pick(hero) + [f"{s}  tap /HUD/AttackButton" for s in range(1, LAST_SECOND + 1)]


def walk_to_the_hill(hero):
    # Walks right into the foot of the hill and stays there, holding the button.
    return pick(hero) + ["1    down /HUD/AttackButton", "1    axis Horizontal 1"]


def kiter(hero):
    # Back and forth in front of the tomb stone for a minute, a second each way, holding the
    # button; then stands facing the enemies.
    lines = pick(hero) + ["1    down /HUD/AttackButton"]
    for k, t in enumerate(range(2, 60)):
        lines.append(f"{t}  axis Horizontal {'1' if k % 2 == 0 else '-1'}")
    lines += ["60   axis Horizontal 1", "60.2 axis Horizontal 0"]
    return lines


STRATEGIES = {
    "stand-and-hold": ("Stands at the start and holds the attack button.", stand_and_hold),
    "tap-once-a-second": ("Stands at the start and taps the attack button once a second.", tap_once_a_second),
    "walk-to-the-hill": ("Walks right to the foot of the hill and holds the attack button there.", walk_to_the_hill),
    "kiter": ("Holds the button and walks back and forth in front of the stone for a minute, then stands facing the enemies.", kiter),
}


def sweep(dt_name, dt):
    players = ["archer", "mage", "warrior", "idle"]
    for name in STRATEGIES:
        for hero in HEROES:
            players.append({"script": f"balance/{name}-{hero.lower()}.txt", "name": f"{name}-{hero.lower()}"})
    doc = {"about": f"Balance: the three bots, nobody playing, and four simple strategies with each hero, "
                    f"seeds 1-100, frame time {dt_name}.",
           "players": players, "seeds": {"from": 1, "to": 100}, "cap": LAST_SECOND}
    if dt is not None:
        doc["dt"] = dt
    return json.dumps(doc, indent=2) + "\n"


# The main sweep plays at 1/60; the others check that the frame time changes no strategy's result.
SWEEPS = {"balance.json": ("1/60", None), "balance-dt30.json": ("1/30", 1 / 30),
          "balance-dt144.json": ("1/144", 1 / 144), "balance-dt20.json": ("0.05", 0.05)}


def main():
    lab = os.path.dirname(HERE)
    for file, (dt_name, dt) in SWEEPS.items():
        with open(os.path.join(lab, file), "w") as f:
            f.write(sweep(dt_name, dt))
    os.makedirs(HERE, exist_ok=True)
    for name, (about, make) in STRATEGIES.items():
        for hero in HEROES:
            path = os.path.join(HERE, f"{name}-{hero.lower()}.txt")
            with open(path, "w") as f:
                f.write(f"# {about} Hero: {hero}. Written by lab/make_balance_scripts.py.\n")
                f.write("\n".join(make(hero)) + "\n")


if __name__ == "__main__":
    main()
