// What the browser tests share: headless Chromium and its DevTools connection, waiting, the
// game's state read from the page, screenshots and what they show.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { decodePng } from './png.mjs';

const require = createRequire(import.meta.url);
const modules = process.env.FROSTMINE_WEB_NODE_MODULES;
const WebSocket = require(modules ? path.join(modules, 'ws') : 'ws');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- Chromium and its DevTools connection ---
function findChromium() {
  if (process.env.FROSTMINE_CHROMIUM) return process.env.FROSTMINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (dir && fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on the PATH (bash tools/setup.sh web installs it)');
}

/** Starts headless Chromium on a fresh profile; resolves to { proc, ws, profile }. */
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'frostmine-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-component-update', '--disable-sync', '--disable-background-networking',
                `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=1280,720',
                '--autoplay-policy=no-user-gesture-required', 'about:blank'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root otherwise
  const proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300 && !fs.existsSync(portFile); ++i) await sleep(100);
  if (!fs.existsSync(portFile)) throw new Error(`chromium did not start: ${stderr.slice(-2000)}`);
  const [port, wsPath] = fs.readFileSync(portFile, 'utf8').trim().split('\n');
  const ws = new WebSocket(`ws://127.0.0.1:${port}${wsPath}`);
  await new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
  return { proc, ws, profile };
}

// Message ids are unique over every Session, so several can share one connection.
let nextId = 1;

/** One DevTools session over a connection; `sessionId` set once attached to a page. */
export class Session {
  constructor(ws) {
    this.ws = ws;
    this.pending = new Map();
    this.listeners = [];
    this.sessionId = undefined;
    ws.on('message', (raw) => {
      const msg = JSON.parse(raw);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} ${msg.error.data || ''}`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg.method, msg.params);
      }
    });
  }
  send(method, params = {}, timeoutMs = 60000) {
    const id = nextId++;
    const body = { id, method, params };
    if (this.sessionId && !method.startsWith('Target.')) body.sessionId = this.sessionId;
    this.ws.send(JSON.stringify(body));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${method} timed out`)), timeoutMs);
      this.pending.set(id, { resolve: (r) => { clearTimeout(timer); resolve(r); },
                             reject: (e) => { clearTimeout(timer); reject(e); } });
    });
  }
  on(fn) { this.listeners.push(fn); }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  state() { return this.eval('window.frostmine ? window.frostmine.state() : {}'); }
}

export async function waitFor(what, fn, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

export const wallet = (s, type) => (s.wallet || []).find((e) => e.type === type)?.n ?? null;
export const position = (s) => (s.player && s.player.position) || null;
export const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

// Snow (bright, grey-white) and sea (blue over red) in a screenshot, as fractions of its pixels.
export function looksLikeIsland(png) {
  const { width, height, pixels, channels } = decodePng(png);
  let snow = 0, sea = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    if (r > 190 && g > 190 && b > 190 && Math.max(r, g, b) - Math.min(r, g, b) < 40) ++snow;
    else if (b > r + 40 && b > 90) ++sea;
  }
  return { snow: snow / (width * height), sea: sea / (width * height) };
}

/** Writes what the page shows to `file` (PNG) and returns the picture. */
export async function screenshot(s, file) {
  const { data } = await s.send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, png);
  return png;
}

/** Opens `url` and resolves to the game's state once Level1 shows the player. A reload the
 *  page makes of itself on the way (an update taking over) is waited out. */
export async function loadGame(s, url) {
  await s.send('Page.navigate', { url });
  const quiet = (fn) => () => fn().catch(() => null);  // the page between two documents
  await waitFor('the first frame', quiet(() => s.eval('window.frostmine && window.frostmine.firstFrameMs')), 120000);
  return waitFor('Level1 with the player shown', quiet(async () => {
    const st = await s.state();
    return st.scene === 'Level1' && st.player && st.player.shown ? st : null;
  }), 30000);
}
