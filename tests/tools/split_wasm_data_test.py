#!/usr/bin/env python3
"""tools/web/split_wasm_data.py (path given first): the wasm loses its data section and nothing else,
the image holds what the segments would have put in memory, and a wasm the loader could not fill
that way is refused by file and reason, with nothing written."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1)


def uleb(n):
    out = bytearray()
    while True:
        byte, n = n & 0x7F, n >> 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def section(sid, body):
    return bytes([sid]) + uleb(len(body)) + body


def active(address, data):
    return b'\x00\x41' + uleb(address) + b'\x0b' + uleb(len(data)) + data


def data_section(*segments):
    return section(11, uleb(len(segments)) + b''.join(segments))


# A module with one page of memory and a function sum(a, n): the bytes a .. a+n-1 added up.
HEAD = (b'\0asm\x01\0\0\0'
        + section(1, b'\x01\x60\x02\x7f\x7f\x01\x7f')        # (i32, i32) -> i32
        + section(3, b'\x01\x00')
        + section(5, b'\x01\x00\x01')                         # memory 0: one page
        + section(7, b'\x02\x03sum\x00\x00\x03mem\x02\x00'))
# total += load8_u(a); a += 1; n -= 1; again
BODY = bytes.fromhex('01017f' '0240' '0340' '2001' '45' '0d01'
                     '2002' '2000' '2d0000' '6a' '2102'
                     '2000' '4101' '6a' '2100'
                     '2001' '4101' '6b' '2101'
                     '0c00' '0b' '0b' '2002' '0b')
CODE = section(10, b'\x01' + uleb(len(BODY)) + BODY)
SEGMENTS = [(16, b'hello'), (40, b''), (24, b'gap then text'), (30, b'XY')]  # the last overwrites
MODULE = HEAD + CODE + data_section(*(active(a, d) for a, d in SEGMENTS)) + section(0, b'\x04note')
MEMORY = bytearray(64)  # what instantiating MODULE leaves in its first bytes
for _address, _data in SEGMENTS:
    MEMORY[_address:_address + len(_data)] = _data


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, 'rb') as f:
        return f.read()


def run(wasm):
    with tempfile.TemporaryDirectory() as d:
        paths = [os.path.join(d, n) for n in ('in.wasm', 'out.wasm', 'out.image')]
        with open(paths[0], 'wb') as f:
            f.write(wasm)
        done = subprocess.run([sys.executable, TOOL, *paths], capture_output=True, text=True)
        return done.returncode, done.stderr, read(paths[1]), read(paths[2])


class SplitWasmData(unittest.TestCase):
    def test_the_section_leaves_and_its_image_holds_what_it_put_in_memory(self):
        code, err, wasm, image = run(MODULE)
        self.assertEqual(code, 0, err)
        self.assertEqual(wasm, HEAD + CODE + section(0, b'\x04note'))
        self.assertEqual(struct.unpack('<I', image[:4])[0], 16)
        self.assertEqual(image[4:], bytes(MEMORY[16:37]))

    def test_a_wasm_without_data_stays_as_it_is(self):
        code, _, wasm, image = run(HEAD + CODE)
        self.assertEqual(code, 0)
        self.assertEqual(wasm, HEAD + CODE)
        self.assertEqual(image, struct.pack('<I', 0))

    @unittest.skipUnless(shutil.which('node'), 'node runs the modules (installed with the web build)')
    def test_the_filled_instance_computes_what_the_original_does(self):
        _, _, wasm, image = run(MODULE)
        script = '''
          const [original, split, image] = process.argv.slice(1).map((f) => require('fs').readFileSync(f));
          const a = new WebAssembly.Instance(new WebAssembly.Module(original)).exports;
          const b = new WebAssembly.Instance(new WebAssembly.Module(split)).exports;
          const at = image.readUInt32LE(0);
          new Uint8Array(b.mem.buffer).set(image.subarray(4), at);   // what the page's loader does
          const same = Buffer.compare(Buffer.from(a.mem.buffer), Buffer.from(b.mem.buffer)) === 0;
          console.log(JSON.stringify({ same, sums: [a.sum(16, 21), b.sum(16, 21)] }));'''
        with tempfile.TemporaryDirectory() as d:
            files = []
            for name, content in (('a.wasm', MODULE), ('b.wasm', wasm), ('b.image', image)):
                files.append(os.path.join(d, name))
                with open(files[-1], 'wb') as f:
                    f.write(content)
            done = subprocess.run(['node', '-e', script, *files], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('"same":true', done.stdout)
        expected = sum(MEMORY[16:37])
        self.assertIn(f'"sums":[{expected},{expected}]', done.stdout)

    def test_what_the_loader_could_not_fill_is_refused_with_nothing_written(self):
        cases = [
            ('a passive segment', HEAD + CODE + data_section(b'\x01' + uleb(2) + b'ab'), 'not an active segment'),
            ('an address from a global', HEAD + CODE + data_section(b'\x00\x23\x00\x0b\x01a'), 'not a constant'),
            ('a data count section', HEAD + section(12, b'\x01') + CODE + data_section(active(0, b'a')), 'data count'),
            ('a segment past its section', HEAD + CODE + section(11, b'\x01' + active(0, b'abc')[:-2]), 'past the end'),
            ('a section past the file', MODULE[:-3], 'past the end of the file'),
            ('not a wasm', b'\0elf\x01\0\0\0', 'not a WebAssembly module'),
        ]
        for what, wasm, says in cases:
            with self.subTest(what):
                code, err, out, image = run(wasm)
                self.assertEqual(code, 1)
                self.assertIn('in.wasm: ', err)
                self.assertIn(says, err)
                self.assertEqual((out, image), (None, None))

if __name__ == '__main__':
    unittest.main()
