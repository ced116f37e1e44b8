// The page as a phone gets it, in a fresh Chromium with mobile emulation (390x844 at device
// scale 3, touch on), served from a copy of the build so the test can stop the server and ship
// an update:
//   - the first visit: bytes over the wire and time until the first frame, within the goal,
//     with the large files precompressed (and the server's fallback for clients that take no
//     encoding); Level1 in portrait and in landscape (screenshots);
//   - the first save asks navigator.storage.persist() and the page's log says the answer;
//   - the web app manifest parses and names icons that exist at their sizes; Chromium finds
//     the page installable;
//   - with the server stopped, a second visit starts the game from the service worker's cache
//     with the save it left;
//   - a browser storage that refuses to write (quota) reaches the game: one log line, the flag
//     up; a write that works again lowers it;
//   - a changed build is an update: the browser downloads only the changed file, the next
//     start takes it, and the old cache is gone.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { pack } from '../pack.mjs';
import { serve } from '../serve.mjs';
import { decodePng } from './png.mjs';
import { launch, loadGame, looksLikeIsland, screenshot, Session, sleep, waitFor } from './kit.mjs';

// At most this many bytes over the wire before the first frame (a phone's first visit).
export const kFirstLoadGoalBytes = 2.5e6;

const portrait = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const landscape = { ...portrait, width: 844, height: 390, screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// GET `url` asking for `accept` (an Accept-Encoding, or none); resolves to the status, the
// encoding sent and the body as it came.
function get(url, accept) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: accept ? { 'Accept-Encoding': accept } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, encoding: res.headers['content-encoding'] || null,
                                    vary: res.headers.vary, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

async function stop(server) {
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
}

// Serves `site` on `port` (0: any) and keeps the path of every request it answers in `seen`.
async function serveSite(site, port, seen) {
  const server = await serve(site, port);
  server.on('request', (req) => seen.push(new URL(req.url, 'http://x').pathname.replace(/^\//, '')));
  return server;
}

export async function phoneChecks({ root, shots, check, report }) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'frostmine-site-'));
  fs.cpSync(root, site, { recursive: true, preserveTimestamps: true });  // the copies stay as new as their files
  const seen = [];
  let server = await serveSite(site, 0, seen);
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const url = `${origin}/index.html`;
  const { proc, ws, profile } = await launch();
  const s = new Session(ws);
  const consoleLines = [];
  const errors = [];
  const responses = new Map();  // url -> what the last response of it was
  try {
    const { targetId } = await s.send('Target.createTarget', { url: 'about:blank' });
    s.sessionId = (await s.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    s.on((method, p) => {
      if (method === 'Runtime.consoleAPICalled') {
        const line = p.args.map((a) => a.value ?? a.description).join(' ');
        consoleLines.push(line);
        if (process.env.FROSTMINE_WEB_TEST_DEBUG) console.log('phone console', line.slice(0, 300));
        if (p.type === 'error' || p.type === 'assert') errors.push(line);
      } else if (method === 'Runtime.exceptionThrown') {
        errors.push(p.exceptionDetails.exception?.description || p.exceptionDetails.text);
      } else if (method === 'Network.responseReceived') {
        const h = p.response.headers;
        responses.set(p.response.url.replace(/^.*\//, '').replace(/\?.*$/, '') || 'index.html', {
          encoding: h['content-encoding'] || h['Content-Encoding'] || null,
          fromServiceWorker: !!p.response.fromServiceWorker });
      }
    });
    for (const d of ['Page', 'Runtime', 'Network']) await s.send(`${d}.enable`);
    await s.send('Emulation.setDeviceMetricsOverride', portrait);
    await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    // Every persistence request is counted on its way to the browser's own.
    await s.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      window.__persistCalls = 0;
      if (!navigator.storage || !navigator.storage.persist) return;
      const real = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { ++window.__persistCalls; return real(); };
    })()` });

    // --- The first visit ---
    const first = await loadGame(s, url);
    const load = await s.eval('window.frostmine.loadReport()');
    const firstFrameMs = Math.round(await s.eval('window.frostmine.firstFrameMs'));
    // What a browser that takes gzip only (Safari over plain http) would download: the .gz
    // copies' sizes where there are some.
    const gzipOnly = load.files.reduce((sum, f) => {
      const file = path.join(site, f.name);
      const gz = fs.existsSync(`${file}.gz`) ? fs.statSync(`${file}.gz`).size : null;
      return sum + (gz ?? (fs.existsSync(file) ? fs.statSync(file).size : f.transferSize));
    }, 0);
    report.phone = { firstLoadBytes: load.bytes, firstLoadBytesGzipOnly: gzipOnly, firstFrameMs,
                     files: Object.fromEntries(load.files.map((f) => [f.name, f.transferSize])) };
    const big = ['frostmine.wasm', 'frostmine.data', 'frostmine.js', 'recast-navigation.wasm.wasm'];
    const packed = big.every((n) => responses.get(n)?.encoding === 'br');
    check('the first visit downloads at most 2.5 MB before its first frame, the large files compressed',
          first.scene === 'Level1' && load.bytes > 0 && load.bytes <= kFirstLoadGoalBytes &&
          gzipOnly <= kFirstLoadGoalBytes && packed,
          `${(load.bytes / 1e6).toFixed(2)} MB (gzip only: ${(gzipOnly / 1e6).toFixed(2)} MB) in ` +
          `${load.files.length} files, first frame after ${firstFrameMs} ms; ` +
          big.map((n) => `${n} ${responses.get(n)?.encoding || 'raw'}`).join(', '));

    // The server's side: each encoding as asked, the file itself to a client that takes none.
    const raw = fs.readFileSync(path.join(site, 'frostmine.wasm'));
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
    const asked = [['br, gzip', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0.5, gzip', 'gzip'], [null, null], ['identity', null]];
    const served = [];
    for (const [accept, want] of asked) {
      const r = await get(`${origin}/frostmine.wasm`, accept);
      const body = r.encoding ? decode[r.encoding](r.body) : r.body;
      served.push({ accept, want, got: r.encoding, ok: r.status === 200 && r.encoding === want && body.equals(raw) &&
                    r.vary === 'Accept-Encoding' && (!want || r.body.length < raw.length) });
    }
    check('the server sends the wasm as brotli, gzip or as it is, whichever the client takes',
          served.every((x) => x.ok), served.map((x) => `${x.accept || 'none'} -> ${x.got || 'raw'}`).join(', '));

    // Level1 on the phone, held upright and then sideways.
    await sleep(2500);  // the arrival walk and the loading cover's fade
    const upright = looksLikeIsland(await screenshot(s, path.join(shots, 'level1-phone-portrait.png')));
    const uprightCanvas = await s.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]');
    await s.send('Emulation.setDeviceMetricsOverride', landscape);
    const sideways = await waitFor('a landscape canvas', () =>
      s.eval('(() => { const c = document.getElementById("canvas"); return c.width > c.height && [c.width, c.height]; })()'), 5000)
      .catch(() => null);
    await sleep(800);
    const sidewaysLooks = looksLikeIsland(await screenshot(s, path.join(shots, 'level1-phone-landscape.png')));
    await s.send('Emulation.setDeviceMetricsOverride', portrait);
    check('a phone shows Level1 held upright and sideways',
          uprightCanvas[0] === 1170 && uprightCanvas[1] === 2532 && upright.snow > 0.05 &&
          !!sideways && sidewaysLooks.snow > 0.05,
          `portrait ${uprightCanvas.join('x')} (snow ${(100 * upright.snow).toFixed(0)}%), landscape ` +
          `${sideways ? sideways.join('x') : 'never'} (snow ${(100 * sidewaysLooks.snow).toFixed(0)}%)`);

    // --- Saves: persistent storage asked for, a full storage told to the game ---
    const synced = () => s.eval('window.frostmine.events.filter((e) => e.what === "synced").length');
    const saveNow = async () => {
      const before = await synced();
      await s.eval('window.dispatchEvent(new FocusEvent("blur"))');
      await waitFor('the save in IndexedDB', async () => (await synced()) > before, 15000);
      await s.eval('window.dispatchEvent(new FocusEvent("focus"))');
      return s.state();
    };
    // --- The first save: the browser's storage is full, then has room again ---
    // Chromium refuses the first write of the data folder beyond the origin's quota (a later
    // rewrite of files already stored passes its check), so this runs before any save.
    const notKept = () => s.eval('window.frostmine.state().log.filter((l) => /^The save is not kept/.test(l))');
    await s.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    const refused = await saveNow();
    await saveNow();  // another save while full: nothing more to say
    const lines = await notKept();
    await s.send('Storage.overrideQuotaForOrigin', { origin });
    const saved = await saveNow();
    const told = (refused.notices || []).concat(saved.notices || [])
      .filter((n) => /^Progress cannot be saved/.test(n.text));
    check('a full browser storage reaches the game: one log line and the flag, lowered once a write works',
          refused.storage?.failed === true && /full/.test(refused.storage.reason) && lines.length === 1 &&
          saved.storage?.failed === false && saved.log.includes('The save is kept again'),
          `${lines[0] || JSON.stringify(refused.storage)}; after: ${JSON.stringify(saved.storage)}`);
    check('the player is told on screen that the browser did not keep the save',
          told.length >= 1, told.length ? told[0].text : `notices ${JSON.stringify(saved.notices)}`);
    const persistLine = await waitFor('the persistence answer', () =>
      consoleLines.find((l) => /^browser storage: /.test(l)), 5000).catch(() => null);
    const calls = await s.eval('window.__persistCalls');
    check('the first save asks for persistent storage (once) and the page\'s log says the answer',
          calls === 1 && !!persistLine, `${calls} request(s): ${persistLine || 'no answer logged'}`);

    // --- The manifest and its icons ---
    const manifest = await s.send('Page.getAppManifest', {});
    let parsed = null;
    try { parsed = JSON.parse(manifest.data); } catch { /* reported below */ }
    const icons = [];
    for (const icon of parsed?.icons || []) {
      const bytes = Buffer.from(await s.eval(`fetch(${JSON.stringify(icon.src)}).then((r) => r.ok ? r.arrayBuffer() : new ArrayBuffer(0)).then((b) => Array.from(new Uint8Array(b)))`));
      let size = 'missing';
      try { const png = decodePng(bytes); size = `${png.width}x${png.height}`; } catch { /* not a PNG */ }
      icons.push({ src: icon.src, sizes: icon.sizes, got: size });
    }
    check('the manifest parses and names icons that exist at their sizes',
          manifest.errors.length === 0 && parsed?.name === 'Frostmine' && parsed.theme_color && parsed.orientation === 'any' &&
          icons.length >= 2 && icons.every((i) => i.got === i.sizes) && icons.some((i) => i.sizes === '512x512'),
          manifest.errors.map((e) => e.message).join('; ') || icons.map((i) => `${i.src} ${i.got}`).join(', '));
    const licence = await s.eval('fetch("font-licence.txt").then((r) => r.text())');
    check('the font\'s licence notice is served with the page', /Bitstream Vera/.test(licence) && /DejaVu/.test(licence),
          `${licence.length} characters`);

    // --- Offline: the service worker has every file; the second visit needs no server ---
    const offline = await waitFor('the offline cache', async () => {
      const o = await s.eval('window.frostmine.offline');
      return o.state === 'ready' || o.state === 'failed' ? o : null;
    }, 60000).catch(() => null);
    const installable = await s.send('Page.getInstallabilityErrors', {}).catch((e) => ({ error: e.message }));
    const installErrors = (installable.installabilityErrors || []).map((e) => e.errorId);
    check('Chromium finds the page installable', !installable.error && installErrors.length === 0,
          installable.error || installErrors.join(', ') || `offline cache ${offline?.state}, version ${offline?.version}`);
    await stop(server);
    const networkDown = await s.eval('fetch("index.html?probe=" + Date.now()).then(() => false, () => true)');
    responses.clear();
    const again = await loadGame(s, url).catch(() => null);
    const fromCache = ['index.html', 'page.js', 'frostmine.js', 'frostmine.wasm', 'frostmine.data']
      .every((n) => responses.get(n)?.fromServiceWorker);
    report.phone.offlineFirstFrameMs = again ? Math.round(await s.eval('window.frostmine.firstFrameMs')) : null;
    check('with the server stopped a second visit starts the game from the service worker\'s cache',
          offline?.state === 'ready' && networkDown && !!again && fromCache &&
          JSON.stringify(again.wallet) === JSON.stringify(saved.wallet),
          again ? `first frame after ${report.phone.offlineFirstFrameMs} ms, wallet ${JSON.stringify(again.wallet)}`
                : `offline cache ${JSON.stringify(offline)}; the game did not start`);

    // --- An update: one changed file; the next start takes it, an open page keeps its own ---
    // The update is found by another page of the game open meanwhile (a second tab, which
    // keeps the version it started with). The game's own tab steps away (headless Chromium runs
    // no update check while a page with an animation loop is open).
    fs.appendFileSync(path.join(site, 'page.js'), '\n// update of the browser test\n');
    const { version } = pack(site);
    seen.length = 0;
    server = await serveSite(site, port, seen);
    await s.send('Page.navigate', { url: 'about:blank' });
    const other = await s.send('Target.createTarget', { url: `${origin}/font-licence.txt` });
    const otherOpened = Date.now();
    const tab = new Session(ws);
    tab.sessionId = (await s.send('Target.attachToTarget', { targetId: other.targetId, flatten: true })).sessionId;
    const newCache = `frostmine-${version}`;
    const installed = await waitFor('the update installed', () =>
      tab.eval(`caches.has(${JSON.stringify(newCache)}).then((has) => has && navigator.serviceWorker.getRegistration())
                  .then((r) => !!r && !r.installing && !r.waiting)`).catch(() => false), 60000).catch(() => false);
    const downloaded = [...new Set(seen)].sort();
    const keptOld = await tab.eval('fetch("page.js").then((r) => r.text())');
    const updated = await loadGame(s, url).catch(() => null);
    const servedPage = await s.eval('fetch("page.js").then((r) => r.text())');
    const bothKept = (await s.eval('caches.keys()')).filter((k) => k.startsWith('frostmine-')).length;
    await s.send('Target.closeTarget', { targetId: other.targetId });
    await sleep(Math.max(0, otherOpened + 10500 - Date.now()));  // past the worker's grace for opening pages
    await loadGame(s, url);  // the next start, with the old version's page closed
    const caches = (await s.eval('caches.keys()')).filter((k) => k.startsWith('frostmine-'));
    check('a changed build is an update: only the changed file downloads, the next start takes it, an open page keeps its version, the old cache goes',
          installed && !!updated && /update of the browser test/.test(servedPage) && !/update of the browser test/.test(keptOld) &&
          bothKept === 2 && caches.length === 1 && caches[0] === newCache && downloaded.includes('page.js') &&
          !downloaded.some((n) => big.includes(n) || n === 'recast-navigation.wasm.js'),
          `${installed ? '' : 'not installed; '}downloaded ${downloaded.join(', ')}; caches while both pages were open: ` +
          `${bothKept}, after: ${caches.join(', ')}`);
    check('no errors in the phone\'s console', errors.length === 0, errors.slice(0, 5).join(' | '));
  } finally {
    ws.close();
    proc.kill();
    server.closeAllConnections();
    server.close();
    await sleep(200);
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(site, { recursive: true, force: true });
  }
}
