// A fast first visit: the title comes after loading only what it needs; the music, the later screens and the
// monsters come after it, and a screen that asks for one of them before it has come shows it when it comes.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server;
let browser;
before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

test('the title appears before the music is loaded, and the combat music plays once it has come', async () => {
  const context = await h.newContext(browser);
  await context.addInitScript(() => localStorage.setItem('gridfighter:openingShowed', 's:True'));
  // The music and the monsters are held back until the title has been seen.
  const held = [];
  let release = null;
  const released = new Promise((r) => { release = r; });
  await context.route(/\/assets\/(Sound\/Music|Image\/Monster)\//, async (route) => {
    held.push(new URL(route.request().url()).pathname);
    await released;
    await route.continue();
  });
  // What the page fetched before its title, and how it came.
  const fetched = [];
  context.on('response', async (r) => {
    const rel = new URL(r.url()).pathname;
    if (/^\/gridfighter\.(js|wasm|data)$/.test(rel)) fetched.push([rel, (await r.allHeaders())['content-encoding'] || '']);
  });
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'PlayButton'));
  const atTitle = await page.evaluate(() => ({
    music: FS.analyzePath('/assets/Sound/Music/Combat.ogg').exists,
    tables: FS.analyzePath('/assets/Monster.csv').exists,
  }));
  assert.deepEqual(atTitle, { music: false, tables: true }, 'the title is drawn with no music loaded');
  // The script, the module and the package came once each (the page's early requests were the ones the
  // script used), compressed as a web host sends them.
  assert.deepEqual(fetched.map(([f]) => f).sort(), ['/gridfighter.data', '/gridfighter.js', '/gridfighter.wasm']);
  for (const [file, coding] of fetched) assert.match(coding, /^(br|gzip)$/, `${file} came compressed`);
  // It did not wait out its time for a picture whose file comes only after it (the combat's background lies
  // behind the title).
  assert.equal((await h.stats(page)).firstWaitGaveUp, false, 'the first frame waited for no asset that comes later');
  // A level asked for while the monsters and the music are still on their way: it plays, and shows them as
  // they come.
  await h.tapNode(page, 'PlayButton');
  const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
  const [x, y, w, hh] = map.nodes.filter((n) => n.name === 'LevelButton(Clone)')[0].rect;
  await h.tapReference(page, x + w / 2, y + hh / 2);
  await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'CreatureUI(Clone)').length >= 2);
  assert.ok(held.length > 0);
  assert.equal(await page.evaluate(() => FS.analyzePath('/assets/Sound/Music/Combat.ogg').exists), false);
  assert.equal((await page.evaluate(() => Module.gfSound())).music, '', 'no music before its file has come');
  release();
  await page.waitForFunction(() => /\/Sound\/Music\/Combat\.ogg$/.test(Module.gfSound().music), null, { timeout: 15000 });
  // The monsters' pictures are drawn once they have come: the frame that lacked them is drawn again.
  const monster = (await h.snapshot(page)).nodes.find((n) => n.parent === 'Creatures' && n.name !== 'Fighter');
  assert.ok(monster && /^Image\/Monster\//.test(monster.picture), JSON.stringify(monster));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a slow network sees a loading line with how much of the module and the package has come', async () => {
  const context = await h.newContext(browser);
  // The module is held back until the package has come.
  let release = null;
  const released = new Promise((r) => { release = r; });
  await context.route(/\/gridfighter\.wasm$/, async (route) => {
    await released;
    await route.continue();
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(server.url);
  await page.waitForFunction(() => /%$/.test(document.getElementById('status').textContent), null, { timeout: 10000 });
  const line = await page.evaluate(() => document.getElementById('status').textContent);
  const m = /^불러오는 중… (\d+)%$/.exec(line);
  assert.ok(m, line);
  assert.ok(+m[1] > 0 && +m[1] < 100, `the package alone is part of the way: ${line}`);
  release();
  await h.waitForFirstFrame(page);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('status')).display), 'none');
  assert.deepEqual(problems, []);
  await context.close();
});
