// The browser build played in a real browser: Debian's Chromium, headless, driven over its remote
// debugging protocol (DevTools). Serves build/web on a loopback port, then checks that
//   - the page loads and draws its first frame (the loading bar goes) with no console error,
//   - the game enters Level1 and the player steps out of the arrival portal,
//   - held keys (W and D) walk the player to the crystal, which mines gems into the wallet,
//   - Web Audio plays the mining sounds and the Vibration API gets the game's pulses,
//   - a gamepad's stick and a touch drag on the canvas (the floating joystick) walk the player,
//   - a screenshot shows the island (snow and sea, not the loading screen),
//   - a phone-sized portrait window gets a portrait canvas,
//   - Recast's mesh and Detour's paths in the page, and a DetourCrowd agent (Level3's penguin),
//   - after a focus loss the save is in IndexedDB (the desktop binary reads it): a reload brings
//     the same wallet back.
//   - the save taken along (save_transfer.mjs): exported, imported into a fresh profile and into
//     the desktop game with the same wallet, a damaged file refused, a desktop export imported.
// Reports the page weight, the time to the first frame and the frame times.
// Usage: node web/test/browser_test.mjs BUILD_DIR   (FROSTMINE_WEB_NODE_MODULES: where `ws` is;
// FROSTMINE_CHROMIUM: the browser, else chromium from the PATH; FROSTMINE_NATIVE: a desktop
// binary, which then checks the page's save file; FROSTMINE_WEB_PORT: the port to serve on, else
// any free one; FROSTMINE_WEB_TEST_DEBUG=1 prints the page's
// console and the player's walk; screenshots go to BUILD_DIR/../web-test)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { phoneChecks } from './phone.mjs';
import { distance, launch, loadGame, looksLikeIsland, position, screenshot, Session, sleep, waitFor,
         wallet } from './kit.mjs';
import { checkSaveTransfer } from './save_transfer.mjs';
import { checkSettingsScreen } from './settings_screen.mjs';

const root = path.resolve(process.argv[2] || 'build/web');
const shots = path.join(path.dirname(root), 'web-test');
// Level1's crystal nearest to where the player starts, from the scene file the page shows.
const level1 = JSON.parse(fs.readFileSync(new URL('../../assets/scenes/Level1.json', import.meta.url), 'utf8'));
const { crystalPath, crystal } = (() => {
  const start = (level1.objects.find((o) => o.name === 'Player') || {}).position || [0, 0, 0];
  const crystals = level1.objects.filter((o) => (o.components || []).some((c) => /^Facility_Crystal/.test(c.type || '')));
  if (!crystals.length) throw new Error('Level1 has no crystal');
  const d = (o) => Math.hypot(o.position[0] - start[0], o.position[2] - start[2]);
  const nearest = crystals.reduce((a, b) => (d(b) < d(a) ? b : a));
  return { crystalPath: nearest.name, crystal: nearest.position };
})();
const results = [];
const report = {};

function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok' : 'FAILED'} - ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}
// The ground `d` units from the crystal on the side of `from`.
function besideCrystal(from, d) {
  const toward = [from[0] - crystal[0], from[2] - crystal[2]], n = Math.hypot(...toward) || 1;
  return [crystal[0] + (d * toward[0]) / n, 0, crystal[2] + (d * toward[1]) / n];
}

const keyEvent = (type, k) => ({ type, key: k, code: `Key${k.toUpperCase()}`,
                                 windowsVirtualKeyCode: k.toUpperCase().charCodeAt(0),
                                 nativeVirtualKeyCode: k.toUpperCase().charCodeAt(0) });

