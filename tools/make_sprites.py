#!/usr/bin/env python3
"""Draws Gravewatch's sprites and writes them as .sprite text under assets/sprites/.

The committed .sprite files are the data; this script is how they were drawn. Actors are put
together from small ASCII parts (head, torso, arms, legs) with role letters that each
character's palette colours, so the four enemies and three heroes share one build and stay
consistent. Run: python3 tools/make_sprites.py  (then tools/preview-assets.sh to look).
"""
import math
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")

# ---------------------------------------------------------------- canvas helpers


def blank(w, h):
    return [["."] * w for _ in range(h)]


def stamp(canvas, part, x, y, remap=None):
    """Copies the non-'.' cells of an ASCII part onto the canvas at (x, y)."""
    for dy, row in enumerate(part):
        for dx, c in enumerate(row):
            if c == "." or c == " ":
                continue
            if remap:
                c = remap.get(c, c)
            cx, cy = x + dx, y + dy
            if 0 <= cy < len(canvas) and 0 <= cx < len(canvas[0]):
                canvas[cy][cx] = c


def mirror(part):
    return [row[::-1] for row in part]


def rotate_ccw(canvas):
    h, w = len(canvas), len(canvas[0])
    return [[canvas[y][w - 1 - x] for y in range(h)] for x in range(w)]


def fit(canvas, w, h, x=0, y=0):
    out = blank(w, h)
    stamp(out, ["".join(r) for r in canvas], x, y)
    return out


def rows(canvas):
    return ["".join(r) for r in canvas]


def outline(canvas, ch="o"):
    """Adds a one-cell outline around every filled cell (4-neighbourhood)."""
    h, w = len(canvas), len(canvas[0])
    out = [r[:] for r in canvas]
    for y in range(h):
        for x in range(w):
            if canvas[y][x] != ".":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and canvas[ny][nx] not in (".", ch):
                    out[y][x] = ch
                    break
    return out


def write(name, w, h, palette, anims, ppu=16, pivot=None, note=None):
    """anims: list of (name, fps, loop, [frame canvases])."""
    used = set()
    for _, _, _, frames in anims:
        for f in frames:
            assert len(f) == h, (name, len(f))
            for r in f:
                r = "".join(r)
                assert len(r) == w, (name, len(r), r)
                used.update(r)
    used.discard(".")
    missing = used - set(palette)
    assert not missing, (name, missing)
    lines = [f"# {name}: drawn by tools/make_sprites.py" + (f"; {note}" if note else "")]
    lines.append(f"size {w} {h}")
    lines.append(f"ppu {ppu}")
    if pivot:
        lines.append(f"pivot {pivot[0]} {pivot[1]}")
    for c, hexv in palette.items():
        if c in used:
            lines.append(f"color {c} {hexv}")
    for aname, fps, loop, frames in anims:
        lines.append("")
        lines.append(f"anim {aname} {fps} {'loop' if loop else 'once'}")
        for f in frames:
            lines.append("frame")
            lines.extend("".join(r) for r in f)
    with open(os.path.join(OUT, name + ".sprite"), "w") as fh:
        fh.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- shared actor colours

NIGHT_OUTLINE = "1a1226"
BASE = {
    "o": NIGHT_OUTLINE,
    "e": "f4f08aff",   # glowing eyes
    "m": "3b1424",     # mouth
    "k": "2a2430",     # shoes
    "K": "4a4250",     # shoe highlight
    "t": "d8d8e0",     # teeth / studs
}
ZOMBIE_SKIN = {"s": "8fb08a", "S": "5f8062", "g": "6f9a6c"}

# ---------------------------------------------------------------- enemy parts (24x24, facing left)

