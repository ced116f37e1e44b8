// The page around the game: the emscripten Module's settings, the loading bar while the game's
// code and data download, errors shown on the page, and window.frostmine, the page's view of the
// running game (its state, start time and frame times) for a player's console and the browser test.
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
  };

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
