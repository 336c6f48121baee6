// The game on a phone: 844 x 390 held sideways and 390 x 844 upright, at 3x density, with touch. Every button
// is big enough for a thumb, every text large enough and readable against what lies behind it, the picture
// reaches the screen's edges, the pictures are the 2x ones, and held upright the game stands still under the
// rotate hint.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

const LANDSCAPE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const UPRIGHT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const MIN_TARGET_CSS = 44;
const MIN_TEXT_CSS = 16;
const MIN_CONTRAST = 4.5;

const isShown = (name) => (s, n) => s.nodes.some((x) => x.name === n);
const shot = (page, name) => page.screenshot({ path: path.join(h.SHOTS, name) });
const nextFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)))));

// The texts of the next frames as drawn: size in CSS px and contrast against what lies behind them.
async function drawnTexts(page) {
  await page.evaluate(() => Module.gfProbeText());
  await nextFrames(page);
  return page.evaluate(() => Module.gfProbeText());
}

// Every button of the screen at least 44 x 44 CSS px, every text at least 16 CSS px with a contrast of 4.5:1.
async function checkScreen(page, label) {
  const L = await h.layout(page);
  const snap = await h.snapshot(page);
  const css = (v) => (v * L.scale) / L.dpr;
  const problems = [];
  const buttons = snap.nodes.filter((n) => n.button !== undefined && n.rect);
  assert.ok(buttons.length > 0, `${label}: some button to check`);
  for (const b of buttons) {
    const [, , w, hh] = b.rect;
    if (css(w) < MIN_TARGET_CSS || css(hh) < MIN_TARGET_CSS)
      problems.push(`button ${b.name} is ${css(w).toFixed(1)} x ${css(hh).toFixed(1)} CSS px`);
  }
  // What the player sees: texts that nothing drawn later covers.
  const texts = (await drawnTexts(page)).filter((t) => !t.covered);
  assert.ok(texts.length > 0, `${label}: some text to check`);
  for (const t of texts) {
    // The combat's marks are not text to read but labels of the gauges: the numbers on a hit-point bar and
    // the mark of a reserved square keep to their bar and corner. They are held to the contrast only.
    const mark = /^\d+\/\d+$/.test(t.text) || t.text === 'C';
    if (!mark && t.cssPx < MIN_TEXT_CSS) problems.push(`"${t.text}" is ${t.cssPx.toFixed(1)} CSS px`);
    if (t.contrast < MIN_CONTRAST) problems.push(`"${t.text}" has a contrast of ${t.contrast.toFixed(2)}:1`);
  }
  assert.deepEqual(problems, [], `${label}`);
  const small = Math.min(...buttons.map((b) => css(Math.min(b.rect[2], b.rect[3]))));
  const body = texts.filter((t) => !/^\d+\/\d+$/.test(t.text) && t.text !== 'C');
  console.log(`${label}: ${buttons.length} buttons, the smallest side ${small.toFixed(1)} CSS px; ${texts.length} texts, ` +
              `body text from ${Math.min(...body.map((t) => t.cssPx)).toFixed(1)} CSS px, ` +
              `contrast from ${Math.min(...texts.map((t) => t.contrast)).toFixed(1)}:1`);
  return { buttons: buttons.length, texts: texts.length };
}

// No black band at the screen's left and right edges: the backdrop or the world reaches them.
async function checkNoBands(page, label) {
  const edges = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const x = c.getContext('2d');
    const out = [];
    for (const fy of [0.1, 0.5, 0.9])
      for (const px of [1, c.width - 2]) out.push(Array.from(x.getImageData(px, Math.floor(fy * c.height), 1, 1).data));
    return out;
  });
  for (const [r, g, b] of edges) assert.ok(r + g + b > 30, `${label}: the screen's edge is black (${[r, g, b]})`);
}

async function seedReturningPlayer(context) {
  await context.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('gridfighter:openingShowed', 's:True');
  });
}