HEAD = [
    "........oooooo..........",
    ".......ossssssoo........",
    "......osssssssSSo.......",
    "......osssssssssSo......",
    "......oeessessssSo......",
    "......oeessessssSo......",
    "......osssssssssSo......",
    "......osmmmssssSSo......",
    ".......osstssssSo.......",
    "........oooooooo........",
]
HEAD_SCARED = [
    "........oooooo..........",
    ".......ossssssoo........",
    "......osssssssSSo.......",
    "......oeeseeessSSo......",
    "......oeeseeessssSo.....",
    "......omeomeosssSo......",
    "......osssssssssSo......",
    "......osmmssssssSo......",
    ".......ommsssssSo.......",
    "........oooooooo........",
]
TORSO = [
    ".......obbbbbbbbo.......",
    ".......obbbbbbbBo.......",
    ".......obbbbbbbBo.......",
    ".......obbbbbbBBo.......",
    ".......oppppppPPo.......",
]
ARMS_FORWARD = [  # both arms reaching ahead, zombie style
    "..ooooooo...............",
    ".ossbbbbbo..............",
    ".ossbbbbbo..............",
    "..ooooooo...............",
]
ARMS_FORWARD_LOW = [
    "........................",
    "..ooooooo...............",
    ".ossbbbbbo..............",
    ".ossbbbbbo..............",
    "..ooooooo...............",
]
ARMS_UP_A = [  # flailing: hands above the head
    "...oo...............oo..",
    "..osso.............osso.",
    "..osso.............osso.",
    "..obbo.............obbo.",
    "..obbo............obbo..",
    "...obbo..........obbo...",
    "...obbo.........obbo....",
    "....obbo.......obbo.....",
]
ARMS_UP_B = [
    "....oo............oo....",
    "...osso..........osso...",
    "...osso..........osso...",
    "...obbo...........obbo..",
    "...obbo...........obbo..",
    "....obbo.........obbo...",
    "....obbo........obbo....",
    ".....obbo......obbo.....",
]
ARMS_DOWN = [
    ".......o........o.......",
    "......obo......obo......",
    "......obo......obo......",
    "......oso......oso......",
    ".......o........o.......",
]
LEGS = {
    "stride": [
        ".......oppo.oPPo........",
        "......oppo...oPPo.......",
        ".....oppo....oPPo.......",
        "....okkko.....okkko.....",
        "....ooooo.....ooooo.....",
    ],
    "pass": [
        "........oppPPo..........",
        "........oppPPo..........",
        "........oppPo...........",
        ".......okkkko...........",
        ".......oooooo...........",
    ],
    "stride2": [
        "........oppoPPo.........",
        ".........oppoPPo........",
        ".........oppo.oPPo......",
        "........okkko..okkko....",
        "........ooooo..ooooo....",
    ],
    "dangle": [
        "........opo.oPo.........",
        "........opo.oPo.........",
        ".......okko.okko........",
        ".......oooo.oooo........",
        "........................",
    ],
    "stand": [
        "........opo..oPo........",
        "........opo..oPo........",
        "........opo..oPo........",
        ".......okko.okko........",
        ".......oooo.oooo........",
    ],
}
HEAD_Y, TORSO_Y, LEGS_Y = 5, 14, 19  # rows 0-4 are left for hair, caps and raised hands

# Kind-specific overlays, drawn over the head.
CAP = [
    ".........oooo...........",
    "........occccoo.........",
    ".......occccccco........",
    "....ooocccccccco........",
    "...occcooooooooo........",
]
PIGTAILS = [
    ".......ohhhhhho.........",
    "......ohhhhhhhhoo.......",
    ".....ohhhhhhhhhhho......",
    ".....ohhh.......hho.....",
    "....orho........ohhoo...",
    "...ohho.........orhhho..",
    "...ohho..........ohhho..",
    "....oo............ohho..",
    "...................oo...",
]
MOHAWK = [
    "..........oo............",
    ".........ohho...........",
    ".........ohhho..........",
    "..........ohhho.........",
    "..........ohhhho........",
    "...........ohhhho.......",
]
SKIRT = [
    "......oddddddddo........",
    ".....odddddddDDDo.......",
    ".....ooooooooooooo......",
]
PALE_HAIR = [
    "........oooooo..........",
    ".......ohhhhhhoo........",
    "......ohhhhhhhhho.......",
]
STUDS = [(9, TORSO_Y + 0), (11, TORSO_Y + 1), (13, TORSO_Y + 0), (10, TORSO_Y + 2)]


def enemy_figure(kind, legs, arms, bob=0, scared=False):
    c = blank(24, 24)
    head = HEAD_SCARED if scared else HEAD
    if kind == "frightened":
        head = HEAD_SCARED
    back_arms = arms in ("up_a", "up_b")
    if back_arms:
        stamp(c, ARMS_UP_A if arms == "up_a" else ARMS_UP_B, 0, 6 + bob)
    stamp(c, LEGS[legs], 0, LEGS_Y)
    if kind == "girl":
        stamp(c, SKIRT, 0, LEGS_Y - 1)
    stamp(c, TORSO, 0, TORSO_Y + bob)
    if kind == "punk":
        for x, y in STUDS:
            c[y + bob][x] = "t"
    stamp(c, head, 0, HEAD_Y + bob)
    if kind == "boy":
        stamp(c, CAP, 0, HEAD_Y - 3 + bob)
    elif kind == "girl":
        stamp(c, PIGTAILS, 0, HEAD_Y - 1 + bob)
    elif kind == "punk":
        stamp(c, MOHAWK, 0, HEAD_Y - 5 + bob)
    elif kind == "frightened":
        stamp(c, PALE_HAIR, 0, HEAD_Y + bob)
    if arms == "forward":
        stamp(c, ARMS_FORWARD, 0, TORSO_Y + 1 + bob)
    elif arms == "forward_low":
        stamp(c, ARMS_FORWARD_LOW, 0, TORSO_Y + 1 + bob)
    elif arms == "down":
        stamp(c, ARMS_DOWN, 0, TORSO_Y + bob)
    return c


ENEMY_PALETTES = {
    "boy": {**ZOMBIE_SKIN, "b": "3d6fd1", "B": "27498f", "p": "5a4a3a", "P": "3e3228", "c": "d0453a",
            "r": "d0453a"},
    "girl": {**ZOMBIE_SKIN, "b": "b8407a", "B": "832c58", "d": "b8407a", "D": "832c58", "p": "7fa07a",
             "P": "5f8062", "h": "c9913a", "r": "e8e0f0"},
    "frightened": {"s": "dfe4ee", "S": "a9b2c6", "g": "c4ccdc", "b": "c9d6ea", "B": "93a4c4", "p": "c9d6ea",
                   "P": "93a4c4", "h": "f0f2f8", "e": "1a1226", "m": "3b1424"},
    "punk": {**ZOMBIE_SKIN, "b": "2e2a33", "B": "1f1c24", "p": "2f4266", "P": "22304c", "h": "e8368f"},
}


