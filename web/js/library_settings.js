// The page side of the settings screen's needs in frontend/web/WebPage.h (linked like
// library_frostmine.js): the mixer's two group gains, the safe-area insets, full screen, and
// the export and import the screen's buttons start (window.frostmine.exportSave / importSave).
mergeInto(LibraryManager.library, {
  // The two groups' gains (0: the game's sounds, 1: the ambience) on the AudioContext, made with
  // it; the mix is kept until then.
  $FmMix: {
    mix: { sound: 1, ambience: 1, muted: false },
    gains: null,
    context: null,
    gain: function (ctx, group) {
      if (FmMix.context !== ctx) {
        FmMix.context = ctx;
        FmMix.gains = [ctx.createGain(), ctx.createGain()];
        FmMix.gains.forEach(function (g) { g.connect(ctx.destination); });
        FmMix.apply();
      }
      return FmMix.gains[group ? 1 : 0];
    },
    apply: function () {
      if (!FmMix.gains) return;
      var m = FmMix.mix;
      FmMix.gains[0].gain.value = m.muted ? 0 : m.sound;
      FmMix.gains[1].gain.value = m.muted ? 0 : m.ambience;
    },
  },

  fm_audio_set_mix__deps: ['$FmMix', '$FmPage', 'fm_audio_stop_all'],
  fm_audio_set_mix: function (sound, ambience, muted) {
    FmMix.mix = { sound: Math.max(0, Math.min(1, sound)), ambience: Math.max(0, Math.min(1, ambience)),
                  muted: !!muted };
    if (FmPage.audio) FmMix.gain(FmPage.audio, 0);  // the gains, once there is a context
    FmMix.apply();
    if (muted) _fm_audio_stop_all();
    FmPage.mix = FmMix;  // what the browser test reads
  },

  fm_page_safe_inset: function (edge) {
    // env() is only read through a style: a hidden probe padded by the four insets.
    var probe = document.getElementById('fm-safe-area');
    if (!probe) {
      probe = document.createElement('div');
      probe.id = 'fm-safe-area';
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    var v = [s.paddingLeft, s.paddingRight, s.paddingBottom, s.paddingTop][edge];
    return parseFloat(v) || 0;
  },

  fm_page_fullscreen: function (want) {
    var d = document;
    if (!(d.fullscreenEnabled || d.webkitFullscreenEnabled)) return -1;  // a phone's Safari
    var now = d.fullscreenElement || d.webkitFullscreenElement;
    var ignore = function () {};  // a browser that refuses (no tap just before) leaves it as it is
    if (want === 1 && !now) {
      var el = d.documentElement;
      var p = el.requestFullscreen ? el.requestFullscreen() : el.webkitRequestFullscreen && el.webkitRequestFullscreen();
      if (p && p.catch) p.catch(ignore);
    } else if (want === 0 && now) {
      var q = d.exitFullscreen ? d.exitFullscreen() : d.webkitExitFullscreen && d.webkitExitFullscreen();
      if (q && q.catch) q.catch(ignore);
    }
    return now ? 1 : 0;
  },

  fm_page_save_transfer: function (what) {
    var done = function (text) { Module['ccall']('fm_web_transfer_outcome', null, ['string'], [text]); };
    // Out of the game's frame first: the export saves the level, the import reloads it.
    setTimeout(function () {
      if (what === 0) {
        try {
          done('Saved ' + window.frostmine.exportSave().name);
        } catch (e) {
          done('Export failed: ' + (e && e.message ? e.message : e));
        }
        return;
      }
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = '.frostmine';
      input.style.display = 'none';
      input.addEventListener('change', function () {
        var file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        window.frostmine.importSave(file).then(function (reason) {
          done(reason ? 'Import refused: ' + reason : 'Save imported');
        });
      });
      document.body.appendChild(input);
      input.click();  // the tap that asked was a moment ago, so the browser lets the picker open
    }, 0);
  },
});
