// Installable and offline: the manifest and the offline worker let the game start with no network after one
// visit.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { await browser.close(); });

test('the manifest asks for a landscape, full-screen app with its icons', async () => {
  const server = await h.serve();
  const context = await h.newContext(browser);
  const page = await h.openGame(context, server.url, { query: '?demo' });
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel=manifest]').href;
    const m = await (await fetch(href)).json();
    const icons = [];
    for (const icon of m.icons) {
      const img = new Image();
      img.src = new URL(icon.src, href).href;
      await img.decode();
      icons.push(`${img.naturalWidth}x${img.naturalHeight}`);
    }
    return { ...m, decoded: icons };
  });
  assert.equal(manifest.name, '그리드 파이터');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12);
  assert.equal(typeof manifest.id, 'string');
  const page_ = await page.evaluate(() => ({ title: document.title,
    description: (document.querySelector('meta[name=description]') || {}).content }));
  assert.equal(page_.title, '그리드 파이터');
  assert.ok(page_.description && page_.description.length > 20);
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.decoded, manifest.icons.map((i) => i.sizes));
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && i.purpose === 'maskable'));
  await context.close();
  await server.close();
});

test('after one visit the game starts with no network at all', async () => {
  const server = await h.serve();
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  // The worker takes every file of the site into its cache.
  const cached = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const text = await (await fetch(reg.active.scriptURL)).text();
    const files = JSON.parse(text.slice(text.indexOf('const FILES = ') + 14, text.indexOf(';', text.indexOf('const FILES = '))));
    for (let i = 0; i < 100; i++) {
      const keys = await caches.keys();
      const cache = keys.length ? await caches.open(keys[0]) : null;
      let have = 0;
      if (cache) for (const f of files) if (await cache.match(f)) have++;
      if (have === files.length) return { files: files.length, have };
      await new Promise((r) => setTimeout(r, 100));
    }
    return { files: files.length, have: -1 };
  });
  assert.equal(cached.have, cached.files, 'every file of the site is cached');
  assert.ok(cached.files >= 8);
  // Each file once: the page is kept as "./" only.
  const entries = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  assert.equal(new Set(entries).size, entries.length, entries.join(' '));
  assert.ok(!entries.some((e) => e.endsWith('/index.html')), 'the page is not kept a second time');
  await server.close();
  // The server is gone: the page must come from the worker's cache, the game with it.
  await page.reload();
  await h.waitForFirstFrame(page);
  const snap = await h.waitForSnapshot(page, (s) => s.frame > 5);
  assert.ok(snap.nodes.length > 0);
  // A fresh tab of the same browser, with its own address, offline as well.
  const second = await h.openGame(context, server.url, { query: '?demo', problems });
  await h.waitForSnapshot(second, (s) => s.nodes.some((n) => n.name === 'PlayButton'));
  assert.deepEqual(problems.filter((p) => !/Failed to load resource/.test(p)), []);
  await context.close();
});

// The version a page runs, read from its page; null while it is between two loads.
async function pageVersion(page) {
  try {
    return await page.evaluate(() => document.querySelector('meta[name=gridfighter-version]').content);
  } catch (e) {
    return null;
  }
}

test('a new build is taken on the next load, with a short "새 버전" notice', async () => {
  // A copy of the site, so that a new build can be put in its place.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'gridfighter-site-'));
  fs.cpSync(h.SITE, root, { recursive: true });
  const server = await h.serve(0, root);
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const before = await pageVersion(page);
  assert.match(before, /^[0-9a-f]{16}$/);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  // The new build: another version of the page and of the worker.
  const after = 'feedfacefeedface';
  const later = new Date(Date.now() + 60000);
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(root, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(before).join(after));
    fs.utimesSync(file, later, later);
  }
  // One reload: the page comes from the old cache, finds the new worker, and opens again on the new build.
  await page.reload();
  let version = null;
  for (let i = 0; i < 150 && version !== after; i++) {
    await new Promise((r) => setTimeout(r, 100));
    version = await pageVersion(page);
  }
  assert.equal(version, after, 'the new build runs after one reload');
  await h.waitForFirstFrame(page);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('notice')).display), 'block');
  assert.equal(await page.evaluate(() => document.getElementById('notice').textContent), '새 버전');
  const keys = await page.evaluate(() => caches.keys());
  assert.deepEqual(keys, ['gridfighter-' + after], 'the old build\'s cache is gone');
  assert.deepEqual(problems, []);
  await context.close();
  await server.close();
  fs.rmSync(root, { recursive: true, force: true });
});

test('through the local server of scripts/run-web.sh a first visit downloads each file once: the worker\'s copies cost 304s',
     async () => {
  const host = await h.serveAsHost();
  const visit = await h.firstVisit(browser, host);
  await host.close();
  const times = new Map();
  for (const [file] of visit.files) times.set(file, (times.get(file) || 0) + 1);
  const twice = [...times].filter(([, n]) => n > 1).map(([f, n]) => `${f} x${n}`);
  assert.deepEqual(twice, [], 'files sent in full more than once');
  for (const f of ['/gridfighter.js', '/gridfighter.wasm', '/gridfighter.data'])
    assert.equal(times.get(f), 1, `${f} sent once`);
  assert.ok(visit.notModified >= 3, `the worker's copies of the page's files were answered 304 (${visit.notModified})`);
  console.log(`a first visit at 3x through run-web.sh's server: ${visit.files.length} files, ${visit.sent} bytes sent, ` +
              `${visit.notModified} answered 304`);
});
