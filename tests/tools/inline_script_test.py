#!/usr/bin/env python3
"""tools/web/inline_script.py (path given first): the script lands where the page says, and text that would end or confuse the
page's script element is refused by file and line, leaving no page behind."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1)


def run(page, script):
    with tempfile.TemporaryDirectory() as d:
        paths = [os.path.join(d, n) for n in ('page.html', 'game.js', 'out.html')]
        for path, text in zip(paths, (page, script)):
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, TOOL, *paths], capture_output=True, text=True)
        out = open(paths[2], encoding='utf-8').read() if os.path.exists(paths[2]) else None
        return done.returncode, done.stderr, out


class InlineScript(unittest.TestCase):
    PAGE = '<p>x</p><script type="text/plain" id="gw-script">@GW_SCRIPT@</script>'

    def test_the_script_takes_the_placeholders_place(self):
        code, _, out = run(self.PAGE, 'var a = 1 < 2 && "$&\\\\1";\n')
        self.assertEqual(code, 0)
        self.assertEqual(out, self.PAGE.replace('@GW_SCRIPT@', 'var a = 1 < 2 && "$&\\\\1";\n'))

    def test_what_would_end_or_confuse_the_element_is_refused_by_line(self):
        for text, line in (('a;\nb = "</script>";', 2), ('a;\n\n// <!-- x', 3), ('x = "<SCRIPT>"', 1)):
            with self.subTest(text=text):
                code, err, out = run(self.PAGE, text)
                self.assertEqual(code, 1)
                self.assertIn(f'game.js:{line}:', err)
                self.assertIsNone(out)

    def test_a_page_without_exactly_one_placeholder_is_refused(self):
        for page in ('<p>no place</p>', self.PAGE + self.PAGE):
            with self.subTest(page=page):
                code, err, out = run(page, 'var a;')
                self.assertEqual(code, 1)
                self.assertIn('@GW_SCRIPT@', err)
                self.assertIsNone(out)


if __name__ == '__main__':
    unittest.main()
