// The leaderboard from the browser, against the real board service serving the page and its API
// on one origin (`gravewatch-board board --site`), with a SQLite file of its own: forged
// submissions sent from the page are refused, and the offline cache never keeps the board's answers.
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

/// Waits until the page has tried `tries` sends from its board outbox, which then holds `n`
/// submissions, and the page counts them so.
async function outboxHolds(page, tries, n, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let held;
  while (Date.now() < end) {
    held = await page.evaluate(async () => ({ tries: gravewatch.boardTries, stored: (await gwOutbox.waiting()).length, counted: gravewatch.boardWaiting }));
    if (held.tries === tries && held.stored === n && held.counted === n) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}: ${JSON.stringify(held)}`);
}

/// POSTs a submission from the page itself, as a script on it could; { status, body }.
const submitFromPage = (page, body) => page.evaluate(async (text) => {
  const r = await fetch('api/runs', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: text });
  return { status: r.status, body: await r.json() };
}, typeof body === 'string' ? body : JSON.stringify(body));

test('forged and broken submissions from the page are refused and nothing of them is stored', async () => {
  const context = await h.phone(browser, { noOfflineCache: true });
  const page = await context.newPage();
  await h.openGame(page, board.url);
  const edited = Buffer.from(recording.base64, 'base64');
  edited[Math.floor(edited.length / 2)] ^= 0x5a;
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
  assert.deepEqual((await h.boardGet(board, 'api/boards/all/top')).body.runs, [], 'nothing stored');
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

test('a submission whose answer was lost is sent again and stored once', async () => {
  // The board stores the run, but the line drops its answer: the page cannot know, keeps it, and
  // its next try is refused as a duplicate, which counts as sent.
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
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await outboxHolds(page, 2, 0, 'the outbox emptied at the next try');
    assert.equal(line.asked['/api/runs'], 2, 'sent twice: once cut off, once refused as the same run');
    const rows = (await h.boardGet(board, 'api/boards/all/top?n=100')).body.runs.filter((r) => r.name === 'Cy');
    assert.equal(rows.length, 1, 'stored once');
    assert.equal(rows[0].wave, game.wave);
    await context.close();
  } finally {
    await line.close();
  }
});
