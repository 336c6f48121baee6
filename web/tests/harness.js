// What the browser tests share: a static server for the built site, headless Chromium through Playwright,
// and helpers that read the game's test views and touch the canvas where a player would.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const SITE = path.resolve(process.env.GRIDFIGHTER_SITE || path.join(__dirname, '..', '..', 'build', 'web', 'site'));
const REF_W = 960;
const REF_H = 540;

// Everything the harness opened (servers, browsers), closed at the end of a test file whatever failed: an
// open server or browser would keep the file's process, and so the suite, from ever ending.
const opened = new Set();
async function closeEverything() {
  const all = [...opened];
  opened.clear();
  await Promise.allSettled(all.map((close) => close()));
}
if (process.env.NODE_TEST_CONTEXT) require('node:test').after(closeEverything);

// A test file that is still running after this long has hung somewhere no single test's limit reaches (a
// hook, a handle left open): it says so, closes what it opened and stops.
const FILE_LIMIT_MS = Number(process.env.GRIDFIGHTER_WEB_FILE_LIMIT_MS || 20 * 60 * 1000);
if (process.env.NODE_TEST_CONTEXT) {
  setTimeout(async () => {
    console.error(`browser tests: ${path.basename(process.argv[1] || 'a test file')} still running after ` +
                  `${FILE_LIMIT_MS / 1000} s: stopped`);
    await closeEverything();
    process.exit(1);
  }, FILE_LIMIT_MS).unref();
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.woff2': 'font/woff2', '.woff': 'font/woff', '.txt': 'text/plain; charset=utf-8',
};

// What a client accepts of the compressed copies the build writes beside a file (FILE.br, FILE.gz).
function acceptedCodings(header) {
  const accepted = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim().split('=')).find(([k]) => k === 'q');
    if (name && !(q && !(Number(q[1]) > 0))) accepted.add(name.trim().toLowerCase());
  }
  return accepted;
}

// Serves the site (or another folder) on 127.0.0.1 (a free port unless one is given), as a web host would:
// a file with a compressed copy beside it (brotli or gzip, as the browser accepts, and not older than the
// file) goes out as that copy, with Content-Encoding. Counts the bytes it sent.
function serve(port = 0, root = SITE) {
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    // Like a plain static server: a file that has not changed since the browser's copy costs a 304.
    const modified = fs.statSync(file).mtime;
    modified.setMilliseconds(0);
    const since = req.headers['if-modified-since'];
    if (since && new Date(since) >= modified) {
      server.notModified++;
      res.writeHead(304);
      res.end();
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Last-Modified': modified.toUTCString() };
    let body = null;
    const accepted = acceptedCodings(req.headers['accept-encoding']);
    for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      // A copy older than its file is stale (the file was changed after the build): not sent.
      if (!fs.existsSync(file + suffix) || fs.statSync(file + suffix).mtimeMs < fs.statSync(file).mtimeMs) continue;
      headers.Vary = 'Accept-Encoding';
      if (body || !accepted.has(coding)) continue;
      body = fs.readFileSync(file + suffix);
      headers['Content-Encoding'] = coding;
    }
    if (!body) body = fs.readFileSync(file);
    headers['Content-Length'] = body.length;
    server.sent += body.length;
    server.files.push([rel, body.length]);
    res.writeHead(200, headers);
    res.end(body);
  });
  server.sent = 0;
  server.notModified = 0;
  server.files = [];
  // Keep-alive sockets would keep close() waiting.
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  const close = () => new Promise((done) => {
    opened.delete(close);
    sockets.forEach((s) => s.destroy());
    if (!server.listening) return done();
    server.close(() => done());
  });
  opened.add(close);
  return new Promise((resolve, reject) => {
    server.once('error', (e) => { close(); reject(e); });
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        port: server.address().port,
        sent: () => server.sent,
        files: () => server.files.slice(),
        notModified: () => server.notModified,
        close,
      });
    });
  });
}