def enemy(kind):
    pal = {**BASE, **ENEMY_PALETTES[kind]}
    if kind == "frightened":
        run = [enemy_figure(kind, "stride", "up_a"), enemy_figure(kind, "pass", "up_b", bob=-1),
               enemy_figure(kind, "stride2", "up_a"), enemy_figure(kind, "pass", "up_b", bob=-1)]
    else:
        run = [enemy_figure(kind, "stride", "forward"), enemy_figure(kind, "pass", "forward_low", bob=-1),
               enemy_figure(kind, "stride2", "forward"), enemy_figure(kind, "pass", "forward_low", bob=-1)]
    # Dead: knees give way, then the body lies flat with a wisp leaving it.
    slump = fit(enemy_figure(kind, "stand", "down", scared=True), 24, 24, 0, 3)
    lying = drop_to_floor(rotate_ccw(enemy_figure(kind, "stand", "down", scared=True)))
    wisp = [r[:] for r in lying]
    stamp(wisp, ["..ww..", ".wwww.", "wwvwww", ".wwww.", "..ww..", "...w..", "..w..."], 9, 3)
    pal["w"] = "c8f0ffa0"
    pal["v"] = "1a1226a0"
    dead = [slump, lying, wisp]
    falling = [enemy_figure(kind, "dangle", "up_a", scared=True),
               enemy_figure(kind, "dangle", "up_b", bob=-1, scared=True)]
    write(kind, 24, 24, pal, [("Run", 8, True, run), ("Dead", 4, False, dead),
                              ("fallingToTheGrave", 8, True, falling)],
          note="faces left; pivot at the feet")


def drop_to_floor(canvas):
    h = len(canvas)
    last = max(y for y in range(h) if any(c != "." for c in canvas[y]))
    shift = h - 1 - last
    return fit(canvas, len(canvas[0]), h, 0, shift)


# ---------------------------------------------------------------- heroes (32x32, facing right)

HERO_HEAD = [
    "..........oooooo................",
    "........oosssssso...............",
    ".......oSsssssssso..............",
    ".......oSssssssssso.............",
    ".......oSssssseesso.............",
    ".......oSssssseesso.............",
    ".......oSsssssssssoo............",
    "........oSsssssmsso.............",
    ".........oSSssssso..............",
    "..........oooooooo..............",
]
HERO_TORSO = [
    ".........obbbbbbbo..............",
    ".........oBbbbbbbo..............",
    ".........oBbbbbbbo..............",
    ".........oBBbbbbbo..............",
    ".........oBBbbbbbo..............",
    ".........ooooooooo..............",
]
HERO_LEGS = {
    "stride": [
        ".........oPPo.oppo..............",
        "........oPPo...oppo.............",
        ".......oPPo....oppo.............",
        "......okkko.....okkko...........",
        "......ooooo.....ooooo...........",
    ],
    "pass": [
        "..........oPPppo................",
        "..........oPPppo................",
        "...........oPppo................",
        "...........okkkko...............",
        "...........oooooo...............",
    ],
    "stride2": [
        "..........oPPopppo..............",
        ".........oPPo..oppo.............",
        "........oPPo....oppo............",
        ".......okkko....okkko...........",
        ".......ooooo....ooooo...........",
    ],
    "stand": [
        "..........oPPo.oppo.............",
        "..........oPPo.oppo.............",
        "..........oPPo.oppo.............",
        ".........okkko.okkko............",
        ".........ooooo.ooooo............",
    ],
}
ROBE = {  # the mage's robe hides the legs; only the feet move
    "stride": [
        "........obbbbbbbbbo.............",
        ".......oBbbbbbbbbbbo............",
        "......oBBbbbbbbbbbbbo...........",
        ".....okkkoooooooooookkko........",
        ".....ooooo.........oooo.........",
    ],
    "pass": [
        "........obbbbbbbbbo.............",
        "........oBbbbbbbbbbo............",
        "........oBBbbbbbbbbo............",
        "........ooookkkkoooo............",
        "...........oooooo...............",
    ],
    "stand": [
        "........obbbbbbbbbo.............",
        "........oBbbbbbbbbbo............",
        ".......oBBbbbbbbbbbbo...........",
        ".......ookkkooooookkko..........",
        "........oooo......oooo..........",
    ],
}
HX, HY = 2, 7  # hero head origin inside the 32x32 frame
T_Y, L_Y = HY + 10, HY + 16

