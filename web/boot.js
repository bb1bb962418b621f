// The page around the game: the loader (the wasm counted in bytes after the page's own parts, which
// the page's head counts as they arrive, then "Starting…" until the first frame, a message that
// says what to do when something fails, a download cut off tried again), scene overrides from the
// address, the cover of an upright phone, suspending on a hidden tab, no browser gestures,
// fullscreen and landscape at each Play, the safe area of a notched phone, the offline cache and
// the news of a new version on the menu. Figures for tests go to window.gravewatch.
'use strict';

(function () {
  // The page's head (index.html) holds the sizes the build wrote, of the wasm (bytes as they
  // arrive, after decoding) and of what came inside the page (the data file, the memory image of
  // the wasm's data section), and the progress bar, which has counted the page's parts so far.
  var load = window.gwLoad;
  var SIZES = load.sizes;
  var canvas = document.getElementById('canvas');
  var statusBox = document.getElementById('status');
  var started = performance.now();
  var stats = window.gravewatch = {
    firstFrameMs: null, frameMs: null, persisted: 0, failed: null, stage: 'loading', progress: 0,
    loadedMs: null, scene: null, persistentStorage: null, insets: [0, 0, 0, 0], downloads: 0,
    newVersion: false
  };
  Object.defineProperty(stats, 'progress', { get: function () { return load.progress; } });

  var show = function (text, fraction) { load.show(text, fraction); };
  // Something went wrong: say what, and what to do; the game area stays covered by the message.
  var fail = function (code, message, withReload) {
    if (stats.failed !== null) return;
    stats.failed = code;
    stats.stage = load.stage = 'failed';
    statusBox.classList.add('error');
    show(message);
    if (withReload) {
      var again = document.createElement('button');
      again.textContent = 'Reload';
      again.onclick = function () { location.reload(); };
      statusBox.appendChild(again);
    }
  };

  var params = new URLSearchParams(location.search);
  var sets = params.getAll('set');
  var scene = /^\d+$/.test(params.get('scene') || '') ? Number(params.get('scene')) : null;
  var watch = params.get('watch'); // a recording on this site to watch once the game is open

  // Drawing-buffer pixels per CSS pixel: the device's, but at most what fits RENDER_PIXELS (the
  // game's 1280 x 720) and never under one; CSS scales the picture up. Without a GPU the browser
  // copies every frame whole. ?render-pixels=N for measurements (0: the device's own ratio).
  var RENDER_PIXELS = /^\d+$/.test(params.get('render-pixels') || '') ? Number(params.get('render-pixels')) : 1280 * 720;
  var renderRatio = function () {
    var device = window.devicePixelRatio || 1;
    var area = canvas.clientWidth * canvas.clientHeight;
    if (!RENDER_PIXELS || !area) return device;
    return Math.min(device, Math.max(1, Math.sqrt(RENDER_PIXELS / area)));
  };

  var covered = false;
  var insets = [0, 0, 0, 0];
  window.Module = {
    gwRenderRatio: renderRatio,
    canvas: canvas,
    gwOverrides: sets,
    gwScene: scene,
    gwWatch: watch,
    gwCovered: function () { return covered; },
    gwInsets: function () { return insets; },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function () {}, // the loader below shows the progress
    onFirstFrame: function () {
      stats.firstFrameMs = performance.now() - started;
      if (performance.mark) performance.mark('gravewatch first frame'); // for traces
      stats.stage = load.stage = 'running';
      statusBox.hidden = true;
      canvas.classList.remove('opening'); // shown with this frame
      registerOfflineCache();
    },
    gwFailed: function (code) {
      fail(code, 'The game could not start (error ' + code + '). Reload the page; if it happens again, ' +
        'the browser console says why.', true);
    },
    onAbort: function (what) {
      fail(String(what), 'The game stopped (' + what + '). Reload the page to play again.', true);
    },
    gwSceneShown: function (index) { stats.scene = index; if (index === 1) goFullscreen(); offerUpdate(); },
    // For measurements: the sound device's buffer in frames (?audio-frames=N, a power of two).
    gwAudioFrames: /^\d+$/.test(params.get('audio-frames') || '') ? Number(params.get('audio-frames')) : 0,
    gwStoreSaved: function () { askPersistentStorage(); }
  };
  Object.defineProperty(stats, 'persisted', { get: function () { return Module.gwPersisted || 0; } });
  Object.defineProperty(stats, 'frameMs', { get: function () { return Module.gwFrameMs || null; } });
  // Submissions to the board waiting in the outbox (offline, or the board out of reach).
  Object.defineProperty(stats, 'boardWaiting', { get: function () { return Module.gwBoardQueued ? Module.gwBoardQueued() : 0; } });
  Object.defineProperty(stats, 'boardTries', { get: function () { return Module.gwBoardTries || 0; } });
  stats.query = function (question) { return Module.gwQuery ? Module.gwQuery(question) : null; };

  // ---- what the browser must have ----
  var hasWebGL = function () {
    try {
      var probe = document.createElement('canvas');
      var gl = window.WebGLRenderingContext && (probe.getContext('webgl') || probe.getContext('experimental-webgl'));
      var lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext(); // only a probe: the game makes its own
      return !!gl;
    } catch (e) { return false; }
  };
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('no WebAssembly', 'This browser cannot run the game: it has no WebAssembly. Update it, or open the page ' +
      'in a current Chrome, Firefox, Safari or Edge.', false);
    return;
  }

  // ---- the first load: the page with the script, the data and the memory image, then the wasm ----
  // Those came inside the page, in pieces the head counted as they arrived (the build puts them
  // there, bytes written as characters: tools/web/inline_page.py).
  var inPage = function (id) {
    var pieces = document.querySelectorAll('script[data-part="' + id + '"]');
    var text = '';
    for (var i = 0; i < pieces.length; ++i) {
      text += pieces[i].textContent;
      pieces[i].textContent = ''; // kept once, where it is used
    }
    return text;
  };
  var script = inPage('gw-script');
  var unpack = function (text, size) {
    var bytes = new Uint8Array(size);
    var n = 0, i = 0;
    for (; i < text.length && n < size; ++i) {
      var c = text.charCodeAt(i);
      if (c === 1) c = text.charCodeAt(++i) - 0x40;
      if (!(c >= 0 && c <= 255)) return null;
      bytes[n++] = c;
    }
    return n === size && i === text.length ? bytes.buffer : null;
  };
  var data = unpack(inPage('gw-data'), SIZES['gravewatch.data']);
  var memory = unpack(inPage('gw-memory'), SIZES['gravewatch.memory']);
  if (!data || !memory) {
    fail('data', 'The page arrived damaged (the game\'s data in it is incomplete). Reload it; if that does not help, ' +
      'clear this site\'s data in the browser settings.', true);
    return;
  }
  // The page is all in (whatever pieces the head did not see arrive, e.g. a page from the cache).
  load.arrived(load.parts);

  // A failed download: `again` when trying once more may help (the connection broke, or the body
  // came short or long, as from a server in the middle of a deploy), not for an HTTP error.
  var DOWNLOAD_TRIES = 3;
  var downloadError = function (name, why, again) {
    var e = new Error(name + ': ' + why);
    e.download = { name: name, why: why, again: again };
    return e;
  };
  // A response whose body is counted as it arrives; the body itself is handed on untouched. A body
  // that breaks off or ends at the wrong size errors the stream with a download error, which is
  // kept in `attempt.error` too, as a streaming compile reports a broken stream as its own failure.
  var download = function (name, attempt) {
    var counted = function (n) { attempt.got += n; load.count(n); };
    // A try after a failed one asks the server again rather than the browser's cache.
    return fetch(name, attempt.number > 1 ? { cache: 'reload' } : undefined).then(function (response) {
      if (!response.ok) throw downloadError(name, 'HTTP ' + response.status, response.status >= 500);
      // Cut short, or from another build than the page (whose memory image fits only its own wasm).
      var wrongSize = function (got) {
        if (got === SIZES[name]) return null;
        return (attempt.error = downloadError(name, got + ' of the ' + SIZES[name] + ' bytes the page expects arrived', true));
      };
      if (!response.body || !window.ReadableStream) {
        return response.arrayBuffer().then(function (bytes) {
          counted(bytes.byteLength);
          var wrong = wrongSize(bytes.byteLength);
          if (wrong) throw wrong;
          return new Response(bytes, response);
        }, function (e) {
          throw (attempt.error = downloadError(name, 'the connection broke off after ' + attempt.got + ' bytes (' + e.message + ')', true));
        });
      }
      var reader = response.body.getReader();
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (part.done) {
              var wrong = wrongSize(attempt.got);
              if (wrong) controller.error(wrong); else controller.close();
              return;
            }
            counted(part.value.byteLength);
            controller.enqueue(part.value);
          }, function (e) {
            controller.error(attempt.error = downloadError(name, 'the connection broke off after ' + attempt.got +
              ' of ' + SIZES[name] + ' bytes', true));
          });
        }
      });
      return new Response(stream, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    }, function (e) {
      if (e && e.download) throw e;
      throw downloadError(name, e && e.message ? e.message : 'no connection', true);
    });
  };
  var wait = function (ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); };
  // The wasm compiles while it downloads; a download that broke off is tried again (after 0.5 s,
  // then 1 s), its bytes uncounted, before the page gives up and says so.
  var fetchWasm = function (number) {
    var attempt = { number: number, got: 0, error: null };
    stats.downloads = number;
    var compiled = download('gravewatch.wasm', attempt).then(function (response) {
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
    return compiled.catch(function (e) {
      var failure = attempt.error || e;
      if (!failure.download) throw failure; // the whole wasm came: the browser could not compile it
      load.count(-attempt.got);
      if (!failure.download.again || number >= DOWNLOAD_TRIES) throw failure;
      show('Connection lost, trying again…', load.progress);
      return wait(500 * number).then(function () { return fetchWasm(number + 1); });
    });
  };
  var wasm = fetchWasm(1);
  // Probed while the files download: making a context costs a moment on a slow phone.
  if (!hasWebGL()) {
    fail('no WebGL', 'The game draws with WebGL, which this browser has turned off. Turn on hardware acceleration ' +
      'in the browser settings (or try another browser), then reload.', true);
    return;
  }
  wasm.catch(function (e) {
    if (stats.failed !== null) return;
    if (e && e.download) {
      var tries = stats.downloads > 1 ? '; tried ' + stats.downloads + ' times' : '';
      fail('download ' + e.download.name, 'The game could not be downloaded (' + e.download.name + ': ' + e.download.why +
        tries + '). Check the connection and reload.', true);
    } else {
      fail('compile', 'This browser could not compile the game (' + e.message + '). Update it, or try another browser.', true);
    }
  });

  Module.getPreloadedPackage = function () { return data; };
  // The wasm comes without its data section (tools/web/split_wasm_data.py): the memory image from
  // the page goes where the section's segments would have put it, before anything of the game runs.
  var fillMemory = function (instance) {
    var exports = instance.exports;
    var target = Object.keys(exports).map(function (k) { return exports[k]; })
      .filter(function (e) { return e instanceof WebAssembly.Memory; })[0];
    var at = new DataView(memory).getUint32(0, true);
    if (!target || at + memory.byteLength - 4 > target.buffer.byteLength) throw new Error('the memory image does not fit');
    new Uint8Array(target.buffer).set(new Uint8Array(memory, 4), at);
    memory = null;
  };
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        fillMemory(instance);
        receive(instance, module);
      });
    }).catch(function (e) { fail('instantiate', 'The game could not start (' + e.message + '). Reload the page.', true); });
    return {};
  };
  // The script runs now, while the wasm still comes: its start (the file system, the data file
  // unpacked into it) is then done when the wasm arrives, and the game opens once the wasm is
  // compiled and instantiated (instantiateWasm above).
  setTimeout(function () {
    if (stats.failed !== null) return;
    var run = document.createElement('script');
    run.text = script;
    script = null;
    document.body.appendChild(run);
  }, 0);
  wasm.then(function () {
    if (stats.failed !== null) return;
    stats.loadedMs = performance.now() - started;
    stats.stage = load.stage = 'starting';
    show('Starting…', 1);
  }).catch(function () { /* reported where it happened */ });

  // ---- the phone ----
  // No pinch zoom, double-tap zoom, pull-to-refresh or scrolling, whatever the browser.
  var block = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', block, { passive: false });
  document.addEventListener('gesturestart', block, { passive: false });
  document.addEventListener('dblclick', block, { passive: false });

  // ---- a line to type ----
  // The game asks for a line (the name on the board): a real text field over the canvas, so that
  // a phone opens its keyboard. Each change goes to the game's entry, which keeps what it takes
  // (its cap, no control or bidirectional characters) and says so back; OK or Enter confirms,
  // Cancel or Escape cancels. Keys typed here are the field's own: the game's key handlers on the
  // window never see them (SDL would take them as moves and turn off the typing).
  var entry = document.getElementById('entry');
  var entryText = document.getElementById('entry-text');
  stats.entry = null; // what the field holds while the game asks for a line
  Module.gwEntryOpen = function (text) {
    entryText.value = text;
    entry.hidden = false;
    stats.entry = text;
    // Opens the keyboard where the browser lets a page do so after the player's tap (Android);
    // elsewhere a tap on the field does.
    entryText.focus();
    entryText.setSelectionRange(text.length, text.length);
  };
  Module.gwEntryClose = function () {
    entry.hidden = true;
    stats.entry = null;
    if (document.activeElement === entryText) entryText.blur();
  };
  // iOS opens the keyboard only for a focus inside a tap's own handler, and the game opens the
  // line a frame after the tap: so the next touch that ends elsewhere on the page (the game's own
  // name field, say) focuses the field while the line is open.
  document.addEventListener('touchend', function (e) {
    if (!entry.hidden && document.activeElement !== entryText && !entry.contains(e.target)) entryText.focus();
  }, true);
  entryText.addEventListener('input', function (e) {
    if (e.isComposing || !Module.gwReady) return; // an input method's word in the making
    var kept = Module.ccall('gw_web_entry_text', 'string', ['string'], [entryText.value]);
    if (kept !== entryText.value) entryText.value = kept;
    stats.entry = kept;
  });
  entryText.addEventListener('compositionend', function () { entryText.dispatchEvent(new Event('input')); });
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    entry.addEventListener(type, function (e) {
      e.stopPropagation();
      if (type === 'keydown' && e.key === 'Escape' && Module.gwReady) Module._gw_web_entry_end(0);
    });
  });
  entry.addEventListener('submit', function (e) {
    e.preventDefault();
    if (Module.gwReady) Module._gw_web_entry_end(1);
  });
  document.getElementById('entry-cancel').addEventListener('click', function () {
    if (Module.gwReady) Module._gw_web_entry_end(0);
  });

  // Hidden tab or locked phone: run one frame so the game sees the hide and suspends (as the
  // native app does when minimised) before the browser stops animation frames, and silence the
  // audio context; on return the game resumes on its own and the sound comes back.
  var audioWasRunning = false;
  document.addEventListener('visibilitychange', function () {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (document.hidden) {
      setTimeout(function () { if (Module.gwReady) Module._gw_web_frame(); }, 0);
      audioWasRunning = !!audio && audio.state === 'running';
      if (audioWasRunning) audio.suspend();
    } else if (audio && audioWasRunning) {
      audio.resume().catch(function () {});
    }
  });

  // Sound starts on the first tap. Browsers allow an audio context to start only inside a user
  // gesture, and on phones a touch becomes one when it ends (touchstart, which emscripten listens
  // to, is too early), so try again on every gesture until the context runs.
  var gestures = ['touchend', 'pointerup', 'mouseup', 'keydown'];
  var unlock = function () {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio || document.hidden) return;
    if (audio.state === 'running') {
      gestures.forEach(function (type) { document.removeEventListener(type, unlock, true); });
      return;
    }
    audio.resume().then(unlock, function () {});
  };
  gestures.forEach(function (type) { document.addEventListener(type, unlock, true); });

  // A touch screen held upright: cover the game and ask for a turn; the game waits under the cover
  // (gw_web_cover), as in a hidden tab, and carries on when the phone is sideways again. Desktop
  // windows are left alone, whatever their shape. The game hears of it once it is running; before,
  // it reads the state when it opens (web_glue.js).
  var touchScreen = load.touchScreen;
  var followTurn = function () {
    covered = load.followTurn();
    if (Module.gwReady) Module._gw_web_cover(covered ? 1 : 0);
  };

  // The safe area (notches, rounded corners, the home bar) in drawing-buffer pixels, left, top,
  // right, bottom: the game keeps its buttons, joystick and labels inside it.
  var safeProbe = document.getElementById('safe-area');
  var followSafeArea = function () {
    var css = getComputedStyle(safeProbe);
    var ratio = renderRatio();
    insets = [css.paddingLeft, css.paddingTop, css.paddingRight, css.paddingBottom].map(function (v) {
      return Math.round((parseFloat(v) || 0) * ratio);
    });
    stats.insets = insets;
    if (Module.gwReady) Module._gw_web_insets(insets[0], insets[1], insets[2], insets[3]);
  };
  var followScreen = function () { followTurn(); followSafeArea(); };
  addEventListener('resize', followScreen);
  addEventListener('orientationchange', followScreen);
  followScreen();

  // The game scene opens (a tap on Play): the whole screen, held sideways, where the browser allows
  // it, asked at every Play that finds the page out of fullscreen (a back gesture leaves it).
  // Refusals change nothing: the page already fills the window.
  var goFullscreen = function () {
    if (!touchScreen) return;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement || document.webkitFullscreenElement) { lock(); return; }
    try {
      var asked = request.call(root, { navigationUI: 'hide' });
      if (asked && asked.then) asked.then(lock, function () {}); else lock();
    } catch (e) { /* not allowed here */ }
  };

  // Once a best wave is stored, ask the browser to keep the storage under pressure (asked once).
  var askedPersist = false;
  var askPersistentStorage = function () {
    if (askedPersist || !navigator.storage || !navigator.storage.persist) return;
    var best = stats.query('store TopWave');
    if (!(best > 0)) return;
    askedPersist = true;
    navigator.storage.persist().then(function (kept) { stats.persistentStorage = kept; }, function () {});
  };

  // The offline cache, registered after the first frame so that it never competes with the first
  // load; it keeps the responses this load already fetched (sw.js).
  // At each start it also asks the server for a new version (the browser alone asks only a while
  // after a navigation): a new build's worker installs beside the running one and waits.
  var registerOfflineCache = function () {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    var hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      var watch = function (worker) {
        if (!worker) return;
        var ready = function () { if (worker.state === 'installed' && navigator.serviceWorker.controller) newVersionReady(worker); };
        worker.addEventListener('statechange', ready);
        ready();
      };
      watch(registration.waiting);
      watch(registration.installing);
      registration.addEventListener('updatefound', function () { watch(registration.installing); });
      if (hadWorker) registration.update().catch(function () { /* offline: the next start asks again */ });
    }).catch(function (e) { console.warn('offline play unavailable:', e); });
  };

  // A new version is ready: said on the menu only, never in the middle of a game. A tap lets the
  // new worker take over and reloads the page into it; the stored best and settings live in
  // IndexedDB, which an update leaves alone.
  var waitingWorker = null;
  var updateButton = document.getElementById('update');
  var newVersionReady = function (worker) {
    waitingWorker = worker;
    stats.newVersion = true;
    offerUpdate();
  };
  var offerUpdate = function () {
    updateButton.hidden = !(waitingWorker && stats.scene === 0 && stats.failed === null);
  };
  updateButton.addEventListener('click', function () {
    if (!waitingWorker) return;
    updateButton.disabled = true;
    navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
    waitingWorker.postMessage('update');
  });
})();