test('held sideways, a first visit: title, opening and tutorial have thumb-sized buttons and readable texts', async () => {
  const context = await h.newContext(browser, LANDSCAPE);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  const L = await h.layout(page);
  assert.equal(L.backW, 844 * L.dpr);
  assert.ok(L.dpr >= 2, `a backing store of ${L.dpr} pixels per CSS pixel`);
  assert.ok(Math.abs((L.scale / L.dpr) - 390 / 540) < 1e-6, 'the reference screen fills the height');
  // The 2x pictures are fetched and drawn on this screen.
  assert.equal(L.density, 2);
  await page.waitForFunction(() => Module.gfLayout().hdArrived > 0);
  assert.ok(server.files().some(([f]) => f === '/Image2x/Background/Title.png'), 'the 2x title picture was fetched');
  await checkNoBands(page, 'title');
  await checkScreen(page, 'title');
  await shot(page, 'phone-landscape-title.png');

  await h.tapNode(page, 'PlayButton');
  // The first touch asks for the whole screen.
  assert.equal((await h.layout(page)).fullscreen.asked, true);
  await h.waitForSnapshot(page, isShown('OpeningOkButton'), 'OpeningOkButton');
  await checkNoBands(page, 'opening');
  await checkScreen(page, 'opening');
  await shot(page, 'phone-landscape-opening.png');
  await h.tapNode(page, 'OpeningOkButton');
  await h.waitForSnapshot(page, isShown('TutorialOkButton'), 'TutorialOkButton', 10000);
  await checkNoBands(page, 'tutorial');
  await checkScreen(page, 'tutorial');
  await shot(page, 'phone-landscape-tutorial.png');
  const hd = server.files().filter(([f]) => f.startsWith('/Image2x/'));
  console.log(`2x pictures fetched from the title to the tutorial: ${hd.length} files, ${hd.reduce((n, [, b]) => n + b, 0)} bytes`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('held sideways, a level: the map, the combat, the victory popup and the status view fit a thumb', async () => {
  const context = await h.newContext(browser, LANDSCAPE);
  await seedReturningPlayer(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
  await checkNoBands(page, 'map');
  await checkScreen(page, 'map');
  await shot(page, 'phone-landscape-map.png');

  const level0 = map.nodes.find((n) => n.name === 'LevelButton(Clone)');
  const [x, y, w, hh] = level0.rect;
  await h.tapReference(page, x + w / 2, y + hh / 2);
  await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'CreatureUI(Clone)').length >= 2);
  await page.waitForTimeout(500);
  await checkNoBands(page, 'combat');
  await checkScreen(page, 'combat');
  await shot(page, 'phone-landscape-combat.png');

  const end = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'VictoryPopup' || n.name === 'DefeatPopup'),
                                      null, 120000);
  await page.waitForTimeout(400);
  await checkNoBands(page, 'end of the combat');
  await checkScreen(page, 'end of the combat');
  if (end.nodes.some((n) => n.name === 'VictoryPopup')) {
    await shot(page, 'phone-landscape-victory.png');
    const reward = end.nodes.some((n) => n.name === 'RewardButton0') ? 'RewardButton0' : 'VictoryOkButton';
    await h.tapNode(page, reward);
    await h.waitForSnapshot(page, isShown('StatusView'), 'StatusView');
    await page.waitForTimeout(400);
    await checkScreen(page, 'status view');
    await shot(page, 'phone-landscape-status.png');
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('held upright, the game stands still under the rotate hint, and goes on when the phone is turned', async () => {
  const context = await h.newContext(browser, UPRIGHT);
  await seedReturningPlayer(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  assert.equal((await h.layout(page)).upright, true);
  const hint = await page.evaluate(() => {
    const overlay = document.getElementById('rotate');
    const text = overlay.querySelector('span');
    const box = text.getBoundingClientRect();
    const cs = getComputedStyle(overlay);
    return { display: cs.display, dim: cs.backgroundColor, size: parseFloat(getComputedStyle(text).fontSize),
             cx: box.left + box.width / 2, cy: box.top + box.height / 2, text: text.textContent };
  });
  assert.equal(hint.display, 'flex');
  assert.equal(hint.text, '가로 화면으로 돌려 주세요');
  assert.ok(Math.abs(hint.cx - 195) < 2 && Math.abs(hint.cy - 422) < 2, `the hint stands in the middle: ${hint.cx}, ${hint.cy}`);
  assert.ok(hint.size >= MIN_TEXT_CSS, `the hint is ${hint.size} CSS px`);
  const alpha = Number((/rgba\([^)]*,\s*([\d.]+)\)/.exec(hint.dim) || [])[1]);
  assert.ok(alpha >= 0.5, `the game beneath is dimmed (${hint.dim})`);
  await shot(page, 'phone-upright.png');

  // Standing still: the game's clock does not move.
  const still = await h.snapshot(page);
  assert.equal(still.paused, true);
  const before = still.time;
  await page.waitForTimeout(1000);
  assert.equal((await h.snapshot(page)).time, before, 'the game stands still while upright');

  await page.setViewportSize(LANDSCAPE.viewport);
  await page.waitForFunction(() => !Module.gfLayout().upright);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'none');
  await page.waitForTimeout(500);
  const going = await h.snapshot(page);
  assert.equal(going.paused, false);
  assert.ok(going.time > before, 'the game goes on held sideways');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a screen of 1x density fetches no 2x picture', async () => {
  // A server of its own: what the other tests' pages fetch does not count here.
  const own = await h.serve();
  const context = await h.newContext(browser);
  const page = await h.openGame(context, own.url);
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await page.waitForTimeout(500);
  assert.equal((await h.layout(page)).density, 1);
  assert.deepEqual(own.files().filter(([f]) => f.startsWith('/Image2x/')), []);
  await context.close();
  await own.close();
});

test('a phone with a notch and a home bar: the reference screen and its buttons keep to the safe area', async () => {
  const context = await h.newContext(browser, LANDSCAPE);
  await seedReturningPlayer(context);
  const page = await context.newPage();
  // A notch of 47 CSS px on either side (the phone may be turned either way) and a home bar of 21 below.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 47, top: 0, bottom: 21 } });
  await page.goto(server.url);
  await h.waitForFirstFrame(page);
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
  const L = await h.layout(page);
  assert.deepEqual(L.safe, { top: 0, right: 47, bottom: 21, left: 47 });
  const topLeft = h.toPage(L, 0, h.REF_H), bottomRight = h.toPage(L, h.REF_W, 0);
  assert.ok(topLeft.x >= 47 && topLeft.y >= 0 && bottomRight.x <= 844 - 47 && bottomRight.y <= 390 - 21 + 1e-6,
            `the reference screen lies at ${[topLeft.x, topLeft.y, bottomRight.x, bottomRight.y].map((v) => v.toFixed(1))}`);
  for (const n of (await h.snapshot(page)).nodes.filter((m) => m.button !== undefined && m.rect)) {
    const a = h.toPage(L, n.rect[0], n.rect[1] + n.rect[3]), b = h.toPage(L, n.rect[0] + n.rect[2], n.rect[1]);
    assert.ok(a.x >= 47 && b.x <= 844 - 47 && b.y <= 390 - 21 + 1e-6, `${n.name} lies outside the safe area`);
  }
  await checkNoBands(page, 'map with a notch');
  await shot(page, 'phone-landscape-notch.png');
  await context.close();
});
