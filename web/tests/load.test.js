// The first load as a new player meets it: compressed files from tools/web/serve.py, each fetched
// once (the offline cache keeps what the page fetched), progress over every file then "Starting…",
// a message that says what to do when something is missing, a turn of the phone while loading,
// fullscreen and landscape on Play, and the safe area of a notched phone reaching the HUD.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// Fetched by the loader; the page carries the game's script, its loader and its data file inside it.
const GAME_FILES = ['/gravewatch.wasm'];
const IN_PAGE = ['/boot.js', '/gravewatch.data', '/gravewatch.js'];

function get(url, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the server sends the precompressed twin the browser accepts, and never the twins by name', async () => {
  const raw = fs.readFileSync(path.join(h.SITE, 'gravewatch.wasm'));
  const cases = [
    { accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
    { accept: 'gzip;q=1, br;q=0', encoding: 'gzip', decode: zlib.gunzipSync },
    { accept: 'identity', encoding: undefined, decode: (b) => b },
    { accept: undefined, encoding: undefined, decode: (b) => b },
  ];
  for (const c of cases) {
    const res = await get(server.url + 'gravewatch.wasm', c.accept ? { 'Accept-Encoding': c.accept } : {});
    assert.equal(res.status, 200, c.accept);
    assert.equal(res.headers['content-encoding'], c.encoding, c.accept);
    assert.equal(res.headers['content-type'], 'application/wasm');
    assert.equal(Number(res.headers['content-length']), res.body.length);
    assert.ok(c.decode(res.body).equals(raw), `${c.accept}: the body decodes to the file`);
  }
  const again = await get(server.url + 'gravewatch.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': (await get(server.url + 'gravewatch.wasm', { 'Accept-Encoding': 'br' }, 'HEAD')).headers.etag });
  assert.equal(again.status, 304, 'a revalidation costs no body');
  for (const bad of ['gravewatch.wasm.br', 'gravewatch.data.gz', '..%2f..%2fMakefile', 'nothing-here']) {
    assert.equal((await get(server.url + bad)).status, 404, bad);
  }
});

test('the server speaks TLS on a given address with a certificate given on the command line', async () => {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'gw-tls-'));
  const [cert, key] = [path.join(dir, 'cert.pem'), path.join(dir, 'key.pem')];
  const made = require('node:child_process').spawnSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key,
    '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.2', '-addext', 'subjectAltName=IP:127.0.0.2']);
  assert.equal(made.status, 0, String(made.stderr));
  // 127.0.0.2: an address other than the default one, as a LAN address would be.
  const tls = await h.serveSite(h.SITE, ['--host', '127.0.0.2', '--cert', cert, '--key', key]);
  try {
    assert.match(tls.url, /^https:\/\/127\.0\.0\.2:\d+\/$/);
    const context = await h.phone(browser, { trustAnyCertificate: true });
    const page = await context.newPage();
    await h.openGame(page, tls.url);
    assert.equal(await page.evaluate(() => window.isSecureContext && location.protocol), 'https:');
    const answers = await page.evaluate(async () => Promise.all(['./', 'sw.js', 'gravewatch.wasm'].map(async (f) => {
      const r = await fetch(f, { cache: 'no-store' });
      return [f, r.headers.get('cache-control'), r.headers.get('content-encoding')];
    })));
    for (const [f, cache, coding] of answers) {
      assert.equal(cache, 'no-cache', `${f}: revalidated every time`);
      assert.equal(coding, 'br', `${f}: its brotli twin`);
    }
    await context.close();
  } finally {
    await tls.close();
  }
  // A certificate that is not one, or a file that is not there: one line and exit status 2.
  for (const [args, says] of [[['--cert', key], /not a PEM certificate/], [['--cert', path.join(dir, 'none.pem')], /none\.pem: no such file/]]) {
    const run = require('node:child_process').spawnSync(path.join(__dirname, '..', '..', 'tools', 'web', 'serve.py'), [h.SITE, '--port', '0', ...args]);
    assert.equal(run.status, 2);
    assert.match(String(run.stderr), says);
    assert.equal(String(run.stderr).trim().split('\n').length, 1, 'one line');
  }
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a busy port is said in one line, not a traceback', async () => {
  const holder = net.createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  const port = holder.address().port;
  const run = spawn(path.join(__dirname, '..', '..', 'tools', 'web', 'serve.py'), [h.SITE, '--port', String(port)]);
  let stderr = '';
  run.stderr.on('data', (d) => { stderr += d; });
  const code = await new Promise((resolve) => run.on('exit', resolve));
  holder.close();
  assert.equal(code, 2);
  assert.match(stderr, new RegExp(`port ${port} .*already in use.*WEB_PORT`));
  assert.doesNotMatch(stderr, /Traceback/);
});

