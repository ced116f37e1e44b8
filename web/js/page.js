// The page around the game: the emscripten Module's settings, the loading bar while the game's
// code and data download, errors shown on the page, and window.frostmine, the page's view of the
// running game (its state, start time and frame times) for a player's console and the browser test,
// with the player's progress as a file to take along (exportSave, importSave).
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

  var page = window.frostmine = {
    firstFrameMs: null,  // from the navigation to the page to its first frame drawn
    events: [],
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
      } else if (what === 'synced' && !(Module.frostminePage && Module.frostminePage.syncAgain)) {
        storeWaiters.slice().forEach(function (w) { settle(w, detail || ''); });
      } else if (what === 'quit') {
        show('You left the game. Reload the page to play again.');
        loading.classList.remove('done');
      }
    },
  };
  show('Downloading the game…');
  window.addEventListener('error', function (e) { show('The game stopped: ' + e.message, true); });
  // The canvas takes the keyboard when the page is touched or clicked.
  canvas.addEventListener('pointerdown', function () { canvas.focus(); });
  window.addEventListener('load', function () { canvas.focus(); });
})();
