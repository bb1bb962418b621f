// A point lost at the tomb stone vibrates the phone (navigator.vibrate), but not once the player
// has turned the sound off: a muted phone stays still.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// Boys fast enough to reach the stone within seconds, and health enough for several of them.
const FAST = ['boy.enemyMotion.speed=60', '/Managers/GameManager.GameManager.PlayerHealth=50'];

test('a lost point vibrates the phone while the sound is on, and only then', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.__vibrations = [];
    Object.defineProperty(navigator, 'vibrate', { value: (ms) => { window.__vibrations.push(ms); return true; } });
  });
  await h.openGame(page, `${server.url}?scene=1&${FAST.map((s) => `set=${encodeURIComponent(s)}`).join('&')}`);
  const health = async () => (await h.query(page, 'object /Managers/GameManager')).components.GameManager.PlayerHealth;
  await h.until(page, 'object /Managers/GameManager', (o) => o.components.GameManager.PlayerHealth < 50,
    'a boy to reach the stone', 60000);
  await page.waitForTimeout(200);
  const lost = 50 - await health();
  const felt = await page.evaluate(() => window.__vibrations.slice());
  assert.ok(felt.length >= 1 && felt.length <= lost, `one vibration a point lost (${lost} lost): ${JSON.stringify(felt)}`);
  assert.ok(felt.every((ms) => ms === 120), `each 120 ms: ${JSON.stringify(felt)}`);

  // The sound button turns the sound off (and stores the choice).
  const hud = await h.until(page, 'widgets', (ws) => ws.some((w) => /cancelAndResumeSound/.test(w.onClick || '')),
    'the sound button');
  const sound = hud.find((w) => /cancelAndResumeSound/.test(w.onClick || ''));
  await h.tap(await context.newCDPSession(page), await h.centreOf(page, sound));
  await h.until(page, 'store SoundOff', (off) => off === 1, 'the sound to go off', 5000);
  const before_ = await health();
  const vibrationsBefore = (await page.evaluate(() => window.__vibrations.length));
  await h.until(page, 'object /Managers/GameManager', (o) => o.components.GameManager.PlayerHealth < before_,
    'another boy to reach the stone', 60000);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.__vibrations.length), vibrationsBefore, 'silent, the phone stays still');
  await context.close();
});
