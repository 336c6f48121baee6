// Measures the web build's budgets (not a test: figures for docs/web.md):
//   the download of a first visit (bytes sent, and each file's gzip -9 size), the time to the first drawn
//   frame on localhost (fresh visit and return visit), and the frame work time of a busy scene.
// Usage: node measure.js [--query '?demo'] [--combat]   (--combat: a six-monster level of the game)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

const args = process.argv.slice(2);
const query = args.includes('--query') ? args[args.indexOf('--query') + 1] : '';
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A combat with six monsters (levels 10 and 15 can draw them; the draw follows the clock, so the level is
// opened again until six come), fought by a Fighter that does not fall, for five seconds.
async function busyCombat(browser) {
  const server = await h.serve();
  try {
    for (let attempt = 0; attempt < 60; attempt++) {
      const context = await h.newContext(browser);
      await context.addInitScript(() => {
        const set = (k, v) => localStorage.setItem('gridfighter:' + k, v);
        set('openingShowed', 's:True');
        for (let i = 0; i <= 20; i++) set(`levelState[${i}]`, 's:playable');
        set('fighterLevel', 'i:10');
        set('fighterAttackDamage', 'i:1');
        set('fighterHpMaxBase', 'i:100000');
        set('fighterHp', 'i:100000');
      });
      const page = await h.openGame(context, server.url, {});
      await h.tapNode(page, 'PlayButton');
      const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
      const [x, y, w, hh] = map.nodes.filter((n) => n.name === 'LevelButton(Clone)')[attempt % 2 ? 15 : 10].rect;
      await h.tapReference(page, x + w / 2, y + hh / 2);
      await page.waitForTimeout(300);
      const monsters = (await h.snapshot(page)).nodes.filter((n) => n.parent === 'Creatures' && n.name !== 'Fighter');
      if (monsters.length === 6) {
        await page.waitForTimeout(5000);
        const stats = await h.stats(page);
        await page.screenshot({ path: path.join(__dirname, 'screenshots', 'six-monsters.png') });
        const still = (await h.snapshot(page)).nodes.filter((n) => n.parent === 'Creatures').length;
        await context.close();
        return { attempt, creaturesAtEnd: still, ...stats };
      }
      await context.close();
    }
    return { error: 'no six-monster encounter in 60 tries' };
  } finally {
    await server.close();
  }
}

async function main() {
  const files = [];
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).forEach((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else if (!e.name.startsWith('.') && !/\.(br|gz)$/.test(e.name)) files.push(p); // not the build's compressed copies
  });
  walk(h.SITE);
  let raw = 0;
  let gz = 0;
  const sizes = files.map((f) => {
    const body = fs.readFileSync(f);
    const g = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gz += g;
    return { file: path.relative(h.SITE, f), bytes: body.length, gzip: g };
  }).sort((a, b) => b.bytes - a.bytes);

  const browser = await h.launch();
  const first = [];
  const again = [];
  let firstVisitBytes = 0;
  let workerBytes = 0;
  for (let i = 0; i < 5; i++) {
    const server = await h.serve();
    // No request routing here: Playwright turns the browser's HTTP cache off when a route is set.
    const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true });
    const page = await h.openGame(context, server.url, { query });
    first.push(await page.evaluate(() => Module.gfFirstFrameAt()));
    // The page's own downloads, before the offline worker checks its copies.
    if (i === 0) firstVisitBytes = server.sent();
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.waitForTimeout(1500);
    if (i === 0) workerBytes = server.sent() - firstVisitBytes;
    await page.reload();
    await h.waitForFirstFrame(page);
    again.push(await page.evaluate(() => Module.gfFirstFrameAt()));
    if (i === 4) {
      await page.waitForTimeout(4000);
      console.log('frames (scene as loaded):', JSON.stringify(await h.stats(page)));
    }
    await context.close();
    await server.close();
  }
  let combat = null;
  if (args.includes('--combat')) combat = await busyCombat(browser);
  await browser.close();
  if (combat) console.log('six-monster combat:', JSON.stringify(combat));
  console.log(JSON.stringify({ sizes, raw, gzip: gz, firstVisitBytes, firstFrameMs: first, returnFrameMs: again },
                             null, 1));
  console.log(`site: ${raw} bytes, ${gz} gzip -9; a first visit sent ${firstVisitBytes} bytes to the page ` +
              `and ${workerBytes} more to the offline worker`);
  console.log(`first drawn frame: median ${median(first).toFixed(0)} ms fresh, ${median(again).toFixed(0)} ms ` +
              'return visit (from the offline cache)');
}

main().catch((e) => { console.error(e); process.exit(1); });
