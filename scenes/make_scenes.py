#!/usr/bin/env python3
"""Writes scenes/menu.json (0) and scenes/game.json (1).

The game scene's geometry is derived here, so stairs triggers, drawn steps, hero stair zones and
solids stay consistent when a number changes. Tuning (health, speeds, timers, attack times) is in
TUNING below and lands in game.json as plain scene values; a quick experiment can use
`gravewatch sim --set ...` or an edit of game.json, a lasting change goes here and is rerun:

    python3 scenes/make_scenes.py

World units, orthographic size 49 at 16:9: the view is 174.2 x 98, x from -87.1 to 87.1, y from
-49 to 49. Pixel art is drawn at 0.375 units a texel throughout (a 24-texel enemy is 9 units tall),
so actors, tiles and props share one pixel size on screen. Screens wider than 16:9 keep size 49
and see further left and right: the backdrop, ground and hill are drawn out to ART_EDGE (about
+-117.6, an aspect of 2.4) by side pieces of the backdrop; the hero stays between the two walls at
the 16:9 edges.

Layout: a stepped stone hill on the right, four ledges (T1..T4, 14 units apart) joined by
staircases of four 3.5-unit drops; flat ground on the left with the tomb stone. Enemies walk left;
a "StepsAndTrigger" contact makes an enemy walk the box width x 20 and then descend until the next
such trigger, so every staircase is a chain: an end trigger at the ledge's edge (for enemies that
spawned on the ledge and are still walking freely), one thin trigger under each tread (width =
tread / 20), and a landing trigger on the level below whose walk ends exactly where that level's
own end trigger would stop it. The ground landing walks past the tomb stone.
Each ledge's spawn point sits left of the foot of the staircase above, so enemies that spawn there
never pass under that staircase's tread triggers. The open grave lies on the top ledge, before its
first stair trigger: only enemies spawned there cross it, and only the ones walking low enough
(boy, girl) touch it; frightened and punk walk a little higher and step over.
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Health bars draw in front of the enemies (2) and behind the scenery (5 and up), so an enemy
# falling into the open grave takes its bar out of sight with it.
BAR_ORDER = 3

TUNING = {
    "PlayerHealth": 10,
    "TimerVave": 20.0,           # seconds between wave ticks
    "TimerInWaveProcess": 5.0,   # seconds between in-wave spawn ticks
    # kind: Health (= maxHealth), speed in units per second
    "enemies": {
        "boy":        {"Health": 2, "speed": 9.0},
        "girl":       {"Health": 3, "speed": 8.0},
        "frightened": {"Health": 2, "speed": 13.0},
        "punk":       {"Health": 5, "speed": 6.0},
    },
    # class: ground speed, seconds of the charge gauge, damage a hit
    "heroes": {
        "Archer":  {"speed": 12.0, "timeAttack": 0.5, "damage": 1.0},
        "Mage":    {"speed": 6.0, "timeAttack": 0.7, "damage": 1.0},
        "Warrior": {"speed": 9.0, "timeAttack": 0.8, "damage": 2.0},
    },
    # width of the warrior's hit zone, its held strike (centred 4 units in front of the hero)
    "hitZoneWidth": 14.0,
    # impulse 20 a physics step, from the cloning for 0.42 s (arrow) or 0.3 s (bolt); the lighter,
    # the farther: arrow mass 6 flies about 40 units, bolt mass 1 about 30
    "arrowMass": 2.5,
    "boltMass": 1.0,
    # how far before the first staircase's last drop the grave marker stands that a hero walking
    # right stops at (the foot of the hill)
    "stairFootBack": 14.0,
}

TEXEL = 0.375
GROUND = -36.0                     # walking surface of the ground
LEVELS = [-22.0, -8.0, 6.0, 20.0]  # walking surfaces of ledges T1..T4
LEFT_ENDS = [10.0, 30.0, 50.0, 70.0]
RISE = 3.5
TREAD = 3.5
DROPS = 4                          # drops a staircase, the last onto the level below
EDGE = 1.0                         # enemies step down this far past a tread's edge
# the grave marker a hero walking right stops at: before the hill's first staircase's last drop
FOOT_MARKER_X = LEFT_ENDS[0] - EDGE - (DROPS - 1) * TREAD - TUNING["stairFootBack"]
ENEMY_BOX = (4.5, 8.0)             # trigger box of every enemy, bottom at the feet
END_WALK = 4.0                     # walk set by a ledge's end trigger
SUNK = 0.3                         # tread triggers sit this far below the drawn tread
TOMB_X = -46.0
WALK_PAST_TOMB = -100.0
GRAVE_X = 80.0
GRAVE_DEPTH_TOP = 0.7              # grave trigger reaches this far above the top ledge
TOP_SPAWN_X = 92.0
HERO_SPAWN_X = -30.0
LOWER_BOUND = -70.0
LEFT_BOUND = -130.0                # bodies past the drawn scenery's left end are removed
WORLD_RIGHT = 100.0
VIEW_HALF_W = 87.1                 # half the view's width at 16:9
BACKDROP_W, BACKDROP_H = 174.2, 98.0
BACKDROP_CELL = BACKDROP_W / 160   # world units a cell of the 160-cell backdrop (coarser than TEXEL)
BACKDROP_SIDE_W = 28 * BACKDROP_CELL  # each side piece, 28 cells wide
ART_EDGE = VIEW_HALF_W + BACKDROP_SIDE_W  # scenery is drawn out to +-ART_EDGE
FOOT = -49.0                       # bottom of the view at size 49, where the ground and hill art ends
DEEP_TUCK = 4.0                    # the course below FOOT starts this far up, behind, hiding its top edge


def r3(v):
    return round(v, 4)


def obj(name, components=(), children=(), position=None, tag=None, active=None, cosmetic=False):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if cosmetic:
        # Player feedback only: numbered apart, so it renames no game object in traces.
        o["cosmetic"] = True
    if position is not None:
        o["position"] = [r3(p) for p in position]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def sprite(name, w, h, order, **extra):
    return comp("SpriteRenderer", sprite=name, size=[r3(w), r3(h)], sortingOrder=order, **extra)


# Collision categories. Solids and the hero's stair zones are scenery: no enemy hook reads a contact
# with them, so enemies leave scenery out of their mask and Box2D keeps no such pairs.
CATEGORY_SCENERY = 2
ENEMY_MASK = 0xFFFF & ~CATEGORY_SCENERY


def box(w, h, trigger, ox=0.0, oy=0.0, **extra):
    c = comp("BoxShape2D", size=[r3(w), r3(h)], isTrigger=trigger, **extra)
    if ox or oy:
        c["offset"] = [r3(ox), r3(oy)]
    return c


def trigger(name, cx, cy, w, h, tag=None):
    return obj(name, [box(w, h, True)], position=(cx, cy, 0), tag=tag)


def solid(name, x0, x1, y0, y1):
    return obj(name, [box(x1 - x0, y1 - y0, False, category=CATEGORY_SCENERY)],
               position=((x0 + x1) / 2, (y0 + y1) / 2, 0))


def deep_course(prefix, sprite_name, x0, x1, max_w, h, order, tint=None):
    """A second course of tiles under the one ending at FOOT, for the taller view at size 52 (800x480).
    It starts DEEP_TUCK above FOOT one order behind, so only its inner rows show below FOOT."""
    return tiles(prefix, sprite_name, x0, x1, FOOT + DEEP_TUCK, FOOT + DEEP_TUCK - h, max_w, h, order - 1, tint)


def tiles(prefix, sprite_name, x0, x1, top, bottom, max_w, max_h, order, tint=None):
    """Tiles (pivot top-left) covering x0..x1, bottom..top, evenly split under the maximum size."""
    nx = max(1, math.ceil((x1 - x0) / max_w - 1e-6))
    ny = max(1, math.ceil((top - bottom) / max_h - 1e-6))
    w, h = (x1 - x0) / nx, (top - bottom) / ny
    out = []
    for j in range(ny):
        for i in range(nx):
            extra = {"tint": tint} if tint else {}
            out.append(obj(f"{prefix}{j}_{i}", [sprite(sprite_name, w, h, order, **extra)],
                           position=(x0 + i * w, top - j * h, 0)))
    return out


# ------------------------------------------------------------------ widgets (screen canvas)

def rect(anchor, offset, size, pivot=None):
    c = comp("UiRect", anchor=list(anchor), offset=list(offset), size=list(size))
    if pivot is not None:
        c["pivot"] = list(pivot)
    return c


def label(name, text, anchor, offset, size, font=32, color="#f0ecd8", align=None, pivot=None):
    fields = {"text": text, "fontSize": font, "color": color}
    if align:
        fields["align"] = align
    return obj(name, [rect(anchor, offset, size, pivot), comp("TextLabel", **fields)])


def image(name, sprite_name, anchor, offset, size, pivot=None, color=None, children=(), active=None):
    fields = {"sprite": sprite_name} if sprite_name else {}
    if color:
        fields["color"] = color
    return obj(name, [rect(anchor, offset, size, pivot), comp("FillImage", **fields)], children, active=active)


def button(name, command, anchor, offset, size, text=None, icon=None, pivot=None, sprite_name="button_round",
           color=None, font=30):
    kids = []
    if icon:
        kids.append(image("Icon", icon, (0.5, 0.5), (0, 0), (size[0] * 0.55, size[1] * 0.55)))
    if text:
        kids.append(label("Label", text, (0.5, 0.5), (0, 0), size, font=font))
    fill = {"sprite": sprite_name} if sprite_name else {}
    if color:
        fill["color"] = color
    return obj(name, [rect(anchor, offset, size, pivot), comp("FillImage", **fill),
                      comp("Button", onClick=command)], kids)


def sound_button(offset):
    """The sound toggle; its icon shows whether the game is heard (SoundIcon, on a cosmetic child of
    the icon, so that adding it renames no game object)."""
    b = button("Sound", GM + ".cancelAndResumeSound", (1, 1), offset, (84, 84), icon="icon_sound", pivot=(1, 1))
    b["children"][0].setdefault("children", []).append(obj("Switch", [comp("SoundIcon")], cosmetic=True))
    return b


def panel(name, size, color, children, active=False):
    return obj(name, [rect((0.5, 0.5), (0, 0), size), comp("FillImage", color=color)], children, active=active)


def screen_canvas(name, children, order=0):
    return obj(name, [comp("Canvas", mode="screen", referenceResolution=[1280, 720], sortOrder=order)], children)


GM = "/Managers/GameManager"


def camera():
    return obj("Camera", [comp("Camera", orthographicSize=49, background="#0c0a1e")], position=(0, 0, -10),
               tag="MainCamera")


def backdrop():
    """The backdrop and its two side pieces, edge to edge at one cell size."""
    top = BACKDROP_H / 2
    return [
        obj("Background", [sprite("background", BACKDROP_W, BACKDROP_H, -100)], position=(-VIEW_HALF_W, top, 50)),
        obj("BackgroundLeft", [sprite("background_left", BACKDROP_SIDE_W, BACKDROP_H, -100)],
            position=(-ART_EDGE, top, 50)),
        obj("BackgroundRight", [sprite("background_right", BACKDROP_SIDE_W, BACKDROP_H, -100)],
            position=(VIEW_HALF_W, top, 50)),
    ]


def sound(name, clip, **extra):
    return obj(name, [comp("AudioSource", clip=clip, **extra)])


# ------------------------------------------------------------------ menu (scene 0)

def menu_scene():
    hud = screen_canvas("HUD", [
        label("Title", "GRAVEWATCH", (0.5, 0.5), (-40, 200), (900, 130), font=100, color="#e8e0b0"),
        label("Subtitle", "guard the tomb stone", (0.5, 0.5), (0, 110), (700, 50), font=32, color="#a8a4c8"),
        button("Play", GM + ".loadSceneManin", (0.5, 0.5), (0, -20), (300, 110), text="PLAY",
               sprite_name=None, color="#5a5290", font=48),
        # Shown from the second time a menu is built on (the game manager hides both children on a
        # fresh installation): child 0 the caption, child 1 the number.
        obj("TopWave", [rect((0.5, 0.5), (0, -150), (460, 60))], [
            label("Caption", "BEST", (0.5, 0.5), (-8, 0), (180, 60), font=36, color="#c8a040", pivot=(1, 0.5),
                  align="right"),
            label("Value", "", (0.5, 0.5), (8, 0), (220, 60), font=36, color="#f0d070", pivot=(0, 0.5), align="left"),
        ]),
        sound_button((-24, -24)),
        # Today's daily graveyard: the same waves for every player (last, so nothing is renumbered).
        button("Daily", GM + ".loadDailyGame", (0.5, 0.5), (270, -20), (200, 110), text="DAILY",
               sprite_name=None, color="#3a6a5a", font=40),
        how_to_play(),
        # The best game kept, watched again (cosmetic: it takes no part in the game).
        dict(button("BestRun", GM + ".watchBestGame", (0.5, 0.5), (-270, -20), (200, 110), text="BEST RUN",
                    sprite_name=None, color="#3c405a", font=34), cosmetic=True),
    ])
    scenery = obj("Scenery", [], [
        *backdrop(),
        *tiles("Ground", "ground", -ART_EDGE, ART_EDGE, GROUND, FOOT, 6, 13, 5),
        *deep_course("GroundDeep", "ground", -ART_EDGE, ART_EDGE, 6, 13, 5),
        obj("TombStone", [sprite("tomb_stone", 12, 15, 4)], position=(0, GROUND, 0)),
    ])
    managers = obj("Managers", [], [
        obj("GameManager", [comp("GameManager", topWaveText="/HUD/TopWave", PlayerHealth=0, wave=1)]),
        obj("AdManager", [comp("AdManager")]),
        obj("resolutionSprite", [comp("resolutionSprite")]),
        sound("Music", "graveyard_tune", loop=True, playOnAwake=True),
    ])
    clicks = obj("ButtonClicks", [comp("buttonClicks")], cosmetic=True)
    # The leaderboard, from the bottom-right corner; its screen covers the menu. A canvas of its own,
    # last and cosmetic, so that no object before it is numbered otherwise.
    board = dict(screen_canvas("BoardHud", [
        button("Board", "/BoardHud/BoardScreen.open", (1, 0), (-24, 24), (220, 76), text="BOARD", pivot=(1, 0),
               sprite_name=None, color="#3a6a5a", font=32),
        board_screen(),
    ], order=1), cosmetic=True)
    return {"objects": [managers, camera(), scenery, hud, clicks, board]}


def how_to_play():
    """A game that shows the first-game hints again, from the menu's bottom-left corner (clear of
    the title, the play button, the best wave and the tomb stone)."""
    b = button("HowToPlay", "/HUD/HowToPlay.showHints", (0, 0), (24, 24), (300, 76), text="HOW TO PLAY",
               pivot=(0, 0), sprite_name=None, color="#3c405a", font=32)
    b["components"].append(comp("howToPlay", gameScene=1))
    b["cosmetic"] = True
    return b


BOARD_ROWS = 10


def board_screen():
    """The BOARD screen over the menu: the top 10 with WATCH on each row, the player's own rank, a
    status line and BACK. Rows and the own rank are filled when the board answers (boardScreen)."""
    here = "/BoardHud/BoardScreen"
    rows = []
    for i in range(BOARD_ROWS):
        y = 190 - 40 * i
        watch = button("Watch", f"{here}/Panel/Rows/Row{i}/Watch.watch", (0.5, 0.5), (330, 0), (120, 36),
                       text="WATCH", sprite_name=None, color="#3a6a5a", font=20)
        watch["components"].append(comp("boardRow", screen=here, row=i))
        rows.append(obj(f"Row{i}", [rect((0.5, 0.5), (0, y), (800, 38))], [
            label("Rank", "", (0.5, 0.5), (-300, 0), (90, 38), font=26, color="#c8a040", pivot=(1, 0.5),
                  align="right"),
            label("Name", "", (0.5, 0.5), (-280, 0), (400, 38), font=26, pivot=(0, 0.5), align="left"),
            label("Wave", "", (0.5, 0.5), (210, 0), (100, 38), font=26, color="#f0d070", pivot=(1, 0.5),
                  align="right"),
            watch,
        ], active=False))
    panel = obj("Panel", [rect((0.5, 0.5), (0, 0), (1280, 720))], [
        # Wider and taller than any screen: the menu behind is out of sight and out of reach.
        image("Cover", None, (0.5, 0.5), (0, 0), (8000, 8000), color="#0c0a1eff"),
        label("Title", "BOARD", (0.5, 1), (0, -50), (600, 70), font=56, color="#e8e0b0"),
        label("RankHead", "#", (0.5, 0.5), (-300, 230), (90, 34), font=22, color="#a8a4c8", pivot=(1, 0.5),
              align="right"),
        label("NameHead", "NAME", (0.5, 0.5), (-280, 230), (400, 34), font=22, color="#a8a4c8", pivot=(0, 0.5),
              align="left"),
        label("WaveHead", "WAVE", (0.5, 0.5), (210, 230), (100, 34), font=22, color="#a8a4c8", pivot=(1, 0.5),
              align="right"),
        obj("Rows", [rect((0.5, 0.5), (0, 0), (1280, 720))], rows),
        label("Own", "", (0.5, 0.5), (0, -224), (1000, 40), font=28, color="#f0d070"),
        label("Status", "", (0.5, 0.5), (0, -262), (1100, 36), font=24, color="#a8a4c8"),
        button("Back", f"{here}.close", (0, 0), (24, 24), (200, 76), text="BACK", pivot=(0, 0), sprite_name=None,
               color="#3c405a", font=32),
    ], active=False)
    return obj("BoardScreen", [
        comp("boardScreen", panel=f"{here}/Panel", rows=[f"{here}/Panel/Rows/Row{i}" for i in range(BOARD_ROWS)],
             ownText=f"{here}/Panel/Own", statusText=f"{here}/Panel/Status"),
    ], [panel])


def board_submit():
    """SUBMIT on the game-over panel, the verdict under the panel, and the name asked the first time:
    a canvas of its own over the HUD, last and cosmetic (no object before it is numbered otherwise),
    its group shown while the game-over panel is."""
    here = "/BoardHud/GameOver"
    name_panel = panel("Name", (600, 320), "#1a1634ff", [
        label("Title", "YOUR NAME ON THE BOARD", (0.5, 1), (0, -44), (560, 50), font=34, color="#e8e0b0"),
        obj("Field", [rect((0.5, 0.5), (0, 20), (460, 70)), comp("FillImage", color="#0c0a1eff")], [
            label("Text", "", (0.5, 0.5), (0, 0), (440, 70), font=40),
        ]),
        label("Hint", "TYPE IT, THEN ENTER OR SEND", (0.5, 0.5), (0, -38), (560, 30), font=20, color="#a8a4c8"),
        button("Cancel", "/BoardHud.cancelName", (0.5, 0), (-115, 24), (200, 64), text="CANCEL", pivot=(0.5, 0),
               sprite_name=None, color="#3c405a", font=28),
        button("Send", "/BoardHud.confirmName", (0.5, 0), (115, 24), (200, 64), text="SEND", pivot=(0.5, 0),
               sprite_name=None, color="#5a5290", font=28),
    ], active=True)
    # While the name is asked nothing else takes a tap or the focus: a dim cover over every screen.
    naming = obj("Naming", [rect((0.5, 0.5), (0, 0), (640, 540))], [
        image("Cover", None, (0.5, 0.5), (0, 0), (8000, 8000), color="#0c0a1ea0"),
        name_panel,
    ], active=False)
    group = obj("GameOver", [rect((0.5, 0.5), (0, 0), (640, 540))], [
        button("Submit", "/BoardHud.submit", (0, 0), (20, 20), (150, 64), text="SUBMIT", pivot=(0, 0),
               sprite_name=None, color="#5a5290", font=26),
        label("Verdict", "", (0.5, 0), (0, -12), (1000, 40), font=26, color="#f0d070", pivot=(0.5, 1)),
        naming,
    ], active=False)
    canvas = screen_canvas("BoardHud", [group], order=1)
    canvas["components"].append(
        comp("boardSubmit", gameOverPanel="/HUD/WaveMenu/GameOver", group=here, verdictText=f"{here}/Verdict",
             namePanel=f"{here}/Naming", nameText=f"{here}/Naming/Name/Field/Text"))
    return dict(canvas, cosmetic=True)


# ------------------------------------------------------------------ game (scene 1)

def enemy_template(kind):
    t = TUNING["enemies"][kind]
    w, h = ENEMY_BOX
    return obj(kind, [
        comp("Body2D", bodyType="dynamic", gravityScale=0, constraints=["freezeRotation"]),
        box(w, h, True, oy=h / 2, mask=ENEMY_MASK),
        comp("Animator", states=["Run", {"name": "Dead", "length": 1.0}, "fallingToTheGrave"], defaultState="Run"),
        sprite(kind, 24 * TEXEL, 24 * TEXEL, 2),
        comp("enemyAttribute", Health=t["Health"], maxHealth=t["Health"], healthBar="healthBar"),
        comp("enemyMotion", speed=t["speed"], _typeEnemy=kind),
    ], [
        # The health bar hangs here until a hit moves it under the world canvas; the anchor's own
        # world canvas lets it draw meanwhile.
        obj("BarAnchor", [comp("Canvas", mode="world", sortOrder=BAR_ORDER)], position=(0, 10, 0)),
    ], tag="Enemy")


def health_bar_template():
    return obj("healthBar", [
        comp("UiRect", size=[6, 1.2], pivot=[0.5, 0.5]),
        comp("FillImage", sprite="healthbar_frame"),
    ], [
        obj("Fill", [comp("UiRect", size=[5.4, 0.6], pivot=[0.5, 0.5]),
                     comp("FillImage", sprite="healthbar_fill", fillMethod="horizontal")]),
    ])  # untagged: "enemtHealthBar" marks bars carrying IDEnemHealthBar, which the game does not use


HERO_FEET = 4 * TEXEL              # the 32-texel hero art has its feet 4 texels above the bottom
HERO_BOX = (4.0, 8.0)


def hero_template(name, sprite_name):
    t = TUNING["heroes"][name]
    w, h = HERO_BOX
    hand = (4.5, HERO_FEET + h * 0.55, 0)
    if name == "Warrior":
        # The hit zone: switched on by a held strike, it hits the first enemy it touches.
        first = obj("HitZone", [box(TUNING["hitZoneWidth"], h, True, oy=h / 2), comp("defaultAttackWarrior")],
                    position=(4, HERO_FEET, 0), active=False)
    else:
        first = obj("Hand", position=hand)
    return obj(name, [
        comp("playerAttribute", status=True, speed=t["speed"], normalSpeed=t["speed"],
             timeAttack=t["timeAttack"], damage=t["damage"], _classCharacter=name),
        # Gravity 20 on the ground is set by changeGroundPlayer; rotation stays frozen throughout.
        comp("Body2D", bodyType="dynamic", gravityScale=20, mass=1, constraints=["freezeRotation"]),
        # One solid box: it stands on the ground and its contacts with stair zones are the trigger
        # contacts changeGroundPlayer reads (a second shape would end a contact at every zone edge).
        box(w, h, False, oy=HERO_FEET + h / 2, friction=0),
        comp("changeGroundPlayer"),
        comp("Animator", states=["Idle", "Run", {"name": "Attack", "length": 0.25, "next": "Idle"}],
             defaultState="Idle"),
        sprite(sprite_name, 32 * TEXEL, 32 * TEXEL, 10),
    ], [first], tag="Player")


def projectile_template(name, sprite_name, mass, size, art):
    return obj(name, [
        comp("Body2D", bodyType="dynamic", gravityScale=0, mass=mass, constraints=["freezeRotation"]),
        box(size[0], size[1], True),
        comp("arrowAndMageDefault"),
        sprite(sprite_name, art[0], art[1], 12),
    ])


def staircase(index, top, bottom, left_end, next_drop_x):
    """Triggers, hero zone and drawn steps of one staircase from `top` (its ledge's left end at
    `left_end`) down to `bottom`; `next_drop_x` is where the walk on the level below must end."""
    drops = [left_end - EDGE - k * TREAD for k in range(DROPS)]  # x of each descent
    parts = []
    w, _ = ENEMY_BOX
    # End trigger: an enemy walking freely touches its right edge at drops[0] + END_WALK.
    ew = END_WALK / 20
    parts.append(trigger(f"Stair{index}End", drops[0] + END_WALK - w / 2 - ew / 2, top + 1, ew, 2,
                         "StepsAndTrigger"))
    for k in range(1, DROPS):
        parts.append(trigger(f"Stair{index}Tread{k}", drops[k - 1], top - k * RISE - SUNK - 0.25, TREAD / 20, 0.5,
                             "StepsAndTrigger"))
    land_w = (drops[-1] - next_drop_x) / 20
    parts.append(trigger(f"Stair{index}Landing", drops[-1], bottom - SUNK - 0.25, land_w, 0.5, "StepsAndTrigger"))
    # The hero's zone: from the level below to a hero's height above the ledge.
    # The hill's first zone reaches back to the grave marker at its foot.
    zx0 = FOOT_MARKER_X - 3.5 if index == 1 else drops[-1] - 2.5
    zx1 = left_end + 2
    zy0, zy1 = bottom, top + 10
    parts.append(obj(f"Stair{index}Zone", [box(zx1 - zx0, zy1 - zy0, True, category=CATEGORY_SCENERY)],
                     position=((zx0 + zx1) / 2, (zy0 + zy1) / 2, 0), tag="Steps"))
    # Drawn steps: column k under tread k, down to the level below.
    art = []
    for k in range(1, DROPS):
        x0 = left_end - k * TREAD
        for j in range(k, DROPS):
            art.append(obj(f"Step{index}_{k}_{j}", [sprite("stairs_step", TREAD, RISE, 5)],
                           position=(x0, top - j * RISE, 0)))
    return parts, art, drops


def game_scene():
    levels = [GROUND] + LEVELS
    triggers, scenery_steps, spawn_x, first_drop = [], [], [], {}
    # Walk ends per level: the ground's walk runs past the tomb stone.
    next_drop = {0: WALK_PAST_TOMB}
    for i in range(1, 5):
        next_drop[i] = LEFT_ENDS[i - 1] - EDGE
    for i in range(4, 0, -1):  # top staircase first
        parts, art, drops = staircase(i, levels[i], levels[i - 1], LEFT_ENDS[i - 1], next_drop[i - 1])
        triggers += parts
        scenery_steps += art
        first_drop[i] = drops
    # Spawn points: top ledge at the right edge; lower ledges just left of the foot of the
    # staircase above (its last drop minus half an enemy and a margin).
    w, _ = ENEMY_BOX
    for i in range(1, 5):
        if i == 4:
            spawn_x.append(TOP_SPAWN_X)
        else:
            spawn_x.append(first_drop[i + 1][-1] - EDGE - w / 2 + 1.25)
    points = [obj(f"P{n}", position=(spawn_x[i - 1], levels[i], 0)) for n, i in enumerate([4, 3, 2, 1])]

    # Solids: the ground, a wall at each 16:9 edge, one block a ledge down to the ground. The right
    # wall keeps a hero on a ledge from walking off the screen and off the ledges' end into the void.
    solids = [solid("Ground", -110, 110, -70, GROUND), solid("LeftWall", -93, -VIEW_HALF_W, GROUND, 80),
              solid("RightWall", VIEW_HALF_W, 93, GROUND, 80)]
    for i in range(1, 5):
        solids.append(solid(f"Ledge{i}", LEFT_ENDS[i - 1], WORLD_RIGHT, GROUND, levels[i]))
    # A low grave marker before the hill's first staircase stops a hero walking toward the enemies
    # at the foot of the hill, facing them as they come down and walk on (against the hill's wall
    # beyond, every shot flew into the stone); the stair zone reaches back to it, so holding up
    # there lifts the hero over it. Drawn in front of the enemies, as the tomb stone is.
    mx = FOOT_MARKER_X
    solids.append(solid("Stair1Foot", mx - 0.75, mx + 0.75, GROUND, GROUND + 2.5))
    scenery_steps.append(obj("Stair1FootMarker", [sprite("tomb_stone", 12 * TEXEL, 15 * TEXEL, 4)],
                             position=(mx, GROUND, 0), cosmetic=True))

    # Drawing: ground row, ledge surfaces (grass), stone slabs beneath, the steps.
    art = backdrop()
    art += tiles("Ground", "ground", -ART_EDGE, LEFT_ENDS[0], GROUND, FOOT, 6, 13, 5)
    art += deep_course("GroundDeep", "ground", -ART_EDGE, LEFT_ENDS[0], 6, 13, 5)
    for i in range(1, 5):
        x0 = LEFT_ENDS[i - 1]
        x1 = LEFT_ENDS[i] if i < 4 else ART_EDGE
        art += tiles(f"Ledge{i}Top", "ground", x0, x1, levels[i], levels[i] - RISE, 6, RISE, 5)
        below = FOOT if i == 1 else levels[i - 1] - RISE
        art += tiles(f"Ledge{i}Body", "stairs_step", x0, ART_EDGE, levels[i] - RISE, below, 10, 12, 5,
                     tint="#9a9ab8")
    art += deep_course("Ledge1Deep", "stairs_step", LEFT_ENDS[0], ART_EDGE, 10, 12, 5, tint="#9a9ab8")
    art += scenery_steps
    art.append(obj("OpenGrave", [sprite("open_grave", 48 * TEXEL * 0.5, 24 * TEXEL * 0.5, 6)],
                   position=(GRAVE_X, LEVELS[3], 0)))

    world = [
        obj("TombStone", [box(4, 10, True, oy=5), sprite("tomb_stone", 32 * TEXEL, 40 * TEXEL, 4)],
            position=(TOMB_X, GROUND, 0)),
        trigger("fallingToTheGrave", GRAVE_X, LEVELS[3] + GRAVE_DEPTH_TOP - 1.85, 3, 3.7),
        obj("HeroSpawn", position=(HERO_SPAWN_X, GROUND, 0)),
        obj("SpawnPoints", [], points),
        obj("Stairs", [], triggers),
        obj("Solids", [], solids),
        obj("WorldCanvas", [comp("Canvas", mode="world", sortOrder=BAR_ORDER)]),
    ]

    T = TUNING
    sounds = [
        sound("S0", "arrow_shot"), sound("S1", "sword_strike"), sound("S2", "mage_bolt"),
        sound("S3", "enemy_death"), sound("S4", "spawn_gong"), sound("S5", "game_over"),
        sound("S6", "hit_thud"), sound("S7", "graveyard_tune", loop=True, playOnAwake=True, volume=0.6),
    ]
    managers = obj("Managers", [], [
        obj("GameManager", [comp(
            "GameManager", PlayerHealthText="/HUD/Health/Value", menuWave="/HUD/WaveMenu",
            audios=[f"/Managers/GameManager/S{i}" for i in range(8)], PlayerHealth=T["PlayerHealth"], wave=1,
            startPlayerGame="Archer", SignTable="/HUD/Sign")], sounds),
        obj("spawnEnemys", [comp("spawnEnemys", points=[f"/SpawnPoints/P{i}" for i in range(4)],
                                 enemys=["boy", "girl", "frightened", "punk"],
                                 TimerInWaveProcess=T["TimerInWaveProcess"], TimerVave=T["TimerVave"])]),
        obj("pauseInGame", [comp("pauseInGame")]),
        obj("AdManager", [comp("AdManager")]),
        obj("ControlActiveCharacter", [comp("ControlActiveCharacter", statusGround=True)]),
        obj("changeCharacter", [comp("changeCharacter", spawnPosition="/HeroSpawn")]),
        obj("resolutionSprite", [comp("resolutionSprite")]),
        obj("PhysicsSettings", [comp("PhysicsSettings", gravity=[0, -9.81], hasLowerBound=True,
                                     lowerBound=LOWER_BOUND, hasLeftBound=True, leftBound=LEFT_BOUND)]),
    ])

    heroes = [("Archer", "archer"), ("Mage", "mage"), ("Warrior", "warrior")]

    def selection(name, sprite_name, x, selected):
        # A completed swap hides the markers of every listed object, then shows its own.
        every = [f"/HUD/Select{n}" for n, _ in heroes]
        return obj(f"Select{name}", [
            rect((0, 1), (x, -24), (84, 84), pivot=(0, 1)), comp("FillImage", sprite="button_round"),
            comp("instanceChangeCharacter", characterPlayer=name, anotherCharactersButton=every),
        ], [
            # Children 0 and 1 mark the selected hero.
            image("Marker", "hero_marker", (0.5, 0), (0, -6), (30, 30), pivot=(0.5, 1), active=selected),
            image("Glow", "button_round", (0.5, 0.5), (0, 0), (96, 96), color="#f0d070a0", active=selected),
            image("Icon", sprite_name, (0.5, 0.5), (0, 2), (70, 70)),
        ])

    banner = obj("Banner", [rect((0.5, 0.5), (0, 120), (520, 200))], [
        label("Caption", "WAVE", (0.5, 0.5), (0, 55), (400, 60), font=56, color="#c8a040"),
        label("Number", "1", (0.5, 0.5), (0, -30), (400, 104), font=104, color="#f0d070"),
    ], active=False)
    game_over = panel("GameOver", (640, 540), "#0c0a1ee0", [
        label("Title", "GAME OVER", (0.5, 1), (0, -60), (560, 90), font=72, color="#ff6a6a"),
        button("Restart", GM + ".restartGame", (0.5, 0.5), (0, -50), (320, 84), text="RESTART",
               sprite_name=None, color="#5a5290"),
        button("MainMenu", GM + ".toMainMenu", (0.5, 0.5), (0, -160), (320, 84), text="MAIN MENU",
               sprite_name=None, color="#3c405a"),
        game_over_result(),
        # The game just played, watched again in the window (cosmetic: it renames no game object).
        dict(button("Watch", GM + ".watchLastGame", (1, 0), (-20, 20), (130, 64), text="WATCH", pivot=(1, 0),
                    sprite_name=None, color="#3a6a5a", font=26), cosmetic=True),
    ])
    pause = panel("Pause", (620, 480), "#0c0a1ee0", [
        label("Title", "PAUSED", (0.5, 1), (0, -60), (560, 80), font=64),
        button("Resume", GM + ".resumeGame", (0.5, 0.5), (0, 40), (320, 84), text="RESUME",
               sprite_name=None, color="#5a5290"),
        button("Restart", GM + ".restartGame", (0.5, 0.5), (0, -60), (320, 84), text="RESTART",
               sprite_name=None, color="#3c405a"),
        button("MainMenu", GM + ".toMainMenu", (0.5, 0.5), (0, -160), (320, 84), text="MAIN MENU",
               sprite_name=None, color="#3c405a"),
    ])
    hud = screen_canvas("HUD", [
        obj("Health", [rect((0, 1), (24, -24), (200, 84), pivot=(0, 1))], [
            label("Caption", "HEALTH", (0, 1), (0, 0), (200, 34), font=26, color="#c8a040", pivot=(0, 1),
                  align="left"),
            label("Value", "", (0, 0), (0, 0), (200, 50), font=44, color="#ff6a6a", pivot=(0, 0), align="left"),
        ]),
        selection("Archer", "archer", 240, True),
        selection("Mage", "mage", 336, False),
        selection("Warrior", "warrior", 432, False),
        # The sign: child 0 holds the wave, hero and best-wave texts, side by side, each wide enough
        # for wave and best 9999; it fills the room between the hero buttons and the sound button.
        obj("Sign", [rect((0.5, 1), (154, -24), (552, 56), pivot=(0.5, 1)), comp("FillImage", color="#1a1226d0")], [
            obj("Texts", [rect((0.5, 0.5), (0, 0), (552, 56))], [
                label("Wave", "WAVE: 1", (0, 0.5), (10, 0), (142, 44), font=26, pivot=(0, 0.5), align="left"),
                label("Hero", "HERO: Archer", (0, 0.5), (156, 0), (176, 44), font=26, pivot=(0, 0.5)),
                label("Best", "BEST: 0 WAVE", (1, 0.5), (-10, 0), (210, 44), font=26, pivot=(1, 0.5), align="right"),
            ]),
        ]),
        button("Pause", GM + ".activeMenuRestartAndMainMenuGame", (1, 1), (-24, -24), (84, 84),
               icon="icon_pause", pivot=(1, 1)),
        sound_button((-120, -24)),
        # The renderer draws the stick's base and its moving knob.
        obj("Joystick", [rect((0, 0), (36, 36), (200, 200), pivot=(0, 0)), comp("Joystick", radius=80, deadZone=0.1)]),
        # The gauge is the fill image on the button itself; a tap runs Attack, a held press the
        # hold-repeat (pointer down and up reach playerAttack).
        obj("AttackButton", [rect((1, 0), (-40, 40), (180, 180), pivot=(1, 0)),
                             comp("FillImage", sprite="attack_gauge", fillAmount=0, fillMethod="radial"),
                             comp("playerAttack", arrowObj="Arrow", magicDefObj="Bolt"),
                             comp("Button", onClick="/HUD/AttackButton.Attack")], [
            image("Face", "button_attack", (0.5, 0.5), (0, 0), (140, 140)),
        ]),
        first_game_hints(),
        # Last, so its panels draw over everything else; all inactive at start.
        obj("WaveMenu", [rect((0.5, 0.5), (0, 0), (1280, 720))], [game_over, banner, pause], active=False),
    ])

    templates = [health_bar_template()] + [enemy_template(k) for k in ("boy", "girl", "frightened", "punk")]
    templates += [hero_template(n, s) for n, s in heroes]
    templates += [
        projectile_template("Arrow", "arrow", T["arrowMass"], (5, 1), (20 * TEXEL, 7 * TEXEL)),
        projectile_template("Bolt", "mage_bolt", T["boltMass"], (4, 4), (16 * TEXEL, 16 * TEXEL)),
    ]
    # Sending the game to the leaderboard, only when the player asks: last, over the game-over panel.
    objects = [managers, camera()] + world + [obj("Scenery", [], art), hud, feedback(), board_submit()]
    return {"templates": templates, "objects": objects}


# ------------------------------------------------------------------ player feedback (scene 1)

KILL_KINDS = ("boy", "girl", "frightened", "punk")  # the order of gameOverResult.killTexts


def feedback():
    """The kill tally, and the tomb stone's answer to a health point lost: its flash, a rising
    "-1" on a world canvas just above it, the health label's pulse and a sound of its own."""
    stone_top = GROUND + 40 * TEXEL
    here = "/Feedback/StoneHit"
    result = "/HUD/WaveMenu/GameOver/Result"
    return obj("Feedback", [
        comp("killTally"),
        # Every button clicks but the attack button, whose answer is the hero's own sounds.
        comp("buttonClicks", quiet=["/HUD/AttackButton"]),
        comp("newBestMoment", bestText=result + "/Best", newBestText=result + "/NewBest",
             sound="/Feedback/NewBestSound", delay=1.0),
    ], [
        obj("StoneHit", [comp("Canvas", mode="world", sortOrder=20),
                         comp("healthLossFeedback", stone="/TombStone", popup=here + "/Popup",
                              healthLabel="/HUD/Health/Value", sound=here + "/Sound", vibrateMs=120)], [
            obj("Popup", [comp("UiRect", size=[20, 7.5]),
                          comp("TextLabel", text="", fontSize=7, color="#ff5a4a"),
                          comp("risingText", rise=7, seconds=0.9)], position=(0, 3, 0)),
            sound("Sound", "stone_hit"),
        ], position=(TOMB_X, stone_top, 0)),
        sound("NewBestSound", "new_best"),
    ], cosmetic=True)


