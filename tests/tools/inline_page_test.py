#!/usr/bin/env python3
"""tools/web/inline_page.py (path given first): scripts and bytes land where the page says, in pieces
each followed by the count of characters so far, the bytes come back whole through an HTML parser's
eyes, and text that would end or confuse the page's script element is refused by file and line,
leaving no page behind."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser

TOOL = sys.argv.pop(1)
PAGE = ('<p>x @GW_PAGE_PARTS@</p><script type="text/plain" id="gw-script">@GW_SCRIPT@</script>'
        '<script type="text/plain" id="gw-data">@GW_DATA@</script><script>@GW_BOOT@</script>')


def run(page, script='var a;', boot='go();', data=b''):
    with tempfile.TemporaryDirectory() as d:
        files = {n: os.path.join(d, n) for n in ('page.html', 'game.js', 'boot.js', 'game.data', 'out.html')}
        for name, content in (('page.html', page), ('game.js', script), ('boot.js', boot)):
            with open(files[name], 'w', encoding='utf-8') as f:
                f.write(content)
        with open(files['game.data'], 'wb') as f:
            f.write(data)
        done = subprocess.run([sys.executable, TOOL, files['page.html'], files['out.html'],
                               '--text', f'GW_SCRIPT={files["game.js"]}', '--text', f'GW_BOOT={files["boot.js"]}',
                               '--bytes', f'GW_DATA={files["game.data"]}'], capture_output=True, text=True)
        out = open(files['out.html'], encoding='utf-8').read() if os.path.exists(files['out.html']) else None
        return done.returncode, done.stderr, out


class ScriptTexts(HTMLParser):
    """The texts of the page's script elements as a browser's parser hands them over: the pieces of a
    part joined under its name (data-part), the scripts between them in `counts`, others under ''."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.texts, self.current, self.counts = {}, None, []

    def handle_starttag(self, tag, attrs):
        if tag == 'script':
            self.current = dict(attrs).get('data-part', '')
            self.texts.setdefault(self.current, '')
            if self.current == '':
                self.texts[''] = ''

    def handle_data(self, data):
        if self.current is not None:
            self.texts[self.current] += data

    def handle_endtag(self, tag):
        count = re.fullmatch(r'gwLoad\.arrived\((\d+)\)', self.texts.get('', '')) if self.current == '' else None
        if count:
            self.counts.append(int(count.group(1)))
        self.current = None


def unpack(text):
    """What the loader does with the data element's text."""
    out, chars = bytearray(), iter(text.replace('\r\n', '\n').replace('\r', '\n').replace('\0', '\ufffd'))
    for c in chars:
        out.append(ord(next(chars)) - 0x40 if c == '\x01' else ord(c))
    return bytes(out)


class InlinePage(unittest.TestCase):
    def test_each_part_takes_its_placeholders_place(self):
        code, _, out = run(PAGE, script='var a = 1 < 2 && "$&\\\\1 @GW_BOOT@";\n', boot='start();')
        self.assertEqual(code, 0)
        script = 'var a = 1 < 2 && "$&\\\\1 @GW_BOOT@";\n'
        self.assertEqual(out, f'<p>x {len(script)}</p><script type="text/plain" data-part="gw-script">{script}</script>'
                         f'<script>gwLoad.arrived({len(script)})</script>\n<script>start();</script>')

    def test_every_byte_comes_back_through_the_parser(self):
        # Every byte value, and what an HTML parser would change or end the element on.
        data = bytes(range(256)) + b'</script><!--<script>\r\n\r\x00\x01\x01A' + bytes(range(255, -1, -1))
        code, _, out = run(PAGE, data=data)
        self.assertEqual(code, 0)
        parser = ScriptTexts()
        parser.feed(out)
        self.assertEqual(unpack(parser.texts['gw-data']), data)
        self.assertEqual(parser.texts[''], 'go();', 'the element after the data is still a script')

    def test_a_large_part_comes_in_pieces_counted_up_to_the_total(self):
        # Escapes everywhere, so that some fall on the boundary between two pieces.
        data = (b'<\x00' * 9000 + bytes(range(256))) * 6
        script = 'var x = 1;\n' * 5000
        code, _, out = run(PAGE, script=script, data=data)
        self.assertEqual(code, 0)
        parser = ScriptTexts()
        parser.feed(out)
        self.assertEqual(unpack(parser.texts['gw-data']), data)
        self.assertEqual(parser.texts['gw-script'], script)
        total = len(script) + len(parser.texts['gw-data'])
        self.assertGreater(len(parser.counts), 6)
        self.assertEqual(parser.counts, sorted(parser.counts), 'the counts only grow')
        self.assertEqual(parser.counts[-1], total)
        self.assertIn(f'<p>x {total}</p>', out, 'the total is written where the page asks')

    def test_what_would_end_or_confuse_a_script_element_is_refused_by_line(self):
        for text, line in (('a;\nb = "</script>";', 2), ('a;\n\n// <!-- x', 3), ('x = "<SCRIPT>"', 1)):
            for part in ('script', 'boot'):
                with self.subTest(text=text, part=part):
                    code, err, out = run(PAGE, **{part: text})
                    self.assertEqual(code, 1)
                    self.assertIn(f'{"game" if part == "script" else "boot"}.js:{line}:', err)
                    self.assertIsNone(out)

    def test_a_page_without_exactly_one_placeholder_for_a_part_is_refused(self):
        for page, missing in (('<p>no place</p>', '@GW_SCRIPT@'), (PAGE + PAGE, '@GW_SCRIPT@'),
                              (PAGE.replace('@GW_DATA@', ''), '@GW_DATA@')):
            with self.subTest(page=page):
                code, err, out = run(page)
                self.assertEqual(code, 1)
                self.assertIn(missing, err)
                self.assertIsNone(out)


if __name__ == '__main__':
    unittest.main()