// The site as scripts/run-web.sh serves it (tools/web/serve.py on a free port), behind a proxy that counts the
// bytes of every answer's body as it came over the wire (compressed), and the 304s, as serve() counts them.
async function serveAsHost(root = SITE) {
  const { spawn } = require('node:child_process');
  const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
  const host = spawn(python, [path.join(__dirname, '..', '..', 'tools', 'web', 'serve.py'), '--directory', root, '--port', '0'],
                     { stdio: ['ignore', 'pipe', 'ignore'] });
  const hostPort = await new Promise((resolve, reject) => {
    let seen = '';
    host.stdout.on('data', (d) => {
      seen += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(seen);
      if (m) resolve(Number(m[1]));
    });
    host.on('exit', (code) => reject(new Error(`serve.py ended (${code}) before it listened`)));
  });
  const files = [];
  let sent = 0;
  let notModified = 0;
  const proxy = http.createServer((req, res) => {
    const ahead = http.request({ host: '127.0.0.1', port: hostPort, method: req.method, path: req.url, headers: req.headers },
                               (answer) => {
      let bytes = 0;
      answer.on('data', (d) => { bytes += d.length; });
      answer.on('end', () => {
        if (answer.statusCode === 304) notModified++;
        else if (answer.statusCode === 200) {
          sent += bytes;
          files.push([decodeURIComponent(new URL(req.url, 'http://x').pathname), bytes]);
        }
      });
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    ahead.on('error', () => { res.writeHead(502); res.end(); });
    req.pipe(ahead);
  });
  const sockets = new Set();
  proxy.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  const close = () => new Promise((done) => {
    opened.delete(close);
    sockets.forEach((s) => s.destroy());
    host.kill();
    proxy.close(() => done());
  });
  opened.add(close);
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    sent: () => sent,
    files: () => files.slice(),
    notModified: () => notModified,
    close,
  };
}

// One whole first visit of a phone (844 x 390 at 3x): every file the page and its offline worker fetched
// until the worker is ready and the later assets have come, as the server sent them.
// A Korean phone, as the game's players have: the game's first language follows the browser's.
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  locale: 'ko-KR' };
async function firstVisit(browser, server) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.Module && Module.gfFirstFrameAt && Module.gfFirstFrameAt() >= 0, null,
                             { timeout: 60000 });
  await page.evaluate(() => new Promise((done) => {
    const settled = () => navigator.serviceWorker.ready.then(() => setTimeout(done, 3000));
    if (window.gfLoadedAll) settled(); else window.addEventListener('gridfighter:loaded', settled, { once: true });
  }));
  await context.close();
  return { files: server.files(), sent: server.sent(), notModified: server.notModified() };
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* next */ }
  }
  throw new Error(`${name} is not on PATH: install Debian's chromium (scripts/deps.sh web)`);
}

// How long Chromium may take to start (it starts in about a second; a browser that cannot start either
// exits at once or never answers).
const LAUNCH_TIMEOUT_MS = Number(process.env.GRIDFIGHTER_CHROMIUM_TIMEOUT_MS || 30000);

// What went wrong, in a few lines: the browser's own error lines from Playwright's call log and how it
// ended, or else Playwright's first line (a time limit passed).
function launchProblem(error) {
  const lines = String((error && error.message) || error).replace(/\x1b\[[0-9;]*m/g, '').split('\n');
  const own = lines.map((l) => (l.match(/\[pid=\d+\]\[err\]\s*(.*)$/) || [])[1])
    .filter((l) => l && !/unexpected operator/.test(l)).slice(-3);
  const exit = lines.map((l) => l.match(/<process did exit: exitCode=(\w+), signal=(\w+)>/)).find(Boolean);
  const reason = own.length ? own : [lines[0].replace(/^browserType\.launch:\s*/, '')];
  if (exit) reason.push(exit[1] !== 'null' ? `(it exited with code ${exit[1]})` : `(it ended by ${exit[2]})`);
  return reason.join('\n  ');
}

class BrowserCannotStart extends Error {}

const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync'];
const chromiumPath = () => process.env.GRIDFIGHTER_CHROMIUM || findOnPath('chromium');

async function launch() {
  const executablePath = chromiumPath();
  let browser;
  try {
    browser = await chromium.launch({
      executablePath,
      // The sandbox cannot start as root; anyone else keeps it.
      chromiumSandbox: !asRoot,
      timeout: LAUNCH_TIMEOUT_MS,
      args: CHROMIUM_ARGS,
    });
  } catch (e) {
    throw new BrowserCannotStart(
      `Chromium (${executablePath}) could not start, so the browser tests cannot run:\n  ${launchProblem(e)}\n` +
      'Ways out: where user namespaces are not allowed (a container, a hardened kernel), install Debian\'s ' +
      'chromium-sandbox package (apt-get install chromium-sandbox), which lets Chromium sandbox itself without ' +
      'them; or skip the browser tests with GRIDFIGHTER_SKIP_WEB=1 scripts/test.sh.');
  }
  const close = () => browser.close().catch(() => {});
  opened.add(close);
  const closeBrowser = browser.close.bind(browser);
  browser.close = () => { opened.delete(close); return closeBrowser(); };
  return browser;
}

// Chromium on a profile of its own that outlives it (`profile`, a folder), started as a child process in a
// process group of its own, so that `kill()` can take the whole browser down at once, as a phone does to a
// browser in the background. Driven over the DevTools protocol: `context` is the profile's own.
async function launchOnProfile(profile, { viewport = { width: 960, height: 540 } } = {}) {
  const args = [...CHROMIUM_ARGS, '--headless', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
                `--window-size=${viewport.width},${viewport.height}`, '--no-default-browser-check',
                ...(asRoot ? ['--no-sandbox'] : []), 'about:blank'];
  const child = spawn(chromiumPath(), args, { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const killAll = async (signal) => {
    opened.delete(killAll);
    try { process.kill(-child.pid, signal || 'SIGKILL'); } catch (e) { /* gone already */ }
    await exited;
  };
  opened.add(killAll);
  const endpoint = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`chromium did not start on ${profile}: ${seen}`)), 20000);
    child.stderr.on('data', (d) => {
      seen += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`chromium exited (${code}): ${seen}`)); });
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  return {
    browser,
    context: browser.contexts()[0],
    // SIGKILL to every process of the browser: nothing of it gets to write anything more.
    kill: () => killAll('SIGKILL'),
    close: async () => {
      await browser.close().catch(() => {});
      await killAll('SIGTERM');
    },
  };
}