test('the first visit fetches each file once, compressed, and shows its progress honestly', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  // Every text the loader shows, with the time and the bytes of the game files received by then.
  await page.addInitScript(() => {
    window.__shown = [];
    // From the moment the parser makes the box: the loader runs inside the page, before it ends.
    new MutationObserver((_, finding) => {
      const box = document.getElementById('status');
      if (!box) return;
      finding.disconnect();
      const note = () => window.__shown.push({ text: box.hidden ? '' : box.textContent, at: performance.now(),
        done: performance.getEntriesByType('resource').filter((e) => /gravewatch\.wasm$/.test(e.name)).length });
      new MutationObserver(note).observe(box, { subtree: true, childList: true, characterData: true, attributes: true });
    }).observe(document, { childList: true, subtree: true });
  });
  const cdp = await context.newCDPSession(page);
  // A slow line, so that the progress has steps to show.
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1e6, uploadThroughput: 1e6 });
  const before = server.requests.length;
  await h.openGame(page, server.url);
  await page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
    (await (await caches.open((await caches.keys())[0])).keys()).length >= 4, null, { timeout: 30000, polling: 200 });
  await page.waitForTimeout(500);

  const served = server.requests.slice(before);
  for (const file of GAME_FILES) {
    const got = served.filter((r) => r.path === file);
    assert.equal(got.filter((r) => r.status === 200).length, 1, `${file} downloaded once: ${JSON.stringify(got)}`);
    assert.equal(got.find((r) => r.status === 200).encoding, 'br', `${file} sent compressed`);
    assert.ok(got.every((r) => r.status === 200 || r.status === 304), `${file}: the offline cache only revalidates`);
  }
  const pageGets = served.filter((r) => r.path === '/');
  assert.equal(pageGets.filter((r) => r.status === 200).length, 1, `the page downloaded once: ${JSON.stringify(pageGets)}`);
  assert.equal(pageGets.find((r) => r.status === 200).encoding, 'br', 'the page sent compressed');
  for (const file of IN_PAGE) assert.deepEqual(served.filter((r) => r.path === file), [], `${file} is not fetched: it is inside the page`);

  const shown = await page.evaluate(() => window.__shown);
  const loading = shown.filter((s) => /^Loading… \d+%$/.test(s.text)).map((s) => ({ ...s, pct: Number(/(\d+)%/.exec(s.text)[1]) }));
  assert.ok(loading.length >= 3, `progress shown in steps: ${shown.map((s) => s.text).join(' | ')}`);
  for (let i = 1; i < loading.length; ++i) assert.ok(loading[i].pct >= loading[i - 1].pct, 'progress never goes back');
  // The figures count the page's parts as they arrive, then the wasm (the largest file), and 100 %
  // comes only with the wasm's last bytes.
  const wasmEnd = await page.evaluate(() => performance.getEntriesByType('resource').find((e) => /gravewatch\.wasm$/.test(e.name)).responseEnd);
  assert.ok(loading[0].pct < 50, `with the page coming and the wasm to come it shows ${loading[0].text}`);
  for (const l of loading) {
    if (l.at < wasmEnd - 30) assert.ok(l.pct < 100, `${l.text} at ${l.at} ms, before the wasm was in (${wasmEnd})`);
  }
  const starting = shown.findIndex((s) => s.text === 'Starting…');
  assert.ok(starting > 0, 'a "Starting…" stage after the downloads');
  assert.equal(shown[shown.length - 1].text, '', 'the status goes once the game draws');
  assert.ok(shown.slice(starting + 1, -1).every((s) => s.text === 'Starting…'), 'nothing else between');
  await context.close();
});

