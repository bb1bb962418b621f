// What the page tests share: tools/web/serve.py serving build-web/site on 127.0.0.1, Debian's chromium
// found on PATH (never a downloaded browser), a phone-sized touch context, and the game's
// answers through window.gravewatch.query (web/src/web_main.cpp).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const readline = require('node:readline');
const path = require('node:path');
const { chromium } = require('playwright-core');

const SITE = path.resolve(process.env.GW_WEB_SITE || path.join(__dirname, '..', '..', 'build-web', 'site'));
const OUT = path.resolve(process.env.GW_WEB_TEST_OUT || path.join(__dirname, 'out'));
const PHONE = { width: 390, height: 844, scale: 3 };

const SERVER = path.join(__dirname, '..', '..', 'tools', 'web', 'serve.py');
/// The native game, which replays what the page recorded.
const NATIVE = path.resolve(process.env.GW_NATIVE || path.join(__dirname, '..', '..', 'build', 'gravewatch'));
/// The leaderboard service, built beside the native game.
const BOARD = path.join(path.dirname(NATIVE), 'gravewatch-board');

/// Serves SITE with tools/web/serve.py (what `make serve-web` runs: precompressed files with their
/// Content-Encoding) on a free loopback port; resolves to { url, requests, close }, where
/// requests lists every { method, path, status, bytes, encoding } served so far (bytes: the body).
/// `site` and `extra` (more serve.py flags) are for tests of other sites and of the server's flags.
function serveSite(site = SITE, extra = []) {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}: no page built (make web)`);
  const server = spawn(SERVER, [site, '--port', '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, GW_SERVE_QUIET: '0' } });
  const requests = [];
  let errors = '';
  readline.createInterface({ input: server.stderr }).on('line', (line) => {
    const m = /"(GET|HEAD) (\S+) HTTP\/[\d.]+" (\d+)(?: (\d+) (\S+))?/.exec(line);
    if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4] || 0), encoding: m[5] || null });
    else errors += line + '\n';
  });
  return new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`serve.py exited (${code}): ${errors}`)));
    readline.createInterface({ input: server.stdout }).once('line', (line) => {
      const m = /(https?:\/\/\S+)/.exec(line);
      if (!m) { reject(new Error(`serve.py said: ${line}`)); return; }
      resolve({
        url: m[1], requests,
        close: () => new Promise((done) => { server.removeAllListeners('exit'); server.once('exit', () => done()); server.kill(); }),
      });
    });
  });
}

/// Starts the real leaderboard service on a loopback port with its own SQLite file in a new temp
/// folder, serving `site` beside its API (one origin, as deployed with --site). Resolves to
/// { url, db, log: () => its stderr so far, close }. GW_BOARD_PORTS=FIRST-LAST picks the port
/// from a range (machines shared by several test runs); else the system picks one.
async function startBoard(site = SITE, extra = []) {
  if (!fs.existsSync(BOARD)) throw new Error(`${BOARD}: the board service is not built (make build)`);
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'gw-board-'));
  const db = path.join(dir, 'board.sqlite');
  const range = /^(\d+)-(\d+)$/.exec(process.env.GW_BOARD_PORTS || '');
  const ports = range ? Array.from({ length: Number(range[2]) - Number(range[1]) + 1 }, (_, i) => Number(range[1]) + i) : [0];
  if (range) ports.sort(() => Math.random() - 0.5);
  let lastProblem = '';
  for (const port of ports.slice(0, 20)) {
    const board = spawn(BOARD, ['board', '--listen', `127.0.0.1:${port}`, '--db', `sqlite:${db}`, '--site', site, ...extra],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    board.stderr.on('data', (d) => { log += d; });
    const url = await new Promise((resolve) => {
      board.once('exit', () => resolve(null));
      readline.createInterface({ input: board.stdout }).once('line', (line) => {
        const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(line);
        resolve(m ? m[1] + '/' : null);
      });
    });
    if (!url) { lastProblem = log; board.kill('SIGKILL'); continue; }
    return {
      url, db, log: () => log,
      close: () => new Promise((done) => {
        board.removeAllListeners('exit');
        if (board.exitCode !== null) { fs.rmSync(dir, { recursive: true, force: true }); done(); return; }
        board.once('exit', () => { fs.rmSync(dir, { recursive: true, force: true }); done(); });
        board.kill('SIGTERM');
      }),
    };
  }
  fs.rmSync(dir, { recursive: true, force: true });
  throw new Error(`the board did not start: ${lastProblem}`);
}

/// The board's JSON answer to GET `what` (a path under its address).
async function boardGet(board, what) {
  const response = await fetch(new URL(what, board.url));
  return { status: response.status, body: await response.json() };
}

/// A bad line between the browser and `target` (the served site's URL), on a loopback port: for the
/// n-th request of a path (from 1), `rule(path, n)` may say { cutAfter: B } (the connection is
/// dropped after B bytes of the body as sent, compressed or not) or { holdAfter: B } (the body
/// stops after B bytes until release()). Resolves to { url, asked: { path: n }, release, close }.
function badLine(target, rule) {
  const asked = {};
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const hopByHop = new Set(['connection', 'keep-alive', 'transfer-encoding']);
  const proxy = http.createServer((req, res) => {
    const where = new URL(req.url, target);
    const n = (asked[where.pathname] = (asked[where.pathname] || 0) + 1);
    const how = rule(where.pathname, n) || {};
    const up = http.request(where, { method: req.method, headers: { ...req.headers, host: where.host } }, async (answer) => {
      const headers = Object.fromEntries(Object.entries(answer.headers).filter(([k]) => !hopByHop.has(k)));
      res.writeHead(answer.statusCode, headers);
      let sent = 0;
      let waited = false;
      for await (let chunk of answer) {
        if (how.cutAfter !== undefined && sent + chunk.length >= how.cutAfter) {
          res.write(chunk.subarray(0, how.cutAfter - sent), () => res.socket.destroy());
          answer.destroy();
          return;
        }
        if (how.holdAfter !== undefined && !waited && sent + chunk.length >= how.holdAfter) {
          waited = true;
          res.write(chunk.subarray(0, how.holdAfter - sent));
          chunk = chunk.subarray(how.holdAfter - sent);
          sent = how.holdAfter;
          await held;
        }
        res.write(chunk);
        sent += chunk.length;
      }
      res.end();
    });
    up.on('error', () => res.socket?.destroy());
    req.pipe(up);
  });
  return new Promise((resolve) => {
    proxy.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${proxy.address().port}/`, asked, release,
      close: () => { release(); proxy.closeAllConnections(); return new Promise((done) => proxy.close(() => done())); },
    }));
  });
}

