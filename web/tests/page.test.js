// The page as a phone shows it: full screen within a pixel budget, following a turn, no
// browser gestures, suspended while hidden, playable offline once loaded.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;
before(async () => { server = await h.serveSite(); browser = await h.launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The drawing buffer the page asks SDL for: the CSS size times the device's pixel ratio, but no
// more pixels than the budget (a 1280 x 720 frame) and never under one pixel a CSS pixel.
const BUDGET = 1280 * 720;
const bufferFor = (width, height, scale, budget = BUDGET) => {
  const ratio = budget ? Math.min(scale, Math.max(1, Math.sqrt(budget / (width * height)))) : scale;
  return [Math.floor(width * ratio), Math.floor(height * ratio)];
};
const near = (a, b) => Math.abs(a[0] - b[0]) <= 1 && Math.abs(a[1] - b[1]) <= 1;

test('fills the phone screen within the pixel budget, follows a turn, and asks an upright phone to turn', async () => {
  const context = await h.phone(browser, { upright: true });
  const page = await context.newPage();
  const firstFrameMs = await h.openGame(page, server.url);
  h.record({ firstFrameMs: Math.round(firstFrameMs), startTimesMs: await h.startTimes(page) });
  const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

  const { PHONE } = h;
  const portrait = bufferFor(PHONE.width, PHONE.height, PHONE.scale);
  const landscape = bufferFor(PHONE.height, PHONE.width, PHONE.scale);
  await h.until(page, 'state', (s) => near(s.screen, portrait), `the game to see the portrait screen as ${portrait.join(' x ')}`);
  assert.equal(await turnShown(), true, 'upright, the page asks for a turn');
  const upright = await h.until(page, 'state', (s) => s.suspended, 'the game to wait while upright', 5000);
  await page.waitForTimeout(300);
  assert.equal((await h.query(page, 'state')).gameTime, upright.gameTime, 'game time stands still while upright');
  await page.screenshot({ path: path.join(h.OUT, 'upright.png') });

  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await h.until(page, 'state', (s) => near(s.screen, landscape) && !s.suspended && s.gameTime > upright.gameTime,
    'the game to follow the turn to landscape and run');
  assert.equal(await turnShown(), false, 'sideways, the game shows');

  const page_ = await page.evaluate(() => ({
    touchAction: getComputedStyle(canvas).touchAction,
    viewport: document.querySelector('meta[name=viewport]').content,
    scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    css: [canvas.clientWidth, canvas.clientHeight, innerWidth, innerHeight],
  }));
  assert.equal(page_.touchAction, 'none');
  assert.match(page_.viewport, /user-scalable=no/);
  assert.equal(page_.scrolls, false);
  assert.deepEqual(page_.css.slice(0, 2), page_.css.slice(2), 'the canvas covers the whole viewport');
  await context.close();
});

test('the drawing buffer holds at most a 1280 x 720 frame of pixels, scaled up to the screen', async () => {
  // Without a GPU the browser copies every drawn frame whole: a phone's full 2532 x 1170 took
  // 25-45 ms a frame at CPU x4. ?render-pixels=0 keeps the device's own ratio (for measurements).
  const cases = [
    ['a phone', { width: 844, height: 390, scale: 3, mobile: true }, '', bufferFor(844, 390, 3)],
    ['a phone, the device\'s own ratio', { width: 844, height: 390, scale: 3, mobile: true }, '?render-pixels=0', [2532, 1170]],
    ['a phone at 2.6', { width: 915, height: 412, scale: 2.6, mobile: true }, '', bufferFor(915, 412, 2.6)],
    ['a small phone within the budget', { width: 640, height: 360, scale: 2, mobile: true }, '', [1280, 720]],
    ['a desktop window', { width: 1280, height: 720, scale: 1, mobile: false }, '', [1280, 720]],
    ['a desktop window at 2', { width: 1280, height: 720, scale: 2, mobile: false }, '', [1280, 720]],
    ['a large desktop window, never under its CSS size', { width: 1920, height: 1080, scale: 1, mobile: false }, '', [1920, 1080]],
  ];
  for (const [what, screen, query, expected] of cases) {
    const context = await browser.newContext({ viewport: { width: screen.width, height: screen.height },
      deviceScaleFactor: screen.scale, isMobile: screen.mobile, hasTouch: screen.mobile });
    const page = await context.newPage();
    await h.openGame(page, `${server.url}${query}`);
    const state = await h.until(page, 'state', (s) => near(s.screen, expected), `${what}: the game to draw ${expected.join(' x ')}`);
    const canvas = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    assert.ok(near(canvas, expected), `${what}: drawing buffer ${canvas.slice(0, 2).join(' x ')}, game ${state.screen.join(' x ')}`);
    assert.deepEqual(canvas.slice(2), [screen.width, screen.height], `${what}: the canvas covers the screen`);
    if (what === 'a phone at 2.6') await page.screenshot({ path: path.join(h.OUT, 'phone-2.6-menu.png') });
    await context.close();
  }
  // A window resized takes the ratio of its new size: 2 fits 640 x 360 in the budget, 1.52 fits 1000 x 400.
  const context = await browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await h.openGame(page, server.url);
  for (const [width, height] of [[1000, 400], [640, 360]]) {
    await page.setViewportSize({ width, height });
    const expected = bufferFor(width, height, 2);
    await h.until(page, 'state', (s) => near(s.screen, expected), `resized to ${width} x ${height}: the game to draw ${expected.join(' x ')}`);
    assert.ok(near(await page.evaluate(() => [canvas.width, canvas.height]), expected), `resized to ${width} x ${height}`);
  }
  await context.close();
});

test('a hidden tab suspends the game and showing it resumes', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, server.url);
  await h.until(page, 'state', (s) => !s.suspended && s.gameTime > 0.2, 'the game to run');

  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  await setHidden(true);
  const hidden = await h.until(page, 'state', (s) => s.suspended, 'the game to suspend when hidden', 5000);
  await page.waitForTimeout(500);
  const still = await h.query(page, 'state');
  assert.equal(still.suspended, true);
  assert.equal(still.gameTime, hidden.gameTime, 'game time stands still while hidden');

  await setHidden(false);
  await h.until(page, 'state', (s) => !s.suspended && s.gameTime > hidden.gameTime, 'the game to resume when shown', 5000);
  await context.close();
});

