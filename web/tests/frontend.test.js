// The web front end on its own small scene ("?demo"): drawing, touches through the letterbox, the browser's
// storage and its failures, resizing and the back key.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

const SHOTS = h.SHOTS;
let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

const DEMO = { query: '?demo' };
const counterText = (s) => h.activeNode(s, 'Counter').text;

test('the page starts with no console error and draws Korean text and the gauge', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  const snap = await h.waitForSnapshot(page, (s) => s.frame > 30);
  assert.equal(h.activeNode(snap, 'Title').text, '그리드 파이터 화면 시험');
  await page.screenshot({ path: path.join(SHOTS, 'demo.png') });
  const texts = snap.nodes.filter((n) => n.text).map((n) => n.text).join('');
  assert.deepEqual(await h.missingGlyphs(page, texts), []);
  assert.equal(await page.evaluate(() => document.fonts.check('24px "GridfighterHangul"', '가')), true);
  // The gauge grows from its left end: its scale follows the clock.
  const a = h.activeNode(snap, 'Gauge').scale[0];
  await page.waitForTimeout(300);
  const b = h.activeNode(await h.snapshot(page), 'Gauge').scale[0];
  assert.notEqual(a, b);
  // Pictures are drawn, multiplied by their colour, and faded by their alpha; a missing one is named once.
  const slime = await h.pixelAt(page, 110, 285);
  const tinted = await h.pixelAt(page, 110, 175);
  const faded = await h.pixelAt(page, 110, 65);
  assert.ok(slime[1] > 150 && slime[1] > slime[0], `the slime is green: ${slime}`);
  assert.ok(tinted[0] > tinted[1] * 2, `the tinted slime is red: ${tinted}`);
  assert.ok(faded[1] < slime[1] * 0.6 && faded[1] > 25, `the faded slime is dim: ${faded}`);
  assert.equal(page.warnings.filter((w) => w.includes('"Image/NoSuchPicture"')).length, 1, page.warnings.join('\n'));
  const bar = await h.pixelAt(page, 332, 300);
  assert.ok(bar[1] > 180 && bar[0] < 90, `the gauge's bar is green at its left end: ${bar}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a touch on a button works, is saved at once and survives a reload', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  assert.equal(counterText(await h.snapshot(page)), '터치 0회');
  await h.tapNode(page, 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 2회'));
  assert.equal((await h.savedItems(page)).demoCount, 'i:2');
  assert.equal((await h.snapshot(page)).saved, true);
  // Each touch played the click over whatever sounds.
  await page.waitForFunction(() => Module.gfSound().context === 'running' && Module.gfSound().effects === 2);
  assert.match((await page.evaluate(() => Module.gfSound())).lastEffect, /\/Sound\/Effect\/UI\/Click\.ogg$/);
  await page.reload();
  await h.waitForFirstFrame(page);
  await h.waitForSnapshot(page, (s) => s.frame > 2);
  assert.equal(counterText(await h.snapshot(page)), '터치 2회');
  assert.deepEqual(problems, []);
  await context.close();
});

test('progress shows as saved only once the browser has committed it, and writes go one after another', async () => {
  const context = await h.newContext(browser);
  // The browser's word that a transaction has committed is held back while the test says so.
  await context.addInitScript(() => {
    window.held = [];
    window.holding = false;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const tx = transaction.apply(this, args);
      if (!window.holding) return tx;
      Object.defineProperty(tx, 'oncomplete', {
        set(f) {
          EventTarget.prototype.addEventListener.call(tx, 'complete', (e) => window.held.push(() => f.call(tx, e)));
        },
      });
      return tx;
    };
  });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await page.evaluate(() => { window.holding = true; });
  await h.tapNode(page, 'PlayButton');
  let snap = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 1회'));
  assert.equal(snap.saved, false, 'not saved before the commit');
  await page.waitForFunction(() => window.held.length === 1);
  await h.tapNode(page, 'PlayButton');
  snap = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 2회'));
  assert.equal(snap.savePending, 2);
  // The second write waits for the first: only one transaction has been made.
  assert.equal((await page.evaluate(() => Module.gfStore())).queued, 2);
  await page.evaluate(() => { window.holding = false; window.held.shift()(); });
  snap = await h.waitForSnapshot(page, (s) => s.savePending === 0);
  assert.equal(snap.saved, true);
  assert.deepEqual(await page.evaluate(() => window.held.length), 0);
  assert.equal((await h.savedItems(page)).demoCount, 'i:2', 'the later write landed last');
  assert.deepEqual(snap.notices, []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('one tab plays on the save: a second tab is told at once why it saves nothing, and never writes over the first', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const first = await h.openGame(context, server.url, { ...DEMO, problems });
  await h.tapNode(first, 'PlayButton');
  await h.waitForSnapshot(first, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 1회' && s.saved));
  const second = await h.openGame(context, server.url, { ...DEMO, problems });
  assert.equal(counterText(await h.snapshot(second)), '터치 1회', 'the second tab shows the saved progress');
  // Told before its first touch, with the reason, at the bottom of the screen.
  const told = await h.waitForSnapshot(second, (s) => s.notices.length > 0, null, 3000);
  assert.deepEqual(told.notices, ['다른 곳에서 열려 있어 저장되지 않습니다']);
  await second.screenshot({ path: path.join(SHOTS, 'second-tab.png') });
  await h.waitForSnapshot(first, (s) => s.frame > 2);
  await h.tapNode(first, 'PlayButton');
  await h.tapNode(first, 'PlayButton');
  await h.waitForSnapshot(first, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 3회'));
  // The second tab, still at one touch, plays on without saving and says so.
  assert.equal(await second.evaluate(() => Module.gfSaveOwner()), false);
  await h.tapNode(second, 'PlayButton');
  const snap = await h.snapshot(second);
  assert.deepEqual(snap.notices, ['다른 곳에서 열려 있어 저장되지 않습니다'], 'its writes tell nothing more');
  assert.equal((await h.savedItems(first)).demoCount, 'i:3');
  assert.equal(await first.evaluate(() => Module.gfSaveOwner()), true);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a full or refusing storage keeps the game playing and says progress cannot be saved', async () => {
  const context = await h.newContext(browser);
  await h.refuseSaves(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  let snap = await h.snapshot(page);
  assert.equal(snap.saving, true, 'nothing has been written yet');
  assert.deepEqual(snap.notices, []);
  await h.tapNode(page, 'PlayButton');
  snap = await h.waitForSnapshot(page, (s) => s.notices.length > 0);
  assert.deepEqual(snap.notices, ['진행 상황을 저장할 수 없습니다']);
  assert.equal(snap.saving, false);
  assert.equal(snap.saved, false);
  assert.equal(counterText(snap), '터치 1회', 'the value stays in memory');
  assert.ok(page.warnings.some((w) => w.includes('QuotaExceededError')), page.warnings.join('\n'));
  await page.screenshot({ path: path.join(SHOTS, 'storage-full.png') });
  // The game goes on; the notice goes after a few seconds.
  await h.tapNode(page, 'PlayButton');
  snap = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 2회'));
  await h.waitForSnapshot(page, (s) => s.notices.length === 0, null, 8000);
  assert.deepEqual(await h.savedItems(page), {});
  assert.deepEqual(problems, []);
  await context.close();
});

test('a batch lands whole: one that fails half-way leaves none of it, and goes again with the next', async () => {
  const context = await h.newContext(browser);
  await h.refuseSaves(context);
  await context.addInitScript(() => { window.refusing = 'demoCountTwin'; });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.notices.length > 0 && s.savePending === 0);
  assert.deepEqual(await h.savedItems(page), {}, 'the first key of the batch did not land alone');
  // Once the database takes writes again, the next one brings the failed batch with it.
  await page.evaluate(() => { window.refusing = false; });
  await page.evaluate(() => GFStore.set('demoLater', 'i:7'));
  await page.waitForFunction(() => Module.gfStore().queued === 0);
  assert.deepEqual(await h.savedItems(page), { demoCount: 'i:1', demoCountTwin: 'i:1', demoLater: 'i:7' });
  assert.equal((await h.snapshot(page)).saving, true);
  await context.close();
});

// A browser without a database for the game: blocked by its settings, or a private window that has none.
for (const [name, block] of [
  ['blocked by the browser', () => Object.defineProperty(window, 'indexedDB', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } })],
  ['that fails to open, as in a private window', () => {
    IDBFactory.prototype.open = function () {
      const request = { result: undefined, error: new DOMException('A mutation operation was attempted on a database that did not allow mutations.', 'InvalidStateError') };
      setTimeout(() => request.onerror && request.onerror(new Event('error')), 0);
      return request;
    };
  }],
]) {
  test(`a database ${name}: the game plays on from an older save without saving, says so, and loses nothing`, async () => {
    const context = await h.newContext(browser);
    await h.seedStorageOnce(context, { 'gridfighter:demoCount': 'i:4' });
    await context.addInitScript(block);
    const problems = [];
    const page = await h.openGame(context, server.url, { ...DEMO, problems });
    const snap = await h.snapshot(page);
    assert.equal(snap.saving, false);
    assert.deepEqual(snap.notices, ['진행 상황을 저장할 수 없습니다']);
    assert.equal(counterText(snap), '터치 4회', 'the older save is shown');
    assert.ok(page.warnings.some((w) => w.includes('IndexedDB')), page.warnings.join('\n'));
    await page.screenshot({ path: path.join(SHOTS, 'storage-unavailable.png') });
    await h.tapNode(page, 'PlayButton');
    await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 5회'));
    assert.equal(await page.evaluate(() => localStorage.getItem('gridfighter:demoCount')), 'i:4', 'the older save stays');
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('a damaged saved value reads as missing, with a warning that names the key', async () => {
  const context = await h.newContext(browser);
  await h.seedStorageOnce(context, { 'gridfighter:demoCount': '12 apples', 'someone-else': 'i:5' });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await h.waitForSnapshot(page, (s) => s.frame > 2);
  assert.equal(counterText(await h.snapshot(page)), '터치 0회');
  assert.ok(page.warnings.some((w) => w.includes('"demoCount"')), page.warnings.join('\n'));
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 1회'));
  assert.equal((await h.savedItems(page)).demoCount, 'i:1');
  assert.equal(await page.evaluate(() => localStorage.getItem('someone-else')), 'i:5', 'other keys are left alone');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a save of the older store is moved into the database once, with the batch it had left unfinished', async () => {
  const context = await h.newContext(browser);
  // The older store died half-way through a batch: its first key and the journal of the whole batch.
  await h.seedStorageOnce(context, {
    'gridfighter:demoCount': 'i:6', 'gridfighter:demoCountTwin': 'i:5', 'someone-else': 'i:5',
    'gridfighter-web:journal': JSON.stringify([['demoCount', 'i:6'], ['demoCountTwin', 'i:6']]),
  });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  assert.equal(counterText(await h.snapshot(page)), '터치 6회');
  assert.deepEqual(await h.savedItems(page), { demoCount: 'i:6', demoCountTwin: 'i:6' });
  const left = () => page.evaluate(() => Object.keys(localStorage).sort());
  assert.deepEqual(await left(), ['someone-else'], 'the old keys are gone');
  // Moved once: an old key found later (a start killed before it could take them away) changes nothing.
  await page.evaluate(() => localStorage.setItem('gridfighter:demoCount', 'i:1'));
  await page.reload();
  await h.waitForFirstFrame(page);
  assert.equal(counterText(await h.waitForSnapshot(page, (s) => s.frame > 2)), '터치 6회');
  assert.deepEqual(await left(), ['someone-else']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('an unreadable journal is dropped with a warning, and the saved values stand', async () => {
  const context = await h.newContext(browser);
  await h.seedStorageOnce(context, { 'gridfighter:demoCount': 'i:4', 'gridfighter-web:journal': '[["demoCount", "i:9"' });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await h.waitForSnapshot(page, (s) => s.frame > 2);
  assert.equal(counterText(await h.snapshot(page)), '터치 4회');
  assert.ok(page.warnings.some((w) => w.includes('gridfighter-web:journal')), page.warnings.join('\n'));
  assert.equal(await page.evaluate(() => localStorage.getItem('gridfighter-web:journal')), null);
  assert.deepEqual(problems, []);
  await context.close();
});

// Touches close to the edges of the game, on either side of the letterbox bars.
for (const viewport of [{ width: 1280, height: 540 }, { width: 800, height: 760 }]) {
  test(`touches near the letterbox edges at ${viewport.width} x ${viewport.height}`, async () => {
    const context = await h.newContext(browser, { viewport });
    const problems = [];
    const page = await h.openGame(context, server.url, { ...DEMO, problems });
    const L = await h.layout(page);
    const last = async () => h.activeNode(await h.snapshot(page), 'LastCorner').text;
    // Two pixels inside each corner of the game lands on that corner's button.
    const inside = [[2, 2, 'Corner0'], [958, 2, 'Corner1'], [2, 538, 'Corner2'], [958, 538, 'Corner3']];
    for (const [x, y, name] of inside) {
      await h.tapReference(page, x, y);
      await h.waitForSnapshot(page, (s, n) => s.nodes.some((x) => x.name === 'LastCorner' && x.text === n), name);
    }
    // In the bars, just outside the game, nothing is touched.
    await h.tapReference(page, 2, 2);
    await h.waitForSnapshot(page, (s) => s.nodes.some((x) => x.name === 'LastCorner' && x.text === 'Corner0'));
    const barTouches = L.ox > 0 ? [[-6, 2], [966, 538]] : [[2, -6], [958, 546]];
    for (const [x, y] of barTouches) {
      const p = h.toPage(L, x, y);
      assert.ok(p.x >= 0 && p.y >= 0 && p.x <= viewport.width && p.y <= viewport.height, 'the touch is on the page');
      await page.touchscreen.tap(p.x, p.y);
    }
    await page.waitForTimeout(150);
    assert.equal(await last(), 'Corner0');
    await page.screenshot({ path: path.join(SHOTS, `letterbox-${viewport.width}x${viewport.height}.png`) });
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('a resize and a turn of the phone: the canvas follows, sharp, and touches still land', async () => {
  const context = await h.newContext(browser, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true });
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  let L = await h.layout(page);
  assert.equal(L.screenDpr, 3);
  assert.equal(L.dpr, 2, 'the backing store stops at two pixels a CSS pixel');
  assert.equal(L.backW, 390 * 2);
  await page.screenshot({ path: path.join(SHOTS, 'portrait.png') });
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 1회'));
  // The phone turns to landscape mid-game.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => Module.gfLayout().cssW === 844);
  L = await h.layout(page);
  assert.equal(L.backW, 844 * 2);
  assert.ok(Math.abs(L.scale - (390 * 2) / 540) < 1e-6);
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 2회'));
  await h.tapNode(page, 'Corner3');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'LastCorner' && n.text === 'Corner3'));
  await page.screenshot({ path: path.join(SHOTS, 'landscape-dpr3.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('the back key does not end the game: it says how to leave, and the game goes on under the mouse', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await page.keyboard.press('Escape');
  const snap = await h.waitForSnapshot(page, (s) => s.notices.length > 0);
  assert.deepEqual(snap.notices, ['게임을 종료하려면 탭을 닫으세요']);
  await page.screenshot({ path: path.join(SHOTS, 'back-key.png') });
  await h.waitForSnapshot(page, (s, f) => s.frame > f + 10, snap.frame);
  // A mouse click counts as a touch too.
  const [x, y, w, hh] = h.activeNode(await h.snapshot(page), 'PlayButton').rect;
  const p = h.toPage(await h.layout(page), x + w / 2, y + hh / 2);
  await page.mouse.click(p.x, p.y);
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'Counter' && n.text === '터치 1회'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a web-page button opens its address in a new tab', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  // The address is answered here, so the new tab loads with no network.
  await context.route('https://example.org/**', (route) => route.fulfill({ contentType: 'text/html', body: 'ok' }));
  const popup = context.waitForEvent('page');
  await h.tapNode(page, 'LinkButton');
  const tab = await popup;
  await tab.waitForURL('https://example.org/**');
  assert.equal(tab.url(), 'https://example.org/gridfighter');
  assert.deepEqual((await h.snapshot(page)).opened, ['https://example.org/gridfighter']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a hidden page stands still and goes quiet, and sounds again when it comes back, paused', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { ...DEMO, problems });
  await h.tapNode(page, 'PlayButton');
  await page.waitForFunction(() => Module.gfSound().context === 'running');
  const hide = (hidden) => page.evaluate((on) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (on ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await page.waitForFunction(() => Module.gfSound().context === 'suspended');
  // No time passes while hidden, though this browser still gives the page its frames.
  const hiddenAt = await h.snapshot(page);
  await page.waitForTimeout(800);
  const later = await h.snapshot(page);
  assert.equal(later.time, hiddenAt.time, 'the game stands still while the page is hidden');
  assert.equal(later.realTime, hiddenAt.realTime, "the player's time stands still too");
  await hide(false);
  await page.waitForFunction(() => Module.gfSound().context === 'running');
  // Back on the page the game waits, paused, for the player.
  const frames = (await h.stats(page)).frames;
  await page.waitForFunction((f) => Module.gfStats().frames > f + 5, frames);
  const back = await h.snapshot(page);
  assert.equal(back.paused, true);
  assert.equal(back.time, hiddenAt.time);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the first touch asks once that the storage be kept, never again on later touches or visits', async () => {
  const context = await h.newContext(browser);
  await context.addInitScript(() => {
    window.persistAsked = 0;
    if (navigator.storage) {
      navigator.storage.persisted = () => Promise.resolve(false);
      navigator.storage.persist = () => { window.persistAsked++; return Promise.resolve(false); };
    }
  });
  const page = await h.openGame(context, server.url, DEMO);
  assert.equal(await page.evaluate(() => window.persistAsked), 0, 'not before a touch');
  await h.tapNode(page, 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await page.waitForFunction(() => window.persistAsked === 1);
  await page.reload();
  await h.waitForFirstFrame(page);
  await h.tapNode(page, 'PlayButton');
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.persistAsked), 0, 'a later visit does not ask again');
  await context.close();
});

test('vibrations: given up for good once the device refuses', async () => {
  const context = await h.newContext(browser);
  await context.addInitScript(() => {
    window.vibrations = [];
    window.refuse = false;
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return !window.refuse; };
  });
  const page = await h.openGame(context, server.url, DEMO);
  const run = (setup) => page.evaluate((src) => {
    new Function(src)();
    GFWeb.vibrate(0);
    GFWeb.vibrate(1);
    return window.vibrations.splice(0);
  }, setup);
  assert.deepEqual(await run(''), [30, [60, 50, 120]]);
  assert.deepEqual(await run('window.refuse = true'), [30]);
  assert.deepEqual(await run('window.refuse = false'), [], 'a device that refused once is not asked again');
  assert.equal(await page.evaluate(() => GFWeb.canVibrate()), false);
  await context.close();
});
