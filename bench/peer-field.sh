#!/bin/sh
# peer-field.sh BENCH_BINARY [SIZES]: the enemy field on the engine, on bare Box2D (the same build)
# and on LOVE (bench/love), one after the other in one run; prints frame times and their ratios.
set -eu
bench="$1"; shift
sizes="${*:-100 1000 5000 10000}"
here="$(cd "$(dirname "$0")" && pwd)"
command -v love >/dev/null 2>&1 || { echo "peer-field.sh: LOVE is not installed (Debian package love)" >&2; exit 1; }
out="$(mktemp -d)"; trap 'rm -rf "$out"' EXIT
filter="$(echo $sizes | sed 's/ /|/g')"
"$bench" --benchmark_filter="BM_EngineVsBareBox2D/($filter)/units_per_metre:16/" --benchmark_format=json \
  --benchmark_out="$out/engine.json" >/dev/null
[ -s "$out/engine.json" ] || { echo "peer-field.sh: $bench ran no BM_EngineVsBareBox2D size of: $sizes" >&2; exit 1; }
# LOVE opens no window (conf.lua); a display is given only where it asks for one.
love "$here/love" $sizes >"$out/love.txt" 2>"$out/love.err" ||
  { command -v xvfb-run >/dev/null 2>&1 && xvfb-run -a love "$here/love" $sizes >"$out/love.txt"; } ||
  { echo "peer-field.sh: LOVE failed:" >&2; cat "$out/love.err" >&2; exit 1; }
python3 - "$out/engine.json" "$out/love.txt" <<'PY'
import json, re, sys
runs = {int(b["name"].split("/")[1]): b for b in json.load(open(sys.argv[1]))["benchmarks"]}
love = {int(m[1]): float(m[2]) for m in re.finditer(r"love N=(\d+) frame_us=([\d.]+)", open(sys.argv[2]).read())}
print("| N | engine us/frame | bare Box2D us/frame | LOVE 11.4 us/frame | engine / bare | engine / LOVE |")
print("|---|---|---|---|---|---|")
for n in sorted(love):
    if n not in runs:
        continue
    r = runs[n]
    eng = r["engine_ns_per_obj_frame"] * n / 1e3
    bare = r["box2d_ns_per_obj_frame"] * n / 1e3
    print(f"| {n:,} | {eng:,.0f} | {bare:,.0f} | {love[n]:,.0f} | {eng / bare:.2f}x | {eng / love[n]:.2f}x |")
PY
