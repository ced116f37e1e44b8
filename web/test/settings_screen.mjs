// The settings screen on a phone, checked by the browser test (browser_test.mjs calls it last):
// from a fresh start (the page's storage emptied) on a phone held upright (390 x 844 CSS pixels
// at three device pixels each, touch events on),
//   - the debug button is absent without ?debug=1 (and there with it),
//   - a tap on the gear opens the settings, every control a finger (44 CSS px) each way,
//   - volume taps reach the Web Audio gains of the two groups,
//   - with haptic feedback off, mining goes on with its sounds and no vibration call (this part at
//     the page's own size).
// Screenshots: settings-phone.png (and level1-phone.png) beside the other pages' pictures.
const FINGER = 44;

export async function checkSettingsScreen({ s, url, check, waitFor, loadGame, steerInto, besideCrystal,
                                            crystalPath, screenshot }) {
  const b = s;
  try {
    // A fresh start: the page's storage (IndexedDB, the data folder /data) emptied while no game
    // holds it open.
    await b.send('Page.navigate', { url: 'about:blank' });
    await b.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
    let dpr = 3;
    await b.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: dpr, mobile: true });
    await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });

    // The game's rectangles are device pixels from the bottom left; a tap is CSS pixels from the top.
    const canvasHeight = () => b.eval('document.getElementById("canvas").height');
    const tap = async (rect) => {
      const h = await canvasHeight();
      const x = (rect[0] + rect[2] / 2) / dpr, y = (h - rect[1] - rect[3] / 2) / dpr;
      await b.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await new Promise((r) => setTimeout(r, 80));
      await b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const screenState = async () => (await b.state()).settingsScreen || {};
    const tapControl = async (name) => {
      const controls = (await screenState()).controls || {};
      const path = Object.keys(controls).find((p) => p.endsWith(name));
      if (!path) throw new Error(`no control ${name} on the settings screen`);
      const frames = (await b.state()).frames;
      await tap(controls[path]);
      await waitFor('the tap to land', async () => (await b.state()).frames > frames + 2, 5000);
    };

    // Without ?debug=1: no debug button; with it: there.
    let st = await loadGame(b, url);
    await new Promise((r) => setTimeout(r, 600));  // the loading cover has faded
    await screenshot(b, 'level1-phone.png');
    check('the debug button is absent without ?debug=1',
          st.debugTools && st.debugTools.on === false && st.debugTools.shown.length === 0,
          JSON.stringify(st.debugTools));

    // A tap on the gear (itself a finger each way) opens the settings; every control there is too.
    const gear = st.settingsScreen.gear;
    await tap(gear);
    st = await waitFor('the settings screen', async () => {
      const now = await b.state();
      return now.settingsScreen && now.settingsScreen.open ? now : null;
    }, 10000).catch(() => null);
    const controls = st ? Object.entries(st.settingsScreen.controls).filter(([p]) => !p.endsWith('/Shade')) : [];
    controls.push(['the gear', gear]);
    const small = controls.filter(([, r]) => r[2] / dpr < FINGER - 0.5 || r[3] / dpr < FINGER - 0.5);
    const least = controls.reduce((m, [, r]) => Math.min(m, r[2] / dpr, r[3] / dpr), Infinity);
    check('a tap on the gear opens the settings, the gear and every control at least 44 CSS px each way',
          !!st && controls.length >= 13 && small.length === 0,
          st ? `${controls.length} controls, the least ${least.toFixed(0)} CSS px` +
               (small.length ? `; too small: ${small.map(([p]) => p).join(', ')}` : '') : 'did not open');
    if (!st) return;
    await new Promise((r) => setTimeout(r, 300));
    await screenshot(b, 'settings-phone.png');

    // Volumes: two steps down for the sounds, one for the ambience, into the groups' gains.
    await tapControl('SoundVolume/Down');
    await tapControl('SoundVolume/Down');
    await tapControl('AmbienceVolume/Down');
    const gains = await b.eval(`(() => { const m = Module.frostminePage.mix;
      return m && m.gains ? [m.gains[0].gain.value, m.gains[1].gain.value] : null; })()`);
    const volumes = await screenState();
    check('volume changes reach the Web Audio gains',
          volumes.soundVolume === 80 && volumes.ambienceVolume === 90 && !!gains &&
          Math.abs(gains[0] - 0.8) < 1e-3 && Math.abs(gains[1] - 0.9) < 1e-3,
          `stored ${volumes.soundVolume} and ${volumes.ambienceVolume}, gains ${JSON.stringify(gains)}`);

    // Haptic feedback off, then to the crystal: the pieces mined into the empty carts are heard
    // and nothing vibrates (with it on each piece vibrates: the main test's mining). Walked at
    // the page's own size: a software renderer draws three times the pixels too slowly to steer.
    await tapControl('Haptics');
    const off = await screenState();
    await tapControl('Resume');
    await b.send('Emulation.clearDeviceMetricsOverride');
    dpr = await b.eval('window.devicePixelRatio');
    const counts = () => b.eval('[Module.frostminePage.played, Module.frostminePage.vibrations]');
    const [played0, vibrations0] = await counts();
    const inArea = (now) => (now.facilities || []).some((f) => f.path === crystalPath && f.enableOperate);
    const here = await steerInto(b, besideCrystal((await b.state()).player.position, 1.5), inArea, 500, 60000);
    const mined = await waitFor('gems mined', async () => {
      const now = await b.state();
      return (now.wallet || []).some((e) => e.type === 'Gem' && e.n > 0) ? now : null;
    }, 15000).catch(() => null);
    await new Promise((r) => setTimeout(r, 500));  // the pulses of the last piece would be due
    const [played1, vibrations1] = await counts();
    check('with haptic feedback off, mining sounds go on and nothing vibrates',
          off.haptics === false && !!here && !!mined && played1 > played0 && vibrations1 === vibrations0,
          !here ? 'never reached the crystal' : !mined ? 'nothing mined' :
            `${played1 - played0} sounds, ${vibrations1 - vibrations0} vibrations while mining`);

    await b.send('Page.navigate', { url: url + '?debug=1' });
    const debug = await waitFor('the page with ?debug=1', async () => {
      const now = await b.state();
      return now.scene === 'Level1' && now.debugTools ? now : null;
    }, 60000).catch(() => null);
    check('?debug=1 shows the debug button',
          !!debug && debug.debugTools.on === true && debug.debugTools.shown.includes('Canvas/DebugToggle'),
          debug ? JSON.stringify(debug.debugTools) : 'no level');
  } finally {
    await b.send('Emulation.clearDeviceMetricsOverride').catch(() => {});
  }
}
