// Measures the web build as a slow phone sees it (not a test: figures for docs/web.md), in headless Chromium
// with its own CPU and network throttling (Chrome DevTools Protocol):
//   - the first title of a fresh visit over two networks (9 Mbps / 40 ms and 1.6 Mbps / 150 ms), with the CPU
//     four times slower, with when each file the title waited for had come; and the bytes of the whole first
//     visit at 3x density (what the page and its worker fetched while the title stood), as the server sent
//     them (the build's brotli copies of text, module and package) and as gzip -9 of every file;
//   - frames per second in a six-monster combat at 3x density on an 844 x 390 screen, CPU four times slower,
//     with what the canvas was asked to do per frame (regions, draw calls);
//   - the work per frame on a still screen (the map, and the menu over a combat): the game's step, and how
//     many frames were drawn.
// The combat is the one a fixed clock seeds (the game seeds its random source from the clock): seed 33 draws
// six monsters on level 10 today; when the rules draw otherwise, levels are opened with the real clock until
// six come. Usage: node measure-phone.js [--runs N] [--cpu K] [--skip-network] [--skip-combat]
// (--cpu: how many times slower the CPU is in the combat, 4 unless told)
'use strict';

const path = require('node:path');
const fs = require('node:fs');
const zlib = require('node:zlib');
const h = require('./harness');

const args = process.argv.slice(2);
const runs = args.includes('--runs') ? Number(args[args.indexOf('--runs') + 1]) : 3;
const combatCpu = args.includes('--cpu') ? Number(args[args.indexOf('--cpu') + 1]) : 4;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const NETWORKS = {
  '9 Mbps / 40 ms': { latency: 40, downloadThroughput: (9e6 / 8), uploadThroughput: (2e6 / 8) },
  '1.6 Mbps / 150 ms': { latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (0.75e6 / 8) },
};

async function throttled(context, page, { cpu = 4, network = null } = {}) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  }
  return cdp;
}

// A fresh visit: the time from the navigation to the title's first frame, and what was fetched before and
// after it.
async function firstVisit(browser, server, network) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const fetched = [];
  page.on('response', async (r) => {
    const rel = new URL(r.url()).pathname;
    fetched.push({ file: rel, at: Date.now() });
  });
  await throttled(context, page, { cpu: 4, network });
  const t0 = Date.now();
  await page.goto(server.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.Module && Module.gfFirstFrameAt && Module.gfFirstFrameAt() >= 0 &&
                             Module.gfSnapshot().nodes.some((n) => n.name === 'PlayButton'), null,
                             { timeout: 60000, polling: 20 });
  const title = await page.evaluate(() => Module.gfFirstFrameAt());
  const titleWall = Date.now() - t0;
  // When each file the title needed had come (ms after the navigation began).
  const came = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
    .filter((e) => /\/(gridfighter\.(js|wasm|data)|gridfighter-hangul\.woff2?)$/.test(e.name))
    .map((e) => [e.name.replace(/.*\//, ''), Math.round(e.responseEnd)])));
  const before = fetched.filter((f) => f.at - t0 <= titleWall).map((f) => f.file);
  // Let the background loading and the offline worker finish.
  await page.waitForTimeout(network ? 15000 : 4000);
  await context.close();
  return { title, titleWall, before, came };
}

// The frames of a still screen over three seconds at CPU 4x: how many came, how many drew anything, and the
// game's own work in each.
async function stillScreen(context, page) {
  await throttled(context, page, { cpu: 4 });
  const a = await h.stats(page);
  await page.waitForTimeout(3000);
  const b = await h.stats(page);
  await throttled(context, page, { cpu: 1 });
  return { frames: b.frames - a.frames, drawn: b.drawn - a.drawn, canvasCalls: b.canvas.calls - a.canvas.calls,
           workMeanMs: b.workMeanMs, workMaxMs: b.workMaxMs };
}

const SIX_MONSTER_SEED = 33;

// Frames per second over eight seconds of a six-monster combat (level 10 or 15), fought by a Fighter that
// does not fall; then the menu over it, which waits for a touch.
async function busyCombat(browser, server) {
  let still = null;
  for (let attempt = 0; attempt < 60; attempt++) {
    const context = await browser.newContext(PHONE);
    await context.addInitScript((fixed) => {
      if (fixed) Date.now = () => 1767000000000 + fixed * 1000;
      const set = (k, v) => localStorage.setItem('gridfighter:' + k, v);
      set('openingShowed', 's:True');
      for (let i = 0; i <= 20; i++) set(`levelState[${i}]`, 's:playable');
      set('fighterLevel', 'i:10');
      set('fighterAttackDamage', 'i:1');
      set('fighterHpMaxBase', 'i:100000');
      set('fighterHp', 'i:100000');
    }, attempt === 0 ? SIX_MONSTER_SEED : 0);
    const page = await h.openGame(context, server.url, {});
    await h.tapNode(page, 'PlayButton');
    const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
    // The still map first: how much each frame costs when nothing moves.
    await page.waitForTimeout(1000);
    if (attempt === 0) still = await stillScreen(context, page);
    const [x, y, w, hh] = map.nodes.filter((n) => n.name === 'LevelButton(Clone)')[attempt % 2 ? 15 : 10].rect;
    await h.tapReference(page, x + w / 2, y + hh / 2);
    await page.waitForTimeout(300);
    const monsters = (await h.snapshot(page)).nodes.filter((n) => n.parent === 'Creatures' && n.name !== 'Fighter');
    if (monsters.length === 6) {
      await page.waitForTimeout(1200);
      await throttled(context, page, { cpu: combatCpu });
      await page.waitForTimeout(1000);
      const before = await h.stats(page);
      const fps = await page.evaluate(() => new Promise((done) => {
        const gaps = [];
        let last = performance.now();
        const start = last;
        const longTasks = [];
        let observer = null;
        try {
          observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => longTasks.push(e.duration)));
          observer.observe({ entryTypes: ['longtask'] });
        } catch (e) { /* no long-task timing */ }
        const tick = (now) => {
          gaps.push(now - last);
          last = now;
          if (now - start < 8000) requestAnimationFrame(tick);
          else {
            if (observer) observer.disconnect();
            done({ fps: (gaps.length * 1000) / (now - start), meanGapMs: (now - start) / gaps.length,
                   maxGapMs: Math.max(...gaps), longTasks: longTasks.length,
                   longestTaskMs: longTasks.length ? Math.max(...longTasks) : 0 });
          }
        };
        requestAnimationFrame(tick);
      }));
      const stats = await h.stats(page);
      const frames = stats.frames - before.frames;
      const perFrame = (k) => +((stats.canvas[k] - before.canvas[k]) / frames).toFixed(2);
      await page.screenshot({ path: path.join(h.SHOTS, 'six-monsters-phone.png') });
      await throttled(context, page, { cpu: 1 });
      await h.tapNode(page, 'MenuButton');
      await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'MenuPanel'));
      await page.waitForTimeout(1000);
      const menu = await stillScreen(context, page);
      await context.close();
      return { attempt, seeded: attempt === 0, stillMap: still, stillMenu: menu, ...fps,
               drawnShare: +((stats.drawn - before.drawn) / frames).toFixed(2), regionsPerFrame: perFrame('regions'),
               callsPerFrame: perFrame('calls'), wholeFrames: stats.canvas.frames - before.canvas.frames,
               stillPartBuilt: stats.canvas.caches - before.canvas.caches,
               workMeanMs: stats.workMeanMs, workP95Ms: stats.workP95Ms };
    }
    await context.close();
  }
  return { error: 'no six-monster encounter in 60 tries', stillMap: still };
}

