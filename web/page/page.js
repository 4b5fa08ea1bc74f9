// The page around the web game: the loading bar, fullscreen and landscape on the first tap,
// sound unlocked by the first gesture, the store written out when the page goes away, and
// one small window on the game's state for the browser tests (mdTest). docs/web.md.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const problem = document.getElementById('problem');
  const canvas = document.getElementById('canvas');
  const started = performance.now();

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = false;
    loading.style.display = 'none';
  }

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // "Downloading data... (12/345)" while the data file loads: the bar follows it.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      status.textContent = text ? text.replace(/\s*\(.*\)$/, '') : 'Starting…';
    },
    onFirstFrame: () => {
      window.mdFirstFrameMs = performance.now() - started;
      loading.style.display = 'none';
    },
    onCannotStart: (why) => showProblem('Melon Drive cannot start here: ' + why),
    onAbort: (why) => showProblem('Melon Drive stopped: ' + why),
  };

  window.addEventListener('error', (e) => {
    if (loading.style.display !== 'none') showProblem('Melon Drive cannot be loaded: ' + e.message);
  });

  // Browsers allow fullscreen, orientation lock and sound only from a gesture of the player.
  let unlocked = false;
  function firstGesture() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (unlocked) return;
    unlocked = true;
    const el = document.documentElement;
    if (matchMedia('(pointer: coarse)').matches && el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({navigationUI: 'hide'})
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});  // refused (a desktop browser, an embedded view): the page plays as it is
    }
  }
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, firstGesture, {capture: true});

  // Nothing on the page scrolls, zooms or selects: every touch belongs to the game.
  for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, {passive: false});
  }

  // Closing, reloading or leaving: what the game has committed reaches the browser's storage.
  window.addEventListener('pagehide', () => { if (Module._md_web_page_hide) Module._md_web_page_hide(); });

  // For the browser tests only: the world hash and state dump, and replays played headless.
  window.mdTest = {
    state: () => JSON.parse(Module.UTF8ToString(Module._md_web_state())),
    storeSyncs: () => (Module.mdStoreSync ? Module.mdStoreSync.done : 0),
    storeSyncBusy: () => !!(Module.mdStoreSync && (Module.mdStoreSync.busy || Module.mdStoreSync.again)),
    replayCheck: (text) => {
      Module.FS.writeFile('/tmp/check.replay', text);
      return JSON.parse(Module.UTF8ToString(Module.ccall('md_web_replay_check', 'number', ['string'], ['/tmp/check.replay'])));
    },
  };
})();
