// The page's service worker: keeps every file of the page (the page, its scripts, the game's
// code and data, the manifest and icons) in the browser's cache so a later visit starts with no
// network. web/pack.mjs writes the list below with each file's SHA-256 at build time, so any
// changed file changes this script, and that is how the browser finds an update: the new worker
// installs beside the running one, takes unchanged files from the old cache by their hash and
// downloads only the rest (checked against the list), and takes over at once. A page keeps the
// version it started with to its end (the game's code, data and scripts must come from one
// build): each page's version is noted when it opens, and a version's cache goes once no open
// page uses it.
'use strict';

const VERSION = '/*VERSION*/';
const FILES = /*FILES*/{};
const PREFIX = 'frostmine-';
const CACHE = PREFIX + VERSION;
const PAGES = 'frostmine:pages';  // an entry per open page (client id): the cache it started with
const scope = new URL(self.registration.scope);
const pageKey = (id) => new URL(`page?id=${encodeURIComponent(id)}`, scope).href;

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
    await self.skipWaiting();  // open pages keep their own version (below)
  })());
});

// A page that is still opening is no client yet: its note is kept this long regardless.
const kOpeningMs = 10000;

// Deletes the caches of versions no open page uses, and the notes of pages that are gone.
async function dropUnused() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true })).map((c) => c.id));
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE]);
  for (const request of await pages.keys()) {
    const note = await (await pages.match(request)).json().catch(() => ({}));
    if (open.has(new URL(request.url).searchParams.get('id')) || Date.now() - note.at < kOpeningMs) used.add(note.cache);
    else await pages.delete(request);
  }
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && !used.has(name)) await caches.delete(name);
}

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(dropUnused));
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});

// The cache a request is answered from: a new page's, this version's; any other request, the
// version its page started with while that cache is there.
async function cacheFor(event) {
  if (event.request.mode === 'navigate') {
    if (event.resultingClientId) {
      const note = JSON.stringify({ cache: CACHE, at: Date.now() });
      await (await caches.open(PAGES)).put(pageKey(event.resultingClientId), new Response(note));
      event.waitUntil(dropUnused());
    }
    return CACHE;
  }
  if (!event.clientId) return CACHE;
  const noted = await (await caches.open(PAGES)).match(pageKey(event.clientId));
  const version = noted ? (await noted.json().catch(() => ({}))).cache || CACHE : CACHE;
  return version !== CACHE && await caches.has(version) ? version : CACHE;
}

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
    const version = await cacheFor(event);
    const cache = await caches.open(version);
    // Another version's entry has that version's hash in its key: found by the name alone.
    const hit = version === CACHE ? await cache.match(keyOf(name))
                                  : await cache.match(new URL(name, scope).href, { ignoreSearch: true });
    return hit || fetch(request);  // the browser dropped the cache: the network still serves
  })());
});
