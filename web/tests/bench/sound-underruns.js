// The sound device's buffer against a busy main thread (a benchmark: it prints figures, it checks
// nothing). The mixer runs on the page's main thread (SDL2's ScriptProcessorNode), so a long task
// there can leave the audio thread without the next buffer: an underrun, heard as a click or gap.
//
// For each buffer size (?audio-frames=N) the game scene opens with a group of enemies every 0.14 s
// and health enough never to end; the sound is unlocked, the hero's attack held (arrows, hits and
// deaths on top of the tune), and once 100 enemies are on the field the CPU is throttled and the
// node's callbacks are watched for SECONDS. The audio thread asks for buffer k when its clock
// reaches P + k * B (B the buffer's duration) and plays it B later, so a callback that runs when
// the context's clock is past P + (k + 1) * B came too late: an underrun. (Chromium's playbackTime
// is no help: callbacks held up by a long task all run with the time they run at.) P is the
// earliest start that fits every callback so far.
//
// The latency from a sound the game starts to the speaker: the wait for the node's next callback
// (0 to B), the buffer the node plays meanwhile (B), and the context's own output latency.
// QUERY is added to the address (e.g. "render-pixels=0" for the device's own pixel ratio).
//
// usage: node web/tests/bench/sound-underruns.js [SECONDS] [CPU_RATE] [FRAMES,...] [QUERY]   (after make web)
'use strict';

const h = require('../harness');

const STRESS = ['/Managers/GameManager.GameManager.PlayerHealth=1000000',
  '/Managers/spawnEnemys.spawnEnemys.TimerInWaveProcess=0.14'];

// Wraps every ScriptProcessorNode's callback: counts calls and late ones, and the worst lateness.
function watchAudio() {
  const watch = window.__audio = { calls: 0, late: 0, worstLateMs: 0, bufferSize: 0, start: null };
  const real = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = real.apply(this, args);
    watch.bufferSize = node.bufferSize;
    const context = this;
    const B = node.bufferSize / context.sampleRate;
    let handler = null;
    node.onaudioprocess = (e) => {
      if (!handler) return;
      const now = context.currentTime;
      const k = watch.calls++;
      if (watch.start === null || now - k * B < watch.start) watch.start = now - k * B;
      const lateMs = (now - (watch.start + (k + 1) * B)) * 1000;
      if (lateMs > 0) { watch.late++; watch.worstLateMs = Math.max(watch.worstLateMs, lateMs); }
      handler.call(node, e);
    };
    const wrapped = node.onaudioprocess;
    Object.defineProperty(node, 'onaudioprocess', { configurable: true, get: () => wrapped, set: (f) => { handler = f; } });
    return node;
  };
}

async function run(browser, server, frames, seconds, rate, query) {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await page.addInitScript(watchAudio);
  const cdp = await context.newCDPSession(page);
  const url = `${server.url}?${query ? `${query}&` : ''}scene=1&audio-frames=${frames}&${STRESS.map((s) => `set=${encodeURIComponent(s)}`).join('&')}`;
  await h.openGame(page, url);
  await page.keyboard.press('Shift'); // a gesture: the audio context may start
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
    null, { timeout: 10000 });
  const hud = await h.until(page, 'widgets', (ws) => ws.some((w) => w.types.includes('playerAttack')), 'the attack button');
  const attack = await h.centreOf(page, hud.find((w) => w.types.includes('playerAttack')));
  await h.touch(cdp, 'touchStart', [{ id: 1, ...attack }]);
  await h.until(page, 'state', (s) => s.enemies >= 100, '100 enemies', 180000);
  if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => Object.assign(window.__audio, { calls: 0, late: 0, worstLateMs: 0, start: null, from: Module.SDL2.audioContext.currentTime }));
  await page.waitForTimeout(seconds * 1000);
  const got = await page.evaluate(() => ({ ...window.__audio, rate: Module.SDL2.audioContext.sampleRate,
    played: Module.SDL2.audioContext.currentTime - window.__audio.from,
    outputMs: 1000 * ((Module.SDL2.audioContext.baseLatency || 0) + (Module.SDL2.audioContext.outputLatency || 0)) }));
  const missed = Math.max(0, Math.floor(got.played * got.rate / got.bufferSize) - got.calls - 1);
  const state = await h.query(page, 'state');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await context.close();
  const row = { frames, bufferSize: got.bufferSize, bufferMs: +(1000 * got.bufferSize / got.rate).toFixed(1),
    calls: got.calls, late: got.late, missed, underruns: got.late + missed, worstLateMs: +got.worstLateMs.toFixed(1),
    enemies: state.enemies, latencyMs: [got.bufferSize / got.rate, 2 * got.bufferSize / got.rate].map((v) => Math.round(1000 * v + got.outputMs)) };
  console.log(`${frames} frames (${row.bufferMs} ms at ${got.rate} Hz), CPU x${rate}, ${seconds} s, ${state.enemies} enemies: ` +
    `${got.calls} callbacks, ${got.late} late (worst ${row.worstLateMs} ms), ${missed} missing: ${row.underruns} underruns; ` +
    `latency ${row.latencyMs.join('-')} ms (output ${got.outputMs.toFixed(1)} ms)`);
  return row;
}

async function main() {
  const seconds = Number(process.argv[2] || 60);
  const rate = Number(process.argv[3] || 4);
  const sizes = (process.argv[4] || '4096,2048,1024,512').split(',').map(Number);
  const query = process.argv[5] || '';
  const server = await h.serveSite();
  const browser = await h.launch();
  try {
    const rows = [];
    for (const frames of sizes) rows.push(await run(browser, server, frames, seconds, rate, query));
    h.record({ soundUnderruns: { cpu: rate, seconds, query, rows } });
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
