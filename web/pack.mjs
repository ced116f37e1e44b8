// Finishes a built page folder for shipping, after every file of the page is in it:
//   - sw.js, the service worker, from web/js/sw.js with the list of the page's files and the
//     SHA-256 of each: it caches them by that content hash for offline starts, and a build that
//     changes any file changes sw.js, which is how a browser finds the update;
//   - FILE.br (brotli) and FILE.gz (gzip -9) beside each file that shrinks, for servers that
//     send them as they are to browsers that accept them (web/serve.mjs does);
//   - frostmine.js's data package named by the data's hash (emscripten names it at random).
// Compressed copies are made anew only for changed files (.pack-cache.json keeps the hashes).
//   node web/pack.mjs DIR   (Page.cmake, after the link; the browser test imports pack())
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.txt', '.svg']);
const cacheName = '.pack-cache.json';

/** The files the page consists of, relative to `dir` with '/' separators, sorted. */
export function pageFiles(dir) {
  const out = [];
  const walk = (rel) => {
    for (const entry of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const name = rel ? `${rel}/${entry.name}` : entry.name;
      if (entry.name.startsWith('.')) continue;  // the pack cache, temporaries
      if (entry.isDirectory()) walk(name);
      else if (entry.isFile() && name !== 'sw.js' && !/\.(gz|br)$/.test(name)) out.push(name);
    }
  };
  walk('');
  return out.sort();
}

function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// Written beside and renamed over, so a server never sends half a file.
function writeAtomically(file, bytes) {
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.tmp`);
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, file);
}

function compressed(bytes, encoding) {
  if (encoding === 'gz') return zlib.gzipSync(bytes, { level: 9 });
  return zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
}

// Emscripten's file packager names each link's data with a random package_uuid (read only by its
// optional IndexedDB cache, which the page does not use): named by the data's hash instead, an
// unchanged build stays byte for byte the same and is no update to download.
function steadyPackageId(dir) {
  const js = path.join(dir, 'frostmine.js'), data = path.join(dir, 'frostmine.data');
  if (!fs.existsSync(js) || !fs.existsSync(data)) return;
  const text = fs.readFileSync(js, 'utf8');
  const h = sha256(fs.readFileSync(data));
  const id = `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20, 32)}`;
  const steady = text.replace(/"package_uuid":"[0-9a-f-]+"/, `"package_uuid":"${id}"`);
  if (steady !== text) writeAtomically(js, steady);
}

/** Packs `dir` (see above); returns { version, files: {name: {hash, size, gz, br}} }. */
export function pack(dir) {
  steadyPackageId(dir);
  const cacheFile = path.join(dir, cacheName);
  let cache = {};
  try { cache = JSON.parse(fs.readFileSync(cacheFile, 'utf8')); } catch { /* first pack */ }
  const files = {};
  for (const name of pageFiles(dir)) {
    const file = path.join(dir, name);
    const bytes = fs.readFileSync(file);
    const hash = sha256(bytes);
    const entry = { hash, size: bytes.length, gz: null, br: null };
    if (compressible.has(path.extname(name)) && bytes.length >= 1024) {
      for (const enc of ['gz', 'br']) {
        const out = `${file}.${enc}`;
        if (cache[name] && cache[name].hash === hash && cache[name][enc] && fs.existsSync(out) &&
            fs.statSync(out).size === cache[name][enc]) {
          // The same content relinked: the copy stands, marked as new as the file (serve.mjs
          // sends a copy only when it is not older than its file).
          const now = new Date();
          fs.utimesSync(out, now, now);
          entry[enc] = cache[name][enc];
          continue;
        }
        const small = compressed(bytes, enc);
        if (small.length < bytes.length) {
          writeAtomically(out, small);
          entry[enc] = small.length;
        } else {
          fs.rmSync(out, { force: true });
        }
      }
    }
    for (const enc of ['gz', 'br'])
      if (entry[enc] === null) fs.rmSync(`${file}.${enc}`, { force: true });  // a copy left from before
    files[name] = entry;
  }
  const template = fs.readFileSync(path.join(here, 'js', 'sw.js'), 'utf8');
  // The worker's own code counts too: a changed worker starts a cache of its own.
  const listing = Object.keys(files).map((n) => `${n} ${files[n].hash}`).concat(sha256(Buffer.from(template))).join('\n');
  const version = sha256(Buffer.from(listing)).slice(0, 16);
  const hashes = Object.fromEntries(Object.entries(files).map(([n, e]) => [n, e.hash]));
  if (!template.includes('/*FILES*/{}') || !template.includes('/*VERSION*/')) throw new Error('web/js/sw.js: no /*FILES*/ or /*VERSION*/ mark');
  const worker = template.replace('/*FILES*/{}', JSON.stringify(hashes, null, 1)).replace('/*VERSION*/', version);
  if (!fs.existsSync(path.join(dir, 'sw.js')) || fs.readFileSync(path.join(dir, 'sw.js'), 'utf8') !== worker)
    writeAtomically(path.join(dir, 'sw.js'), worker);
  writeAtomically(cacheFile, JSON.stringify(files));
  return { version, files };
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(dir)) {
    console.error('usage: node web/pack.mjs DIR');
    process.exit(2);
  }
  const { version, files } = pack(dir);
  const sum = (key) => Object.values(files).reduce((a, e) => a + (e[key] ?? e.size), 0);
  const mb = (n) => (n / 1e6).toFixed(2);
  console.log(`web: packed ${Object.keys(files).length} files, version ${version}: ${mb(sum('size'))} MB, ` +
              `${mb(sum('gz'))} MB gzip, ${mb(sum('br'))} MB brotli`);
}
