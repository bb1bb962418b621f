// The leaderboard from the browser, against the real board service serving the page and its API
// on one origin (`gravewatch-board board --site`), with a SQLite file of its own: a game played
// on a phone, submitted under a name typed into the page's field, ranked by the board's replay,
// shown on the Board screen and watched from there; a submission made offline sent once the
// connection is back; forged submissions sent from the page refused; the offline cache never
// keeping the board's answers.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

let board;
let browser;
let recording;

/// A game the native build played untouched to its end: its recording (base64) and the wave it reached.
function nativeGame(seed) {
  fs.mkdirSync(h.OUT, { recursive: true });
  const file = path.join(h.OUT, `board-native-${seed}.rec`);
  const said = execFileSync(h.NATIVE, ['sim', '--scene', '1', '--seconds', '200', '--seed', String(seed),
    '--until-game-over', '--record', file, '--quiet'], { encoding: 'utf8' });
  return { base64: fs.readFileSync(file).toString('base64'), wave: Number(/wave reached: (\d+)/.exec(said)[1]) };
}

before(async () => {
  board = await h.startBoard();
  browser = await h.launch();
  recording = nativeGame(11);
});
after(async () => { await browser?.close(); await board?.close(); });

const clicks = (pattern) => (w) => pattern.test(w.onClick || '');

/// Taps the first widget on screen that `pick` chooses.
async function tapWidget(page, cdp, what, pick) {
  const widgets = await h.until(page, 'widgets', (ws) => ws.some(pick), what, 20000);
  await h.tap(cdp, await h.centreOf(page, widgets.find(pick)));
}

/// A TextLabel's text.
async function label(page, path) {
  const o = await h.query(page, `object ${path}`);
  return o ? o.components.TextLabel.text : null;
}

/// Plays a game on the page untouched to its end (the stone falls after some 65 s of game time,
/// 1/20 s of game a frame here) and leaves the game-over panel showing.
async function playToGameOver(page, cdp) {
  await tapWidget(page, cdp, 'the play button', clicks(/loadSceneManin/));
  await h.until(page, 'state', (s) => s.scene === 1, 'the game scene', 10000);
  await page.evaluate(() => Module._gw_web_fixed_frame(1 / 20));
  await h.until(page, 'widgets', (ws) => ws.some(clicks(/\.submit$/)), 'the game-over panel with SUBMIT', 180000);
  await page.evaluate(() => Module._gw_web_fixed_frame(0));
}

// The board's widgets on the game-over panel and the menu.
const GAME_OVER = '/BoardHud/GameOver';
const SCREEN = '/BoardHud/BoardScreen/Panel';

/// Taps SUBMIT and, when the page asks for the name, types `name` into its field and presses Enter.
async function submitAs(page, cdp, name) {
  await tapWidget(page, cdp, 'SUBMIT', clicks(/\.submit$/));
  if (name === null) return;
  await page.waitForFunction(() => gravewatch.entry !== null, null, { timeout: 10000 });
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
}