def hint(name, text, anchor, offset, size, pivot, active=False):
    return obj(name, [rect(anchor, offset, size, pivot), comp("FillImage", color="#1a1226e0")], [
        label("Text", text, (0.5, 0.5), (0, 0), (size[0] - 24, size[1] - 10), font=28, color="#f0ecd8"),
    ], active=active)


def first_game_hints():
    """First game (and How to play): one step after another, each until the player has done what it
    teaches or its patience ran out. The first says the goal, below the wave banner and left of centre, with the
    attack beside its button (enemies are on screen within a second); then the stick, the stairs and
    the hero buttons, each beside its control and clear of it (a tap on a hint brings the next)."""
    start = obj("Start", [], [
        # Left of centre, so it keeps clear of the attack hint beside it at every width.
        obj("Goal", [rect((0.5, 0.5), (-120, -40), (480, 96)), comp("FillImage", color="#1a1226e0")], [
            label("Text", "Guard the tomb stone", (0.5, 1), (0, -8), (456, 48), font=38, color="#f0d070",
                  pivot=(0.5, 1)),
            label("More", "an enemy that reaches it costs a point", (0.5, 0), (0, 8), (456, 28),
                  font=22, color="#c8c4e0", pivot=(0.5, 0)),
        ]),
        hint("Attack", "Tap to attack, hold to repeat", (1, 0), (-40, 236), (450, 60), (1, 0), active=True),
    ], active=False)
    return obj("Hints", [comp("firstGameHints", teaches=["attack", "move", "climb", "swap"], minSeconds=2.5,
                              patience=15.0, climbRise=6.0, attackButton="/HUD/AttackButton",
                              attackGauge="/HUD/AttackButton")], [
        start,
        hint("Move", "Move with the stick", (0, 0), (36, 252), (320, 60), (0, 0)),
        hint("Climb", "On the stairs, push up to climb", (0, 0), (36, 252), (470, 60), (0, 0)),
        # Under the health and the hero buttons, left of where the wave banner shows.
        hint("Swap", "Tap a hero to swap", (0, 1), (24, -150), (330, 60), (0, 1)),
    ], cosmetic=True)