// A fresh browser profile (empty storage) with a phone-like touch screen, in Korean (the browser's language is
// the game's first one), unless told otherwise ({ locale: 'en-US' } for English).
async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true, locale: 'ko-KR',
    ...options });
  // The game must never reach out of its own site: the forum and chat addresses get a stand-in page here.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' }));
  return context;
}

// Opens the game and waits for its first drawn frame. `problems` collects console errors and page errors.
async function openGame(context, url, { query = '', problems = [] } = {}) {
  const page = await context.newPage();
  page.problems = problems;
  page.warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    if (m.type() === 'warning') page.warnings.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(`page: ${e.message}`));
  await page.goto(url + query);
  await waitForFirstFrame(page);
  return page;
}

async function waitForFirstFrame(page, timeout = 15000) {
  await page.waitForFunction(() => window.Module && Module.gfFirstFrameAt && Module.gfFirstFrameAt() >= 0,
                             null, { timeout });
}

const snapshot = (page) => page.evaluate(() => Module.gfSnapshot());
const stats = (page) => page.evaluate(() => Module.gfStats());
const layout = (page) => page.evaluate(() => Module.gfLayout());

function activeNode(snap, name, nth = 0) {
  return snap.nodes.filter((n) => n.name === name)[nth];
}

// A point in reference pixels (origin bottom left, y up) as a point of the page, through the letterbox.
function toPage(L, x, y) {
  return { x: (L.ox + x * L.scale) / L.dpr, y: (L.oy + (REF_H - y) * L.scale) / L.dpr };
}