/// Waits until the page has tried `tries` sends from its board outbox (null: any number; the
/// worker's background sync may have sent them), which then holds `n` submissions, and the page
/// counts them so.
async function outboxHolds(page, tries, n, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let held;
  while (Date.now() < end) {
    held = await page.evaluate(async () => ({ tries: gravewatch.boardTries, stored: (await gwOutbox.waiting()).length, counted: gravewatch.boardWaiting }));
    if ((tries === null || held.tries === tries) && held.stored === n && held.counted === n) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}: ${JSON.stringify(held)}`);
}

/// POSTs a submission from the page itself, as a script on it could; { status, body }.
const submitFromPage = (page, body) => page.evaluate(async (text) => {
  const r = await fetch('api/runs', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: text });
  return { status: r.status, body: await r.json() };
}, typeof body === 'string' ? body : JSON.stringify(body));

test('a game submitted from a phone under a typed name is ranked, shown on the Board screen and watched', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST') posts.push(r.url()); });
  await h.openGame(page, board.url);
  const cdp = await context.newCDPSession(page);
  await playToGameOver(page, cdp);
  const wave = await h.query(page, 'store TopWave'); // a new browser's best: this game's wave
  assert.ok(wave >= 1);
  assert.equal(await label(page, `${GAME_OVER}/Verdict`), '', 'nothing said before SUBMIT');
  assert.deepEqual(posts, [], 'nothing sent before SUBMIT');

  // The first SUBMIT asks for the name in the page's own text field, focused, so that a phone's
  // keyboard opens; what is typed there is the game's line, which refuses a bidi override.
  await tapWidget(page, cdp, 'SUBMIT', clicks(/\.submit$/));
  await page.waitForFunction(() => gravewatch.entry !== null, null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => ({ shown: !document.getElementById('entry').hidden,
    focused: document.activeElement && document.activeElement.id })), { shown: true, focused: 'entry-text' });
  // A touch that ends on the game's own field focuses the page's again (iOS opens its keyboard
  // only for a focus inside a tap's handler).
  await page.evaluate(() => document.activeElement.blur());
  const field = (w) => w.path.startsWith(GAME_OVER) && w.path.endsWith('/Name/Field');
  const fieldWidget = (await h.until(page, 'widgets', (ws) => ws.some(field), 'the game\'s name field')).find(field);
  await h.tap(cdp, await h.centreOf(page, fieldWidget));
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'entry-text', null, { timeout: 5000 });
  await page.keyboard.type('Ana');
  await page.keyboard.insertText('\u202e');
  await page.keyboard.type(' Lyse');
  await page.waitForFunction(() => gravewatch.entry === 'Ana Lyse', null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.getElementById('entry-text').value), 'Ana Lyse');
  // Each key reaches the game once, through the field: were SDL's own key handlers to see them
  // too, the line would hold each twice.
  // The label is redrawn on the game's next frame, so wait for it rather than read it at once.
  const shown = await h.until(page, `object ${fieldWidget.path}/Text`, (o) => o && o.components.TextLabel.text.startsWith('Ana Lyse'),
    'the game showing the typed line', 5000);
  assert.equal(shown.components.TextLabel.text, 'Ana Lyse_', 'the game shows the line as typed');
  await page.screenshot({ path: path.join(h.OUT, 'board-name.png') });
  assert.deepEqual(posts, [], 'nothing sent while the name is typed');
  const writes = await page.evaluate(() => gravewatch.persisted);
  const sentAt = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => gravewatch.entry === null && document.getElementById('entry').hidden, null, { timeout: 5000 });

  // The board plays the game again and ranks the wave it reached.
  const verdict = await h.until(page, `object ${GAME_OVER}/Verdict`, (o) => /RANKED #\d+/.test(o.components.TextLabel.text),
    'the board\'s verdict', 60000);
  // From Enter to the verdict on the panel (the board's replay included), polled every 100 ms.
  h.record({ boardVerdictMs: Date.now() - sentAt });
  const rows = (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.filter((r) => r.name === 'Ana Lyse');
  assert.equal(rows.length, 1, 'stored once');
  assert.equal(rows[0].wave, wave, 'ranked at the wave the browser reached');
  assert.equal(verdict.components.TextLabel.text, `RANKED #${rows[0].rank} ON THE BOARD`);
  assert.equal(posts.length, 1, 'one submission');
  await page.screenshot({ path: path.join(h.OUT, 'board-ranked.png') });
  assert.equal(await h.query(page, 'text boardName'), 'Ana Lyse', 'the name is kept');

  // The Board screen on the menu lists the run; its WATCH downloads the recording and plays it.
  await tapWidget(page, cdp, 'the main menu button', clicks(/toMainMenu/));
  await h.until(page, 'state', (s) => s.scene === 0, 'the menu', 10000);
  await tapWidget(page, cdp, 'the BOARD button', clicks(/BoardScreen\.open$/));
  const row = `${SCREEN}/Rows/Row${rows[0].rank - 1}`;
  await h.until(page, `object ${row}/Name`, (o) => o && o.active && /ANA LYSE/i.test(o.components.TextLabel.text),
    'the run on the Board screen', 20000);
  assert.equal(await label(page, `${row}/Wave`), String(wave));
  assert.match(await label(page, `${SCREEN}/Own`), new RegExp(`^YOUR BEST: #${rows[0].rank} `), 'the player\'s own rank');
  await page.screenshot({ path: path.join(h.OUT, 'board-screen.png') });
  await tapWidget(page, cdp, 'WATCH on the run\'s row', (w) => w.path === `${row}/Watch`);
  const watched = await h.until(page, 'watching', (v) => v !== null && v.frame > 5, 'the run in the watch view', 20000);
  assert.equal(watched.frames, rows[0].frames, 'the board\'s recording of the run');
  await page.screenshot({ path: path.join(h.OUT, 'board-watch.png') });
  await page.keyboard.press('Escape');
  await h.until(page, 'watching', (v) => v === null, 'the watch view closed', 10000);

  // The name survives a reload: the settings file it is kept in went to IndexedDB.
  await page.waitForFunction((n) => gravewatch.persisted > n, writes, { timeout: 10000 });
  await h.openGame(page, board.url);
  assert.equal(await h.query(page, 'text boardName'), 'Ana Lyse');
  await context.close();
});