// Walks the player with the keys (W north, S south, D east, A west) along Detour's way in the page
// to `target` until `inside(state)` has held for `settleMs`; resolves to that state, or null at
// `timeoutMs`. Far off, the keys are held; near, they are tapped for one frame at a time and the
// player left to stop, since a slow machine's frames are long steps (up to a third of a second).
async function steerInto(s, target, inside, settleMs, timeoutMs) {
  const held = new Set();
  const set = async (want) => {
    for (const k of [...held]) if (!want.includes(k)) { await s.send('Input.dispatchKeyEvent', keyEvent('keyUp', k)); held.delete(k); }
    for (const k of want) if (!held.has(k)) { await s.send('Input.dispatchKeyEvent', keyEvent('keyDown', k)); held.add(k); }
  };
  const framesPast = async (st, n) => waitFor('frames', async () => {
    const now = await s.state();
    return now.frames >= st.frames + n ? now : null;
  }, 10000);
  const until = Date.now() + timeoutMs;
  let insideSince = null;
  try {
    while (Date.now() < until) {
      const st = await s.state();
      if (inside(st)) {
        await set([]);
        insideSince ??= Date.now();
        if (Date.now() - insideSince >= settleMs) return st;
        await sleep(100);
        continue;
      }
      insideSince = null;
      const p = position(st);
      const way = JSON.parse(await s.eval(
        `Module.ccall('fm_web_nav_path', 'string', Array(6).fill('number'), [${p}, ${target}])`));
      const next = way.corners.find((c) => Math.hypot(c[0] - p[0], c[2] - p[2]) > 0.5) || target;
      if (process.env.FROSTMINE_WEB_TEST_DEBUG) console.log('steer', p.map((v) => v.toFixed(1)), way.status, next.map((v) => v.toFixed(1)));
      const want = [];
      if (next[2] - p[2] > 0.3) want.push('w');
      if (next[2] - p[2] < -0.3) want.push('s');
      if (next[0] - p[0] > 0.3) want.push('d');
      if (next[0] - p[0] < -0.3) want.push('a');
      await set(want);
      if (Math.hypot(target[0] - p[0], target[2] - p[2]) > 5) {
        await sleep(100);
        continue;
      }
      await framesPast(st, 1);  // a tap: one frame with the keys down
      await set([]);
      let last = await framesPast(st, 2);
      for (let i = 0; i < 20; ++i) {  // let it come to a stop
        const now = await framesPast(last, 2);
        if (distance(position(now), position(last)) < 0.01) break;
        last = now;
      }
    }
    return null;
  } finally {
    await set([]);
  }
}

async function holdKeys(s, keys, until, timeoutMs) {
  for (const k of keys) await s.send('Input.dispatchKeyEvent', keyEvent('keyDown', k));
  try {
    return await waitFor('the walk', async () => {
      const st = await s.state();
      if (process.env.FROSTMINE_WEB_TEST_DEBUG) console.log(JSON.stringify(st.player), st.frames);
      return until(st);
    }, timeoutMs);
  } finally {
    for (const k of keys) await s.send('Input.dispatchKeyEvent', keyEvent('keyUp', k));
  }
}

