// The page side of frontend/web/WebPage.h, linked into frostmine.js by emscripten
// (--js-library). Storage is emscripten's IDBFS; the rest is plain browser API.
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

  fm_storage_mount: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    var ready = function (ok, why) {
      if (!ok) err('warning: saves stay in memory only: browser storage is unavailable (' + why + ')');
      Module['ccall']('fm_web_storage_ready', null, ['number'], [ok ? 1 : 0]);
    };
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      ready(false, String(e));
      return;
    }
    FS.syncfs(true, function (e) { ready(!e, e ? String(e) : ''); });
  },

  fm_storage_sync__deps: ['$FmPage'],
  fm_storage_sync: function () {
    if (FmPage.syncing) { FmPage.syncAgain = true; return; }
    FmPage.syncing = true;
    FS.syncfs(false, function (e) {
      FmPage.syncing = false;
      if (e) err('warning: cannot write the save to browser storage: ' + e);
      FmPage.report('synced', e ? String(e) : '');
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
  fm_storage_mount__deps: ['$FmPage', '$FmPageSetup'],
});
