// The page's main thread at Chromium's CPU x4 throttling, from the browser's own trace (a
// benchmark: it prints figures, it checks nothing). RUNS fresh visits of the test phone, each traced
// from navigation: every task of the renderer's main thread until the game's first frame (the
// performance mark "gravewatch first frame"), then PLAY_SECONDS of the game scene with a group of
// enemies every 0.14 s. For each run: the longest task before the first frame, the blocking time
// before it (the sum over 50 ms of every task), the longest task in play and the tasks over 50 ms
// there; then the median of the runs. The first frame's own task (the game's frame and the browser's
// first copy of the canvas) ends after the mark: it is reported on its own.
// QUERIES compares pages side by side, runs taken in turn: each is added to the address, e.g.
// "render-pixels=0," for the device's own pixel ratio against the page's default.
//
// usage: node web/tests/bench/long-tasks.js [RUNS] [CPU_RATE] [PLAY_SECONDS] [QUERIES]   (after make web)
'use strict';

const { execSync } = require('node:child_process');
const h = require('../harness');

const STRESS = ['/Managers/GameManager.GameManager.PlayerHealth=1000000',
  '/Managers/spawnEnemys.spawnEnemys.TimerInWaveProcess=0.14'];
const CATEGORIES = ['toplevel', 'blink.user_timing', 'devtools.timeline', 'disabled-by-default-devtools.timeline'];

// The main thread's tasks in a trace: [start, end] in ms on the trace's clock, and the mark's time.
function tasksOf(trace, mark) {
  const events = JSON.parse(trace.toString()).traceEvents;
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') &&
    main.has(`${e.pid}:${e.tid}`)).map((e) => [e.ts / 1000, (e.ts + e.dur) / 1000]);
  const marked = events.find((e) => e.name === mark && main.has(`${e.pid}:${e.tid}`));
  // Nested RunTask events (a task inside another's run loop) are counted once, as the outer one.
  tasks.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
  const outer = [];
  for (const t of tasks) if (!outer.length || t[0] >= outer[outer.length - 1][1]) outer.push(t);
  const markMs = marked ? marked.ts / 1000 : null;
  const holding = outer.find(([a, b]) => a <= markMs && markMs <= b);
  return { tasks: outer, markMs, markTaskMs: holding ? Math.round(holding[1] - holding[0]) : null };
}

const summary = (tasks) => ({
  longestMs: Math.round(Math.max(0, ...tasks.map(([a, b]) => b - a))),
  over50: tasks.filter(([a, b]) => b - a > 50).length,
  blockingMs: Math.round(tasks.reduce((n, [a, b]) => n + Math.max(0, b - a - 50), 0)),
});

async function run(browser, server, rate, playSeconds, load, query) {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await browser.startTracing(page, { categories: CATEGORIES });
  await page.goto(`${server.url}?${query}`);
  await page.waitForFunction(() => window.gravewatch && gravewatch.firstFrameMs !== null, null, { timeout: 120000 });
  await page.waitForTimeout(500);
  const start = tasksOf(await browser.stopTracing(), 'gravewatch first frame');
  const before = summary(start.tasks.filter(([, end]) => end <= start.markMs + 1));
  before.firstFrameTaskMs = start.markTaskMs;
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);

  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await h.openGame(page, `${server.url}?${query ? `${query}&` : ''}scene=1&${STRESS.map((s) => `set=${encodeURIComponent(s)}`).join('&')}`);
  await h.until(page, 'state', (s) => s.scene === 1 && s.enemies >= 100, '100 enemies', 180000);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.waitForTimeout(1000);
  await browser.startTracing(page, { categories: CATEGORIES });
  await page.waitForTimeout(playSeconds * 1000);
  const play = summary(tasksOf(await browser.stopTracing(), '').tasks);
  const enemies = (await h.query(page, 'state')).enemies;
  await context.close();
  const row = { query, canvas, before, play, enemies, load: load() };
  console.log(`${query || 'the page'} (${canvas.join(' x ')}): before the first frame: longest ${before.longestMs} ms, ` +
    `${before.over50} over 50 ms, blocking ${before.blockingMs} ms, the first frame's task ${before.firstFrameTaskMs} ms; ` +
    `in play (${enemies} enemies, ${playSeconds} s): longest ${play.longestMs} ms, ${play.over50} over 50 ms; load ${row.load}`);
  return row;
}

const median = (values) => { const v = [...values].sort((a, b) => a - b); return v[Math.floor(v.length / 2)]; };

async function main() {
  const runs = Number(process.argv[2] || 5);
  const rate = Number(process.argv[3] || 4);
  const playSeconds = Number(process.argv[4] || 10);
  const queries = (process.argv[5] || '').split(',');
  const load = () => execSync('cat /proc/loadavg').toString().split(' ').slice(0, 3).join(' ');
  const server = await h.serveSite();
  const browser = await h.launch();
  try {
    const rows = [];
    for (let i = 0; i < runs; ++i) for (const query of queries) rows.push(await run(browser, server, rate, playSeconds, load, query));
    const results = queries.map((query) => {
      const mine = rows.filter((r) => r.query === query);
      const m = (pick) => median(mine.map(pick));
      const result = {
        query, cpu: rate, runs, playSeconds, canvas: mine[0].canvas,
        beforeFirstFrame: { longestMs: m((r) => r.before.longestMs), blockingMs: m((r) => r.before.blockingMs), over50: m((r) => r.before.over50),
          firstFrameTaskMs: m((r) => r.before.firstFrameTaskMs) },
        inPlay: { longestMs: m((r) => r.play.longestMs), over50: m((r) => r.play.over50) },
        rows: mine,
      };
      console.log(`${query || 'the page'}, median of ${runs} at CPU x${rate}: before the first frame longest ${result.beforeFirstFrame.longestMs} ms, ` +
        `blocking ${result.beforeFirstFrame.blockingMs} ms, the first frame's task ${result.beforeFirstFrame.firstFrameTaskMs} ms; ` +
        `in play longest ${result.inPlay.longestMs} ms, ${result.inPlay.over50} tasks over 50 ms`);
      return result;
    });
    const result = results.length === 1 ? results[0] : results;
    h.record({ longTasks: result });
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
