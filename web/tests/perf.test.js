// Figures for the closing note: time to the first frame, and the frame time on the page with
// 100 enemies on screen (the game's frame, simulation and drawing, and the browser's frame period).
// Recorded in out/figures.json; the only checks are that the measurement happened.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The game scene straight away, a group of enemies every 0.15 s instead of every few seconds, and
// health enough that the game never ends while they stream down the stairs.
const STRESS = ['/Managers/GameManager.GameManager.PlayerHealth=1000000',
  '/Managers/spawnEnemys.spawnEnemys.TimerInWaveProcess=0.15'];

test('frame time with 100 enemies', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const url = `${server.url}?scene=1&${STRESS.map((s) => `set=${encodeURIComponent(s)}`).join('&')}`;
  await h.openGame(page, url);
  const first = await h.until(page, 'state', (s) => s.scene === 1 && s.enemies >= 100, '100 enemies', 120000);
  // One report of the game's frame (60 frames) and the browser's frame period over the same time.
  const before = await page.evaluate(() => gravewatch.frameMs?.at ?? 0);
  const period = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length < 61) requestAnimationFrame(step); else resolve(times); };
    requestAnimationFrame(step);
  }).then((t) => (t[t.length - 1] - t[0]) / (t.length - 1)));
  await page.waitForFunction((at) => gravewatch.frameMs && gravewatch.frameMs.at > at, before, { timeout: 10000 });
  const game = await page.evaluate(() => gravewatch.frameMs);
  const state = await h.query(page, 'state');
  await page.screenshot({ path: path.join(h.OUT, 'enemies-100.png') });
  h.record({ enemiesAtMeasure: [first.enemies, state.enemies], gameFrameMeanMs: +game.mean.toFixed(2), gameFrameMaxMs: +game.max.toFixed(2),
    browserFramePeriodMs: +period.toFixed(2) });
  assert.ok(first.enemies >= 100 && game.mean > 0);
  await context.close();
});
