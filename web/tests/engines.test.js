// The main path in the other engines a phone has: WebKit (every iOS browser; WebKitGTK's MiniBrowser driven
// over W3C WebDriver by WebKitWebDriver under Xvfb) and Gecko (Firefox ESR driven by puppeteer-core over
// WebDriver BiDi). A first visit through the tutorial and a level-0 combat to its end, a reload that keeps
// the progress, the menu's volume sliders dragged by the mouse and by a finger, and a start with no network.
// Touches and drags are pointer events sent to the canvas.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const { spawn } = require('node:child_process');
const h = require('./harness');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function onPath(name) {
  return (process.env.PATH || '').split(':').some((d) => fs.existsSync(`${d}/${name}`));
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// A function of one argument, run in the page; both drivers take its source.
const inPage = (fn) => `return (${fn.toString()})(arguments[0]);`;

async function webkit() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once('data', (d) => resolve(`:${String(d).trim()}`));
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  const call = async (method, where, body) => {
    const r = await fetch(`http://127.0.0.1:${port}${where}`, {
      method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`${j.value.error}: ${j.value.message}`);
    return j.value;
  };
  let session = null;
  for (let i = 0; i < 50 && !session; i++) {
    try {
      session = (await call('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } })).sessionId;
    } catch (e) {
      await sleep(200);
    }
  }
  assert.ok(session, 'WebKitWebDriver gives a session');
  return {
    goto: (url) => call('POST', `/session/${session}/url`, { url }),
    run: (fn, arg) => call('POST', `/session/${session}/execute/sync`, { script: inPage(fn), args: [arg === undefined ? null : arg] }),
    close: async () => {
      await call('DELETE', `/session/${session}`).catch(() => {});
      driver.kill();
      xvfb.kill();
    },
  };
}

async function firefox() {
  const puppeteer = require('puppeteer-core');
  const exe = process.env.GRIDFIGHTER_FIREFOX ||
              (process.env.PATH || '').split(':').map((d) => `${d}/firefox-esr`).find((f) => fs.existsSync(f));
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: exe,
                                           headless: true });
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 540 });
  return {
    goto: (url) => page.goto(url),
    run: (fn, arg) => page.evaluate((src, a) => new Function(src).call(null, a), inPage(fn), arg === undefined ? null : arg),
    close: () => browser.close(),
  };
}