test('what is missing is said, with what to do, instead of a blank page', async () => {
  const cases = [
    { what: 'a failed download', route: '**/gravewatch.wasm', failed: 'download gravewatch.wasm', says: /could not be downloaded \(gravewatch\.wasm: HTTP 404\).*connection/ },
    { what: 'a wasm cut short (or from another build than the page)', route: '**/gravewatch.wasm',
      fulfill: async (route) => { const whole = await route.fetch(); route.fulfill({ response: whole, body: (await whole.body()).subarray(0, 1000) }); },
      failed: 'download gravewatch.wasm', says: /could not be downloaded \(gravewatch\.wasm: 1000 of the \d+ bytes the page expects arrived; tried 3 times\)/ },
    { what: 'a page whose data arrived damaged', route: (url) => url.pathname === '/',
      fulfill: async (route) => {
        const whole = await route.fetch();
        const text = (await whole.text()).replace(/(data-part="gw-data">[^]*?)[^](<\/script>)/, '$1$2');
        route.fulfill({ response: whole, body: text });
      },
      failed: 'data', says: /page arrived damaged.*Reload it/ },
    { what: 'no WebAssembly', init: () => { delete window.WebAssembly; }, failed: 'no WebAssembly', says: /no WebAssembly\. Update it/ },
    { what: 'no WebGL', init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return /webgl/.test(kind) ? null : real.call(this, kind, ...rest); };
    }, failed: 'no WebGL', says: /WebGL.*hardware acceleration/ },
  ];
  for (const c of cases) {
    const context = await h.phone(browser);
    const page = await context.newPage();
    if (c.init) await page.addInitScript(c.init);
    if (c.route) await page.route(c.route, c.fulfill || ((route) => route.fulfill({ status: 404, body: 'gone' })));
    await page.goto(server.url);
    await page.waitForFunction(() => window.gravewatch && gravewatch.failed !== null, null, { timeout: 20000 });
    const seen = await page.evaluate(() => ({ failed: gravewatch.failed, first: gravewatch.firstFrameMs,
      text: document.getElementById('status').innerText, shown: !document.getElementById('status').hidden }));
    assert.equal(seen.failed, c.failed, c.what);
    assert.equal(seen.shown, true, c.what);
    assert.match(seen.text.replace(/\s+/g, ' '), c.says, c.what);
    assert.equal(seen.first, null, `${c.what}: no game behind the message`);
    await page.screenshot({ path: path.join(h.OUT, `error-${c.failed.replace(/\W+/g, '-')}.png`) });
    await context.close();
  }
});

test('a connection lost in the middle of the wasm is tried again, and told apart from a browser without WebAssembly', async () => {
  const cases = [
    { what: 'cut once after 150 KB', cutFirst: 1, starts: true, tries: 2 },
    { what: 'cut every time after 150 KB', cutFirst: 99, starts: false, tries: 3 },
  ];
  for (const c of cases) {
    const line = await h.badLine(server.url, (file, n) => (file === '/gravewatch.wasm' && n <= c.cutFirst ? { cutAfter: 150000 } : null));
    // No offline cache: its install would fetch the wasm once more.
    const context = await h.phone(browser, { noOfflineCache: true });
    const page = await context.newPage();
    const shown = [];
    page.on('console', (m) => shown.push(m.text()));
    await page.goto(line.url);
    await page.waitForFunction(() => window.gravewatch && (gravewatch.firstFrameMs !== null || gravewatch.failed !== null),
      null, { timeout: 60000 });
    const seen = await page.evaluate(() => ({ failed: gravewatch.failed, text: document.getElementById('status').innerText,
      downloads: gravewatch.downloads }));
    assert.equal(line.asked['/gravewatch.wasm'], c.tries, `${c.what}: the wasm asked for ${c.tries} times`);
    assert.equal(seen.downloads, c.tries, c.what);
    if (c.starts) {
      assert.equal(seen.failed, null, `${c.what}: the game starts (${seen.text})`);
      assert.equal(await page.evaluate(() => gravewatch.progress), 1, 'the bytes of the cut try are not counted twice');
    } else {
      assert.equal(seen.failed, 'download gravewatch.wasm', c.what);
      const text = seen.text.replace(/\s+/g, ' ');
      assert.match(text, /could not be downloaded \(gravewatch\.wasm: the connection broke off after \d+ of \d+ bytes; tried 3 times\)\. Check the connection/, c.what);
      assert.doesNotMatch(text, /browser|compile/i, `${c.what}: the browser is not blamed`);
      await page.screenshot({ path: path.join(h.OUT, 'error-connection-lost.png') });
    }
    await context.close();
    await line.close();
  }
});

