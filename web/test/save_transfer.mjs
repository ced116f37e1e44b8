// Taking progress along, checked by the browser test (browser_test.mjs calls it once the page has
// a save): window.frostmine.exportSave() downloads frostmine-save-YYYYMMDD.frostmine; that file
// imports into a fresh browser profile with the same wallet (and IndexedDB keeps it over a
// reload) and, with a desktop binary (FROSTMINE_NATIVE), into the desktop game with the same
// wallet, which exports it again byte for byte; a damaged file is refused with its reason and
// the old save is kept; and a desktop export imports into the page.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Bytes in and out of the page as base64, in chunks (spreading a large array overflows).
const pageBase64 = `((u8) => { let s = ''; for (let i = 0; i < u8.length; i += 0x8000)
  s += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000)); return btoa(s); })`;
const pageBlob = (bytes) =>
  `new Blob([Uint8Array.from(atob('${Buffer.from(bytes).toString('base64')}'), (c) => c.charCodeAt(0))])`;
const sameWallet = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const walletText = (w) => (w || []).map((e) => `${e.n} ${e.type}`).join(', ');

function today() {
  const d = new Date();
  return `${d.getFullYear()}${String(d.getMonth() + 1).padStart(2, '0')}${String(d.getDate()).padStart(2, '0')}`;
}

// A command of the browser itself, not of the page the session is attached to.
function atBrowser(s, method, params) {
  const page = s.sessionId;
  s.sessionId = undefined;
  try {
    return s.send(method, params);
  } finally {
    s.sessionId = page;
  }
}

function desktop(native, args) {
  const run = spawnSync(native, args, { encoding: 'utf8' });
  return { ok: run.status === 0, text: `${run.stdout}${run.stderr}`.trim() };
}

export async function checkSaveTransfer({ s, ws, url, check, waitFor, loadGame, Session }) {
  const native = process.env.FROSTMINE_NATIVE && fs.existsSync(process.env.FROSTMINE_NATIVE)
    ? process.env.FROSTMINE_NATIVE : null;
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'frostmine-transfer-'));
  let context = null;
  try {
    // The page's export: what exportSave returns is what the browser downloaded, and the
    // wallet is read in the same task, before another frame can change it.
    const downloads = path.join(tmp, 'downloads');
    await atBrowser(s, 'Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const out = await s.eval(`(() => {
      const r = window.frostmine.exportSave();
      return { name: r.name, bytes: ${pageBase64}(r.bytes), wallet: window.frostmine.state().wallet };
    })()`);
    const bytes = Buffer.from(out.bytes, 'base64');
    const file = path.join(downloads, out.name);
    const downloaded = await waitFor('the download', () =>
      fs.existsSync(file) && fs.statSync(file).size === bytes.length, 10000).catch(() => false);
    check('Export save downloads the save and the settings as frostmine-save-YYYYMMDD.frostmine',
          out.name === `frostmine-save-${today()}.frostmine` && downloaded &&
          fs.readFileSync(file).equals(bytes) && bytes.subarray(0, 4).equals(Buffer.from([0x89, 0x46, 0x4d, 0x53])),
          `${out.name}, ${bytes.length} bytes, wallet ${walletText(out.wallet)}`);

    // Into the desktop game: the same wallet at its next start, and out again in the same bytes.
    const folder = path.join(tmp, 'desktop');
    if (native) {
      const imported = desktop(native, ['--data-dir', folder, 'save', 'import', file]);
      const again = path.join(tmp, 'again.frostmine');
      const exported = desktop(native, ['--data-dir', folder, 'save', 'export', again]);
      const state = path.join(tmp, 'desktop.json');
      const run = desktop(native, ['--headless', '--data-dir', folder, '--frames', '2', '--state-out', state]);
      const played = run.ok ? JSON.parse(fs.readFileSync(state, 'utf8')) : {};
      check('the page\'s export imports into the desktop game with the same wallet, and exports again byte for byte',
            imported.ok && exported.ok && fs.readFileSync(again).equals(bytes) && sameWallet(played.wallet, out.wallet),
            imported.ok ? `desktop wallet ${walletText(played.wallet)}` : imported.text);
    }

    // Into a fresh profile (a browser context of its own: its own IndexedDB).
    ({ browserContextId: context } = await s.send('Target.createBrowserContext'));
    const { targetId } = await s.send('Target.createTarget', { url: 'about:blank', browserContextId: context });
    const { sessionId } = await s.send('Target.attachToTarget', { targetId, flatten: true });
    const b = new Session(ws);
    b.next = 1000000;  // ids apart from the first session's on the same connection
    b.sessionId = sessionId;
    for (const d of ['Page', 'Runtime']) await b.send(`${d}.enable`);
    const fresh = await loadGame(b, url);
    const importInto = async (page, data) => {
      const loads = (await page.state()).scenesLoaded.length;
      const reason = await page.eval(`window.frostmine.importSave(${pageBlob(data)})`);
      if (reason) return { reason };
      const st = await waitFor('the level the import is in', async () => {
        const now = await page.state();
        return now.scenesLoaded.length >= loads + 2 && now.player && now.player.shown ? now : null;
      }, 30000);
      return { reason, state: st };
    };
    const into = await importInto(b, bytes);
    const kept = into.reason === '' ? await loadGame(b, url) : {};  // IndexedDB has it
    check('the page\'s export imports into a fresh browser profile with the same wallet, kept over a reload',
          into.reason === '' && sameWallet(into.state.wallet, out.wallet) && kept.saveFileExists === true &&
          sameWallet(kept.wallet, out.wallet),
          into.reason || `fresh ${walletText(fresh.wallet)}, imported ${walletText(into.state.wallet)}, ` +
                         `after a reload ${walletText(kept.wallet)}`);

    // A damaged file: refused with its reason; the save and the running level stay.
    const saveBefore = await b.eval(`${pageBase64}(FS.readFile('/data/saveFile.dat'))`);
    const before = await b.state();
    const damaged = Buffer.from(bytes);
    damaged[damaged.length - 5] ^= 0x01;
    const refused = await b.eval(`window.frostmine.importSave(${pageBlob(damaged)})`);
    const after = await b.state();
    check('a damaged import is refused with its reason and the old save is kept',
          /damaged/.test(refused) && saveBefore === await b.eval(`${pageBase64}(FS.readFile('/data/saveFile.dat'))`) &&
          after.scenesLoaded.length === before.scenesLoaded.length && sameWallet(after.wallet, before.wallet),
          refused || 'accepted');

    // The desktop's export (with coins of its own) imports into the page.
    if (native) {
      const changed = desktop(native, ['--headless', '--data-dir', folder, '--pref', 'Coin=777', '--frames', '2']);
      const desk = path.join(tmp, 'desktop.frostmine');
      const exported = desktop(native, ['--data-dir', folder, 'save', 'export', desk]);
      const from = changed.ok && exported.ok ? await importInto(b, fs.readFileSync(desk)) : { reason: exported.text };
      const coins = from.state ? (from.state.wallet || []).find((e) => e.type === 'Coin')?.n : null;
      check('a desktop export imports into the page', from.reason === '' && coins === 777,
            from.reason || `wallet ${walletText(from.state.wallet)}`);
    }
  } finally {
    await atBrowser(s, 'Browser.setDownloadBehavior', { behavior: 'default' }).catch(() => {});
    if (context) await s.send('Target.disposeBrowserContext', { browserContextId: context }).catch(() => {});
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}