// Polls the page until `fn(arg)` is true (pages that are loading answer nothing yet).
async function until(d, fn, arg, what, timeout = 20000) {
  if (process.env.GF_DEBUG) console.log('waiting for', what);
  const end = Date.now() + timeout;
  for (;;) {
    try {
      const v = await d.run(fn, arg);
      if (v) return v;
    } catch (e) { /* between two pages */ }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const started = () => !!(window.Module && Module.gfFirstFrameAt && Module.gfFirstFrameAt() >= 0);
const shown = ([name, count]) => Module.gfSnapshot().nodes.filter((n) => n.name === name).length >= (count || 1);
// Touches the centre of the nth active node of that name, as a finger would: down and up on the canvas.
const tap = ([name, nth]) => {
  const nodes = Module.gfSnapshot().nodes;
  const n = nodes.filter((x) => x.name === name && x.rect)[nth || 0];
  // A screen just shown ignores touches for a moment: wait for it.
  if (!n || nodes.some((x) => x.guarded)) return false;
  const L = Module.gfLayout();
  const [x, y, w, hh] = n.rect;
  const px = (L.ox + (x + w / 2) * L.scale) / L.dpr;
  const py = (L.oy + (540 - (y + hh / 2)) * L.scale) / L.dpr;
  const c = document.getElementById('canvas');
  for (const type of ['pointerdown', 'pointerup'])
    c.dispatchEvent(new PointerEvent(type, { clientX: px, clientY: py, pointerId: 1, pointerType: 'touch', isPrimary: true,
                                             bubbles: true, cancelable: true }));
  return true;
};

// Lines one pixel wide across the title's buttons drawn in nine parts (where two parts meet), read from the
// canvas: along a row below the label and a column beside it, a pixel that stands apart from a flat run on
// both sides.
const seams = () => {
  const L = Module.gfLayout();
  const ctx = document.getElementById('canvas').getContext('2d');
  const found = [];
  for (const name of ['PlayButton', 'MenuButton']) {
    const n = Module.gfSnapshot().nodes.find((x) => x.name === name && x.rect);
    if (!n) continue;
    const [x, y, w, hh] = n.rect;
    const left = Math.round(L.ox + x * L.scale), right = Math.round(L.ox + (x + w) * L.scale);
    const top = Math.round(L.oy + (540 - y - hh) * L.scale), bottom = Math.round(L.oy + (540 - y) * L.scale);
    const row = Math.round(top + (bottom - top) * 0.78), col = Math.round(left + (right - left) * 0.2);
    for (const d of [ctx.getImageData(left + 6, row, right - left - 12, 1).data,
                     ctx.getImageData(col, top + 6, 1, bottom - top - 12).data]) {
      const v = [];
      for (let i = 0; i < d.length; i += 4) v.push((d[i] + d[i + 1] + d[i + 2]) / 3);
      for (let i = 2; i < v.length - 2; i++) {
        const flat = Math.abs(v[i - 2] - v[i + 2]) <= 3 && Math.abs(v[i - 1] - v[i - 2]) <= 3 &&
                     Math.abs(v[i + 1] - v[i + 2]) <= 3;
        if (flat && Math.abs(v[i] - v[i - 2]) >= 8) found.push(`${name} at ${i + 6} px`);
      }
    }
  }
  return found;
};

// Presses, moves and lets go of a pointer of that type on the canvas at shares of a slider's bar (the bar is
// 24 px narrower than its track): [name, pointerType, kind, share] with kind 'down', 'move' or 'up'.
const slide = ([name, pointerType, kind, share]) => {
  const n = Module.gfSnapshot().nodes.find((x) => x.name === name && x.rect);
  if (!n) return false;
  const L = Module.gfLayout();
  const [x, y, w, hh] = n.rect;
  const px = (L.ox + (x + 12 + share * (w - 24)) * L.scale) / L.dpr;
  const py = (L.oy + (540 - (y + hh / 2)) * L.scale) / L.dpr;
  const type = { down: 'pointerdown', move: 'pointermove', up: 'pointerup' }[kind];
  document.getElementById('canvas').dispatchEvent(new PointerEvent(type, {
    clientX: px, clientY: py, pointerId: 7, pointerType, isPrimary: true, bubbles: true, cancelable: true,
    buttons: kind === 'up' ? 0 : 1 }));
  return true;
};
const volumeIs = ([which, v]) => Math.abs(Module.gfSound()[which] - v) < 1e-6;

// The menu's volume sliders follow a drag, by the mouse and by a finger, and stay where they were let go.
async function dragSliders(d) {
  await until(d, tap, ['MenuButton'], 'a touch');
  await until(d, shown, ['MusicSlider'], 'the menu');
  await until(d, () => !Module.gfSnapshot().nodes.some((x) => x.guarded), null, 'the menu taking touches');
  for (const [name, type, which, moves] of [['MusicSlider', 'mouse', 'musicVolume', [0.3, 0.72]],
                                            ['EffectsSlider', 'touch', 'effectVolume', [0.8, 0.4]]]) {
    await d.run(slide, [name, type, 'down', 0.05]);
    for (const share of moves) {
      await d.run(slide, [name, type, 'move', share]);
      await until(d, volumeIs, [which, Math.round(share * 10) / 10], `${name} at ${share} by ${type}`, 5000);
    }
    await d.run(slide, [name, type, 'up', moves[moves.length - 1]]);
    await sleep(300);
    assert.ok(await d.run(volumeIs, [which, Math.round(moves[moves.length - 1] * 10) / 10]),
              `${name} stays where the ${type} let it go`);
  }
  await until(d, tap, ['MenuResumeButton'], 'a touch');
  await until(d, (n) => !Module.gfSnapshot().nodes.some((x) => x.name === n), 'MusicSlider', 'the menu closed');
}

async function mainPath(d, server) {
  await d.goto(server.url);
  await until(d, started, null, 'the first frame');
  await until(d, shown, ['PlayButton'], 'the title');
  // Once the title's pictures have been drawn a few times (their scaled copies made).
  await sleep(1500);
  assert.deepEqual(await d.run(seams), [], 'the title\'s buttons show a seam where their parts meet');
  await until(d, tap, ['PlayButton'], 'a touch');
  await until(d, shown, ['OpeningOkButton'], 'the opening');
  await until(d, tap, ['OpeningOkButton'], 'a touch');
  for (let step = 0; step < 5; step++) {
    await until(d, shown, ['TutorialOkButton'], `the OK of tutorial step ${step + 1}`, 30000);
    await until(d, tap, ['TutorialOkButton'], 'a touch');
    await until(d, (n) => !Module.gfSnapshot().nodes.some((x) => x.name === n), 'TutorialOkButton', 'the next step');
  }
  await until(d, shown, ['LevelButton(Clone)', 21], 'the map');
  await until(d, tap, ['LevelButton(Clone)', 0], 'a touch');
  await until(d, shown, ['CreatureUI(Clone)', 2], 'the combat');
  await until(d, () => /\/Sound\/Music\/Combat\.ogg$/.test(Module.gfSound().musicWanted), null, 'the combat music');
  const end = await until(d, () => {
    const names = Module.gfSnapshot().nodes.map((n) => n.name);
    return names.includes('VictoryPopup') ? 'victory' : names.includes('DefeatPopup') ? 'defeat' : null;
  }, null, 'the end of the combat', 150000);
  if (end === 'victory') {
    await sleep(500);
    // A reward to pick, or (with every feature at its top) only the OK button.
    await until(d, tap, ['RewardButton0'], 'a touch', 3000).catch(() => until(d, tap, ['VictoryOkButton'], 'a touch'));
    await until(d, () => Module.gfSnapshot().saved && Module.gfSnapshot().nodes.some((n) => n.name === 'StatusView'),
                null, 'the saved victory');
  } else {
    await until(d, tap, ['DefeatButton'], 'a touch');
  }
  // A reload keeps the progress.
  await d.goto(server.url);
  await until(d, started, null, 'the first frame after a reload');
  await until(d, shown, ['PlayButton'], 'the title after a reload');
  await until(d, tap, ['PlayButton'], 'a touch');
  await until(d, shown, ['LevelButton(Clone)', 21], 'the map after a reload');
  const leaves = await d.run(() => Module.gfSnapshot().nodes.filter((n) => n.name === 'Leaf').length);
  assert.equal(leaves, end === 'victory' ? 1 : 0, 'level 0 is cleared after a victory, not after a defeat');
  await dragSliders(d);
  // With every file in the offline worker's cache, the game starts with no network at all.
  await until(d, () => {
    if (!navigator.serviceWorker.controller) return false;
    window.gfCached = null;
    caches.keys().then((k) => caches.open(k[0])).then((c) => c.keys()).then((k) => { window.gfCached = k.length; });
    return true;
  }, null, 'the offline worker', 30000);
  await until(d, () => window.gfCached > 20, null, 'the offline cache');
  await server.close();
  await d.goto(server.url);
  await until(d, started, null, 'the first frame with no network');
  await until(d, shown, ['PlayButton'], 'the title with no network');
  return end;
}

for (const [name, start, needs] of [['WebKit', webkit, ['WebKitWebDriver', 'Xvfb']], ['Gecko', firefox, ['firefox-esr']]]) {
  const missing = needs.filter((n) => !onPath(n));
  test(`${name}: a first visit through a level-0 combat, a reload, the sliders dragged and a start with no network`,
       { skip: missing.length ? `not installed: ${missing.join(', ')} (scripts/deps.sh web)` : false }, async () => {
    const server = await h.serve();
    const d = await start();
    try {
      const end = await mainPath(d, server);
      console.log(`${name}: level 0 ended in ${end}`);
    } finally {
      await d.close();
      await server.close().catch(() => {});
    }
  });
}