test('the cover of an upright phone and the progress bar paint from the head of the page, before the rest arrives', async () => {
  // The page's body stops after its first 40 KB (compressed) until released.
  const line = await h.badLine(server.url, (file, n) => (file === '/' && n === 1 ? { holdAfter: 40000 } : null));
  const context = await h.phone(browser, { upright: true });
  const page = await context.newPage();
  await page.goto(line.url, { waitUntil: 'commit' });
  const early = await page.waitForFunction(() => {
    const bar = document.getElementById('status-bar');
    const text = document.getElementById('status-text');
    if (!bar || !text || !/Loading… [1-9]\d*%/.test(text.textContent)) return null;
    const style = getComputedStyle(bar);
    return { cover: getComputedStyle(document.getElementById('turn')).display, text: text.textContent,
      transform: style.transform, transition: style.transitionProperty, width: bar.getBoundingClientRect().width,
      track: bar.parentElement.getBoundingClientRect().width, loaderRan: !!window.gravewatch };
  }, null, { timeout: 20000, polling: 50 }).then((handle) => handle.jsonValue());
  assert.equal(early.loaderRan, false, 'the loader at the end of the page has not arrived yet');
  assert.equal(early.cover, 'flex', 'upright, the cover asks for a turn before the page is in');
  const scale = /^matrix\(([\d.]+),/.exec(early.transform);
  assert.ok(scale && Number(scale[1]) > 0 && Number(scale[1]) < 0.5, `the bar has grown by a transform: ${early.transform} (${early.text})`);
  assert.equal(early.transition, 'transform', 'it animates the transform, not its width');
  await page.screenshot({ path: path.join(h.OUT, 'page-arriving.png') });
  line.release();
  await page.waitForFunction(() => window.gravewatch && gravewatch.firstFrameMs !== null, null, { timeout: 60000 });
  await context.close();
  await line.close();
});

test('turning the phone while the page loads is followed once the game runs', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  // The wasm arrives late: the turns happen while the page waits for it.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/gravewatch.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(server.url);
  const { PHONE } = h;
  for (const upright of [true, false, true]) {
    await page.setViewportSize(upright ? { width: PHONE.width, height: PHONE.height } : { width: PHONE.height, height: PHONE.width });
    await page.waitForTimeout(100);
  }
  release();
  await page.waitForFunction(() => gravewatch.firstFrameMs !== null, null, { timeout: 60000 });
  await h.until(page, 'state', (s) => s.suspended, 'the game to wait under the cover, as the phone is upright', 5000);
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await h.until(page, 'state', (s) => !s.suspended && s.gameTime > 0, 'the game to run once sideways', 5000);
  assert.deepEqual(problems, []);
  await context.close();
});

