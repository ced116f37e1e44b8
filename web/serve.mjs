// Serves a built page folder on a port of this machine's loopback address (or HOST), with the
// types browsers want (application/wasm lets the game's code compile while it downloads). A file
// with a precompressed copy beside it (FILE.br, FILE.gz from web/pack.mjs) is sent as that copy
// to a browser that accepts its encoding (Content-Encoding, Vary), and as it is to one that does
// not. Every answer is revalidated (no-cache with an ETag), so a rebuild shows at once and an
// unchanged file costs a 304.
//   node web/serve.mjs DIR PORT [HOST]   (tools/web.sh; the browser test imports serve())
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json', '.json': 'application/json',
                '.txt': 'text/plain; charset=utf-8', '.svg': 'image/svg+xml' };
// The encodings of the copies, by their suffixes; the first wins a tie of the browser's q-values.
const encodings = [['br', '.br'], ['gzip', '.gz']];

/** The q-value `accept` (an Accept-Encoding header) gives `coding`: 0 when refused or unnamed. */
export function acceptance(accept, coding) {
  let star = null;
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const value = q ? Number(q.slice(2)) : 1;
    const weight = Number.isFinite(value) ? Math.min(Math.max(value, 0), 1) : 0;
    if (name === coding) return weight;
    if (name === '*') star = weight;
  }
  return star ?? 0;
}

function fileAt(file) {
  try {
    const stat = fs.statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

/** Starts serving `dir` on `host`:`port` (0: any free port); resolves to the http.Server. */
export function serve(dir, port, host = '127.0.0.1') {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = path.resolve(root, '.' + (rel.endsWith('/') ? rel + 'index.html' : rel));
    const stat = file.startsWith(root + path.sep) ? fileAt(file) : null;
    // Only files inside the folder; nothing above it, whatever the request says.
    if (!stat) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // A copy older than its file is left from an earlier build: never sent.
    let sent = file, sentStat = stat, coding = null, best = 0;
    for (const [name, suffix] of encodings) {
      const q = acceptance(req.headers['accept-encoding'], name);
      const copy = q > best ? fileAt(file + suffix) : null;
      if (copy && copy.mtimeMs >= stat.mtimeMs) {
        [sent, sentStat, coding, best] = [file + suffix, copy, name, q];
      }
    }
    const etag = `"${sentStat.size.toString(36)}-${Math.floor(sentStat.mtimeMs).toString(36)}${coding ? '-' + coding : ''}"`;
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: etag, Vary: 'Accept-Encoding' };
    if (coding) headers['Content-Encoding'] = coding;
    const seen = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (seen.includes(etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = sentStat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(sent).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [dir = 'build/web', port = '8037', host = '127.0.0.1'] = process.argv.slice(2);
  const server = await serve(dir, Number(port), host);
  console.log(`web: serving ${dir} on http://${host}:${server.address().port}/ (Ctrl+C stops)`);
}