HOOD = [
    "..........oooooo................",
    "........oohhhhhhoo..............",
    ".......ohhhhhhhhhho.............",
    "......ohhHhhhhhhhhho............",
    "......ohHhoooooohhho............",
    "......ohHo......ohho............",
    "......ohHo.......oho............",
    "......ohHo.......oho............",
    "......ohhHo......oho............",
    "......ohhhHo....ohho............",
    ".......ohhhhhhhhhho.............",
]
WIZ_HAT = [
    ".................oo.............",
    "................ohho............",
    "...............ohhho............",
    "..............ohhho.............",
    ".............ohhhho.............",
    "............ohhhhho.............",
    "...........ohhyhhhho............",
    "..........ohhhhhhhhho...........",
    "......oooohhhhhhhhhhhoooo.......",
    ".....oHHHHHHHHHHHHHHHHHHHo......",
    "......oooooooooooooooooo........",
]
HELMET = [
    "..........oooooo................",
    "........oommmmmmoo..............",
    ".......ommmmmmmmmmo.............",
    ".......oMmmmmmmmmmmo............",
    ".......oMmmmmooooooo............",
    ".......oMmmmo...................",
    ".......oMmmmo...................",
    ".......oMmmmo...................",
    "........oMmo....................",
]
PLUME = [
    "......oo.....",
    ".....orro....",
    "....orrrro...",
    "....orrooo...",
    ".....oo......",
]


def hero_body(kind, legs, bob=0):
    c = blank(32, 32)
    if kind == "mage":
        stamp(c, ROBE.get(legs, ROBE["stand"]), HX, L_Y)
    else:
        stamp(c, HERO_LEGS[legs], HX, L_Y)
    stamp(c, HERO_TORSO, HX, T_Y + bob)
    if kind == "archer":
        # quiver on the back, belt
        stamp(c, ["..ooo", ".owwo", ".oqqo", ".oqqo", ".oqqo", "..oo."], HX + 6, T_Y - 2 + bob)
    if kind == "warrior":
        for x in range(HX + 10, HX + 17):
            c[T_Y + 4 + bob][x] = "g"
    stamp(c, HERO_HEAD, HX, HY + bob)
    if kind == "archer":
        stamp(c, HOOD, HX, HY - 1 + bob)
    elif kind == "mage":
        stamp(c, WIZ_HAT, HX, HY - 8 + bob)
        stamp(c, ["oww", "owwo", ".oww", "..ow", "...o"], HX + 11, HY + 7 + bob)  # beard
    elif kind == "warrior":
        stamp(c, HELMET, HX, HY - 1 + bob)
        stamp(c, PLUME, HX + 5, HY - 4 + bob)
    return c


BOW_REST = [
    ".oo.",
    "ooxo",
    "o.xo",
    "..oxo",
    "..oxo",
    "..oxo",
    "..oxo",
    "..oxo",
    "o.xo",
    "ooxo",
    ".oo.",
]
BOW_DRAWN = [
    "....oo.",
    "...oxxo",
    "...o.xo",
    "..o..oxo",
    ".o...oxo",
    "o.....oxo",
    ".o...oxo",
    "..o..oxo",
    "...o.xo",
    "...oxxo",
    "....oo.",
]
ARROW_NOCKED = ["ooooooooooo", "fffaaaaaaAAo", "ooooooooooo"]
STAFF = ["..oo..", ".oyyo.", "oyYyyo", "oyyyyo", ".oyyo.", "..on.."] + ["..on.."] * 12 + ["..oo.."]
SWORD_UP = ["..o..", ".oio.", ".oio.", ".oio.", ".oio.", ".oio.", ".oio.", ".oio.", "ooooo", "ogggo", "..n..", "..o.."]
SWORD_FWD = [
    "..........o..",
    "ooo......oio.",
    "ono.....oio..",
    "ogooooooio...",
    "onoiiiiio....",
    "ooo.oooo.....",
]
SHIELD = [
    ".oooooo.",
    "oHHHHHHo",
    "oHrrHHHo",
    "oHrHHHHo",
    "oHHHHHHo",
    ".oHHHHo.",
    "..oHHo..",
    "...oo...",
]
HAND = ["oo", "ss", "oo"]


def hero_frame(kind, legs, bob=0, pose="rest"):
    c = hero_body(kind, legs, bob)
    hx, hy = HX + 16, T_Y + 1 + bob  # front hand
    if kind == "archer":
        if pose == "draw":
            stamp(c, BOW_DRAWN, hx + 2, hy - 5)
            stamp(c, ARROW_NOCKED, hx - 4, hy - 1)
            stamp(c, ["ooooo", "bbbss", "ooooo"], hx - 3, hy - 1)
        elif pose == "loose":
            stamp(c, BOW_REST, hx + 4, hy - 5)
            stamp(c, ["oooooo", "bbbbss", "oooooo"], hx - 1, hy - 1)
        else:
            stamp(c, BOW_REST, hx + 1, hy - 4)
            stamp(c, ["ooo", "bss", "ooo"], hx - 1, hy)
    elif kind == "mage":
        if pose == "cast":
            stamp(c, STAFF, hx + 5, hy - 12)
            stamp(c, ["...y...", "..yYy..", ".yYwYy.", "yYwWwYy", ".yYwYy.", "..yYy..", "...y..."], hx + 4, hy - 16)
            stamp(c, ["oooooooo", "bbbbbbss", "oooooooo"], hx - 1, hy - 2)
        elif pose == "raise":
            stamp(c, STAFF, hx + 4, hy - 10)
            stamp(c, ["ooooooo", "bbbbbss", "ooooooo"], hx - 1, hy - 1)
        else:
            stamp(c, STAFF, hx + 3, hy - 8)
            stamp(c, ["oooooo", "bbbbss", "oooooo"], hx - 1, hy + 1)
    elif kind == "warrior":
        if pose == "raise":
            stamp(c, SWORD_UP, hx + 3, hy - 13)
            stamp(c, ["ooooo", "bbbss", "ooooo"], hx - 1, hy - 2)
        elif pose == "slash":
            stamp(c, SWORD_FWD, hx - 1, hy - 2)
        else:
            stamp(c, SWORD_UP[:7] + SWORD_UP[8:], hx + 2, hy - 9)
            stamp(c, ["oooo", "bbss", "oooo"], hx - 1, hy)
        stamp(c, SHIELD, HX + 7, T_Y + bob)
    return c


