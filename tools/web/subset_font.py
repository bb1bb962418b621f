#!/usr/bin/env python3
"""Cuts the page's font down to the characters the game can draw, and refuses a scene whose text
the cut font could not show.

The text renderer bakes printable Latin-1 (U+0020-U+007E, U+00A0-U+00FF) and draws anything else
as '?'. So the page's font keeps exactly those characters (outlines and advance widths; no hinting,
layout tables or names the renderer never reads), and every "text" of a TextLabel in the scenes
must lie in that range: a scene that asks for another character stops the build with its file,
JSON path and the character, instead of showing '?' on a phone.

usage: subset_font.py FONT.ttf OUT.ttf SCENE.json...
"""

import json
import sys

DRAWN = [range(0x20, 0x7F), range(0xA0, 0x100)]


def drawable(ch):
    return any(ord(ch) in r for r in DRAWN)


def scene_text_problems(path):
    """'file: json-path: ...' for every TextLabel text character outside the drawn range."""
    try:
        with open(path, encoding='utf-8') as f:
            scene = json.load(f)
    except (OSError, ValueError) as e:
        return ['%s: cannot be read as JSON: %s' % (path, e)]
    problems = []

    def walk(node, where):
        if isinstance(node, dict):
            if node.get('type') == 'TextLabel' and isinstance(node.get('text'), str):
                for ch in node['text']:
                    if not drawable(ch):
                        problems.append('%s: %s/text: the character U+%04X %r is not in the page\'s font '
                                        '(it draws U+0020-U+007E and U+00A0-U+00FF)' % (path, where, ord(ch), ch))
            for key, value in node.items():
                walk(value, '%s/%s' % (where, key))
        elif isinstance(node, list):
            for i, value in enumerate(node):
                walk(value, '%s/%d' % (where, i))

    walk(scene, '')
    return problems


def subset(font_in, font_out):
    from fontTools import subset as ft  # Debian: python3-fonttools
    options = ft.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = [1, 2]  # family and style: enough to be a valid font
    options.notdef_outline = True
    options.glyph_names = False
    options.drop_tables += ['FFTM']  # a FontForge time stamp nothing reads
    font = ft.load_font(font_in, options)
    sub = ft.Subsetter(options)
    sub.populate(unicodes=[c for r in DRAWN for c in r])
    sub.subset(font)
    ft.save_font(font, font_out, options)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    font_in, font_out, scenes = argv[0], argv[1], argv[2:]
    problems = [p for s in scenes for p in scene_text_problems(s)]
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        return 1
    subset(font_in, font_out)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