test('plays offline once loaded', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, server.url);
  // The worker caches every file at install and takes the page over as soon as it is active.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  await context.setOffline(true);
  await h.openGame(page, server.url);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.name, 'Gravewatch');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512'), 'an icon for install screens');
  await context.close();
});

test('sound starts on the first tap', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  // Headless chromium lets any page start sound, and its emulated touches count as a gesture
  // from the moment they start. A phone browser starts an audio context only inside an
  // activating event: a touch once it ends, a key, a mouse button. Hold the page to that rule.
  await page.addInitScript(() => {
    const activating = (e) => !!e && e.isTrusted && (e.type === 'touchend' || e.type === 'keydown' || e.type === 'click' ||
      (e.type === 'pointerup' && e.pointerType !== 'mouse') || (e.type === 'pointerdown' && e.pointerType === 'mouse') ||
      (e.type === 'mousedown' && !(e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents)));
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(options) { super(options); this.suspend(); }
      resume() {
        return activating(window.event) ? super.resume()
          : Promise.reject(new DOMException('a user gesture is needed', 'NotAllowedError'));
      }
    };
  });
  await h.openGame(page, server.url);
  const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  assert.equal(await audioState(), 'suspended', 'no sound before the player touches the page');
  const cdp = await context.newCDPSession(page);
  await h.tap(cdp, { x: 5, y: 5 }); // a corner: the sound is unlocked by any tap
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
  // The mixer runs on the main thread: its buffer must outlast the page's long tasks, and no more,
  // since a sound waits one to two buffers for the speaker (bench/sound-underruns.js).
  const buffered = await page.evaluate(() => Module.SDL2.audio.scriptProcessorNode.bufferSize / Module.SDL2.audioContext.sampleRate);
  assert.ok(buffered >= 0.04 && buffered <= 0.05, `the sound device buffers ${Math.round(buffered * 1000)} ms (40-50)`);
  await context.close();
});

test('the sound device takes the buffer a measurement asks for, and nothing else', async () => {
  // web/tests/bench/sound-underruns.js compares buffers with ?audio-frames=N; what is not a power
  // of two the browser takes (256-16384) leaves the default.
  const bufferOf = async (query) => {
    const context = await h.phone(browser);
    const page = await context.newPage();
    await h.openGame(page, `${server.url}${query}`);
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode, null, { timeout: 10000 });
    const frames = await page.evaluate(() => Module.SDL2.audio.scriptProcessorNode.bufferSize);
    await context.close();
    return frames;
  };
  const standard = await bufferOf('');
  for (const [query, frames] of [['?audio-frames=1024', 1024], ['?audio-frames=8192', 8192], ['?audio-frames=1000', standard],
    ['?audio-frames=128', standard], ['?audio-frames=32768', standard], ['?audio-frames=x', standard]]) {
    assert.equal(await bufferOf(query), frames, query);
  }
});