HERO_PALETTES = {
    "archer": {"s": "e8b98c", "S": "c48e66", "b": "4e8a3a", "B": "36662a", "h": "3f8f3a", "H": "2a6428",
               "p": "6b4a2e", "P": "4d3420", "x": "d9c9a0", "f": "e0e0e0", "a": "8a5a30", "A": "c0c8d0",
               "w": "e0e0e0", "q": "7a4a24"},
    "mage": {"s": "e8b98c", "S": "c48e66", "b": "7a3fb0", "B": "552a80", "h": "6a34a0", "H": "4c2478",
             "y": "8ff0ff", "Y": "d8fcff", "W": "ffffff", "n": "8a5a30", "w": "e8e8f0", "p": "552a80", "P": "3f1f60"},
    "warrior": {"s": "e8b98c", "S": "c48e66", "b": "9aa4b4", "B": "6c7688", "m": "b8c2d0", "M": "7c8698",
                "p": "6c7688", "P": "4c5468", "g": "c8a040", "i": "e8eef8", "n": "6b4a2e", "r": "c83a3a",
                "H": "3a5ab0"},
}


def hero(kind):
    pal = {**BASE, **HERO_PALETTES[kind]}
    pal["e"] = "2a1a30"  # the living have ordinary eyes
    if kind == "warrior":
        pal["m"] = HERO_PALETTES["warrior"]["m"]
    else:
        pal["m"] = "8a4a40"
    run_legs = ["stride", "pass", "stride2", "pass"] if kind != "mage" else ["stride", "pass", "stand", "pass"]
    run = [hero_frame(kind, l, bob=(-1 if l == "pass" else 0)) for l in run_legs]
    idle = [hero_frame(kind, "stand"), hero_frame(kind, "stand", bob=1)]
    attack_poses = {"archer": ["draw", "draw", "loose"], "mage": ["raise", "cast", "cast"],
                    "warrior": ["raise", "slash", "slash"]}[kind]
    attack = [hero_frame(kind, "stand", pose=p) for p in attack_poses]
    write(kind, 32, 32, pal, [("Idle", 3, True, idle), ("Run", 10, True, run), ("Attack", 12, False, attack)],
          note="faces right; pivot at the feet")


# ---------------------------------------------------------------- props and projectiles


def arrow():
    f = ["....................",
         "oo..............oo..",
         "fofoooooooooooooAAo.",
         "ffaaaaaaaaaaaaaaAAAo",
         "fofoooooooooooooAAo.",
         "oo..............oo..",
         "...................."]
    pal = {"o": NIGHT_OUTLINE, "f": "e8e8f0", "a": "9a6a3a", "A": "c8d0dc"}
    write("arrow", 20, 7, pal, [("Idle", 1, True, [f])], pivot=(10, 3), note="flies right; pivot at its middle")


def bolt():
    def frame(t):
        c = blank(16, 16)
        for y in range(16):
            for x in range(16):
                d = math.hypot(x - 7.5, y - 7.5)
                if d < 2.6:
                    c[y][x] = "W"
                elif d < 4.2:
                    c[y][x] = "c"
                elif d < 5.4 + (0.8 if (x + y + t) % 3 == 0 else 0):
                    c[y][x] = "p"
        rnd = random.Random(7 + t)
        for _ in range(5):
            a = rnd.random() * 6.283
            r = 5.5 + rnd.random() * 2
            x, y = int(7.5 + math.cos(a) * r), int(7.5 + math.sin(a) * r)
            if 0 <= x < 16 and 0 <= y < 16:
                c[y][x] = "W"
        return c
    pal = {"W": "ffffff", "c": "8ff0ff", "p": "b060ffc0"}
    write("mage_bolt", 16, 16, pal, [("Idle", 12, True, [frame(t) for t in range(3)])], pivot=(8, 8),
          note="pivot at its centre")


