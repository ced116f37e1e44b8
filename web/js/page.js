// The page around the game: the emscripten Module's settings, the loading bar while the game's
// code and data download, errors shown on the page, the offline cache (the service worker,
// sw.js, registered after the first frame; an update it finds serves the next start), and
// window.frostmine, the page's view of the running game (its state, start time, what the start
// downloaded, frame times, the offline cache) for a player's console and the browser test, with
// the player's progress as a file to take along (exportSave, importSave).
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var failed = false;

  function show(text, isError) {
    if (failed) return;
    status.textContent = text;
    status.classList.toggle('error', !!isError);
    if (isError) {
      failed = true;
      loading.classList.remove('done');
    }
  }

  var dataProgress = 0;  // 0..1 of the data file
  var stages = { code: false, navigation: false };
  function progress() {
    // The data file is most of the download; the code and navigation make up the rest.
    var done = 0.8 * dataProgress + (stages.code ? 0.1 : 0) + (stages.navigation ? 0.1 : 0);
    fill.style.width = Math.round(100 * Math.min(done, 1)) + '%';
  }

  var worker = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var page = window.frostmine = {
    firstFrameMs: null,  // from the navigation to the page to its first frame drawn
    events: [],
    // The offline cache: state 'unsupported' (no service worker: an old browser, or a page not
    // served from https or this machine), 'installing', 'ready' (a later start needs no
    // network; version: the worker's) or 'failed' (error says why).
    offline: { state: worker ? 'installing' : 'unsupported', version: null, error: null },
    /** What the page downloaded before its first frame: bytes over the wire and each file. */
    loadReport: function () {
      var until = page.firstFrameMs === null ? Infinity : page.firstFrameMs;
      var entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .filter(function (e) { return e.responseEnd <= until; });
      var files = entries.map(function (e) {
        return { name: e.name.replace(/^.*\//, '') || 'index.html', transferSize: e.transferSize,
                 encodedBodySize: e.encodedBodySize, decodedBodySize: e.decodedBodySize };
      });
      return { bytes: files.reduce(function (a, f) { return a + f.transferSize; }, 0), files: files };
    },
    /** The running game as an object (see fm_web_state), or {} before it starts. */
    state: function () {
      if (!Module.calledRun) return {};
      return JSON.parse(Module.ccall('fm_web_state', 'string', [], []));
    },
    /** Work per frame in ms (not counting the wait for the next frame): count, mean, p95, max. */
    frameStats: function () {
      var f = Module.frostminePage ? Module.frostminePage.frames.slice() : [];
      if (!f.length) return { count: 0 };
      var sorted = f.slice().sort(function (a, b) { return a - b; });
      var sum = f.reduce(function (a, b) { return a + b; }, 0);
      return { count: f.length, mean: sum / f.length, p95: sorted[Math.floor(0.95 * (f.length - 1))],
               max: sorted[sorted.length - 1] };
    },
    /**
     * Saves the level and downloads the player's progress (the save file and the settings) as
     * one file, frostmine-save-YYYYMMDD.frostmine, which importSave or a desktop's
     * `frostmine save import FILE` reads back. Returns { name, bytes }; throws an Error saying
     * why when the game has not started or there is nothing to export yet.
     */
    exportSave: function () {
      if (!Module.calledRun || !Module.saveTransfer) throw new Error('the game has not started');
      var bytes = Module.saveTransfer.exportBytes();
      var d = new Date();
      var two = function (n) { return (n < 10 ? '0' : '') + n; };
      var name = 'frostmine-save-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '.frostmine';
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      return { name: name, bytes: bytes };
    },
    /**
     * Replaces the player's progress with an exported file's (a File from a file picker, a
     * Blob, or bytes) once it passes every check a loaded save gets. Resolves to "" when the
     * new progress is in place, the level has reloaded from it and the browser's storage holds
     * it; otherwise to the reason, and then nothing has changed (unless the reason says the
     * browser could not store an import that was made).
     */
    importSave: function (file) {
      if (!Module.calledRun || !Module.saveTransfer) return Promise.resolve('the game has not started');
      var blob = file instanceof Blob ? file : new Blob([file]);
      // Never more of a file than the largest save export and one byte: the game says why not.
      var part = blob.slice(0, Module.saveTransfer.maxBytes() + 1);
      return part.arrayBuffer().then(function (buffer) {
        var stored = storedAfterNow();
        var reason = Module.saveTransfer.importBytes(new Uint8Array(buffer), blob.size);
        if (reason) { stored.cancel(); return reason; }
        return stored.then(function (error) {
          return error ? 'the save was imported, but the browser could not store it (' + error +
                         '); it lasts only until the page closes' : '';
        });
      }, function (e) { return 'the file cannot be read: ' + e; });
    },
  };

  // Resolves with the storage's answer ('' when written) to the first write to IndexedDB that
  // starts from now on, i.e. the first one reported with no other write waiting behind it.
  var storeWaiters = [];
  function storedAfterNow() {
    var waiter = {};
    var promise = new Promise(function (resolve) { waiter.resolve = resolve; });
    waiter.timer = setTimeout(function () { settle(waiter, 'no answer in 30 s'); }, 30000);
    storeWaiters.push(waiter);
    promise.cancel = function () { settle(waiter, null); };
    return promise;
  }
  function settle(waiter, answer) {
    var i = storeWaiters.indexOf(waiter);
    if (i < 0) return;
    storeWaiters.splice(i, 1);
    clearTimeout(waiter.timer);
    waiter.resolve(answer);
  }

  window.Module = {
    canvas: canvas,
    preRun: [function () {
      // The game asks Recast/Detour for its navigation from its first frame on.
      Module.addRunDependency('navigation');
      FrostmineNav.ready.then(function () {
        stages.navigation = true;
        progress();
        Module.removeRunDependency('navigation');
      }, function (e) {
        show('Navigation could not start: ' + e, true);
      });
    }],
    onRuntimeInitialized: function () { stages.code = true; progress(); },
    setStatus: function (text) {
      if (!text) return;
      var m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) {
        dataProgress = Number(m[1]) / Number(m[2]);
        progress();
        show('Downloading the island… ' + Math.round(100 * dataProgress) + '%');
      } else {
        show(text.replace('Downloading data...', 'Downloading the island…'));
      }
    },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (/^frostmine: error: /.test(text)) {
        console.error(text);
        show(text.replace(/^frostmine: error: /, 'The game could not start: '), true);
      } else if (/^error: /i.test(text)) {
        console.error(text);  // the game's own error lines
      } else if (/^warning: /i.test(text)) {
        console.warn(text);
      } else {
        console.log(text);
      }
    },
    onAbort: function (what) { show('The game stopped: ' + what, true); },
    onPageEvent: function (what, detail) {
      page.events.push({ what: what, detail: detail, at: performance.now() });
      if (what === 'first-frame') {
        page.firstFrameMs = detail;  // performance.now() counts from the page's navigation
        fill.style.width = '100%';
        loading.classList.add('done');
        var load = page.loadReport();
        console.log('frostmine: first frame after ' + Math.round(detail) + ' ms, ' +
                    (load.bytes / 1e6).toFixed(2) + ' MB downloaded');
        keepOffline();
      } else if (what === 'synced' && !(Module.frostminePage && Module.frostminePage.syncAgain)) {
        storeWaiters.slice().forEach(function (w) { settle(w, detail || ''); });
      } else if (what === 'quit') {
        show('You left the game. Reload the page to play again.');
        loading.classList.remove('done');
      }
    },
  };
  // The offline cache, once the game runs (its downloads come first). The browser looks for a
  // changed sw.js at each registration and installs an update in the background.
  function keepOffline() {
    if (!worker) return;
    var said = function (state, line) {
      if (page.offline.state === state) return;
      page.offline.state = state;
      console.log('frostmine: offline play: ' + line);
    };
    var watch = function (reg) {
      if (reg.active && !reg.installing && !reg.waiting) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function (e) {
          page.offline.version = e.data;
          said('ready', 'ready, version ' + e.data + ' (a later start needs no network)');
        };
        reg.active.postMessage({ type: 'version' }, [channel.port2]);
      }
      var next = reg.installing || reg.waiting;
      if (next) next.addEventListener('statechange', function () { watch(reg); });
    };
    var controlled = !!worker.controller;
    worker.register('sw.js').then(function (reg) {
      watch(reg);
      reg.addEventListener('updatefound', function () {
        // This page goes on with the version it started with; the next start takes the update.
        if (controlled) said('update', 'an update is downloading; the next start takes it');
        watch(reg);
      });
      // A registration that exists already is only looked at again when asked (and asking
      // while the first install runs stalls Chromium's registration jobs).
      if (controlled) return reg.update().catch(function () { /* offline: the cached version goes on */ });
    }).catch(function (e) {
      page.offline.state = 'failed';
      page.offline.error = String(e);
      console.warn('frostmine: offline play is unavailable: ' + e);
    });
  }

  // The game's code: navigation.js first (the game's start waits on its module).
  ['navigation.js', 'frostmine.js'].forEach(function (src) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.onerror = function () { show('The game could not be downloaded. Check the connection and reload.', true); };
    document.body.appendChild(script);
  });

  show('Downloading the game…');
  window.addEventListener('error', function (e) { show('The game stopped: ' + e.message, true); });
  // The canvas takes the keyboard when the page is touched or clicked.
  canvas.addEventListener('pointerdown', function () { canvas.focus(); });
  window.addEventListener('load', function () { canvas.focus(); });
})();