// Presses at `from`, drags to `to` and holds there (a held finger keeps reporting where it is)
// until `until(state)` or `timeoutMs`; then lifts the finger. Resolves to the last state.
async function touchDrag(s, from, to, until, timeoutMs) {
  const point = (p) => [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  const steps = 8;
  for (let i = 1; i <= steps; ++i) {
    const p = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
    await s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await sleep(30);
  }
  try {
    return await waitFor('the drag', async () => {
      await s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(to) });
      const st = await s.state();
      return until(st) ? st : null;
    }, timeoutMs);
  } finally {
    await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

async function main() {
  if (!fs.existsSync(path.join(root, 'index.html'))) throw new Error(`no build in ${root}`);
  const server = await serve(root, Number(process.env.FROSTMINE_WEB_PORT || 0));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const { proc, ws, profile } = await launch();
  const s = new Session(ws);
  const errors = [];
  let bytes = 0;
  try {
    const { targetId } = await s.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await s.send('Target.attachToTarget', { targetId, flatten: true });
    s.sessionId = sessionId;
    s.on((method, p) => {
      if (process.env.FROSTMINE_WEB_TEST_DEBUG && method === 'Runtime.exceptionThrown')
        console.log('exception', p.exceptionDetails.exception?.description?.slice(0, 400));
      if (process.env.FROSTMINE_WEB_TEST_DEBUG && method === 'Runtime.consoleAPICalled')
        console.log('console', p.type, p.args.map((a) => a.value ?? a.description).join(' ').slice(0, 300));
      if (method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
        errors.push(p.args.map((a) => a.value ?? a.description).join(' '));
      else if (method === 'Runtime.exceptionThrown')
        errors.push(p.exceptionDetails.exception?.description || p.exceptionDetails.text);
      else if (method === 'Log.entryAdded' && p.entry.level === 'error')
        errors.push(`${p.entry.text} ${p.entry.url || ''}`);
      else if (method === 'Network.loadingFinished') bytes += p.encodedDataLength;
    });
    for (const d of ['Page', 'Runtime', 'Log', 'Network']) await s.send(`${d}.enable`);
    await s.send('Network.setCacheDisabled', { cacheDisabled: true });
    await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    // A gamepad the page can find (headless Chromium has none): the Gamepad API's standard
    // layout, its state changed by the test and time-stamped as a real pad's is.
    await s.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      const pad = { id: 'Frostmine test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                    axes: [0, 0, 0, 0], vibrationActuator: null,
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      navigator.getGamepads = () => [pad, null, null, null];
      window.__testPad = {
        connect() { const e = new Event('gamepadconnected'); Object.defineProperty(e, 'gamepad', { value: pad }); window.dispatchEvent(e); },
        stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp += 1; },
      };
    })()` });

    // Load and start.
    const started = await loadGame(s, url);
    report.pageWeightBytes = bytes;
    report.firstFrameMs = Math.round(await s.eval('window.frostmine.firstFrameMs'));
    const coverGone = await waitFor('the loading cover to go', () =>
      s.eval('document.getElementById("loading").classList.contains("done")'), 5000).catch(() => false);
    check('the page loads and draws its first frame, and the loading bar goes', coverGone,
          `${(bytes / 1048576).toFixed(2)} MiB, first frame after ${report.firstFrameMs} ms`);
    // The page's game starts as a desktop run does: "Load" picks the stored level, a new player's 1.
    check('Level1 starts', started.scene === 'Level1' && JSON.stringify(started.scenesLoaded) === '["Load","Level1"]',
          `scenes loaded: ${JSON.stringify(started.scenesLoaded)}`);

    // Navigation: Recast built Level1's mesh in the page; Detour finds the way to the crystal.
    const nav = started.navigation || {};
    const from = position(started);
    const beside = besideCrystal(from, 2.5);  // the crystal itself blocks the mesh
    const way = JSON.parse(await s.eval(
      `Module.ccall('fm_web_nav_path', 'string', Array(6).fill('number'), [${from}, ${beside}])`));
    report.navTriangles = nav.triangles;
    check('Recast builds the navigation mesh and Detour finds a path on it',
          nav.built === true && nav.triangles > 50 && way.status === 'Complete' && way.corners.length >= 2 &&
          way.length >= distance(from, beside) - 1,
          `${nav.triangles} triangles; path ${way.status}, ${way.corners.length} corners, ${way.length.toFixed(2)} long`);

    // Keys: S and A walk the player south-west, away from the crystal; then keys walk it into the
    // crystal's area, which mines gems: held while the player is outside, let go inside (released
    // axes ease off at 3 a second, so a player that slides out is walked back in).
    let last = started;
    const before = position(await waitFor('the arrival walk to end', async () => {
      const st = await s.state();
      if (st.frames < last.frames + 5) return null;  // still over a few frames, not a slow poll
      const still = distance(position(st), position(last)) < 0.01;
      last = st;
      return still ? st : null;
    }, 30000));
    await holdKeys(s, ['s', 'a'], () => false, 500).catch(() => null);  // held for half a second
    const walkedOff = position(await s.state());
    const inArea = (st) => (st.facilities || []).some((f) => f.path === crystalPath && f.enableOperate);
    const here = await steerInto(s, besideCrystal(walkedOff, 1.5), inArea, 1500, 30000);
    check('held keys walk the player', distance(walkedOff, before) > 1 && !!here,
          `from ${before.map((v) => v.toFixed(1))} to ${walkedOff.map((v) => v.toFixed(1))}, then ` +
          (here ? `to ${position(here).map((v) => v.toFixed(1))} in the crystal's area` : 'never settled in the crystal\'s area'));
    const mined = await waitFor('gems', async () => {
      const st = await s.state();
      return wallet(st, 'Gem') > 0 ? st : null;
    }, 20000);
    check('the crystal mines gems into the wallet', wallet(mined, 'Gem') > 0, `${wallet(mined, 'Gem')} gems`);
    // Mining is heard (Web Audio, started by the first key) and felt (the Vibration API).
    const [played, vibrations] = await waitFor('a sound', async () => {
      const seen = await s.eval('[Module.frostminePage.played, Module.frostminePage.vibrations]');
      return seen[0] > 0 && seen[1] > 0 ? seen : null;
    }, 10000).catch(async () => s.eval('[Module.frostminePage.played, Module.frostminePage.vibrations]'));
    check('sounds play through Web Audio and pulses reach the Vibration API', played > 0 && vibrations > 0,
          `${played} sounds, ${vibrations} vibrations`);

    // Frame rate and frame times over a few seconds of play.
    await s.eval('Module.frostminePage.frames.length = 0');
    const f0 = (await s.state()).frames;
    await sleep(3000);
    const f1 = (await s.state()).frames;
    const stats = await s.eval('window.frostmine.frameStats()');
    report.fps = +((f1 - f0) / 3).toFixed(1);
    report.frameMs = { mean: +stats.mean.toFixed(2), p95: +stats.p95.toFixed(2), max: +stats.max.toFixed(2) };
    // Paced at the game's 30 a second, not the display's 60 (how far below 30 a loaded machine
    // falls is a benchmark's question, not this test's).
    check('frames are paced at the game\'s rate', report.fps > 0 && report.fps <= 32,
          `${report.fps} fps, main-thread work per frame ${report.frameMs.mean} ms mean, ${report.frameMs.p95} ms p95`);

    // A gamepad's left stick pushed away from the crystal (up is north) walks the player.
    await s.eval('window.__testPad.connect()');
    // SDL takes an axis's first reading as its resting point, as a real pad's first report.
    await s.eval('window.__testPad.stick(0.01, 0.01)');
    await sleep(500);
    const fromCrystal = (p) => Math.hypot(p[0] - crystal[0], p[2] - crystal[2]);
    const awayFrom = (p) => {
      const d = [p[0] - crystal[0], p[2] - crystal[2]], n = Math.hypot(d[0], d[1]) || 1;
      return [d[0] / n, d[1] / n];
    };
    const beforePad = position(await s.state());
    const [sx, sz] = awayFrom(beforePad);
    const padded = await waitFor('the stick', async () => {
      await s.eval(`window.__testPad.stick(${sx}, ${-sz})`);
      const st = await s.state();
      return fromCrystal(position(st)) > fromCrystal(beforePad) + 2 ? st : null;
    }, 8000).catch(() => null);
    await s.eval('window.__testPad.stick(0, 0)');
    const afterPad = position(padded || await s.state());
    check('a gamepad stick walks the player', fromCrystal(afterPad) > fromCrystal(beforePad) + 2,
          `from ${beforePad.map((v) => v.toFixed(1))} to ${afterPad.map((v) => v.toFixed(1))}`);

    // A touch drag: press in the middle and pull away from the crystal (screen right is east,
    // screen up is north): the floating joystick walks the player that way.
    const [w, h] = await s.eval('[innerWidth, innerHeight]');
    const beforeDrag = position(await s.state());
    const [ax, az] = awayFrom(beforeDrag);
    const pull = [w / 2 + 120 * ax, h / 2 - 120 * az];
    const dragged = await touchDrag(s, [w / 2, h / 2], pull,
                                    (st) => fromCrystal(position(st)) > fromCrystal(beforeDrag) + 2, 8000)
      .catch(() => null);
    const afterDrag = position(dragged || await s.state());
    check('a touch drag walks the player', fromCrystal(afterDrag) > fromCrystal(beforeDrag) + 2,
          `from ${beforeDrag.map((v) => v.toFixed(1))} to ${afterDrag.map((v) => v.toFixed(1))}`);

    // The picture: the island in its sea.
    await sleep(600);  // the loading cover has faded
    const looks = looksLikeIsland(await screenshot(s, path.join(shots, 'level1.png')));
    check('the screenshot shows the island', looks.snow > 0.05 && looks.sea > 0.05,
          `snow ${(100 * looks.snow).toFixed(0)}%, sea ${(100 * looks.sea).toFixed(0)}%`);

    // A phone held upright: the canvas follows.
    await s.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
    const portrait = await waitFor('a portrait canvas', () =>
      s.eval('(() => { const c = document.getElementById("canvas"); return c.width < c.height && [c.width, c.height]; })()'), 5000)
      .catch(() => null);
    await sleep(500);
    const portraitLooks = looksLikeIsland(await screenshot(s, path.join(shots, 'level1-portrait.png')));
    check('a portrait window gets a portrait canvas that shows the island',
          !!portrait && portraitLooks.snow > 0.05, portrait ? `${portrait[0]}x${portrait[1]}` : 'canvas stayed landscape');
    await s.send('Emulation.clearDeviceMetricsOverride');

    // Focus loss saves; the page writes the data folder to IndexedDB; a reload reads it back.
    const synced = await s.eval('window.frostmine.events.filter((e) => e.what === "synced").length');
    await s.eval('window.dispatchEvent(new FocusEvent("blur"))');
    await waitFor('the save in IndexedDB', () =>
      s.eval(`window.frostmine.events.filter((e) => e.what === "synced").length > ${synced}`), 10000);
    const saved = await s.state();
    const savedWallet = JSON.stringify(saved.wallet);
    // The page's save is the desktop's format: the desktop binary reads it (FROSTMINE_NATIVE).
    if (process.env.FROSTMINE_NATIVE && fs.existsSync(process.env.FROSTMINE_NATIVE)) {
      const bytes = await s.eval('Array.from(FS.readFile("/data/saveFile.dat"))');
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'frostmine-save-')), 'saveFile.dat');
      fs.writeFileSync(file, Buffer.from(bytes));
      const run = spawnSync(process.env.FROSTMINE_NATIVE, ['save', 'check', file], { encoding: 'utf8' });
      check('the desktop game reads the page\'s save file', run.status === 0,
            `${bytes.length} bytes: ${(run.stdout + run.stderr).trim()}`);
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
    }
    const reloaded = await loadGame(s, url);
    check('a reload keeps the wallet (the save came back from IndexedDB)',
          reloaded.saveFileExists === true && JSON.stringify(reloaded.wallet) === savedWallet && wallet(reloaded, 'Gem') > 0,
          `before ${savedWallet}, after ${JSON.stringify(reloaded.wallet)}`);
    await checkSaveTransfer({ s, ws, url, check, waitFor, loadGame, Session });

    // Another tab in front hides the page: it saves, writes IndexedDB, and goes on at the
    // background rate on a timer; in front again it draws on animation frames.
    const syncedBefore = await s.eval('window.frostmine.events.filter((e) => e.what === "synced").length');
    const other = await s.send('Target.createTarget', { url: 'about:blank' });
    await s.send('Target.activateTarget', { targetId: other.targetId });
    const hiddenSaved = await waitFor('the hidden page to store its save', () =>
      s.eval(`document.hidden && window.frostmine.events.filter((e) => e.what === "synced").length > ${syncedBefore}`),
      10000).catch(() => false);
    const h0 = (await s.state()).frames;
    await sleep(4000);
    const hiddenFps = ((await s.state()).frames - h0) / 4;
    // Browsers may slow a hidden page's timers further (Chromium: once a second); it goes on.
    check('a hidden page stores its save and goes on at the background rate', hiddenSaved && hiddenFps > 0 && hiddenFps <= 11,
          `${hiddenFps} frames a second while hidden`);
    await s.send('Target.activateTarget', { targetId });
    await s.send('Target.closeTarget', { targetId: other.targetId });
    const v0 = (await s.state()).frames;
    const resumed = await waitFor('frames again', async () =>
      !(await s.eval('document.hidden')) && (await s.state()).frames > v0 + 3, 10000).catch(() => false);
    check('in front again the page draws on', resumed);

    // DetourCrowd: Level3's penguin is a navigation agent that follows the movement keys.
    const level3 = url + '?scene=Level3';
    await s.send('Page.navigate', { url: level3 });
    const penguinAt = async () => {
      const st = await s.state();
      return st.scene === 'Level3' && (st.navigation?.agents || []).find((a) => a.path === 'Penguin' && a.onMesh);
    };
    const penguin = await waitFor('the penguin on the mesh', penguinAt, 60000);
    await holdKeys(s, ['w'], () => false, 1500).catch(() => null);  // held for 1.5 s
    const walked = await penguinAt();
    check('a DetourCrowd agent walks the mesh (Level3\'s penguin)',
          !!walked && distance(walked.position, penguin.position) > 1,
          walked ? `${penguin.position.map((v) => v.toFixed(1))} -> ${walked.position.map((v) => v.toFixed(1))}` : 'gone');

    await checkSettingsScreen({ s, url, check, waitFor, loadGame, steerInto, besideCrystal, crystalPath, screenshot });
    check('no errors in the console', errors.length === 0, errors.slice(0, 5).join(' | '));
  } finally {
    ws.close();
    proc.kill();
    server.close();
    await sleep(200);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (e) {
  check('the browser run', false, e.message);
}
try {
  await phoneChecks({ root, shots, check, report });
} catch (e) {
  check('the phone run', false, e.message);
}
console.log(`web test report: ${JSON.stringify(report)}`);
const failed = results.filter((r) => !r.ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
