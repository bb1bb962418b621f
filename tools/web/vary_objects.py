#!/usr/bin/env python3
"""Which translation units of the wasm build compile to different objects from run to run.

Compiles each C++ file of build-web/wasm (its compile_commands.json; tests and benchmarks left
out) RUNS times in this checkout and RUNS times in a copy under a longer path, and names every
file whose objects differ. For when tools/web/test-reproducible.sh finds two clones' sites apart:
emscripten 3.1.6's compiler orders some exception scopes by pointer values (web/README.md).

usage: tools/web/vary_objects.py [--runs N] [--jobs N] [FILE...]   (after make web)
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WASM = os.path.join(ROOT, 'build-web', 'wasm')


def copy_tree(to):
    """What a compile reads, under `to`: sources, fetched headers, Box2D's tree and the response files."""
    for part in ['src', 'web', 'build-web/deps/include', 'build-web/wasm/box2d']:
        shutil.copytree(os.path.join(ROOT, part), os.path.join(to, part), symlinks=True)
    for folder, _, files in os.walk(os.path.join(WASM, 'CMakeFiles')):
        for name in files:
            if name.endswith('.rsp'):
                target = os.path.join(to, os.path.relpath(folder, ROOT), name)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(os.path.join(folder, name)) as f:
                    text = f.read().replace(ROOT, to)
                with open(target, 'w') as f:
                    f.write(text)


def compile_once(entry, root, out):
    """The object's hash, compiled as the build does in `root` (without dependency files)."""
    args = shlex.split(entry['command'].replace(ROOT, root))
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ('-MT', '-MF'):
            skip = True
        elif a != '-MD':
            kept.append(a)
    kept[kept.index('-o') + 1] = out
    subprocess.run(kept, cwd=entry['directory'].replace(ROOT, root), check=True, capture_output=True,
                   env=dict(os.environ, NODE_PATH=os.environ.get('NODE_PATH', '/usr/share/nodejs')))
    with open(out, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('files', nargs='*', help='sources relative to the checkout (default: all)')
    options = parser.parse_args()
    commands = os.path.join(WASM, 'compile_commands.json')
    if not os.path.exists(commands):
        sys.exit(f'vary_objects: {commands} is missing (make web writes it)')
    with open(commands) as f:
        entries = {os.path.relpath(e['file'], ROOT): e for e in json.load(f)}
    wanted = options.files or sorted(f for f in entries if f.endswith('.cpp') and not f.startswith(('tests/', 'bench/')))
    missing = [f for f in wanted if f not in entries]
    if missing:
        sys.exit(f'vary_objects: not in {commands}: {", ".join(missing)}')
    with tempfile.TemporaryDirectory(prefix='gw-vary-') as work:
        longer = os.path.join(work, 'a-longer-folder-name', 'for-the-copy')
        copy_tree(longer)
        jobs = [(f, root) for f in wanted for root in (ROOT, longer) for _ in range(options.runs)]

        def run(numbered):
            n, (f, root) = numbered
            return f, compile_once(entries[f], root, os.path.join(work, f'{n}.o'))
        seen = {}
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            for f, digest in pool.map(run, enumerate(jobs)):
                seen.setdefault(f, set()).add(digest)
    varied = [f for f in wanted if len(seen[f]) > 1]
    for f in varied:
        print(f'{f}: {len(seen[f])} different objects')
    print(f'vary_objects: {len(varied)} of {len(wanted)} files varied over {options.runs} runs in each of two folders')
    return 1 if varied else 0


if __name__ == '__main__':
    sys.exit(main())
