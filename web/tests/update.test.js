// A player who keeps the game meets new versions: two builds served in turn from one folder. The
// page asks for a new version at each start, says so on the menu only (never in a game), and a tap
// takes it, the stored best wave, settings and the board's outbox kept.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

let browser;
let dir;
before(async () => { browser = await h.launch(); dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gw-update-')); });
after(async () => { await browser?.close(); fs.rmSync(dir, { recursive: true, force: true }); });

/// SITE again as another build would be: its page and worker changed (the worker's cache named
/// after another version), their compressed twins made again.
function anotherBuild(from, to) {
  fs.cpSync(from, to, { recursive: true });
  const change = (name, edit) => {
    const file = path.join(to, name);
    const text = edit(fs.readFileSync(file, 'utf8'));
    fs.writeFileSync(file, text);
    fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(text));
    fs.writeFileSync(`${file}.gz`, zlib.gzipSync(text));
  };
  change('index.html', (t) => t.replace('</body>', '<!-- the second build -->\n</body>'));
  change('sw.js', (t) => t.replace(/var VERSION = '([0-9a-f]+)'/, "var VERSION = '$1b'"));
}

const widget = async (page, what, pick) => {
  const ws = await h.until(page, 'widgets', (list) => list.some(pick), what);
  return h.centreOf(page, ws.find(pick));
};
const clicks = (pattern) => (w) => pattern.test(w.onClick || '');

test('a new version is found at the next start, offered on the menu only, and the best and settings survive it', async () => {
  const live = path.join(dir, 'live');
  fs.cpSync(h.SITE, live, { recursive: true });
  const second = path.join(dir, 'second');
  anotherBuild(h.SITE, second);
  const server = await h.serveSite(live);
  try {
    const context = await h.phone(browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const updateShown = () => page.evaluate(() => !document.getElementById('update').hidden);

    // The first build: sound turned off on the menu, a best wave of 2 (a wave a second), kept offline.
    await h.openGame(page, server.url);
    const written = await page.evaluate(() => gravewatch.persisted);
    await h.tap(cdp, await widget(page, 'the sound toggle', clicks(/cancelAndResumeSound/)));
    await h.until(page, 'store SoundOff', (v) => v === 1, 'the sound turned off');
    await page.waitForFunction((n) => gravewatch.persisted > n, written, { timeout: 10000 });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await h.openGame(page, `${server.url}?scene=1&set=${encodeURIComponent('/Managers/spawnEnemys.spawnEnemys.TimerVave=1')}`);
    await h.until(page, 'store TopWave', (v) => v >= 2, 'a best wave');
    const saved = await page.evaluate(() => gravewatch.persisted);
    await page.waitForFunction((n) => gravewatch.persisted > n, saved, { timeout: 10000 });
    // What this browser holds, read back by a start of the first build.
    await h.openGame(page, server.url);
    const kept = { TopWave: await h.query(page, 'store TopWave'), SoundOff: await h.query(page, 'store SoundOff') };
    assert.ok(kept.TopWave >= 2 && kept.SoundOff === 1, `a best wave and the sound off kept: ${JSON.stringify(kept)}`);
    assert.equal(await updateShown(), false, 'nothing new yet');
    // A game waiting in the board's outbox (its board out of reach) is kept across the update too.
    const waiting = JSON.stringify({ name: 'Ana', recordingBase64: 'AAAA', claim: { wave: 1 } });
    await page.evaluate((body) => gwOutbox.add('http://127.0.0.1:9/api/runs', body), waiting);

    // The second build goes live. The next start asks for it at once, and says so on the menu.
    fs.rmSync(live, { recursive: true });
    fs.cpSync(second, live, { recursive: true });
    await h.openGame(page, server.url);
    // Without a GPU every frame here takes longer than the frame period, so the main thread is
    // never idle, and Chromium holds the update the page asked for until it is. A phone's GPU
    // leaves it idle between frames: the game's loop waits while the check is answered.
    await page.evaluate(() => Module.pauseMainLoop());
    await page.waitForFunction(() => gravewatch.newVersion === true, null, { timeout: 20000 });
    await page.evaluate(() => Module.resumeMainLoop());
    assert.equal(await page.evaluate(() => document.documentElement.outerHTML.includes('the second build')), false,
      'the running game is the first build');
    await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.getElementById('update').textContent), 'New version - tap to update');
    await page.screenshot({ path: path.join(h.OUT, 'update-offered.png') });

    // Never in the middle of a game: gone while playing, back on the menu.
    await h.tap(cdp, await widget(page, 'the play button', clicks(/loadSceneManin/)));
    await h.until(page, 'state', (s) => s.scene === 1 && s.gameTime > 0.5, 'the game to run');
    assert.equal(await updateShown(), false, 'never in the middle of a game');
    await h.tap(cdp, await widget(page, 'the pause button', clicks(/activeMenuRestartAndMainMenuGame/)));
    await h.tap(cdp, await widget(page, 'the main menu button', clicks(/toMainMenu/)));
    await h.until(page, 'state', (s) => s.scene === 0, 'the menu');
    await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 5000 });

    // The tap: the new worker takes over and the page reloads into the second build.
    await Promise.all([page.waitForNavigation(), page.tap('#update')]);
    await page.waitForFunction(() => window.gravewatch && gravewatch.firstFrameMs !== null, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.documentElement.outerHTML.includes('the second build')), true,
      'the second build runs after the tap');
    assert.equal(await updateShown(), false);
    assert.deepEqual({ TopWave: await h.query(page, 'store TopWave'), SoundOff: await h.query(page, 'store SoundOff') }, kept,
      'the best wave and the sound setting survive the update');
    assert.deepEqual(await page.evaluate(async () => (await gwOutbox.waiting()).map((e) => e.body)), [waiting],
      'the board outbox survives the update');
    // Offline, the second build is what the cache holds now.
    await context.setOffline(true);
    await h.openGame(page, server.url);
    assert.equal(await page.evaluate(() => document.documentElement.outerHTML.includes('the second build')), true);
    await context.close();
  } finally {
    await server.close();
  }
});
