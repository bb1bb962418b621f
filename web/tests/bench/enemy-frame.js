// The game's own frame in the browser with about 130 enemies on the field, on the test phone at
// Chromium's CPU x4 throttling (a benchmark: it prints figures, it checks nothing).
//
// The game scene opens straight away (?scene=1) with a group of enemies every 0.14 s and health
// enough that the game never ends (?set=..., as `sim --set`); once 130 enemies are on the field,
// the game's frame reports (window.gravewatch.frameMs: mean and worst of runFrame() over each 60
// frames, simulation and drawing, measured inside the wasm) are read for REPORTS x 60 frames,
// with the enemy count and the browser's frame period beside them. The browser's period also holds
// what the page does not: here, without a GPU, the copy of each drawn canvas for the compositor,
// which makes the frames here far apart, each covering several physics steps of game time. So the
// reports are read twice: with frames as this browser paces them, then with each frame advancing
// the game by 1/120 s (Module._gw_web_fixed_frame), the work of a frame on a 120 Hz phone.
//
// usage: node web/tests/bench/enemy-frame.js [REPORTS] [CPU_RATE]   (after make web)
'use strict';

const h = require('../harness');

const ENEMIES = 130;
const STRESS = ['/Managers/GameManager.GameManager.PlayerHealth=1000000',
  '/Managers/spawnEnemys.spawnEnemys.TimerInWaveProcess=0.14'];

// REPORTS reports of 60 frames each (the one under way when called is not counted); the mean of
// their means, the worst frame, the enemies on the field and the browser's frame period.
async function measure(page, reports, what) {
  let at = await page.evaluate(() => gravewatch.frameMs?.at ?? 0);
  await page.waitForFunction((t) => gravewatch.frameMs && gravewatch.frameMs.at > t, at, { timeout: 120000 });
  at = await page.evaluate(() => gravewatch.frameMs.at);
  const rows = [];
  for (let i = 0; i < reports; ++i) {
    await page.waitForFunction((t) => gravewatch.frameMs.at > t, at, { timeout: 120000 });
    const r = await page.evaluate(() => gravewatch.frameMs);
    const state = await h.query(page, 'state');
    const periodMs = (r.at - at) / 60;
    at = r.at;
    rows.push({ mean: r.mean, max: r.max, enemies: state.enemies, periodMs });
    console.log(`${what}, report ${i + 1}: game frame mean ${r.mean.toFixed(2)} ms, worst ${r.max.toFixed(2)} ms, ` +
      `${state.enemies} enemies, browser frame period ${periodMs.toFixed(1)} ms`);
  }
  const mean = rows.reduce((n, r) => n + r.mean, 0) / rows.length;
  const worst = Math.max(...rows.map((r) => r.max));
  const enemies = rows.map((r) => r.enemies);
  console.log(`${what}: ${Math.min(...enemies)}-${Math.max(...enemies)} enemies: game frame mean ${mean.toFixed(2)} ms, ` +
    `worst ${worst.toFixed(2)} ms over ${rows.length * 60} frames`);
  return { enemies, meanMs: +mean.toFixed(2), worstMs: +worst.toFixed(2), reports: rows };
}

async function main() {
  const reports = Number(process.argv[2] || 5);
  const rate = Number(process.argv[3] || 4);
  const server = await h.serveSite();
  const browser = await h.launch();
  try {
    const context = await h.phone(browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const url = `${server.url}?scene=1&${STRESS.map((s) => `set=${encodeURIComponent(s)}`).join('&')}`;
    await h.openGame(page, url);
    await h.until(page, 'state', (s) => s.scene === 1 && s.enemies >= ENEMIES, `${ENEMIES} enemies`, 180000);
    if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    // Frames as this browser paces them: without a GPU each drawn canvas is copied for the
    // compositor, so a frame here covers several times a phone's game time (several physics steps).
    const paced = await measure(page, reports, 'paced by this browser');
    // Frames as a 120 Hz phone runs them: each advances the game by 1/120 s, the clock aside.
    await page.evaluate(() => Module._gw_web_fixed_frame(1 / 120));
    const phone = await measure(page, reports, '1/120 s of game a frame');
    h.record({ enemyFrame: { cpu: rate, paced, at120Hz: phone } });
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