def tomb_stone():
    w, h = 32, 40
    c = blank(w, h)
    for y in range(h):
        for x in range(w):
            top = 13
            inside = 4 <= x <= 27 and y >= 4
            if y < top + 4:
                inside = math.hypot(x - 15.5, (y - (top + 4)) * 1.0) <= 12.0 and y >= 4
            if inside and y <= 35:
                c[y][x] = "g"
                if x <= 6 or (y < 17 and math.hypot(x - 15.5, y - 17) > 10.3 and x < 16):
                    c[y][x] = "G"
                if x >= 25:
                    c[y][x] = "d"
    # base slab
    for y in range(35, 40):
        for x in range(1, 31):
            c[y][x] = "d" if y >= 38 else "g"
    # cross engraving and "RIP"-ish marks
    for y in range(10, 22):
        c[y][15] = c[y][16] = "e"
    for x in range(11, 21):
        c[13][x] = c[14][x] = "e"
    for x in (9, 10, 13, 14, 17, 18, 21, 22):
        c[26][x] = "e"
    for x in range(10, 22, 3):
        c[29][x] = c[29][x + 1] = "e"
    # moss
    rnd = random.Random(3)
    for _ in range(40):
        x, y = rnd.randrange(4, 28), rnd.randrange(24, 38)
        if c[y][x] in "gGd":
            c[y][x] = "m"
    for x in range(0, 32):
        if rnd.random() < 0.6:
            c[39][x] = "M"
    c = outline(c)
    pal = {"o": NIGHT_OUTLINE, "g": "8a8fa8", "G": "b0b6cc", "d": "5e6480", "e": "3c405a", "m": "4e7a4a",
           "M": "3a5e38"}
    write("tomb_stone", w, h, pal, [("Idle", 1, True, [c])], note="pivot at the base centre")


def open_grave():
    w, h = 48, 24
    c = blank(w, h)
    for y in range(h):
        for x in range(w):
            # dirt mound on the right, the hole in front
            if y >= 10:
                c[y][x] = "d"
            if 6 <= x <= 41 and 12 <= y <= 21:
                c[y][x] = "h" if y > 13 else "H"
            mound = 34 + 0.0
            if math.hypot((x - mound) / 13.0, (y - 10) / 6.0) < 1.0 and y < 12:
                c[y][x] = "m"
    rnd = random.Random(11)
    for _ in range(60):
        x, y = rnd.randrange(0, w), rnd.randrange(4, h)
        if c[y][x] in "dm":
            c[y][x] = "D"
    for x in range(6, 42):
        c[12][x] = "e"
    for y in range(12, 22):
        c[y][6] = c[y][41] = "e"
    for x in range(0, w):
        if c[10][x] == "d" and rnd.random() < 0.5:
            c[10][x] = "g"
    c = outline(c)
    pal = {"o": NIGHT_OUTLINE, "d": "5a4032", "D": "3e2c24", "m": "6e5040", "h": "0c0810", "H": "1e1418",
           "e": "2a1e1a", "g": "3a5e38"}
    write("open_grave", w, h, pal, [("Idle", 1, True, [c])], pivot=(24, 12),
          note="pivot at the hole's rim centre")


def tile(name, kind):
    w = h = 16
    c = blank(w, h)
    rnd = random.Random(len(name))
    for y in range(h):
        for x in range(w):
            if kind == "ground":
                c[y][x] = "g" if y < 3 else ("d" if y < 4 else "e")
                if y == 3 and x % 5 == 1:
                    c[y][x] = "g"
                if y >= 5 and rnd.random() < 0.12:
                    c[y][x] = "D"
                if y == 0 and x % 3 == 0:
                    c[y][x] = "G"
            else:  # stairs step: a stone block
                c[y][x] = "s" if y >= 2 else "t"
                if y in (0, 1):
                    c[y][x] = "t" if y == 0 else "T"
                if x in (0, 8) and y > 7:
                    c[y][x] = "j"
                if y in (7, 15):
                    c[y][x] = "j"
                if y > 1 and rnd.random() < 0.08:
                    c[y][x] = "S"
    if kind == "ground":
        pal = {"g": "3a5e38", "G": "4e7a4a", "d": "3e2c24", "e": "2e2230", "D": "241a26"}
        write(name, w, h, pal, [("Idle", 1, True, [c])], pivot=(0, 0), note="seamless left to right; pivot top-left")
    else:
        pal = {"t": "a4a8bc", "T": "7e8298", "s": "6a6e86", "S": "585c72", "j": "3c405a"}
        write(name, w, h, pal, [("Idle", 1, True, [c])], pivot=(0, 0), note="one step; pivot top-left")


# ---------------------------------------------------------------- background


BACKGROUND_W, BACKGROUND_H = 160, 90
BACKGROUND_SIDE_W = 28  # columns a side piece adds beyond the main backdrop, for screens wider than 16:9
BACKGROUND_PAL = {"a": "0c0a1e", "b": "141232", "c": "1e1a46", "d": "2a2458", "s": "c8c8e8", "S": "ffffff",
                  "m": "e8e4c8", "M": "c4bfa0", "g": "3a3470", "h": "1a1838", "n": "100e22", "k": "08070f",
                  "f": "1c1a2e"}


