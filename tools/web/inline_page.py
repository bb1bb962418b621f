#!/usr/bin/env python3
"""Puts files inside the page: each @NAME@ of PAGE becomes the content of a file, and OUT is the page.

The page arrives while the wasm's own request still waits for its first byte, so whatever rides
inside it costs the first load nothing then: the game's script, the loader, the data file.

  --text NAME=FILE    the file's text as it stands (a script). It goes inside a <script> element,
                      which ends at the first "</script" and treats "<!--" and "<script" specially,
                      so a text holding any of them is refused, by file and line.
  --bytes NAME=FILE   any bytes, for a <script type="text/plain"> element: each byte becomes the
                      character of that code (U+0000-U+00FF), except those an HTML parser would
                      change or that could end the element (NUL, CR, "<") and the escape itself
                      (U+0001), each written as U+0001 and then the character of its code + 0x40.
                      Text stays text, so the page's compression still finds it; the loader turns
                      the element's text back into the bytes.

A part that is the whole content of a <script type="text/plain" id="ID"> element is written in
pieces instead, each its own such element marked data-part="ID" (in order) and followed by a
script calling gwLoad.arrived(N), N the characters of such parts so far: the page's head counts
them into its progress bar as the parser reaches them. @GW_PAGE_PARTS@ becomes the total.

usage: inline_page.py PAGE OUT (--text NAME=FILE | --bytes NAME=FILE)...
"""
import argparse
import re
import sys

ESCAPE = 0x01
ESCAPED = frozenset((0x00, ESCAPE, 0x0D, 0x3C))


def as_text(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    bad = re.search(r'</script|<!--|<script', text, re.IGNORECASE)
    if bad:
        line = text.count('\n', 0, bad.start()) + 1
        raise ValueError(f'{path}:{line}: "{bad.group(0)}" would end or confuse the page\'s script element')
    return text


def as_bytes(path):
    with open(path, 'rb') as f:
        data = f.read()
    return ''.join(chr(ESCAPE) + chr(b + 0x40) if b in ESCAPED else chr(b) for b in data)


PIECE = 16384  # characters of a part between two counts of the progress bar


def pieces(text):
    """TEXT cut about every PIECE characters, never between an escape and the character it escapes."""
    out, at = [], 0
    while at < len(text):
        end = min(at + PIECE, len(text))
        if end < len(text) and text[end - 1] == chr(ESCAPE):
            end += 1
        out.append(text[at:end])
        at = end
    return out


def main(argv):
    parser = argparse.ArgumentParser(prog='inline_page.py', description=__doc__.split('\n')[0])
    parser.add_argument('page')
    parser.add_argument('out')
    parser.add_argument('--text', action='append', default=[], metavar='NAME=FILE')
    parser.add_argument('--bytes', action='append', default=[], metavar='NAME=FILE')
    args = parser.parse_args(argv[1:])
    with open(args.page, encoding='utf-8') as f:
        page = f.read()
    parts = {}
    try:
        for given, read in [(t, as_text) for t in args.text] + [(b, as_bytes) for b in args.bytes]:
            name, sep, path = given.partition('=')
            if not sep or not re.fullmatch(r'[A-Z_]+', name):
                parser.error(f'{given}: expected NAME=FILE, NAME in capitals')
            if page.count(f'@{name}@') != 1:
                raise ValueError(f'{args.page}: needs exactly one @{name}@ where {path} goes')
            parts[name] = read(path)
    except (OSError, ValueError) as e:
        sys.stderr.write(f'{e}\n')
        return 1
    # The parts that fill a text/plain element whole go in pieces, each followed by its count.
    element = re.compile(r'<script type="text/plain" id="([a-z-]+)">@([A-Z_]+)@</script>')
    counted = 0
    pieced = {}
    for m in element.finditer(page):
        if m.group(2) not in parts:
            continue
        html = []
        for piece in pieces(parts[m.group(2)]):
            counted += len(piece)
            html.append(f'<script type="text/plain" data-part="{m.group(1)}">{piece}</script>'
                        f'<script>gwLoad.arrived({counted})</script>\n')
        pieced[m.group(0)] = ''.join(html)
    parts['GW_PAGE_PARTS'] = str(counted)
    # One pass, so that a part's own text is never searched for another's placeholder.
    out = re.sub(element.pattern + '|@([A-Z_]+)@',
                 lambda m: pieced[m.group(0)] if m.group(0) in pieced else parts.get(m.group(3), m.group(0)), page)
    with open(args.out, 'w', encoding='utf-8') as f:
        f.write(out)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
