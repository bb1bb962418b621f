#!/usr/bin/env python3
"""The board's figures: verified submissions of 10-minute games a second and the verdict's wait
(p50/p99), then top-10 reads a second with 64 wrk connections and their p99 while submissions run.
One board on SQLite, one on PostgreSQL, and two boards on one PostgreSQL (a started server of its
own in a temp folder). Only loopback addresses; every phase is bounded in time.

usage: bench/board_bench.py BUILD/gravewatch [--recordings N] [--seconds S] [--clients C] [--out FILE]
"""
import argparse, base64, concurrent.futures, glob, http.client, json, os, re, shutil, socket, subprocess
import sys, tempfile, threading, time

PORTS = range(9550, 9600)


def free_port(taken):
    for p in PORTS:
        if p in taken:
            continue
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", p))
            except OSError:
                continue
        taken.add(p)
        return p
    raise SystemExit("no free port in 9550-9599")


def record(binary, folder, seed, seconds):
    path = os.path.join(folder, "rec%d.jsonl" % seed)
    hero = ["archer", "mage", "warrior"][seed % 3]
    out = subprocess.run([binary, "sim", "--scene", "1", "--seconds", str(seconds), "--seed", str(seed),
                          "--autoplay", hero, "--until-game-over", "--quiet", "--record", path],
                         capture_output=True, text=True, check=True).stdout
    wave = int(re.search(r"wave reached: (\d+)", out).group(1))
    game = float(re.search(r"simulated ([\d.]+) s of game time", out).group(1))
    with open(path, "rb") as f:  # a recording is bytes (version 2 is binary after its first line)
        body = json.dumps({"name": "bench%d" % seed, "recordingBase64": base64.b64encode(f.read()).decode(),
                           "claim": {"wave": wave}}).encode()
    return body, game, path


def bare_replays(binary, paths, seconds):
    """The same replays without the service: one `sim --replay` process a core for `seconds`."""
    stop_at = time.time() + seconds
    lock, done, nxt = threading.Lock(), [0], [0]

    def worker(_):
        while time.time() < stop_at:
            with lock:
                path = paths[nxt[0] % len(paths)]
                nxt[0] += 1
            subprocess.run([binary, "sim", "--replay", path, "--until-game-over", "--quiet", "--no-summary"],
                           check=True)
            with lock:
                done[0] += 1

    t0 = time.time()
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as ex:
        list(ex.map(worker, range(os.cpu_count())))
    return done[0] / (time.time() - t0)


class Postgres:
    def __init__(self, taken):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        if not bins:
            raise SystemExit("no PostgreSQL server (package postgresql)")
        self.bin = os.path.dirname(bins[-1])
        self.dir = tempfile.mkdtemp(prefix="gw-bench-pg-", dir="/tmp")
        self.root = os.geteuid() == 0
        if self.root:
            shutil.chown(self.dir, "postgres", "postgres")
        self.run(["initdb", "-A", "trust", "-U", "postgres", "-D", self.dir + "/data"])
        self.port = free_port(taken)
        self.run(["pg_ctl", "-w", "-D", self.dir + "/data", "-l", self.dir + "/log", "-o",
                  "-p %d -k %s -c listen_addresses=127.0.0.1 -c max_connections=200" % (self.port, self.dir), "start"])
        self.run(["psql", "-h", "127.0.0.1", "-p", str(self.port), "-U", "postgres", "-c", "CREATE DATABASE board"])
        self.url = "postgresql://postgres@127.0.0.1:%d/board" % self.port

    def run(self, cmd):
        cmd = [os.path.join(self.bin, cmd[0]) if cmd[0] != "psql" else "psql"] + cmd[1:]
        if self.root:
            cmd = ["runuser", "-u", "postgres", "--"] + cmd
        subprocess.run(cmd, check=True, capture_output=True, cwd="/tmp")

    def stop(self):
        self.run(["pg_ctl", "-w", "-D", self.dir + "/data", "-m", "fast", "stop"])
        shutil.rmtree(self.dir, ignore_errors=True)


def start_board(binary, db, port, jobs, log):
    p = subprocess.Popen([binary, "board", "--listen", "127.0.0.1:%d" % port, "--db", db, "--jobs", str(jobs),
                          "--submits-per-minute", "1000000000", "--submit-burst", "1000000", "--http-threads", "256"],
                         stdout=subprocess.PIPE, stderr=log, text=True)
    line = p.stdout.readline()
    if "listening" not in line:
        raise SystemExit("the board did not start: " + line)
    return p


class Submitter:
    """Closed-loop clients, each posting the recordings in turn and timing the verdict."""

    def __init__(self, ports, bodies, clients):
        self.ports, self.bodies, self.clients = ports, bodies, clients
        self.latencies, self.codes, self.lock = [], {}, threading.Lock()
        self.stop_at = 0
        self.next = 0

    def client(self, k):
        conns = {}
        while time.time() < self.stop_at:
            with self.lock:
                i = self.next
                self.next += 1
            port = self.ports[i % len(self.ports)]
            body = self.bodies[i % len(self.bodies)]
            t0 = time.perf_counter()
            code = 0
            # A kept-alive connection the board closed while idle is opened again, once.
            for attempt in range(2):
                c = conns.get(port) or http.client.HTTPConnection("127.0.0.1", port, timeout=120)
                conns[port] = c
                try:
                    c.request("POST", "/api/runs", body, {"Content-Type": "application/json"})
                    r = c.getresponse()
                    r.read()
                    code = r.status
                    break
                except (OSError, http.client.HTTPException):
                    conns.pop(port, None)
                    c.close()
            dt = time.perf_counter() - t0
            with self.lock:
                self.codes[code] = self.codes.get(code, 0) + 1
                if code in (201, 409):
                    self.latencies.append(dt)

    def run(self, seconds):
        self.latencies, self.codes = [], {}
        self.stop_at = time.time() + seconds
        t0 = time.time()
        with concurrent.futures.ThreadPoolExecutor(self.clients) as ex:
            list(ex.map(self.client, range(self.clients)))
        return time.time() - t0


