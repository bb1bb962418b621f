#!/usr/bin/env python3
"""Puts the game's script inside the page: PAGE's @GW_SCRIPT@ becomes the text of SCRIPT.

The page arrives while the wasm's own request still waits for its first byte, so the script's
bytes cost the first load nothing then; boot.js runs the text when the data file is in. The text
sits in a <script type="text/plain"> element, which ends at the first "</script" and treats
"<!--" and "<script" specially, so a script holding any of them is refused.

usage: inline_script.py PAGE SCRIPT OUT
"""
import re
import sys


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    page_path, script_path, out_path = argv[1:]
    with open(page_path, encoding='utf-8') as f:
        page = f.read()
    with open(script_path, encoding='utf-8') as f:
        script = f.read()
    if page.count('@GW_SCRIPT@') != 1:
        sys.stderr.write(f'{page_path}: needs exactly one @GW_SCRIPT@ where the script goes\n')
        return 1
    bad = re.search(r'</script|<!--|<script', script, re.IGNORECASE)
    if bad:
        line = script.count('\n', 0, bad.start()) + 1
        sys.stderr.write(f'{script_path}:{line}: "{bad.group(0)}" would end or confuse the page\'s script element\n')
        return 1
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write(page.replace('@GW_SCRIPT@', script))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
