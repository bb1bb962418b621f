// The page around the game: the loader (the page's own parts and the wasm counted in bytes, then
// "Starting…" until the first frame, a message that says what to do when something fails), scene
// overrides from the address, the cover of an upright phone, suspending on a hidden tab, no browser
// gestures, fullscreen and landscape once the game starts, the safe area of a notched phone, and
// the offline cache. Figures for tests go to window.gravewatch.
'use strict';

(function () {
  // The build writes the sizes of the wasm (bytes as they arrive, after decoding) and of what came
  // inside the page: the data file, and the memory image of the wasm's data section.
  var SIZES = @GW_SIZES@;
  var canvas = document.getElementById('canvas');
  var statusBox = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var bar = document.getElementById('status-bar');
  var started = performance.now();
  var stats = window.gravewatch = {
    firstFrameMs: null, frameMs: null, persisted: 0, failed: null, stage: 'loading', progress: 0,
    loadedMs: null, scene: null, persistentStorage: null, insets: [0, 0, 0, 0]
  };

  var show = function (text, fraction) {
    statusText.textContent = text;
    bar.style.width = fraction === undefined ? '0' : Math.round(100 * fraction) + '%';
    statusBox.hidden = false;
  };
  // Something went wrong: say what, and what to do; the game area stays covered by the message.
  var fail = function (code, message, withReload) {
    if (stats.failed !== null) return;
    stats.failed = code;
    stats.stage = 'failed';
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

  var covered = false;
  var insets = [0, 0, 0, 0];
  window.Module = {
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
      stats.stage = 'running';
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
    gwSceneShown: function (index) { stats.scene = index; if (index === 1) goFullscreen(); },
    gwStoreSaved: function () { askPersistentStorage(); }
  };
  Object.defineProperty(stats, 'persisted', { get: function () { return Module.gwPersisted || 0; } });
  Object.defineProperty(stats, 'frameMs', { get: function () { return Module.gwFrameMs || null; } });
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
  // Those came inside the page (the build puts them there, bytes written as characters:
  // tools/web/inline_page.py); they count as received already.
  var inPage = function (id) {
    var element = document.getElementById(id);
    var text = element.textContent;
    element.textContent = ''; // kept once, where it is used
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
  var inside = script.length + data.byteLength + memory.byteLength;
  var total = inside + SIZES['gravewatch.wasm'], received = 0;
  var counted = function (n) {
    received += n;
    stats.progress = total > 0 ? Math.min(1, received / total) : 0;
    if (stats.stage === 'loading') show('Loading… ' + Math.floor(100 * stats.progress) + '%', stats.progress);
  };
  var downloadFailed = function (name, why) {
    fail('download ' + name, 'The game could not be downloaded (' + name + ': ' + why + '). Check the ' +
      'connection and reload.', true);
    throw new Error(name + ': ' + why);
  };
  // A response whose body is counted as it arrives; the body itself is handed on untouched.
  var download = function (name) {
    return fetch(name).then(function (response) {
      if (!response.ok) downloadFailed(name, 'HTTP ' + response.status);
      // Cut short, or from another build than the page (whose memory image fits only its own wasm).
      var whole = function (got) {
        if (got !== SIZES[name]) downloadFailed(name, got + ' of the ' + SIZES[name] + ' bytes the page expects arrived');
      };
      if (!response.body || !window.ReadableStream) {
        return response.arrayBuffer().then(function (bytes) {
          counted(bytes.byteLength);
          whole(bytes.byteLength);
          return new Response(bytes, response);
        });
      }
      var reader = response.body.getReader();
      var got = 0;
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (part.done) { whole(got); controller.close(); return; }
            got += part.value.byteLength;
            counted(part.value.byteLength);
            controller.enqueue(part.value);
          }, function (e) { controller.error(e); });
        }
      });
      return new Response(stream, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    }, function (e) { downloadFailed(name, e && e.message ? e.message : 'no connection'); });
  };

  counted(inside);
  // The wasm compiles while it downloads.
  var wasm = download('gravewatch.wasm').then(function (response) {
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  // Probed while the files download: making a context costs a moment on a slow phone.
  if (!hasWebGL()) {
    fail('no WebGL', 'The game draws with WebGL, which this browser has turned off. Turn on hardware acceleration ' +
      'in the browser settings (or try another browser), then reload.', true);
    return;
  }
  wasm.catch(function (e) {
    if (stats.failed === null) fail('compile', 'This browser could not compile the game (' + e.message + '). Update it, or try another browser.', true);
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
    stats.stage = 'starting';
    show('Starting…', 1);
  }).catch(function () { /* reported where it happened */ });

  // ---- the phone ----
  // No pinch zoom, double-tap zoom, pull-to-refresh or scrolling, whatever the browser.
  var block = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', block, { passive: false });
  document.addEventListener('gesturestart', block, { passive: false });
  document.addEventListener('dblclick', block, { passive: false });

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
  var touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  var followTurn = function () {
    covered = touchScreen && innerHeight > innerWidth;
    document.body.classList.toggle('turn', covered);
    if (Module.gwReady) Module._gw_web_cover(covered ? 1 : 0);
  };

  // The safe area (notches, rounded corners, the home bar) in drawing-buffer pixels, left, top,
  // right, bottom: the game keeps its buttons, joystick and labels inside it.
  var safeProbe = document.getElementById('safe-area');
  var followSafeArea = function () {
    var css = getComputedStyle(safeProbe);
    var ratio = window.devicePixelRatio || 1;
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

  // The game scene opens (the first tap on Play): the whole screen, held sideways, where the browser
  // allows it. Refusals change nothing: the page already fills the window.
  var askedFullscreen = false;
  var goFullscreen = function () {
    if (askedFullscreen || !touchScreen) return;
    askedFullscreen = true;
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
  var registerOfflineCache = function () {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline play unavailable:', e); });
  };
})();