async function main() {
  const browser = await h.launch();
  const server = await h.serve();
  if (!args.includes('--skip-network')) {
    for (const [name, network] of Object.entries(NETWORKS)) {
      const titles = [];
      let before = [];
      let came = {};
      for (let i = 0; i < runs; i++) {
        const r = await firstVisit(browser, server, network);
        titles.push(r.title);
        before = r.before;
        came = r.came;
      }
      console.log(`first title over ${name}, CPU 4x: median ${median(titles).toFixed(0)} ms ` +
                  `(${titles.map((t) => t.toFixed(0)).join(', ')}); last run: ${JSON.stringify(came)} had come; ` +
                  `fetched before it: ${before.filter((f) => !/^http/.test(f)).join(' ')}`);
    }
    // The bytes of one whole first visit at 3x: every file the page and its worker fetched while the title
    // stood, as sent and as gzip -9 of each file.
    for (const [through, visit] of [['the tests\' server', await h.serve()], ['run-web.sh\'s server', await h.serveAsHost()]]) {
      const { files } = await h.firstVisit(browser, visit);
      const sent = new Map(files);
      let raw = 0;
      let gz = 0;
      // Every answer counts, a file sent twice twice.
      const bytes = files.reduce((n, [, b]) => n + b, 0);
      for (const [rel] of sent) {
        const file = path.join(h.SITE, rel);
        if (!fs.existsSync(file)) continue;
        const body = fs.readFileSync(file);
        raw += body.length;
        gz += zlib.gzipSync(body, { level: 9 }).length;
      }
      await visit.close();
      const biggest = [...sent].sort((a, b) => b[1] - a[1]).slice(0, 6).map(([f, n]) => `${f} ${n}`).join(', ');
      console.log(`a first visit at 3x through ${through} fetches ${sent.size} files (${files.length} answers): ${raw} bytes; sent ${bytes} bytes; ` +
                  `${gz} bytes gzip -9; biggest as sent: ${biggest}`);
    }
  }
  if (!args.includes('--skip-combat')) {
    const combat = await busyCombat(browser, server);
    console.log(`six-monster combat at 3x density, CPU ${combatCpu}x:`, JSON.stringify(combat));
  }
  await server.close();
  await browser.close();
}

main().catch((e) => { console.error(e); process.exit(1); });
