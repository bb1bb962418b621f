// The first visit of a new player, measured (a benchmark: it prints figures, it checks nothing).
// For each profile a fresh browser context (empty HTTP cache, no service worker) on the phone the
// tests use, Chromium's DevTools throttling (Network.emulateNetworkConditions with DevTools' own
// presets, Emulation.setCPUThrottlingRate), the page served by tools/web/serve.py. Figures:
//   bytes      bodies the server sent for the whole visit, service worker install included,
//              counted by the server until the worker holds its cache and the network is quiet
//   firstFrame ms from navigation to the game's first drawn frame (performance.now() there)
//   loaded     ms from navigation until every file of the first load was in
//   longestTask the longest main-thread task (ms) that started before the first frame, from the
//              trace's RunTask events (the same events DevTools' Performance panel shows)
//   setUp      the same of the tasks that ended before it: the first frame's own task left out,
//              whose compositor commit here (no GPU) is a copy of the whole canvas
//
// usage: node web/tests/bench/first-visit.js [RUNS]     (GW_WEB_SITE as for the tests)
'use strict';

const h = require('../harness');

// DevTools' presets (front_end/core/sdk/NetworkManager.ts): bytes/s and added latency in ms.
const SLOW_4G = { download: 1.6 * 1000 * 1000 / 8 * 0.9, upload: 750 * 1000 / 8 * 0.9, latency: 150 * 3.75 };
const PROFILES = [
  { name: 'unthrottled', network: null, cpu: 1 },
  { name: 'slow 4G', network: SLOW_4G, cpu: 1 },
  { name: 'slow 4G, CPU x4', network: SLOW_4G, cpu: 4 },
  { name: 'CPU x4', network: null, cpu: 4 },
];

async function visit(browser, server, profile) {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (profile.network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: profile.network.latency,
      downloadThroughput: profile.network.download, uploadThroughput: profile.network.upload,
    });
  }
  if (profile.cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });

  const before = server.requests.length;
  await page.goto(server.url);
  await page.waitForFunction(() => window.gravewatch && (gravewatch.firstFrameMs !== null || gravewatch.failed !== null), null,
    { timeout: 120000 });
  const times = await page.evaluate(() => ({
    failed: gravewatch.failed, firstFrame: Module.gwFirstFrameAt, loaded: gravewatch.loadedMs, origin: performance.timeOrigin,
  }));
  // The offline cache in place, then quiet: nothing more is on its way.
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length === 0) return false;
    return (await (await caches.open(names[0])).keys()).length >= 4;
  }, null, { timeout: 120000, polling: 250 });
  let count = -1;
  while (count !== server.requests.length) { count = server.requests.length; await page.waitForTimeout(1500); }
  await cdp.send('Tracing.end');
  await traced;

  // RunTask events of the page's main thread before the first frame (trace clock in µs).
  const main = events.find((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain');
  const nav = events.find((e) => e.name === 'navigationStart' || e.name === 'TracingStartedInBrowser');
  const firstFrameUs = nav ? nav.ts + times.firstFrame * 1000 : Infinity;
  let longest = 0, setUp = 0;
  for (const e of events) {
    if (e.name !== 'RunTask' || e.ph !== 'X' || (main && e.tid !== main.tid) || e.pid !== (main ? main.pid : e.pid)) continue;
    if (e.ts <= firstFrameUs) longest = Math.max(longest, e.dur / 1000);
    if (e.ts + e.dur <= firstFrameUs) setUp = Math.max(setUp, e.dur / 1000);
  }
  const served = server.requests.slice(before);
  await context.close();
  return {
    failed: times.failed, firstFrameMs: Math.round(times.firstFrame), loadedMs: Math.round(times.loaded),
    bytes: served.reduce((n, r) => n + r.bytes, 0), requests: served.length, longestTaskMs: Math.round(longest),
    setUpTaskMs: Math.round(setUp),
    files: served.map((r) => `${r.path} ${r.status} ${r.bytes}${r.encoding && r.encoding !== 'identity' ? ' ' + r.encoding : ''}`),
  };
}

async function main() {
  const runs = Number(process.argv[2] || 3);
  const server = await h.serveSite();
  const browser = await h.launch();
  const figures = {};
  try {
    for (const profile of PROFILES) {
      const results = [];
      for (let i = 0; i < runs; ++i) results.push(await visit(browser, server, profile));
      const median = (key) => results.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
      figures[profile.name] = { firstFrameMs: median('firstFrameMs'), loadedMs: median('loadedMs'), longestTaskMs: median('longestTaskMs'), setUpTaskMs: median('setUpTaskMs'),
        bytes: median('bytes'), requests: median('requests'), runs: results.map((r) => [r.firstFrameMs, r.longestTaskMs]) };
      if (results.some((r) => r.failed !== null)) figures[profile.name].failed = results.map((r) => r.failed);
      console.log(`${profile.name.padEnd(16)} first frame ${String(median('firstFrameMs')).padStart(5)} ms   files in ${String(median('loadedMs')).padStart(5)} ms` +
        `   longest task before it ${String(median('longestTaskMs')).padStart(4)} ms (set-up ${String(median('setUpTaskMs')).padStart(4)} ms)   ${(median('bytes') / 1e6).toFixed(3)} MB in ${median('requests')} requests` +
        `   (runs: ${results.map((r) => r.firstFrameMs + '/' + r.longestTaskMs).join(', ')})`);
      if (profile.name === 'unthrottled') console.log('  ' + results[0].files.join('\n  '));
    }
  } finally {
    await browser.close();
    await server.close();
  }
  h.record({ firstVisit: figures });
}

main().catch((e) => { console.error(e); process.exit(1); });
