// The page side of frontend/web/WebPage.h, linked into frostmine.js by emscripten
// (--js-library). Storage is IndexedDB in emscripten's IDBFS layout; the rest is plain browser API.
mergeInto(LibraryManager.library, {
  $FmPage: {
    syncing: false,
    syncAgain: false,
    audio: null,       // AudioContext, made on the first touch or key (browsers require one)
    clips: null,       // Map: key -> AudioBuffer, or null while it decodes (made at start-up)
    frames: [],        // work per frame in ms, the last few hundred
    played: 0,         // one-shots started
    vibrations: 0,     // vibrations asked of the browser
    firstFrameAt: 0,
    report: function (what, detail) {
      if (Module['onPageEvent']) Module['onPageEvent'](what, detail);
    },
  },

  // Copies the data folder to IndexedDB in the layout emscripten's IDBFS reads back at the start
  // (IDBFS's own copy loses its failures: a full disk aborts its transaction and its callback
  // never comes, so the page would stop storing without a word). One transaction per copy:
  // either every changed file lands or none does.
  $FmStore__deps: ['$IDBFS', '$FmPage'],
  $FmStore: {
    mount: '',         // the data folder, also the database's name (as IDBFS names it)
    mounted: false,
    db: null,
    persistAsked: false,
    attempt: 0,
    timeoutMs: 20000,  // a copy that has not answered by then counts as failed

    open: function (callback) {
      if (FmStore.db) return callback(null, FmStore.db);
      var req;
      try {
        req = IDBFS.indexedDB().open(FmStore.mount, IDBFS.DB_VERSION);
      } catch (e) {
        return callback(e);
      }
      req.onupgradeneeded = function () {
        var db = req.result;
        var store = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
          ? req.transaction.objectStore(IDBFS.DB_STORE_NAME) : db.createObjectStore(IDBFS.DB_STORE_NAME);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = function () {
        var db = req.result;
        // Cleared site data or another version's page: open afresh next time.
        db.onclose = db.onversionchange = function () { db.close(); if (FmStore.db === db) FmStore.db = null; };
        FmStore.db = db;
        callback(null, db);
      };
      req.onerror = function (e) { e.preventDefault(); callback(req.error || new Error('IndexedDB would not open')); };
      req.onblocked = function () { callback(new Error('IndexedDB is held by another page of this game')); };
    },

    // Writes every file and folder of the data folder newer than its stored copy and deletes what
    // the folder no longer holds. callback(error or null), exactly once.
    push: function (callback) {
      var id = ++FmStore.attempt, answered = false;
      var answer = function (e) {
        if (answered || id !== FmStore.attempt) return;
        answered = true;
        clearTimeout(timer);
        callback(e);
      };
      var timer = setTimeout(function () { answer(new Error('browser storage did not answer')); }, FmStore.timeoutMs);
      IDBFS.getLocalSet({ mountpoint: FmStore.mount }, function (err, local) {
        if (err) return answer(err);
        FmStore.open(function (err, db) {
          if (err) return answer(err);
          var tx;
          try {
            tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          } catch (e) {
            FmStore.db = null;  // a closed connection: the next copy opens another
            return answer(e);
          }
          tx.oncomplete = function () { answer(null); };
          // A failed request aborts the whole transaction (nothing is half written): the abort
          // carries the reason (QuotaExceededError when the browser's storage is full).
          tx.onabort = function () { answer(tx.error || new Error('the browser aborted the write')); };
          var store = tx.objectStore(IDBFS.DB_STORE_NAME);
          var remote = {};
          var cursorReq = store.index('timestamp').openKeyCursor();
          cursorReq.onsuccess = function () {
            var cursor = cursorReq.result;
            if (cursor) {
              remote[cursor.primaryKey] = cursor.key;
              cursor.continue();
              return;
            }
            try {
              Object.keys(local.entries).sort().forEach(function (path) {
                var stored = remote[path];
                if (stored && stored.getTime() === local.entries[path].timestamp.getTime()) return;
                IDBFS.loadLocalEntry(path, function (e, entry) {
                  if (e) throw e;
                  store.put(entry, path);
                });
              });
              Object.keys(remote).sort().reverse().forEach(function (path) {
                if (!local.entries[path]) store.delete(path);
              });
            } catch (e) {
              tx.abort();
              answer(e);
            }
          };
        });
      });
    },

    // The browser may clear a site's storage when space runs short (Safari after seven days
    // without a visit) unless the site's storage is persistent: asked once, at the first save.
    askPersist: function () {
      if (FmStore.persistAsked) return;
      FmStore.persistAsked = true;
      var storage = typeof navigator !== 'undefined' && navigator.storage;
      if (!storage || !storage.persist) {
        out('browser storage: this browser cannot keep it persistent (needs a secure page); it may clear the save when space runs short');
        FmPage.report('persist', 'unsupported');
        return;
      }
      storage.persist().then(function (granted) {
        out(granted ? 'browser storage: persistent, the browser keeps the save'
                    : 'browser storage: not persistent, the browser may clear the save when space runs short (adding the game to the home screen helps)');
        FmPage.report('persist', granted ? 'granted' : 'refused');
      }, function (e) {
        out('browser storage: the persistence request failed (' + e + ')');
        FmPage.report('persist', 'failed');
      });
    },
  },

  // One plain line for a storage failure.
  $FmStorageReason: function (e) {
    var name = e && e.name, text = e && e.message ? e.message : '';
    if (name === 'QuotaExceededError') return 'the browser\'s storage for this page is full' + (text ? ' (' + text + ')' : '');
    if (!text) return 'browser storage failed: ' + (name || String(e));
    return 'browser storage failed: ' + (name && text.indexOf(name) < 0 ? name + ': ' : '') + text;
  },

  fm_storage_mount__deps: ['$FmPage', '$FmPageSetup', '$FmStore', '$FmStorageReason'],
  fm_storage_mount: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    FmStore.mount = path;
    var ready = function (ok, why) {
      FmStore.mounted = ok;
      Module['ccall']('fm_web_storage_ready', null, ['number', 'string'], [ok ? 1 : 0, why]);
    };
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      ready(false, FmStorageReason(e));
      return;
    }
    FS.syncfs(true, function (e) { ready(!e, e ? FmStorageReason(e) : ''); });
  },

  fm_storage_sync__deps: ['$FmPage', '$FmStore', '$FmStorageReason'],
  fm_storage_sync: function () {
    if (!FmStore.mounted) return;  // said at the start: the game runs on memory alone
    FmStore.askPersist();
    if (FmPage.syncing) { FmPage.syncAgain = true; return; }
    FmPage.syncing = true;
    FmStore.push(function (e) {
      FmPage.syncing = false;
      // The game says it (one log line) and shows it; the page only passes it on.
      if (e) Module['ccall']('fm_web_storage_failed', null, ['string'], [FmStorageReason(e)]);
      else Module['ccall']('fm_web_storage_stored', null, [], []);
      FmPage.report('synced', e ? FmStorageReason(e) : '');
      if (FmPage.syncAgain) { FmPage.syncAgain = false; _fm_storage_sync(); }
    });
  },

  fm_audio_play__deps: ['$FmPage', '$FmMix'],
  fm_audio_play: function (keyPtr, filePtr, samplesPtr, count, rate, volume, group) {
    var ctx = FmPage.audio;
    if (!ctx || ctx.state !== 'running') return;  // before the first touch: nothing to hear
    var key = UTF8ToString(keyPtr);
    var buffer = FmPage.clips.get(key);
    var play = function (b) {
      var src = ctx.createBufferSource();
      var gain = ctx.createGain();
      gain.gain.value = Math.max(0, Math.min(1, volume));
      src.buffer = b;
      src.connect(gain).connect(FmMix.gain(ctx, group));  // the group's volume (library_settings.js)
      src.start();
      ++FmPage.played;
    };
    if (buffer) { play(buffer); return; }
    if (buffer === null) return;  // still decoding: this one-shot is dropped
    var file = UTF8ToString(filePtr);
    var fromSamples = function () {
      var frames = count >> 1;
      var b = ctx.createBuffer(2, Math.max(frames, 1), rate);
      var pcm = HEAP16.subarray(samplesPtr >> 1, (samplesPtr >> 1) + count);
      for (var c = 0; c < 2; ++c) {
        var ch = b.getChannelData(c);
        for (var i = 0; i < frames; ++i) ch[i] = pcm[2 * i + c] / 32768;
      }
      return b;
    };
    if (!file) {
      buffer = fromSamples();
      FmPage.clips.set(key, buffer);
      play(buffer);
      return;
    }
    FmPage.clips.set(key, null);
    var bytes = FS.readFile(file);
    ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function (b) { FmPage.clips.set(key, b); play(b); })
      .catch(function (e) {
        err('warning: sound ' + file + ' cannot be decoded: ' + e);
        FmPage.clips.delete(key);
      });
  },

  fm_audio_stop_all__deps: ['$FmPage'],
  fm_audio_stop_all: function () {
    // One-shots are short; suspending and resuming the context silences what plays now.
    var ctx = FmPage.audio;
    if (ctx && ctx.state === 'running') ctx.suspend().then(function () { return ctx.resume(); });
  },

  fm_vibrate__deps: ['$FmPage'],
  fm_vibrate: function (ms) {
    if (typeof navigator === 'undefined' || !navigator.vibrate) return 0;
    // Browsers refuse (and complain) before the player's first touch or key.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    ++FmPage.vibrations;
    try { return navigator.vibrate(ms) ? 1 : 0; } catch (e) { return 0; }
  },

  fm_page_hidden: function () {
    return typeof document !== 'undefined' && document.hidden ? 1 : 0;
  },

  fm_page_first_frame__deps: ['$FmPage'],
  fm_page_first_frame: function () {
    FmPage.firstFrameAt = performance.now();
    FmPage.report('first-frame', FmPage.firstFrameAt);
  },

  fm_page_stopped__deps: ['$FmPage'],
  fm_page_stopped: function () { FmPage.report('quit', ''); },

  fm_page_frame_time__deps: ['$FmPage'],
  fm_page_frame_time: function (ms) {
    FmPage.frames.push(ms);
    if (FmPage.frames.length > 600) FmPage.frames.shift();
  },

  // The page's own hooks (page.js): the audio unlock on the first gesture and the frame stats.
  $FmPageSetup__deps: ['$FmPage'],
  $FmPageSetup__postset: 'FmPageSetup();',
  $FmPageSetup: function () {
    // Emscripten writes this object out as source, so what is not plain data is made here.
    FmPage.clips = new Map();
    FmPage.frames = [];
    Module['frostminePage'] = FmPage;
    var unlock = function () {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      if (!FmPage.audio) FmPage.audio = new AC();
      if (FmPage.audio.state !== 'running') FmPage.audio.resume();
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    });
    // Hidden pages save and get a slow timer; a page that goes away saves and stores at once.
    var call = function (name) {
      return function () { if (runtimeInitialized && Module[name]) Module[name](); };
    };
    document.addEventListener('visibilitychange', call('_fm_web_visibility'));
    window.addEventListener('pagehide', call('_fm_web_page_hide'));
    // The player's progress in and out of the game's memory (page.js builds exportSave and
    // importSave on these): the bytes cross through buffers the game owns.
    Module['saveTransfer'] = {
      exportBytes: function () {
        var reason = UTF8ToString(Module['_fm_web_export_save']());
        if (reason) throw new Error(reason);
        var at = Module['_fm_web_export_data']();
        return HEAPU8.slice(at, at + Module['_fm_web_export_size']());
      },
      maxBytes: function () { return Module['_fm_web_import_max_bytes'](); },
      importBytes: function (bytes, fileSize) {
        var at = Module['_fm_web_import_buffer'](bytes.length);
        if (!at) return 'the file is larger than a save export can be';
        HEAPU8.set(bytes, at);  // after the buffer is made: making it may have grown the memory
        return UTF8ToString(Module['_fm_web_import_save'](fileSize));
      },
    };
  },
});
