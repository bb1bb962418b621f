// Watching in the browser: the menu's BEST RUN shows the best game kept (here one left for the
// menu), keys pause it, speed it up and close it; ?watch=URL opens a recording of the site.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const tapWidget = async (page, cdp, what, pick) => {
  const widgets = await h.until(page, 'widgets', (ws) => ws.some(pick), what, 15000);
  await h.tap(cdp, await h.centreOf(page, widgets.find(pick)));
};

test('BEST RUN watches the best game kept, and keys steer the watching', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, server.url);
  const cdp = await context.newCDPSession(page);
  await tapWidget(page, cdp, 'the play button', (w) => /loadSceneManin/.test(w.onClick || ''));
  await h.until(page, 'state', (s) => s.scene === 1 && s.gameTime > 3, 'three seconds of a game', 30000);
  await tapWidget(page, cdp, 'the pause button', (w) => /activeMenuRestartAndMainMenuGame/.test(w.onClick || ''));
  await tapWidget(page, cdp, 'the main menu button', (w) => /toMainMenu/.test(w.onClick || ''));
  await h.until(page, 'state', (s) => s.scene === 0, 'the menu again', 10000);

  await tapWidget(page, cdp, 'the best run button', (w) => /watchBestGame/.test(w.onClick || ''));
  const first = await h.until(page, 'watching', (v) => v !== null, 'the watch view', 10000);
  const later = await h.until(page, 'watching', (v) => v.frame > first.frame, 'the watched game to go on', 10000);
  assert.equal(later.paused, false);
  const menuFrame = (await h.query(page, 'state')).frame;
  await page.keyboard.press('Space');
  const paused = await h.until(page, 'watching', (v) => v.paused, 'Space to pause', 5000);
  await page.waitForTimeout(500);
  assert.equal((await h.query(page, 'watching')).frame, paused.frame, 'paused, no frame runs');
  await page.keyboard.press('Period');
  await h.until(page, 'watching', (v) => v.frame === paused.frame + 1, 'a single frame', 5000);
  await page.keyboard.press('ArrowUp');
  await h.until(page, 'watching', (v) => v.speed === 2, 'ArrowUp to speed up', 5000);
  await page.screenshot({ path: path.join(h.OUT, 'watching.png') });
  assert.equal((await h.query(page, 'state')).frame, menuFrame, 'the game waits while it is watched');
  await page.keyboard.press('Escape');
  await h.until(page, 'watching', (v) => v === null, 'Escape to close the view', 5000);
  await h.until(page, 'state', (s) => s.scene === 0 && s.frame > menuFrame, 'the menu going on', 5000);
  await context.close();
});

test('?watch= opens a recording of the site in the watch view', async () => {
  assert.ok(fs.existsSync(h.NATIVE), `${h.NATIVE}: the native game is not built`);
  fs.mkdirSync(h.OUT, { recursive: true });
  const rec = path.join(h.OUT, 'to-watch.rec');
  execFileSync(h.NATIVE, ['sim', '--scene', '1', '--seconds', '60', '--seed', '4', '--autoplay', 'mage', '--record', rec, '--quiet', '--no-summary']);
  const context = await h.phone(browser);
  const page = await context.newPage();
  await page.route('**/recordings/shared.gwrec', (route) => route.fulfill({ body: fs.readFileSync(rec) }));
  await h.openGame(page, `${server.url}?watch=recordings/shared.gwrec`);
  const view = await h.until(page, 'watching', (v) => v !== null && v.frame > 10, 'the recording in the watch view', 15000);
  assert.equal(view.frames, 3600);
  await context.close();
});
