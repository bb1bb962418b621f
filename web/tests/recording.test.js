// A game played in the browser with real touches is recorded as it is played, and the native
// game replays the recording to the very state the browser is in, byte for byte.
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

test('a browser game replays natively to the state the browser is in', async () => {
  assert.ok(fs.existsSync(h.NATIVE), `${h.NATIVE}: the native game is not built`);
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, server.url);
  const cdp = await context.newCDPSession(page);
  const menu = await h.until(page, 'widgets', (ws) => ws.some((w) => /loadSceneManin/.test(w.onClick || '')), 'the play button');
  await h.tap(cdp, await h.centreOf(page, menu.find((w) => /loadSceneManin/.test(w.onClick || ''))));
  await h.until(page, 'state', (s) => s.scene === 1, 'the game scene after tapping play', 10000);

  const hud = await h.until(page, 'widgets', (ws) => ws.some((w) => w.types.includes('Joystick')), 'the joystick');
  const stick = await h.centreOf(page, hud.find((w) => w.types.includes('Joystick')));
  const attack = await h.centreOf(page, hud.find((w) => w.types.includes('playerAttack')));
  await h.touch(cdp, 'touchStart', [{ id: 1, ...stick }, { id: 2, ...attack }]);
  for (let i = 1; i <= 10; i++) {
    await h.touch(cdp, 'touchMove', [{ id: 1, x: stick.x + 3 * i, y: stick.y - i }, { id: 2, ...attack }]);
    await page.waitForTimeout(150);
  }
  await h.touch(cdp, 'touchEnd', []);
  const mage = hud.find((w) => /SelectMage/.test(w.path));
  if (mage) await h.tap(cdp, await h.centreOf(page, mage));
  await page.waitForTimeout(1000);

  // The recording and the state it reached, taken in one answer between two frames.
  const taken = await h.query(page, 'recording');
  const rec = path.join(h.OUT, 'browser.rec'), dump = path.join(h.OUT, 'browser-replayed.json');
  fs.mkdirSync(h.OUT, { recursive: true });
  fs.writeFileSync(rec, Buffer.from(taken.base64, 'base64'));
  execFileSync(h.NATIVE, ['sim', '--replay', rec, '--dump', dump, '--quiet', '--no-summary']);
  const replayed = fs.readFileSync(dump, 'utf8');
  const played = JSON.parse(taken.dump);
  assert.ok(played.scene === 1 && played.frame > 30, `the browser ran a game (frame ${played.frame})`);
  assert.equal(replayed, taken.dump + '\n', 'the native replay ends where the browser is');
  await context.close();
});