def pct(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))] if v else float("nan")


def wrk(ports, seconds):
    """64 connections reading the top 10, split over the boards; requests a second and p99 (ms)."""
    procs = []
    for i, port in enumerate(ports):
        conns = 64 // len(ports)
        procs.append(subprocess.Popen(["wrk", "-t", "4", "-c", str(conns), "-d", "%ds" % seconds, "--latency",
                                       "http://127.0.0.1:%d/api/boards/all/top?n=10" % port],
                                      stdout=subprocess.PIPE, text=True))
    rate, p99 = 0.0, 0.0
    for p in procs:
        out = p.communicate()[0]
        rate += float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
        m = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
        p99 = max(p99, float(m.group(1)) * {"us": 1e-3, "ms": 1, "s": 1000}[m.group(2)])
        errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
        if errors:
            print("wrk: %s non-2xx answers" % errors.group(1), file=sys.stderr)
    return rate, p99


def measure(label, binary, dbs, bodies, args, taken, folder):
    cores = os.cpu_count()
    jobs = [cores // len(dbs) + (1 if i < cores % len(dbs) else 0) for i in range(len(dbs))]
    log = open(os.path.join(folder, "board.log"), "a")
    ports = [free_port(taken) for _ in dbs]
    boards = [start_board(binary, db, port, j, log) for db, port, j in zip(dbs, ports, jobs)]
    try:
        sub = Submitter(ports, bodies, args.clients)
        wall = sub.run(args.submit_seconds)
        verified = len(sub.latencies)
        row = {"setup": label, "load": open("/proc/loadavg").read().split()[0], "verified/s": verified / wall, "p50 ms": 1000 * pct(sub.latencies, 0.5),
               "p99 ms": 1000 * pct(sub.latencies, 0.99), "answers": dict(sub.codes)}
        # Reads with submissions running beside them.
        sub2 = Submitter(ports, bodies, args.clients)
        t = threading.Thread(target=sub2.run, args=(args.read_seconds + 2,))
        t.start()
        time.sleep(1)
        row["reads/s"], row["read p99 ms"] = wrk(ports, args.read_seconds)
        t.join()
        row["verified/s during reads"] = len(sub2.latencies) / (args.read_seconds + 2)
        return row
    finally:
        for b in boards:
            b.terminate()
            b.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--recordings", type=int, default=300)
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--clients", type=int, default=30)
    ap.add_argument("--submit-seconds", type=int, default=15)
    ap.add_argument("--read-seconds", type=int, default=10)
    ap.add_argument("--only", default="sqlite,postgres,postgres2")
    ap.add_argument("--out")
    args = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="gw-board-bench-")
    taken = set()
    with concurrent.futures.ThreadPoolExecutor(6) as ex:
        made = list(ex.map(lambda s: record(args.binary, folder, s, args.seconds), range(1, args.recordings + 1)))
    bodies = [b for b, _, _ in made]
    games = [g for _, g, _ in made]
    paths = [p for _, _, p in made]
    print("recordings: %d games, game time %.0f-%.0f s (mean %.0f), %.1f MB a body on average" %
          (len(games), min(games), max(games), sum(games) / len(games), sum(map(len, bodies)) / len(bodies) / 1e6))
    rows = []
    pg = None
    bare_load = open("/proc/loadavg").read().split()[0]
    bare = bare_replays(args.binary, paths, args.submit_seconds)
    print("bare replays (sim --replay, one process a core): %.1f games/s at load %s" % (bare, bare_load), flush=True)
    try:
        for setup in args.only.split(","):
            if setup == "sqlite":
                rows.append(measure("1 board, SQLite", args.binary, ["sqlite:" + folder + "/board.sqlite"], bodies, args,
                                    taken, folder))
            else:
                pg = pg or Postgres(taken)
                n = 2 if setup == "postgres2" else 1
                # A fresh database for each setup, so each starts from an empty board.
                name = "board_%s" % setup
                pg.run(["psql", "-h", "127.0.0.1", "-p", str(pg.port), "-U", "postgres", "-c", "CREATE DATABASE " + name])
                url = "postgresql://postgres@127.0.0.1:%d/%s" % (pg.port, name)
                rows.append(measure("%d board%s, PostgreSQL" % (n, "s" if n > 1 else ""), args.binary, [url] * n,
                                    bodies, args, taken, folder))
            print(json.dumps(rows[-1]), flush=True)
    finally:
        if pg:
            pg.stop()
    load = open("/proc/loadavg").read().split()[:3]
    lines = ["bare replays, `sim --replay` one process a core: %.1f games/s at load %s" % (bare, bare_load), "",
             "| setup | verified games/s | verdict p50 / p99 ms | top-10 reads/s (64 connections, submissions running) | read p99 ms | verified/s during reads | load |",
             "| --- | --- | --- | --- | --- | --- | --- |"]
    for r in rows:
        lines.append("| %s | %.0f | %.0f / %.0f | %.0f | %.1f | %.0f | %s |" % (r["setup"], r["verified/s"], r["p50 ms"], r["p99 ms"],
                                                                    r["reads/s"], r["read p99 ms"], r["verified/s during reads"], r["load"]))
    table = "\n".join(lines) + "\n\n%d cores, load %s after the run\n" % (os.cpu_count(), " ".join(load))
    print(table)
    if args.out:
        open(args.out, "w").write(table)
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
