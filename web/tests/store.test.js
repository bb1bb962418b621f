// Two tabs of the game in one browser: each keeps its own copy of the store and writes it whole to
// IndexedDB. A tab that saves later must not lower the best wave another tab saved meanwhile.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The menu, with the game to start at `wave`: its first spawn tick stores that wave as the best.
const startingAt = (wave) => `${server.url}?set=${encodeURIComponent(`/Managers/GameManager.GameManager.wave=${wave}`)}`;

// Plays the game in `page` until its best wave is stored and written to IndexedDB.
async function playToBest(page, wave) {
  await page.bringToFront();
  const before = await page.evaluate(() => gravewatch.persisted);
  assert.equal(await page.evaluate(() => Module._gw_web_load(1)), 1, 'the game scene loads');
  await h.until(page, 'store TopWave', (best) => best >= wave, `a best of ${wave}`, 20000);
  await page.waitForFunction((n) => gravewatch.persisted > n, before, { timeout: 10000 });
}

test('two tabs playing to different bests keep the larger, in either order', async () => {
  for (const [first, second] of [[8, 3], [3, 8]]) {
    const context = await h.phone(browser);
    // Both tabs open, and read the empty store, before either plays.
    const one = await context.newPage();
    const two = await context.newPage();
    await h.openGame(one, startingAt(first));
    await h.openGame(two, startingAt(second));
    assert.equal(await h.query(one, 'store TopWave'), 0);
    assert.equal(await h.query(two, 'store TopWave'), 0);

    await playToBest(one, first);
    await playToBest(two, second);
    const larger = Math.max(first, second);
    assert.equal(await h.query(two, 'store TopWave'), larger, `${first} then ${second}: the later tab takes the larger`);

    // A tab opened now reads what IndexedDB holds.
    const three = await context.newPage();
    await h.openGame(three, server.url);
    assert.equal(await h.query(three, 'store TopWave'), larger, `${first} then ${second}: the larger best survives`);
    await context.close();
  }
});
