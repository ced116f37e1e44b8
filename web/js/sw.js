// The page's service worker: keeps every file of the page (the page, its scripts, the game's
// code and data, the manifest and icons) in the browser's cache so a later visit starts with no
// network. web/pack.mjs writes the list below with each file's SHA-256 at build time, so any
// changed file changes this script, and that is how the browser finds an update: the new worker
// installs beside the running one, takes unchanged files from the old cache by their hash and
// downloads only the rest (checked against the list), then waits. The page lets it take over at
// its next start, before the game loads (page.js), so one start never mixes two versions; the
// old cache is deleted then.
'use strict';

const VERSION = '/*VERSION*/';
const FILES = /*FILES*/{};
const PREFIX = 'frostmine-';
const CACHE = PREFIX + VERSION;
const scope = new URL(self.registration.scope);

// Cache entries are named by content, so the same file in two versions is one entry's copy.
const keyOf = (name) => new URL(`${name}?sha256=${FILES[name]}`, scope).href;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A download of `name` as this version lists it, or an error (a server halfway through an
// update, a proxy's page): a worker that cannot get every file whole does not install.
async function download(name) {
  const response = await fetch(new URL(name, scope), { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (got !== FILES[name]) throw new Error(`${name}: the server sent other content than this version's`);
  return new Response(bytes, { headers: {
    'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
    'Content-Length': String(bytes.byteLength) } });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const older = [];
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) older.push(await caches.open(name));
    for (const name of Object.keys(FILES)) {
      const key = keyOf(name);
      if (await cache.match(key)) continue;  // an earlier try of this install got it
      let kept;
      for (const old of older) if ((kept = await old.match(key))) break;
      await cache.put(key, kept || await download(name));
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page asks a waiting worker to take over (at its start, before the game loads).
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'activate') self.skipWaiting();
  if (event.data && event.data.type === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  // The page itself whatever its query (?scene=Level3); any other file by its plain name.
  if (name === '' || (request.mode === 'navigate' && name === 'index.html')) name = 'index.html';
  else if (url.search) return;
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith((async () => {
    const hit = await (await caches.open(CACHE)).match(keyOf(name));
    return hit || fetch(request);  // the browser dropped the cache: the network still serves
  })());
});
