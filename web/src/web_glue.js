// Runs inside the emscripten module (--pre-js): the persistent store on IndexedDB and the hooks
// web_main.cpp calls. What the page shows and measures is in boot.js.

// Mounts the store folder on IndexedDB, loads it, then opens the game.
Module['gwMain'] = function () {
  Module['gwMainAt'] = performance.now(); // wasm compiled, data file loaded
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  FS.syncfs(true, function (err) {
    if (err) console.warn('gravewatch: the saved best wave could not be read:', err);
    // Overrides name objects of the scene they are for: with a scene to start in, they wait until
    // the menu has opened without them.
    var sets = Module['gwOverrides'] || [], scene = Module['gwScene'];
    var override = function () {
      for (var i = 0; i < sets.length; i++) ccall('gw_web_override', 'number', ['string'], [sets[i]]);
    };
    if (scene === null) override();
    Module['gwStartAt'] = performance.now(); // store read: the game opens now
    // What the page followed while the game was loading: an upright phone, the safe area.
    Module['gwReady'] = true;
    if (Module['gwCovered']) _gw_web_cover(Module['gwCovered']() ? 1 : 0);
    if (Module['gwInsets']) _gw_web_insets.apply(null, Module['gwInsets']());
    // Open: the game calls back before its first frame.
    Module['gwOpened'] = function () {
      if (scene !== null) {
        override();
        if (!_gw_web_load(scene)) Module['gwFailed'](2);
      }
      if (Module['gwWatch']) watchRecording(Module['gwWatch']);
      gwBoardDrain(); // what an earlier start could not send
    };
    _gw_web_start();
  });
};

// ?watch=URL: a recording of this site fetched and shown in the watch view (another site's is not
// fetched; the bytes are checked as any recording is).
function watchRecording(address) {
  var url;
  try { url = new URL(address, location.href); } catch (e) { console.warn('gravewatch: not a URL:', address); return; }
  if (url.origin !== location.origin) { console.warn('gravewatch: recordings are watched from this site only:', address); return; }
  fetch(url).then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status + ' ' + r.statusText)); })
    .then(function (bytes) {
      FS.writeFile('/tmp/watch.gwrec', new Uint8Array(bytes));
      if (!ccall('gw_web_watch', 'number', ['string'], ['/tmp/watch.gwrec'])) console.warn('gravewatch: ' + address + ' cannot be watched');
    })
    .catch(function (e) { console.warn('gravewatch: the recording could not be fetched:', address, e.message); });
}

// What this tab wrote to the store's folder besides the store itself, as [path, bytes] pairs: the
// kept recordings and the settings file (the player's name). Reading IndexedDB back would replace
// them with what an earlier write left there.
var gwRecordingsDir = '/persist/recordings';
var gwSettingsFile = '/persist/settings.json';
function gwKeptFiles() {
  var kept = [];
  try {
    FS.readdir(gwRecordingsDir).forEach(function (name) {
      var file = gwRecordingsDir + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(file).mode)) kept.push([file, FS.readFile(file)]);
    });
  } catch (e) { /* no recordings yet */ }
  try { kept.push([gwSettingsFile, FS.readFile(gwSettingsFile)]); } catch (e) { /* no settings yet */ }
  return kept;
}
function gwPutBackFiles(kept) {
  if (!kept.length) return;
  try { FS.mkdir(gwRecordingsDir); } catch (e) { /* there already */ }
  kept.forEach(function (k) { FS.writeFile(k[0], k[1]); });
}

// Writes the store back to IndexedDB after a save; saves that come while one is on the way are
// folded into one more write after it, so the last one always lands. Another tab of the game keeps
// a copy of its own and writes it whole: so each write first reads what is there, lets the store
// merge it (a record keeps the larger value), then writes, all under one lock of the origin.
var gwPersistBusy = false, gwPersistAgain = false;
Module['gwPersisted'] = 0;
Module['gwPersist'] = function () {
  if (gwPersistBusy) { gwPersistAgain = true; return; }
  gwPersistBusy = true;
  var finish = function (err) {
    gwPersistBusy = false;
    if (err) console.warn('gravewatch: the best wave could not be saved:', err);
    else {
      Module['gwPersisted']++;
      if (Module['gwStoreSaved']) Module['gwStoreSaved']();
    }
    if (gwPersistAgain) { gwPersistAgain = false; Module['gwPersist'](); }
  };
  var readMergeWrite = function (release) {
    // Reading IndexedDB back replaces the folder with what is stored there: the recordings and
    // settings this tab wrote since its last write would go, so they are held aside and put back.
    var kept = gwKeptFiles();
    FS.syncfs(true, function (err) {
      if (err) { release(); finish(err); return; }
      _gw_web_store_merge();
      gwPutBackFiles(kept);
      FS.syncfs(false, function (err2) { release(); finish(err2); });
    });
  };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('gravewatch-store', function () {
      return new Promise(function (resolve) { readMergeWrite(resolve); });
    }).catch(function (err) { gwPersistBusy = false; console.warn('gravewatch: the store lock failed:', err); });
  } else {
    readMergeWrite(function () {});
  }
};

Module['gwFirstFrame'] = function () {
  Module['gwFirstFrameAt'] = performance.now();
  if (Module['onFirstFrame']) Module['onFirstFrame']();
};

