#!/usr/bin/env python3
"""Draws the page's icons from the game's own pixel art: the tomb stone sprite on a night sky with
a moon, scaled up by whole pixels so the art stays crisp. Writes icon-<N>.png for each size and a
maskable variant (the art kept inside the safe circle a launcher may crop to).

usage: make_icons.py SPRITE_DIR OUT_DIR
"""

import struct
import sys
import zlib
from pathlib import Path

SKY_TOP = (0x1A, 0x12, 0x26)
SKY_LOW = (0x2B, 0x24, 0x4A)
MOON = (0xE8, 0xE4, 0xC8)
GRASS = (0x3A, 0x5E, 0x38)
# Cells of the square the icon is drawn on before scaling; the maskable one gives the art room
# so a launcher's circle or squircle crop does not cut the stone.
CELLS, CELLS_MASKABLE = 48, 64


def read_sprite(path):
    """The first frame of a .sprite file as rows of RGBA tuples (None where transparent)."""
    palette, rows, size, in_frame = {}, [], None, False
    for raw in path.read_text().splitlines():
        if in_frame:
            if len(rows) < size[1]:
                rows.append([palette.get(ch) for ch in raw[: size[0]]])
                continue
            break
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        if line[0] == "size":
            size = (int(line[1]), int(line[2]))
        elif line[0] == "color":
            hexa = line[2]
            palette[line[1]] = tuple(int(hexa[i : i + 2], 16) for i in range(0, 6, 2))
        elif line[0] == "frame":
            in_frame = True
    if size is None or len(rows) != size[1]:
        sys.exit(f"{path}: no whole first frame")
    return rows


def draw(stone, cells):
    """The icon as a cells x cells grid of RGB tuples: sky, moon, ground, the stone centred."""
    grid = []
    for y in range(cells):
        t = y / (cells - 1)
        sky = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
        grid.append([sky] * cells)
    pad = (cells - CELLS) // 2  # the 48-cell picture sits in the middle of a larger square
    cx, cy, r = pad + CELLS - 13, pad + 11, 6
    for y in range(cells):
        for x in range(cells):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                grid[y][x] = MOON
    ground = pad + CELLS - 5
    for y in range(ground, cells):
        grid[y] = [GRASS] * cells
    h, w = len(stone), len(stone[0])
    left = (cells - w) // 2
    top = ground - h + 2
    for y, row in enumerate(stone):
        for x, c in enumerate(row):
            if c is not None and 0 <= top + y < cells and 0 <= left + x < cells:
                grid[top + y][left + x] = c
    return grid


def png(grid, size):
    """PNG bytes of the grid scaled to size x size by nearest neighbour."""
    n = len(grid)
    raw = bytearray()
    for y in range(size):
        src = grid[y * n // size]
        raw.append(0)
        for x in range(size):
            raw.extend(src[x * n // size])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sprites, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    stone = read_sprite(sprites / "tomb_stone.sprite")
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(draw(stone, CELLS), size))
        (out / f"icon-{size}-maskable.png").write_bytes(png(draw(stone, CELLS_MASKABLE), size))
    (out / "icon-180.png").write_bytes(png(draw(stone, CELLS), 180))  # iOS home screen


if __name__ == "__main__":
    main()