test('Play asks for the whole screen held sideways, and a refusal changes nothing', async () => {
  for (const allow of [true, false]) {
    const context = await h.phone(browser);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.addInitScript((granted) => {
      window.__asked = [];
      const realFull = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (options) {
        window.__asked.push(['fullscreen', navigator.userActivation ? navigator.userActivation.isActive : null]);
        return granted ? realFull.call(this, options) : Promise.reject(new TypeError('Permissions check failed'));
      };
      if (screen.orientation) {
        screen.orientation.lock = function (kind) {
          window.__asked.push(['lock', kind]);
          return granted ? Promise.resolve() : Promise.reject(new DOMException('not supported', 'NotSupportedError'));
        };
      }
    }, allow);
    await h.openGame(page, server.url);
    const cdp = await context.newCDPSession(page);
    const menu = await h.until(page, 'widgets', (ws) => ws.some((w) => /loadSceneManin/.test(w.onClick || '')), 'the play button');
    assert.deepEqual(await page.evaluate(() => window.__asked), [], 'nothing asked before Play');
    await h.tap(cdp, await h.centreOf(page, menu.find((w) => /loadSceneManin/.test(w.onClick || ''))));
    await h.until(page, 'state', (s) => s.scene === 1 && s.gameTime > 0.3, 'the game scene to run', 10000);
    const asked = await page.evaluate(() => window.__asked);
    assert.deepEqual(asked[0], ['fullscreen', true], `asked once, inside the tap's activation (allowed: ${allow})`);
    assert.equal(asked.filter((a) => a[0] === 'fullscreen').length, 1);
    if (allow) assert.deepEqual(asked[1], ['lock', 'landscape']);
    assert.deepEqual(problems, [], 'a refusal is silent');

    // Pause, Main menu, Play again: asked again while the page is not fullscreen (refused, or left
    // by a back gesture), not while it is.
    const playAgain = async () => {
      const pick = async (what, pattern) => {
        const ws = await h.until(page, 'widgets', (list) => list.some((w) => pattern.test(w.onClick || '')), what);
        await h.tap(cdp, await h.centreOf(page, ws.find((w) => pattern.test(w.onClick || ''))));
      };
      await pick('the pause button', /activeMenuRestartAndMainMenuGame/);
      await pick('the main menu button', /toMainMenu/);
      await h.until(page, 'state', (s) => s.scene === 0, 'the menu', 10000);
      await pick('the play button', /loadSceneManin/);
      await h.until(page, 'state', (s) => s.scene === 1 && s.gameTime > 0.3, 'the game scene again', 10000);
      return (await page.evaluate(() => window.__asked)).filter((a) => a[0] === 'fullscreen');
    };
    if (allow) {
      assert.ok(await page.evaluate(() => document.fullscreenElement !== null), 'fullscreen granted');
      assert.equal((await playAgain()).length, 1, 'still fullscreen: not asked again');
      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => document.fullscreenElement === null);
    }
    const again = await playAgain();
    assert.equal(again.length, 2, `out of fullscreen, Play asks again (allowed: ${allow})`);
    assert.deepEqual(again[1], ['fullscreen', true], 'inside the tap\'s activation');
    await context.close();
  }
});

test('the safe area of a notched phone keeps the HUD inside it', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  // Sideways, notch on the left, home bar at the bottom (CSS pixels).
  const insets = { top: 0, left: 47, right: 0, bottom: 21 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await h.openGame(page, `${server.url}?scene=1`);
  await h.until(page, 'state', (s) => s.scene === 1 && s.gameTime > 0.2, 'the game scene');
  const { ratio, width, height } = await page.evaluate(() => ({ ratio: canvas.width / canvas.clientWidth, width: canvas.width, height: canvas.height }));
  const seen = await page.evaluate(() => gravewatch.insets);
  assert.deepEqual(seen, [insets.left, insets.top, insets.right, insets.bottom].map((v) => Math.round(v * ratio)), `drawing-buffer pixels at ${ratio}`);
  const safe = { left: insets.left * ratio, top: insets.top * ratio, right: width - insets.right * ratio, bottom: height - insets.bottom * ratio };
  const hud = await h.query(page, 'widgets');
  const pick = (what, ok) => { const w = hud.find(ok); assert.ok(w, `no ${what}`); return w; };
  const widgets = [pick('joystick', (w) => w.types.includes('Joystick')), pick('attack button', (w) => w.types.includes('playerAttack')),
    pick('health label', (w) => w.types.includes('TextLabel') && /Health/i.test(w.path))];
  for (const w of widgets) {
    const [x, y, ww, wh] = w.rect;
    assert.ok(x >= safe.left - 0.5 && y >= safe.top - 0.5 && x + ww <= safe.right + 0.5 && y + wh <= safe.bottom + 0.5,
      `${w.path} ${JSON.stringify(w.rect)} inside ${JSON.stringify(safe)}`);
  }
  // Without the insets the joystick would sit in the notch's strip: the layout really moved.
  assert.ok(widgets[0].rect[0] < safe.left + 60 * ratio, 'the joystick stays near the safe edge');
  await page.screenshot({ path: path.join(h.OUT, 'notch-sideways.png') });
  await context.close();
});