// Touches a point of the reference screen with a finger, as a player would: once what lies there has been
// showing long enough to take touches (a screen just shown ignores them for a moment).
async function tapReference(page, x, y) {
  await page.waitForFunction(({ x, y }) => !Module.gfSnapshot().nodes.some((n) => n.guarded && n.rect &&
      x >= n.rect[0] && x <= n.rect[0] + n.rect[2] && y >= n.rect[1] && y <= n.rect[1] + n.rect[3]),
    { x, y }, { timeout: 5000, polling: 50 });
  const p = toPage(await layout(page), x, y);
  // A finger where the page has a touch screen, else the mouse.
  if (await page.evaluate(() => navigator.maxTouchPoints > 0)) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// Touches the centre of the active node of that name (it must take touches); returns its entry.
async function tapNode(page, name, nth = 0) {
  const node = activeNode(await snapshot(page), name, nth);
  if (!node || !node.rect) throw new Error(`no active node "${name}" that takes touches`);
  const [x, y, w, h] = node.rect;
  await tapReference(page, x + w / 2, y + h / 2);
  return node;
}

// Waits until the game's snapshot satisfies `test` (a function of the snapshot, run in the page).
// `polling`: 'raf' looks at every frame, for a test that reads when something appeared.
async function waitForSnapshot(page, test, arg, timeout = 10000, polling = 50) {
  await page.waitForFunction(({ src, a }) => new Function('s', 'a', `return (${src})(s, a);`)(Module.gfSnapshot(), a),
                             { src: test.toString(), a: arg }, { timeout, polling });
  return snapshot(page);
}

// The colour drawn at a point of the reference screen, read back from the canvas: [r, g, b, a].
async function pixelAt(page, x, y) {
  return page.evaluate(({ x, y, h }) => {
    const L = Module.gfLayout();
    const c = document.getElementById('canvas');
    const px = Math.floor(L.ox + x * L.scale);
    const py = Math.floor(L.oy + (h - y) * L.scale);
    return Array.from(c.getContext('2d').getImageData(px, py, 1, 1).data);
  }, { x, y, h: REF_H });
}

const hasActive = (name) => (s, n) => s.nodes.some((x) => x.name === n);

// Every distinct character of the texts drawn differs from the font's missing-glyph box: no text shows as
// boxes. Checked in the page with the game's own font.
async function missingGlyphs(page, text) {
  return page.evaluate(async (t) => {
    await document.fonts.ready;
    const c = document.createElement('canvas');
    c.width = 48;
    c.height = 48;
    const x = c.getContext('2d', { willReadFrequently: true });
    const draw = (ch) => {
      x.clearRect(0, 0, 48, 48);
      x.font = '32px "GridfighterHangul"';
      x.fillStyle = '#000';
      x.textBaseline = 'middle';
      x.fillText(ch, 4, 24);
      return Array.from(x.getImageData(0, 0, 48, 48).data).join(',');
    };
    const box = draw('\uE000');
    const missing = [];
    for (const ch of new Set(Array.from(t))) if (ch.trim() && draw(ch) === box) missing.push(ch);
    return missing;
  }, text);
}

// Screenshots of the tests, for a person to look at.
const SHOTS = path.join(__dirname, 'screenshots');

// One local server of the site and one browser for all the tests of a file.
// When the browser cannot start, the server is closed again and the error says why and what to do.
async function startSuite() {
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await serve();
  try {
    return { server, browser: await launch() };
  } catch (e) {
    await server.close();
    throw e;
  }
}
async function stopSuite({ server, browser } = {}) {
  try {
    if (browser) await browser.close();
  } finally {
    if (server) await server.close();
  }
}

// Starts Chromium once and closes it: before the suite is built and run, so that a browser that cannot
// start is reported at once (scripts/test-web.sh runs it first).
async function checkBrowser() {
  const browser = await launch();
  await browser.close();
}

// Puts the items (storage key -> stored text) into localStorage before the context's first page only, so that
// a reload finds what the game made of them. Keys "gridfighter:..." are a save of the older store, which the
// game moves into its database at its first start.
async function seedStorageOnce(context, items) {
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of entries) localStorage.setItem(key, value);
  }, Object.entries(items));
}

// The browser's database refuses every write of the game's progress (full, or failing), or only the write
// of one key when `window.refusing` is set to it, until the page sets `window.refusing = false`.
async function refuseSaves(context) {
  await context.addInitScript(() => {
    window.refusing = true;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (window.refusing && this.name === 'progress' && (window.refusing === true || key === window.refusing))
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.call(this, value, key);
    };
  });
}

// The game's progress as its store holds it (key -> stored text, "i:2", "s:cleared"), once every write the
// game has made is committed: the browser's database, or localStorage for a build older than it.
async function savedItems(page) {
  await page.waitForFunction(() => {
    const s = Module.gfSnapshot();
    return s.savePending === undefined || s.savePending === 0;
  }, null, { timeout: 10000, polling: 20 });
  return page.evaluate(async () => {
    const known = indexedDB.databases ? await indexedDB.databases() : [];
    if (!known.some((d) => d.name === 'gridfighter')) {
      const out = {};
      for (let i = 0; i < localStorage.length; i++) {
        const k = localStorage.key(i);
        if (k.startsWith('gridfighter:')) out[k.substring('gridfighter:'.length)] = localStorage.getItem(k);
      }
      return out;
    }
    return new Promise((resolve, reject) => {
      const open = indexedDB.open('gridfighter');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const out = {};
        const tx = db.transaction('progress', 'readonly');
        const cursor = tx.objectStore('progress').openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          out[c.key] = c.value;
          c.continue();
        };
        tx.oncomplete = () => { db.close(); resolve(out); };
        tx.onerror = () => { db.close(); reject(tx.error); };
      };
    });
  });
}

module.exports = {
  launchOnProfile, refuseSaves, savedItems,
  BrowserCannotStart, checkBrowser, closeEverything, SHOTS, seedStorageOnce, serveAsHost, firstVisit, PHONE, startSuite, stopSuite, SITE, REF_W, REF_H, serve, launch, newContext, openGame, waitForFirstFrame, snapshot, stats, layout,
  activeNode, toPage, pixelAt, tapReference, tapNode, waitForSnapshot, hasActive, missingGlyphs,
};
