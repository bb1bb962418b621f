// The page around the game: loading status, scene overrides from the address, suspending on a
// hidden tab, no browser gestures, the offline cache. Figures for tests go to window.gravewatch.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var started = performance.now();
  var stats = window.gravewatch = { firstFrameMs: null, frameMs: null, persisted: 0, failed: null };

  var params = new URLSearchParams(location.search);
  var sets = params.getAll('set');
  var scene = /^\d+$/.test(params.get('scene') || '') ? Number(params.get('scene')) : null;

  window.Module = {
    canvas: canvas,
    gwOverrides: sets,
    gwScene: scene,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (12/34)" while the data file loads; empty once running.
      var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text);
      status.textContent = m ? 'Loading… ' + Math.round(100 * m[1] / m[3]) + '%' : (text ? 'Loading…' : '');
    },
    onFirstFrame: function () {
      status.textContent = '';
      stats.firstFrameMs = performance.now() - started;
    },
    gwFailed: function (code) {
      stats.failed = code;
      status.textContent = 'The game could not start (' + code + '): see the console.';
    },
    onAbort: function (what) {
      stats.failed = String(what);
      status.textContent = 'The game stopped: ' + what;
    }
  };
  Object.defineProperty(stats, 'persisted', { get: function () { return Module.gwPersisted || 0; } });
  Object.defineProperty(stats, 'frameMs', { get: function () { return Module.gwFrameMs || null; } });
  stats.query = function (question) { return Module.gwQuery ? Module.gwQuery(question) : null; };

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
      setTimeout(function () { if (Module._gw_web_frame) Module._gw_web_frame(); }, 0);
      audioWasRunning = !!audio && audio.state === 'running';
      if (audioWasRunning) audio.suspend();
    } else if (audio && audioWasRunning) {
      audio.resume().catch(function () {});
    }
  });

  // Sound starts on the first tap. Browsers allow an audio context to start only inside a user
  // gesture, and on phones a touch becomes one when it ends (touchstart, which emscripten listens
  // to, is too early), so try again on every gesture until the context runs.
  var unlock = function () {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio || document.hidden) return;
    if (audio.state === 'running') {
      ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) { document.removeEventListener(type, unlock, true); });
      return;
    }
    audio.resume().then(unlock, function () {});
  };
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) { document.addEventListener(type, unlock, true); });

  // A touch screen held upright: cover the game and ask for a turn; the game waits under the cover
  // (gw_web_cover), as in a hidden tab, and carries on when the phone is sideways again. Desktop
  // windows are left alone, whatever their shape.
  var touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  var followTurn = function () {
    var upright = touchScreen && innerHeight > innerWidth;
    document.body.classList.toggle('turn', upright);
    if (Module._gw_web_cover) Module._gw_web_cover(upright ? 1 : 0);
  };
  addEventListener('resize', followTurn);
  addEventListener('orientationchange', followTurn);
  Module.onRuntimeInitialized = followTurn;
  followTurn();

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline play unavailable:', e); });
  }
})();
