#!/usr/bin/env python3
"""Fails when a sentence of the given Markdown files is longer than the limit; names file and line.

Prose only: fenced code blocks, table rows, image lines, headings and HTML comments are skipped.
A sentence ends at '.', '!' or '?' followed by a space or the end of its paragraph or list item.
Inline code (`...`) counts as one word, so a long command quoted in a sentence is one word.

Usage: tools/check-sentences.py [--max N] FILE...   (default N: 40)
"""

import re
import sys

INLINE_CODE = re.compile(r"`[^`]*`")
LINK = re.compile(r"\[([^\]]*)\]\([^)]*\)")
END = re.compile(r"[.!?](?:[)\]\"']*)(?=\s|$)")
ITEM = re.compile(r"^\s*(?:[-*+]|\d+\.)\s+")


def paragraphs(lines):
    """Yields (first line number, [(line number, text), ...]) for each paragraph or list item."""
    block = []
    fence = None
    comment = False
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if fence:
            if stripped.startswith(fence):
                fence = None
            continue
        if comment:
            comment = "-->" not in stripped
            continue
        if stripped.startswith("```") or stripped.startswith("~~~"):
            fence = stripped[:3]
        elif stripped.startswith("<!--"):
            comment = "-->" not in stripped
        elif not stripped or stripped.startswith("|") or stripped.startswith("!["):
            pass
        elif stripped.startswith("#"):
            pass
        elif ITEM.match(line):
            if block:
                yield block
            block = [(number, ITEM.sub("", line, count=1))]
            continue
        else:
            block.append((number, line))
            continue
        if block:
            yield block
        block = []
    if block:
        yield block


def sentences(block):
    """Yields (line number where it starts, sentence text) for the sentences of one block."""
    text = ""
    starts = []  # (offset in text, line number)
    for number, line in block:
        starts.append((len(text), number))
        text += line.strip() + " "
    # Inline code and links become one placeholder word each, so their dots end nothing.
    pieces = []
    offsets = []
    position = 0
    for match in re.finditer(r"`[^`]*`|\[[^\]]*\]\([^)]*\)", text):
        pieces.append(text[position:match.start()])
        offsets.append(position)
        word = "CODE" if match.group(0).startswith("`") else LINK.sub(r"\1", match.group(0)).replace(".", "")
        pieces.append(word)
        offsets.append(match.start())
        position = match.end()
    pieces.append(text[position:])
    offsets.append(position)
    # Map each character of the flattened text back to an offset of the original.
    flat = ""
    back = []
    for piece, offset in zip(pieces, offsets):
        for index in range(len(piece)):
            back.append(min(offset + index, len(text) - 1))
        flat += piece
    begin = 0
    for match in list(END.finditer(flat)) + [None]:
        end = match.end() if match else len(flat)
        sentence = flat[begin:end].strip()
        if sentence:
            lead = begin + (len(flat[begin:end]) - len(flat[begin:end].lstrip()))
            original = back[lead] if lead < len(back) else len(text) - 1
            line = max(number for offset, number in starts if offset <= original)
            last = back[end - 1] if end - 1 < len(back) else len(text) - 1
            yield line, sentence, text[original:last + 1]
        begin = end


def words(sentence):
    return [token for token in sentence.split() if any(c.isalnum() for c in token)]


def main(argv):
    limit = 40
    if len(argv) >= 2 and argv[0] == "--max":
        limit = int(argv[1])
        argv = argv[2:]
    if not argv:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = 0
    for path in argv:
        try:
            with open(path, encoding="utf-8") as file:
                lines = file.read().splitlines()
        except (OSError, UnicodeDecodeError) as error:
            print(f"{path}: cannot be read: {error}", file=sys.stderr)
            return 2
        for block in paragraphs(lines):
            for line, sentence, shown in sentences(block):
                count = len(words(sentence))
                if count > limit:
                    found += 1
                    print(f"{path}:{line}: a sentence of {count} words (at most {limit}): "
                          f"{' '.join(shown.split()[:8])} ...", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