test('a game submitted offline waits in the outbox, across a start, and reaches the board once when the connection is back', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, board.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  const cdp = await context.newCDPSession(page);
  await playToGameOver(page, cdp);
  const wave = await h.query(page, 'store TopWave');
  await context.setOffline(true);
  // Escape in the name field cancels: nothing is kept or sent, and SUBMIT asks again.
  await submitAs(page, cdp, null);
  await page.waitForFunction(() => gravewatch.entry !== null, null, { timeout: 10000 });
  await page.keyboard.type('Ol');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => gravewatch.entry === null && document.getElementById('entry').hidden, null, { timeout: 5000 });
  assert.equal(await h.query(page, 'text boardName'), '');
  assert.equal(await page.evaluate(() => gravewatch.boardWaiting), 0);
  await submitAs(page, cdp, 'Olga');
  await h.until(page, `object ${GAME_OVER}/Verdict`, (o) => /QUEUED/.test(o.components.TextLabel.text), 'the queued verdict', 20000);
  await page.screenshot({ path: path.join(h.OUT, 'board-queued.png') });
  await outboxHolds(page, 1, 1, 'the game kept offline');
  // Started again while still offline (the page from the offline cache): still waiting.
  await h.openGame(page, board.url);
  await outboxHolds(page, 1, 1, 'the game still kept after a start offline');
  const named = async () => (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.filter((r) => r.name === 'Olga');
  assert.deepEqual(await named(), []);
  // The connection comes back: the page hears it (or the worker's background sync does) and
  // sends the game, once.
  await context.setOffline(false);
  await outboxHolds(page, null, 0, 'the game sent when the connection came back');
  const rows = await named();
  assert.equal(rows.length, 1);
  assert.equal(rows[0].wave, wave);
  // Whoever sent it, the page or the worker, the game keeps it as the player's own best run.
  await h.until(page, 'text boardRun', (id) => id === String(rows[0].id), 'the run kept as the player\'s own', 10000);
  await h.openGame(page, board.url);
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => gravewatch.boardTries), 0, 'nothing left to send at the next start');
  assert.equal((await named()).length, 1);
  assert.equal(board.log().split('\n').filter((l) => /stored run/.test(l)).length,
    (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.length, 'no run stored twice');
  await context.close();
});

