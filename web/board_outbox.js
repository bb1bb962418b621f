// The leaderboard's outbox, shared by the page and the service worker (the build puts this file
// inside both). A submission is written to IndexedDB before it is sent and leaves it only once the
// board has answered for it: stored (201), or refused as a run it has already (409, which means an
// earlier send arrived though its answer was lost), or refused for good (another 4xx). Offline, a
// board that is busy (429, 5xx) or a lost connection keeps it for the next try: when the page sees
// the connection come back, at the next start, or on the worker's background sync. A site update
// replaces the offline cache only, never this database.
'use strict';

(function (scope) {
  var DB = 'gravewatch-board';
  var STORE = 'outbox';
  var LOCK = 'gravewatch-board-outbox';

  // Tells the page, its other tabs and the worker that the outbox changed (one of them sent or
  // kept something), so each counts what waits again; with the board's answer to a run it stored,
  // which the game keeps as the player's own best.
  var channel = scope.BroadcastChannel ? new scope.BroadcastChannel('gravewatch-board-outbox') : null;
  var changed = function (stored) { if (channel) channel.postMessage({ stored: stored || null }); };

  var opened = null;
  var open = function () {
    if (!opened) {
      opened = new Promise(function (resolve, reject) {
        var request = scope.indexedDB.open(DB, 1);
        request.onupgradeneeded = function () { request.result.createObjectStore(STORE, { autoIncrement: true }); };
        request.onsuccess = function () {
          var db = request.result;
          // Another tab or the worker may open a newer version one day: let go of this one then.
          db.onversionchange = function () { db.close(); opened = null; };
          resolve(db);
        };
        request.onerror = function () { opened = null; reject(request.error); };
      });
    }
    return opened;
  };

  // One transaction on the outbox; resolves to what `work(store)` asked for once it has committed.
  var within = function (mode, work) {
    return open().then(function (db) {
      return new Promise(function (resolve, reject) {
        var tx = db.transaction(STORE, mode);
        var result;
        work(tx.objectStore(STORE), function (value) { result = value; });
        tx.oncomplete = function () { resolve(result); };
        tx.onerror = tx.onabort = function () { reject(tx.error); };
      });
    });
  };

  // Every waiting submission, oldest first: [{ key, url, body, at }].
  var waiting = function () {
    return within('readonly', function (store, done) {
      var out = [];
      store.openCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (!cursor) { done(out); return; }
        out.push({ key: cursor.key, url: cursor.value.url, body: cursor.value.body, at: cursor.value.at });
        cursor.continue();
      };
    });
  };

  // What an answer means for the submission: 'sent' (the board has it), 'refused' (it never
  // will), or 'later' (try again).
  var verdict = function (status) {
    if (status === 201 || status === 200 || status === 409) return 'sent';
    if (status === 501) return 'refused'; // a static host without the board: it never will
    if (status === 429 || status === 408 || status >= 500 || status === 0) return 'later';
    return status >= 400 && status < 500 ? 'refused' : 'later';
  };

  // Sends what waits, oldest first, one at a time, under a lock the page and the worker share
  // (were both to send one, the board would refuse the second as a duplicate all the same).
  // `told(key, status, text, verdict)` hears each answer (status 0: no connection). Resolves to
  // the number still waiting; stops at the first submission that must wait.
  var sending = null;
  var drain = function (told) {
    var once = function () {
      return waiting().then(function (entries) {
        var next = function (i) {
          if (i === entries.length) return 0;
          var e = entries[i];
          return scope.fetch(e.url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: e.body, cache: 'no-store' })
            .then(function (response) {
              return response.text().then(function (text) { return { status: response.status, text: text }; });
            })
            // No answer, or one cut off: whether the board stored the run is unknown, so it is sent
            // again later (the board then refuses it as a duplicate if it had).
            .catch(function () { return { status: 0, text: '' }; })
            .then(function (answer) {
              var v = verdict(answer.status);
              var gone = v === 'later' ? Promise.resolve()
                : within('readwrite', function (store) { store.delete(e.key); })
                  .then(function () { changed(answer.status === 201 ? answer.text : null); });
              return gone.then(function () {
                if (told) told(e.key, answer.status, answer.text, v);
                return v === 'later' ? entries.length - i : next(i + 1);
              });
            });
        };
        return next(0);
      });
    };
    var locked = function () {
      if (scope.navigator && scope.navigator.locks && scope.navigator.locks.request) {
        return scope.navigator.locks.request(LOCK, once);
      }
      return once();
    };
    // Drains asked for while one runs go after it, so a submission added meanwhile is not left.
    sending = (sending || Promise.resolve()).then(locked, locked);
    return sending;
  };

  // Keeps a submission (a JSON body for `url`) until the board has it; resolves to its key.
  var add = function (url, body) {
    return within('readwrite', function (store, done) {
      store.add({ url: url, body: body, at: Date.now() }).onsuccess = function (e) { done(e.target.result); };
    }).then(function (key) { changed(); return key; });
  };

  // Calls `heard(stored)` whenever another page or the worker changed the outbox (a channel never
  // hears its own messages); `stored` is the board's answer (text) when that was a run it stored.
  var follow = function (heard) {
    if (channel) channel.onmessage = function (e) { heard(e.data && e.data.stored); };
  };

  scope.gwOutbox = { add: add, drain: drain, waiting: waiting, verdict: verdict, follow: follow };
})(self);