def graveyard(x0, x1, stars, seed):
    """Columns x0..x1-1 of one endless night graveyard; x is in the main backdrop's columns (0..159),
    so pieces drawn for neighbouring ranges meet without a seam (sky dither, hills, fence)."""
    w, h = x1 - x0, BACKGROUND_H
    rnd = random.Random(seed)
    c = blank(w, h)

    def put(x, y, ch):
        if x0 <= x < x1 and 0 <= y < h:
            c[y][x - x0] = ch

    def at(x, y):
        return c[y][x - x0]

    cols = range(x0, x1)
    sky = "abcd"  # darkest at the top
    for y in range(h):
        band = min(3, int(y / 16))
        for x in cols:
            # dither the band edges so the gradient does not look striped
            if y % 16 >= 13 and band < 3 and (x + y) % 2 == 0:
                put(x, y, sky[band + 1])
            else:
                put(x, y, sky[band])
    for _ in range(stars):
        x, y = x0 + rnd.randrange(w), rnd.randrange(50)
        put(x, y, "s" if rnd.random() < 0.7 else "S")
    mx, my, r = 124, 17, 9
    for y in range(h):
        for x in cols:
            d = math.hypot(x - mx, y - my)
            if d < r + 4 and d >= r and at(x, y) in sky and (x + y) % 2 == 0:
                put(x, y, "g")  # halo
            if d < r:
                put(x, y, "m")
                if math.hypot(x - mx - 3, y - my + 2) < 2.2 or math.hypot(x - mx + 3, y - my - 3) < 1.6:
                    put(x, y, "M")
                if math.hypot(x - mx + 3.5, y - my + 1) < r and x < mx - 4:
                    put(x, y, "M")
    # far hills, near hill
    for x in cols:
        far = 58 + 6 * math.sin(x / 17.0) + 3 * math.sin(x / 7.3 + 1)
        near = 70 + 4 * math.sin(x / 23.0 + 2) + 2 * math.sin(x / 9.0)
        for y in range(h):
            if y >= far:
                put(x, y, "h")
            if y >= near:
                put(x, y, "n")
    # crosses and headstones on the near hill; the side pieces' own stay clear of the main columns
    def ground_at(x):
        return int(70 + 4 * math.sin(x / 23.0 + 2) + 2 * math.sin(x / 9.0))

    for g0 in (-24, -13, 12, 31, 47, 66, 88, 103, 140, 152, 169, 180):
        g = ground_at(g0)
        if g0 % 2 == 0:
            for y in range(g - 9, g + 1):
                put(g0, y, "k")
            for x in range(g0 - 3, g0 + 4):
                put(x, g - 7, "k")
        else:
            for y in range(g - 6, g + 1):
                for x in range(g0 - 2, g0 + 3):
                    if not (y == g - 6 and x in (g0 - 2, g0 + 2)):
                        put(x, y, "k")
    # fence across the foreground
    for x in cols:
        y0 = 80
        if x % 6 == 0:
            for y in range(y0 - 6, h):
                put(x, y, "f")
            put(x, y0 - 7, "f")
        for y in (y0 - 4, y0 - 1):
            put(x, y, "f")
    # dead tree on the left
    for y in range(44, 75):
        for x in range(20, 23 + (1 if y > 68 else 0)):
            put(x, y, "k")
    for i in range(12):
        put(22 + i, 50 - i // 2, "k")
        put(20 - i, 56 - i // 3, "k")
        put(21 + i // 3, 47 - i, "k")
    for y in range(84, h):
        for x in cols:
            put(x, y, "n")
    return c


def background():
    w, h = BACKGROUND_W, BACKGROUND_H
    write("background", w, h, BACKGROUND_PAL, [("Idle", 1, True, [graveyard(0, w, 70, 2024)])], ppu=16,
          pivot=(0, 0), note="drawn procedurally; pivot top-left")
    # Side pieces continue the same graveyard past each edge, at the same cell size on screen.
    side, stars = BACKGROUND_SIDE_W, round(70 * BACKGROUND_SIDE_W / w)
    write("background_left", side, h, BACKGROUND_PAL, [("Idle", 1, True, [graveyard(-side, 0, stars, 2025)])],
          ppu=16, pivot=(0, 0), note="continues the background past its left edge; pivot top-left")
    write("background_right", side, h, BACKGROUND_PAL,
          [("Idle", 1, True, [graveyard(w, w + side, stars, 2026)])], ppu=16, pivot=(0, 0),
          note="continues the background past its right edge; pivot top-left")


# ---------------------------------------------------------------- UI


def disc(w, h, fn):
    c = blank(w, h)
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    for y in range(h):
        for x in range(w):
            ch = fn(math.hypot(x - cx, y - cy), x - cx, y - cy)
            if ch:
                c[y][x] = ch
    return c


def ui():
    ui_pal = {"o": NIGHT_OUTLINE, "f": "3a3458", "F": "5a5290", "l": "8a82c0", "w": "e8e4f8", "r": "c83a4a",
              "R": "ff6a6a", "g": "c8a040", "G": "f0d070", "b": "2a2444c0", "B": "5a5290c0", "k": "1a1226c0"}
    # health bar: frame with a dark well, fill drawn into the well by the renderer
    frame = blank(40, 8)
    for y in range(8):
        for x in range(40):
            edge = y in (0, 7) or x in (0, 39)
            corner = (y in (0, 7)) and (x in (0, 39))
            if corner:
                continue
            frame[y][x] = "o" if edge else ("F" if y == 1 or x == 1 or y == 6 or x == 38 else "k")
    write("healthbar_frame", 40, 8, ui_pal, [("Idle", 1, True, [frame])], pivot=(0, 0),
          note="the fill goes into the well from cell 2,2 to 37,5")
    fill = [["R" if y == 0 else "r" for _ in range(36)] for y in range(4)]
    write("healthbar_fill", 36, 4, ui_pal, [("Idle", 1, True, [fill])], pivot=(0, 0),
          note="stretched or cropped from the left by the health fraction")

    round_btn = disc(30, 30, lambda d, dx, dy: "o" if 13.2 <= d < 14.4 else ("l" if 12.0 <= d < 13.2 and dy < -3 else ("F" if d < 13.2 else None)))
    write("button_round", 30, 30, ui_pal, [("Idle", 1, True, [round_btn])], pivot=(15, 15))

    pause = blank(16, 16)
    for y in range(2, 14):
        for x in (3, 4, 5, 10, 11, 12):
            pause[y][x] = "w"
    pause = outline(pause)
    write("icon_pause", 16, 16, ui_pal, [("Idle", 1, True, [pause])], pivot=(8, 8))

    spk = ["................",
           "......o.........",
           ".....owo........",
           "....owwo........",
           "oooowwwo........",
           "owwwwwwo........",
           "owwwwwwo........",
           "owwwwwwo........",
           "owwwwwwo........",
           "owwwwwwo........",
           "oooowwwo........",
           "....owwo........",
           ".....owo........",
           "......o.........",
           "................",
           "................"]
    on = [list(r) for r in spk]
    for (x, y) in ((10, 5), (10, 6), (10, 7), (10, 8), (10, 9), (12, 3), (13, 4), (13, 5), (14, 6), (14, 7), (14, 8),
                   (13, 9), (13, 10), (12, 11)):
        on[y][x] = "w"
    off = [list(r) for r in spk]
    for i in range(5):
        off[5 + i][10 + i] = "R"
        off[9 - i][10 + i] = "R"
    write("icon_sound", 16, 16, ui_pal, [("On", 1, True, [on])], pivot=(8, 8))
    write("icon_sound_off", 16, 16, ui_pal, [("Off", 1, True, [off])], pivot=(8, 8))

    base = disc(48, 48, lambda d, dx, dy: "o" if 22.6 <= d < 23.8 else ("B" if 21.0 <= d < 22.6 else ("b" if d < 21.0 else None)))
    for (dx, dy) in ((0, -1), (0, 1), (-1, 0), (1, 0)):  # direction notches
        for k in range(3):
            x, y = 23 + dx * (17 - k), 23 + dy * (17 - k)
            for j in range(-k, k + 1):
                xx, yy = (x + j, y) if dx == 0 else (x, y + j)
                base[yy + (1 if dy > 0 else 0)][xx + (1 if dx > 0 else 0)] = "B"
    write("joystick_base", 48, 48, ui_pal, [("Idle", 1, True, [base])], pivot=(24, 24))
    knob = disc(22, 22, lambda d, dx, dy: "o" if 9.6 <= d < 10.8 else ("w" if d < 4 and dx < 0 and dy < 0 and d > 2.5 else ("l" if d < 9.6 and dy < -2 else ("F" if d < 9.6 else None))))
    write("joystick_knob", 22, 22, ui_pal, [("Idle", 1, True, [knob])], pivot=(11, 11))

    atk = disc(40, 40, lambda d, dx, dy: "o" if 17.8 <= d < 19.0 else ("F" if 16.2 <= d < 17.8 else ("f" if d < 16.2 else None)))
    sword = ["..........oo",
             ".........owo",
             "........owwo",
             ".......owwo.",
             "......owwo..",
             ".....owwo...",
             "o...owwo....",
             "ogoowwo.....",
             ".oggwo......",
             "..ogo.......",
             ".ogogo......",
             "ogo.oo......",
             "oo.........."]
    stamp(atk, sword, 14, 13)
    write("button_attack", 40, 40, ui_pal, [("Idle", 1, True, [atk])], pivot=(20, 20))
    ring = disc(48, 48, lambda d, dx, dy: "o" if (d >= 23.0 and d < 24.0) or (19.0 <= d < 20.0) else ("G" if 21.5 <= d < 23.0 else ("g" if 20.0 <= d < 21.5 else None)))
    write("attack_gauge", 48, 48, ui_pal, [("Idle", 1, True, [ring])], pivot=(24, 24),
          note="a full ring; the renderer shows the charged arc clockwise from the top")

    def marker(dy):
        c = blank(14, 14)
        stamp(c, ["oooooooooooo",
                  "oGGGGGGGGGGo",
                  ".oGGGGGGGGo.",
                  "..oGggggGo..",
                  "...oGggGo...",
                  "....oGGo....",
                  ".....oo....."], 1, 3 + dy)
        return c
    write("hero_marker", 14, 14, ui_pal, [("Idle", 3, True, [marker(0), marker(2)])], pivot=(7, 13),
          note="floats above the chosen hero")


def main():
    os.makedirs(OUT, exist_ok=True)
    for kind in ("boy", "girl", "frightened", "punk"):
        enemy(kind)
    for kind in ("archer", "mage", "warrior"):
        hero(kind)
    arrow()
    bolt()
    tomb_stone()
    open_grave()
    tile("ground", "ground")
    tile("stairs_step", "stairs")
    background()
    ui()


if __name__ == "__main__":
    main()