def game_over_result():
    """The result on the game-over panel: wave reached and best wave, then each enemy kind's
    picture with its kill count."""
    kinds = []
    for i, kind in enumerate(KILL_KINDS):
        x = -195 + 130 * i
        kinds += [
            image(f"{kind}Icon", kind, (0.5, 0), (x - 36, 36), (56, 56)),
            label(f"{kind}Kills", "0", (0.5, 0), (x - 4, 36), (80, 44), font=30, pivot=(0, 0.5), align="left"),
        ]
    here = "/HUD/WaveMenu/GameOver/Result"
    return obj("Result", [
        rect((0.5, 0.5), (0, 100), (560, 150)),
        comp("gameOverResult", waveText=here + "/Wave", bestText=here + "/Best",
             killTexts=[f"{here}/{k}Kills" for k in KILL_KINDS]),
    ], [
        label("Wave", "", (0.5, 1), (-12, 0), (260, 56), font=40, color="#f0d070", pivot=(1, 1), align="right"),
        label("Best", "", (0.5, 1), (12, 0), (260, 56), font=40, color="#c8a040", pivot=(0, 1), align="left"),
        # Instead of the best when this game raised it (newBestMoment).
        {**label("NewBest", "NEW BEST!", (0.5, 1), (12, 0), (260, 56), font=40, color="#ffc23a", pivot=(0, 1),
                 align="left"), "active": False},
        *kinds,
    ], cosmetic=True)