/// The chromium to drive: $GW_CHROMIUM, else the first of the usual names on PATH.
function findChromium() {
  if (process.env.GW_CHROMIUM) return process.env.GW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set GW_CHROMIUM');
}

/// Headless chromium without the background traffic a closed network refuses.
function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Playwright lets pages start sound without a gesture; a phone does not.
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
}

/// A phone held sideways, as the game is played (upright: true to hold it upright): 390 x 844
/// points at 3 device pixels a point, touch, mobile viewport. `trustAnyCertificate` for a test
/// server's own certificate; `noOfflineCache` to count the page's own requests alone.
function phone(browser, { upright = false, trustAnyCertificate = false, noOfflineCache = false } = {}) {
  const [width, height] = upright ? [PHONE.width, PHONE.height] : [PHONE.height, PHONE.width];
  return browser.newContext({
    viewport: { width, height }, deviceScaleFactor: PHONE.scale, isMobile: true, hasTouch: true,
    serviceWorkers: noOfflineCache ? 'block' : 'allow', ignoreHTTPSErrors: trustAnyCertificate,
  });
}

/// Opens the page and waits for the game's first frame; the milliseconds it took from navigation.
async function openGame(page, url, timeout = 60000) {
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.gravewatch && (gravewatch.firstFrameMs !== null || gravewatch.failed !== null),
    null, { timeout });
  const started = await page.evaluate(() => ({ ms: gravewatch.firstFrameMs, failed: gravewatch.failed }));
  if (started.failed !== null) throw new Error(`the game did not start: ${started.failed}; ${problems.join('; ')}`);
  return started.ms;
}

/// Where the time to the first frame went, in ms from navigation: wasm and data ready, store read,
/// first frame drawn.
function startTimes(page) {
  return page.evaluate(() => ({ ready: Math.round(Module.gwMainAt), storeRead: Math.round(Module.gwStartAt),
    firstFrame: Math.round(Module.gwFirstFrameAt) }));
}

/// The game's answer to `question` (see gw_web_query).
function query(page, question) {
  return page.evaluate((q) => gravewatch.query(q), question);
}

/// Polls `question` until `ok(answer)` holds; the answer, or a timeout naming what was awaited.
async function until(page, question, ok, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let answer;
  while (Date.now() < end) {
    answer = await query(page, question);
    if (ok(answer)) return answer;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last "${question}": ${JSON.stringify(answer)}`);
}

/// The centre of a widget in CSS pixels (the game answers in drawing-buffer pixels).
async function centreOf(page, widget) {
  const ratio = await page.evaluate(() => canvas.clientWidth / canvas.width);
  const [x, y, w, h] = widget.rect;
  return { x: (x + w / 2) * ratio, y: (y + h / 2) * ratio };
}

/// Raw multi-touch: each point { id, x, y } in CSS pixels.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ id: p.id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(cdp, at) {
  await touch(cdp, 'touchStart', [{ id: 0, ...at }]);
  await touch(cdp, 'touchEnd', []);
}

/// Appends measured figures to OUT/figures.json.
function record(figures) {
  fs.mkdirSync(OUT, { recursive: true });
  const file = path.join(OUT, 'figures.json');
  const all = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
  fs.writeFileSync(file, JSON.stringify({ ...all, ...figures }, null, 2) + '\n');
}

module.exports = { SITE, OUT, PHONE, NATIVE, BOARD, serveSite, startBoard, boardGet, badLine, launch, phone, openGame, startTimes, query, until, centreOf, touch, tap, record };
