// Offline play. At install the worker takes the page's files from the browser's HTTP cache, where
// the first load has just put them (the page registers it after its first frame): each is only
// revalidated (a 304 of a few hundred bytes), so nothing is downloaded twice, and a file changed
// on the server since (a new build) comes new instead of stale from the HTTP cache. Requests are answered from the cache
// first, and whatever else the page asks for (icons, the manifest) is kept as it passes. The build
// writes the version below (a hash of the files), so a new build replaces the old cache instead of
// mixing files of two builds, once its worker takes over.
'use strict';

var VERSION = '@GW_VERSION@';
var CACHE = 'gravewatch-' + VERSION;
// The page carries the game's script, its loader and its data file inside it.
var PAGE = ['./', 'gravewatch.wasm', 'manifest.webmanifest', 'icons/icon-192.png'];
// Where the board's API starts, beside the page.
var API = new URL('api/', location.href).pathname;

// The first worker takes over at once. A new version's worker waits while an older one serves a
// running game: the page says so on its menu and, when the player taps, asks it to take over.
self.addEventListener('install', function (event) {
  var first = !self.registration.active;
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(PAGE.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { if (first) return self.skipWaiting(); }));
});

// The player tapped the news of this waiting version on the menu: it takes over.
self.addEventListener('message', function (event) {
  if (event.data === 'update') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('gravewatch-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  // The board's answers (the page and its API share an origin) are news, not the game's files:
  // they go to the network, and nothing of them is kept.
  if (url.pathname.indexOf(API) === 0) return;
  // The page's address may carry ?set=... for tests: the cached page serves it all the same.
  var page = url.pathname.endsWith('/') || url.pathname.endsWith('/index.html');
  var key = page ? new URL('./', location.href).href : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (hit) {
      return hit || fetch(event.request).then(function (response) {
        if (response.ok && !page) cache.put(key, response.clone());
        return response;
      });
    });
  }));
});

// The connection came back while a submission waited (the page asked for this sync when it could
// not send): the outbox, which the build appends below, sends it even if no page is open.
self.addEventListener('sync', function (event) {
  if (event.tag !== 'gravewatch-board') return;
  event.waitUntil(self.gwOutbox.drain().then(function (left) {
    if (left > 0) throw new Error('the board is not reachable yet'); // the browser tries again later
  }));
});
