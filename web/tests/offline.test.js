// Installable and offline: the manifest and the offline worker let the game start with no network after one
// visit.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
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