# ------------------------------------------------------------------ output

def dump(value, indent=0):
    """JSON with one component or leaf object a line, so diffs of a scene stay readable."""
    pad = "  " * indent
    if isinstance(value, dict):
        one_line = json.dumps(value, separators=(", ", ": "))
        if "type" in value or ("name" in value and not value.get("children") and len(one_line) <= 175):
            return one_line
        items = []
        for k, v in value.items():
            if k in ("components",):
                inner = ",\n".join(pad + "    " + json.dumps(c, separators=(", ", ": ")) for c in v)
                items.append(f'{pad}  "{k}": [\n{inner}\n{pad}  ]')
            elif isinstance(v, list) and v and isinstance(v[0], dict):
                inner = ",\n".join(pad + "    " + dump(c, indent + 2) for c in v)
                items.append(f'{pad}  "{k}": [\n{inner}\n{pad}  ]')
            else:
                items.append(f'{pad}  "{k}": ' + json.dumps(v, separators=(", ", ": ")))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return json.dumps(value)


def write(folder, name, scene):
    text = dump(scene) + "\n"
    json.loads(text)  # the writer must produce valid JSON
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    # --out DIR writes the scenes elsewhere (the build checks that they match the committed ones).
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else HERE
    write(out, "menu.json", menu_scene())
    write(out, "game.json", game_scene())