// Mean and worst time of the last frames spent in the game's frame (simulation and drawing).
Module['gwFrameStats'] = function (meanMs, maxMs) {
  Module['gwFrameMs'] = { mean: meanMs, max: maxMs, at: performance.now() };
};

// Questions to the running game for tests and measurements (see gw_web_query in web_main.cpp).
Module['gwQuery'] = function (question) {
  return JSON.parse(ccall('gw_web_query', 'string', ['string'], [question]));
};

// The leaderboard (web_board_client.cpp asks, the game polls the answers once a frame). Reads go
// out with fetch; a submission goes into the outbox (board_outbox.js, in IndexedDB) first and is
// sent from there, so one the board cannot be reached for waits for the connection to come back,
// or for the next start. Answers are handed to the wasm as bytes.
var gwBoardTickets = {}; // outbox key -> this page's request, until its first answer
var gwBoardWaiting = 0;  // submissions in the outbox
var gwBoardRetry = null;
Module['gwBoardTries'] = 0; // sends from the outbox answered or failed, for tests
function gwBoardAnswer(ticket, status, kept, bytes) {
  if (!Module['gwReady']) return;
  var at = _gw_web_board_buffer(bytes.length);
  HEAPU8.set(bytes, at); // after the call: the buffer may have grown the memory
  _gw_web_board_answer(ticket, status, kept ? 1 : 0, bytes.length);
}
function gwBoardText(text) { return new TextEncoder().encode(text); }
Module['gwBoardFetch'] = function (ticket, method, url) {
  fetch(url, { method: method, cache: 'no-store' }).then(function (r) {
    return r.arrayBuffer().then(function (b) { gwBoardAnswer(ticket, r.status, false, new Uint8Array(b)); });
  }).catch(function () { gwBoardAnswer(ticket, 0, false, new Uint8Array(0)); });
};
Module['gwBoardQueued'] = function () { return gwBoardWaiting; };
// Sends what the outbox holds. The submissions of this page hear how theirs went; those of earlier
// starts are only said on the console. What must wait is tried again on the next sign of a
// connection, every half minute meanwhile, and by the worker's background sync where there is one.
function gwBoardDrain() {
  if (!self.gwOutbox) return Promise.resolve(0);
  return gwOutbox.drain(function (key, status, text, verdict) {
    Module['gwBoardTries']++;
    var ticket = gwBoardTickets[key];
    delete gwBoardTickets[key];
    if (ticket !== undefined) gwBoardAnswer(ticket, status, verdict === 'later', gwBoardText(text));
    else if (verdict === 'sent') {
      console.info('gravewatch: a game kept offline reached the board (HTTP ' + status + ')');
      gwBoardAnswer(0, status, false, gwBoardText(text)); // the game keeps the player's own best run
    }
    else if (verdict === 'refused') console.warn('gravewatch: the board refused a game kept offline: ' + text);
  }).then(function (left) {
    gwBoardWaiting = left;
    // This page's submissions behind one that must wait are kept too.
    Object.keys(gwBoardTickets).forEach(function (key) {
      gwBoardAnswer(gwBoardTickets[key], 0, true, new Uint8Array(0));
      delete gwBoardTickets[key];
    });
    if (left > 0) gwBoardLater();
    return left;
  }, function (err) { console.warn('gravewatch: the board outbox could not be read:', err); return gwBoardWaiting; });
}
function gwBoardLater() {
  if (gwBoardRetry === null) gwBoardRetry = setTimeout(function () { gwBoardRetry = null; gwBoardDrain(); }, 30000);
  if (navigator.serviceWorker && navigator.serviceWorker.ready) {
    navigator.serviceWorker.ready.then(function (r) { if (r.sync) return r.sync.register('gravewatch-board'); })
      .catch(function () { /* no background sync: the page tries itself */ });
  }
}
Module['gwBoardSubmit'] = function (ticket, url, body) {
  var direct = function () {
    fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: body, cache: 'no-store' })
      .then(function (r) { return r.text().then(function (t) { gwBoardAnswer(ticket, r.status, false, gwBoardText(t)); }); })
      .catch(function () { gwBoardAnswer(ticket, 0, false, new Uint8Array(0)); });
  };
  if (!self.gwOutbox) { direct(); return; }
  gwOutbox.add(url, body).then(function (key) {
    gwBoardTickets[key] = ticket;
    gwBoardWaiting++;
    gwBoardDrain();
  }, function (err) {
    console.warn('gravewatch: the board outbox cannot keep games here (' + err + '): sent without it');
    direct();
  });
};
addEventListener('online', function () { gwBoardDrain(); });
// The worker's background sync, or another tab, sent or kept a game: what waits is counted again,
// and a run the board stored is the game's to know (the player's own best).
if (self.gwOutbox) {
  gwOutbox.follow(function (stored) {
    if (stored) gwBoardAnswer(0, 201, false, gwBoardText(stored));
    gwOutbox.waiting().then(function (entries) { gwBoardWaiting = entries.length; }, function () {});
  });
}
document.addEventListener('visibilitychange', function () { if (!document.hidden && gwBoardWaiting > 0) gwBoardDrain(); });
