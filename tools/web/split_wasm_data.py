#!/usr/bin/env python3
"""Takes the data section out of a wasm: OUT_WASM is IN_WASM without it, OUT_IMAGE the memory it
would have filled at instantiation.

The page carries the image inside it (it arrives while the wasm's request still waits for its first
byte), and the loader writes it into the instance's memory before anything of the game runs, which
is what the data section's active segments do. The image is a 4-byte little-endian address and then
the bytes from there to the end of the last segment, the gaps between segments as zeros; segments
are applied in order, as instantiation does.

Only what a linked program has is taken: active segments into memory 0 at a constant address. A
wasm with anything else (passive segments, a data count section, addresses from globals) is refused
with the reason, and nothing is written.

usage: split_wasm_data.py IN_WASM OUT_WASM OUT_IMAGE
"""
import struct
import sys

DATA_SECTION, DATA_COUNT_SECTION = 11, 12
I32_CONST, END = 0x41, 0x0B


class Refused(Exception):
    pass


def leb(buf, at, signed=False):
    """The LEB128 number at byte AT (32 bits at most) and the place after it."""
    value, shift = 0, 0
    while True:
        if at >= len(buf):
            raise Refused(f'byte {at}: the file ends inside a number')
        byte = buf[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            if signed and byte & 0x40:
                value -= 1 << shift
            return value, at
        if shift > 35:
            raise Refused(f'byte {at}: a number longer than 32 bits')


def sections(wasm):
    """(id, start of the section's id byte, start of its content, end) of each section."""
    if wasm[:4] != b'\0asm' or wasm[4:8] != b'\x01\0\0\0':
        raise Refused('not a WebAssembly module (version 1)')
    out, at = [], 8
    while at < len(wasm):
        begin, sid = at, wasm[at]
        size, content = leb(wasm, at + 1)
        at = content + size
        if at > len(wasm):
            raise Refused(f'byte {begin}: section {sid} runs past the end of the file')
        out.append((sid, begin, content, at))
    return out


def segments(data, base):
    """(address, bytes) of each segment of a data section's content (base: its place in the file)."""
    count, at = leb(data, 0)
    out = []
    for n in range(count):
        where = f'byte {base + at}: data segment {n}'
        flags, at = leb(data, at)
        if flags != 0:
            raise Refused(f'{where} is not an active segment of memory 0 (flags {flags})')
        if at >= len(data) or data[at] != I32_CONST:
            raise Refused(f'{where}: its address is not a constant')
        address, at = leb(data, at + 1, signed=True)
        if at >= len(data) or data[at] != END or address < 0:
            raise Refused(f'{where}: its address is not a constant')
        size, at = leb(data, at + 1)
        if at + size > len(data):
            raise Refused(f'{where} runs past the end of its section')
        out.append((address, data[at:at + size]))
        at += size
    if at != len(data):
        raise Refused(f'byte {base + at}: bytes after the last data segment')
    return out


def split(wasm):
    found = sections(wasm)
    if any(sid == DATA_COUNT_SECTION for sid, *_ in found):
        raise Refused('it has a data count section (segments used by instructions): not split')
    data = [s for s in found if s[0] == DATA_SECTION]
    if not data:
        return wasm, struct.pack('<I', 0)
    _, begin, content, end = data[0]
    parts = [p for p in segments(wasm[content:end], content) if p[1]]
    start = min((a for a, _ in parts), default=0)
    image = bytearray(max((a + len(b) for a, b in parts), default=start) - start)
    for address, body in parts:
        image[address - start:address - start + len(body)] = body
    return wasm[:begin] + wasm[end:], struct.pack('<I', start) + bytes(image)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, out_wasm, out_image = argv[1:]
    try:
        with open(source, 'rb') as f:
            wasm, image = split(f.read())
    except Refused as e:
        sys.stderr.write(f'{source}: {e}\n')
        return 1
    with open(out_wasm, 'wb') as f:
        f.write(wasm)
    with open(out_image, 'wb') as f:
        f.write(image)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