test('forged and broken submissions from the page are refused and nothing of them is stored', async () => {
  const context = await h.phone(browser, { noOfflineCache: true });
  const page = await context.newPage();
  await h.openGame(page, board.url);
  const edited = Buffer.from(recording.base64, 'base64');
  edited[Math.floor(edited.length / 2)] ^= 0x5a;
  const stored = (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.length;
  const cases = [
    { what: 'a wave the game did not reach', body: { name: 'Forger', recordingBase64: recording.base64, claim: { wave: recording.wave + 10 } }, status: 422, error: 'claim_mismatch' },
    { what: 'an edited recording', body: { name: 'Forger', recordingBase64: edited.toString('base64'), claim: { wave: recording.wave } }, status: 422 },
    { what: 'a name with a bidi override', body: { name: 'Ana\u202e', recordingBase64: recording.base64, claim: { wave: recording.wave } }, status: 400, error: 'malformed' },
    { what: 'no JSON', body: '{"name": "Ana", "recording', status: 400, error: 'malformed' },
  ];
  for (const c of cases) {
    const answer = await submitFromPage(page, c.body);
    assert.equal(answer.status, c.status, `${c.what}: ${JSON.stringify(answer.body)}`);
    if (c.error) assert.equal(answer.body.error, c.error, c.what);
  }
  assert.equal((await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.length, stored, 'nothing stored');
  // The same game with its true wave is ranked, which the refusals were not for want of.
  const honest = await submitFromPage(page, { name: 'Ana', recordingBase64: recording.base64, claim: { wave: recording.wave } });
  assert.equal(honest.status, 201, JSON.stringify(honest.body));
  assert.equal(honest.body.wave, recording.wave);
  await context.close();
});

test('the offline cache passes the board\'s answers through and keeps none of them', async () => {
  const context = await h.phone(browser);
  const page = await context.newPage();
  await h.openGame(page, board.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  const top = () => page.evaluate(async () => (await (await fetch('api/boards/all/top?n=100')).json()).runs.length);
  const before = await top();
  // A run stored meanwhile shows at the next read: the worker did not answer from a copy.
  const other = nativeGame(12);
  const stored = await fetch(new URL('api/runs', board.url), {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Bo', recordingBase64: other.base64, claim: { wave: other.wave } }),
  });
  assert.equal(stored.status, 201, await stored.text());
  assert.equal(await top(), before + 1);
  const kept = await page.evaluate(async () => {
    const urls = [];
    for (const name of await caches.keys()) for (const r of await (await caches.open(name)).keys()) urls.push(r.url);
    return urls;
  });
  assert.ok(kept.length > 0 && kept.every((u) => !new URL(u).pathname.startsWith('/api/')), `cached: ${kept.join(', ')}`);
  // Offline, a read fails as it should instead of showing an old board.
  await context.setOffline(true);
  assert.equal(await page.evaluate(() => fetch('api/boards/all/top').then(() => 'answered', () => 'failed')), 'failed');
  await context.close();
});

test('a submission whose answer was lost is sent again at the next start and stored once', async () => {
  // The board stores the run, but the line drops its answer: the page cannot know, keeps it, and
  // its next try (at the next start) is refused as a duplicate, which counts as sent.
  const line = await h.badLine(board.url, (where, n) => (where === '/api/runs' && n === 1 ? { cutAfter: 0 } : null));
  try {
    const context = await h.phone(browser, { noOfflineCache: true });
    const page = await context.newPage();
    await h.openGame(page, line.url);
    const game = nativeGame(13);
    const body = JSON.stringify({ name: 'Cy', recordingBase64: game.base64, claim: { wave: game.wave } });
    await page.evaluate((text) => Module.gwBoardSubmit(0, new URL('api/runs', location.href).href, text), body);
    await outboxHolds(page, 1, 1, 'the submission kept after its answer was cut off');
    assert.equal(line.asked['/api/runs'], 1);
    // The next start sends what waits.
    await h.openGame(page, line.url);
    await outboxHolds(page, 1, 0, 'the outbox emptied at the next start');
    assert.equal(line.asked['/api/runs'], 2, 'sent twice: once cut off, once refused as the same run');
    const rows = (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.filter((r) => r.name === 'Cy');
    assert.equal(rows.length, 1, 'stored once');
    assert.equal(rows[0].wave, game.wave);
    await context.close();
  } finally {
    await line.close();
  }
});

test('a page served without the board says so at SUBMIT and keeps nothing to retry', async () => {
  const server = await h.serveSite(); // tools/web/serve.py: the site alone, which answers a POST 501
  try {
    const context = await h.phone(browser, { noOfflineCache: true });
    const page = await context.newPage();
    await h.openGame(page, server.url);
    const cdp = await context.newCDPSession(page);
    await playToGameOver(page, cdp);
    await submitAs(page, cdp, 'Nobody');
    const said = await h.until(page, `object ${GAME_OVER}/Verdict`, (o) => /REFUSED/.test(o.components.TextLabel.text),
      'the refusal', 20000);
    assert.match(said.components.TextLabel.text, /no board answers at this address \(HTTP 501\)/);
    await outboxHolds(page, 1, 0, 'nothing kept to send again');
    await context.close();
  } finally {
    await server.close();
  }
});
