// A game on a phone: tap play, hold the joystick and the attack button with two thumbs until the
// second wave, then reload and find the best wave kept in the browser's storage.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const widget = (widgets, what, pick) => {
  const found = widgets.find(pick);
  assert.ok(found, `no ${what} on screen; widgets: ${widgets.map((w) => w.path).join(', ')}`);
  return found;
};

test('two thumbs reach wave 2 and the best wave survives a reload', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  // Count the requests for storage the browser keeps under pressure.
  await page.addInitScript(() => {
    window.__persistAsked = 0;
    if (navigator.storage) navigator.storage.persist = () => { window.__persistAsked++; return Promise.resolve(true); };
  });
  await h.openGame(page, server.url);
  const cdp = await context.newCDPSession(page);
  assert.equal(await h.query(page, 'store TopWave'), 0, 'a new browser starts with no best wave');

  const menu = await h.until(page, 'widgets', (ws) => ws.some((w) => /loadSceneManin/.test(w.onClick || '')), 'the play button');
  await h.tap(cdp, await h.centreOf(page, widget(menu, 'play button', (w) => /loadSceneManin/.test(w.onClick || ''))));
  await h.until(page, 'state', (s) => s.scene === 1, 'the game scene after tapping play', 10000);

  const hud = await h.until(page, 'widgets', (ws) => ws.some((w) => w.types.includes('Joystick')), 'the joystick');
  const stick = await h.centreOf(page, widget(hud, 'joystick', (w) => w.types.includes('Joystick')));
  const attack = await h.centreOf(page, widget(hud, 'attack button', (w) => w.types.includes('playerAttack')));
  // Left thumb on the stick, pushed right; right thumb holding attack; both down at once.
  await h.touch(cdp, 'touchStart', [{ id: 1, ...stick }, { id: 2, ...attack }]);
  await h.touch(cdp, 'touchMove', [{ id: 1, x: stick.x + 20, y: stick.y }, { id: 2, ...attack }]);
  // Both thumbs count at once: the stick drives the axis while the attack button is held.
  await h.until(page, 'axis Horizontal', (x) => x > 0.3, 'the stick to push the hero right', 5000);
  const button = widget(hud, 'attack button', (w) => w.types.includes('playerAttack'));
  const held = await h.until(page, `object ${button.path}`, (o) => o.components.playerAttack.isPointed === true,
    'the attack button to be held', 5000);
  assert.ok(held.active);

  await h.until(page, 'store TopWave', (wave) => wave >= 2, 'wave 2', 120000);
  await page.screenshot({ path: path.join(h.OUT, 'wave2.png') });
  await h.touch(cdp, 'touchEnd', []);

  // The save reaches IndexedDB asynchronously: wait for it before leaving the page.
  await page.waitForFunction(() => gravewatch.persisted > 0, null, { timeout: 10000 });
  const best = await h.query(page, 'store TopWave');
  // Asked once a best wave is stored, and once only, however many saves follow.
  await page.waitForFunction(() => window.__persistAsked > 0, null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.__persistAsked), 1);

  await page.reload();
  await h.openGame(page, server.url);
  assert.equal(await h.query(page, 'store TopWave'), best, 'the best wave is read back after a reload');
  const menuAgain = await h.until(page, 'widgets', (ws) => ws.some((w) => w.types.includes('TextLabel')), 'the menu');
  const texts = [];
  for (const w of menuAgain.filter((x) => x.types.includes('TextLabel'))) {
    texts.push((await h.query(page, `object ${w.path}`)).components.TextLabel.text);
  }
  assert.ok(texts.some((t) => new RegExp(`\\b${best} WAVE`).test(t)), `the menu shows the best wave; texts: ${texts.join(' | ')}`);
  await page.screenshot({ path: path.join(h.OUT, 'menu-after-reload.png') });
  await context.close();
});
