// The game on a phone: 844 x 390 held sideways and 390 x 844 upright, at 3x density, with touch. Every button
// is big enough for a thumb, every text large enough and readable against what lies behind it, the picture
// reaches the screen's edges, the pictures are the 2x ones, and held upright the game stands still under the
// rotate hint.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const ASSETS = path.join(__dirname, '..', '..', 'assets', 'Image');

let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

const LANDSCAPE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const UPRIGHT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const MIN_TARGET_CSS = 44;
const MIN_TEXT_CSS = 16;
const MIN_CONTRAST = 4.5;
// The hit points on a gauge ("11/12", "99.9k/100k") are smaller than body text, but still read on a phone.
const MIN_GAUGE_CSS = 12;
const isHitPoints = (text) => /^\d+(\.\d+)?[kMB]?\/\d+(\.\d+)?[kMB]?$/.test(text);
// The gauges' numbers and a reserved square's "C".
const isMark = (text) => isHitPoints(text) || text === 'C';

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
    const mark = isMark(t.text);
    if (!mark && t.cssPx < MIN_TEXT_CSS) problems.push(`"${t.text}" is ${t.cssPx.toFixed(1)} CSS px`);
    if (isHitPoints(t.text) && t.cssPx < MIN_GAUGE_CSS) problems.push(`"${t.text}" is ${t.cssPx.toFixed(1)} CSS px`);
    if (t.contrast < MIN_CONTRAST) problems.push(`"${t.text}" has a contrast of ${t.contrast.toFixed(2)}:1`);
  }
  assert.deepEqual(problems, [], `${label}`);
  const small = Math.min(...buttons.map((b) => css(Math.min(b.rect[2], b.rect[3]))));
  const body = texts.filter((t) => !isMark(t.text));
  console.log(`${label}: ${buttons.length} buttons, the smallest side ${small.toFixed(1)} CSS px; ${texts.length} texts, ` +
              `body text from ${Math.min(...body.map((t) => t.cssPx)).toFixed(1)} CSS px, ` +
              `contrast from ${Math.min(...texts.map((t) => t.contrast)).toFixed(1)}:1`);
  return { buttons: buttons.length, texts: texts.length };
}

// No band of empty canvas at any edge of the screen: the backdrop or the world reaches all four. Given the
// screen's backdrop picture (under assets/Image), the bands above and below the reference screen (a home bar,
// a notch, a screen less wide than 16:9) must go on in the colours of that picture's own edge, at the same
// place along it.
async function checkNoBands(page, label, picture) {
  const file = picture && `data:image/png;base64,${fs.readFileSync(path.join(ASSETS, `${picture}.png`)).toString('base64')}`;
  const seen = await page.evaluate(async (file) => {
    const L = Module.gfLayout();
    const c = document.getElementById('canvas');
    const W = c.width, H = c.height;
    const mean = (ctx, cw, ch, px, py, w, hh) => {
      px = Math.max(0, Math.min(cw - w, Math.floor(px)));
      py = Math.max(0, Math.min(ch - hh, Math.floor(py)));
      const d = ctx.getImageData(px, py, w, hh).data, m = [0, 0, 0];
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k++) m[k] += d[i + k] / (d.length / 4);
      return m.map(Math.round);
    };
    const x = c.getContext('2d');
    const at = (px, py, w, hh) => mean(x, W, H, px, py, w, hh);
    const edges = [];
    for (const f of [0.01, 0.25, 0.5, 0.75, 0.99]) {
      edges.push(['left', at(0, f * H, 2, 2)], ['right', at(W - 2, f * H, 2, 2)]);
      edges.push(['top', at(f * W, 0, 2, 2)], ['bottom', at(f * W, H - 2, 2, 2)]);
    }
    const s = L.scale, top = L.oy, bottom = L.oy + 540 * s;
    const bands = [];
    if (file) {
      // The picture as its file has it, 1280 x 540 around the reference screen's 960 x 540.
      const img = new Image();
      img.src = file;
      await img.decode();
      const pc = document.createElement('canvas');
      pc.width = img.naturalWidth;
      pc.height = img.naturalHeight;
      const px = pc.getContext('2d');
      px.drawImage(img, 0, 0);
      const k = pc.width / 1280, cell = 24;
      for (const f of [0.1, 0.3, 0.5, 0.7, 0.9]) {
        const refX = Math.max(-160, -L.ox / s) + f * (Math.min(1120, (W - L.ox) / s) - Math.max(-160, -L.ox / s));
        const canvasX = L.ox + refX * s, picX = (refX + 160) * k;
        const edge = (rows) => mean(px, pc.width, pc.height, picX - (cell * k) / 2, rows, cell * k, 20 * k);
        if (top >= 4) bands.push(['top', at(canvasX - (cell * s) / 2, 0, Math.round(cell * s), 2), edge(0)]);
        if (H - bottom >= 4) bands.push(['bottom', at(canvasX - (cell * s) / 2, H - 2, Math.round(cell * s), 2), edge(pc.height - 20 * k)]);
      }
    }
    return { edges, bands, above: top, below: H - bottom };
  }, file);
  const clear = [0x15, 0x17, 0x1d];
  const apart = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
  for (const [side, rgb] of seen.edges) {
    assert.ok(rgb[0] + rgb[1] + rgb[2] > 30, `${label}: the screen's ${side} edge is black (${rgb})`);
    assert.ok(apart(rgb, clear) > 4, `${label}: the screen's ${side} edge shows the empty canvas (${rgb})`);
  }
  if (picture && (seen.above >= 4 || seen.below >= 4)) assert.ok(seen.bands.length > 0, `${label}: bands to check`);
  for (const [side, band, inside] of seen.bands)
    assert.ok(apart(band, inside) <= 40, `${label}: the band ${side} (${band}) does not go on from the picture's edge (${inside})`);
  return seen;
}

// The reference screen and every button lie inside the safe area (CSS px of the page).
async function checkSafeArea(page, label, viewport, insets) {
  const L = await h.layout(page);
  assert.deepEqual(L.safe, insets);
  const inside = (a, b) => a.x >= insets.left - 1e-6 && a.y >= insets.top - 1e-6 &&
                           b.x <= viewport.width - insets.right + 1e-6 && b.y <= viewport.height - insets.bottom + 1e-6;
  const topLeft = h.toPage(L, 0, h.REF_H), bottomRight = h.toPage(L, h.REF_W, 0);
  assert.ok(inside(topLeft, bottomRight),
            `${label}: the reference screen lies at ${[topLeft.x, topLeft.y, bottomRight.x, bottomRight.y].map((v) => v.toFixed(1))}`);
  const buttons = (await h.snapshot(page)).nodes.filter((m) => m.button !== undefined && m.rect);
  assert.ok(buttons.length > 0, `${label}: some button to check`);
  for (const n of buttons) {
    const a = h.toPage(L, n.rect[0], n.rect[1] + n.rect[3]), b = h.toPage(L, n.rect[0] + n.rect[2], n.rect[1]);
    assert.ok(inside(a, b), `${label}: ${n.name} lies outside the safe area`);
  }
}

async function seedReturningPlayer(context) {
  await h.seedStorageOnce(context, { 'gridfighter:openingShowed': 's:True' });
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

// Screens of other shapes and safe areas: the title, the map and a combat reach every edge, while the
// reference screen and its buttons keep to the safe area.
const SHAPES = [
  // A notch of 47 CSS px on either side (the phone may be turned either way) and a home bar of 21 below.
  { name: 'notch', options: LANDSCAPE, insets: { top: 0, right: 47, bottom: 21, left: 47 } },
  // A status bar above and a home bar below: the reference screen is less tall than the screen.
  { name: 'bars', options: LANDSCAPE, insets: { top: 24, right: 0, bottom: 21, left: 0 } },
  // A 4:3 tablet, held sideways, with a status bar.
  { name: 'tablet', options: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    insets: { top: 24, right: 0, bottom: 20, left: 0 } },
  // Held upright under the rotate hint: the picture goes on far above and below.
  { name: 'upright', options: UPRIGHT, insets: { top: 47, right: 0, bottom: 34, left: 0 } },
];

for (const shape of SHAPES) {
  const { width, height } = shape.options.viewport;
  test(`${width} x ${height} with insets ${JSON.stringify(shape.insets)}: the picture reaches every edge, the buttons keep to the safe area`, async () => {
    const context = await h.newContext(browser, shape.options);
    await seedReturningPlayer(context);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(`page: ${e.message}`));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: shape.insets });
    await page.goto(server.url);
    await h.waitForFirstFrame(page);
    await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
    await nextFrames(page);
    const title = await checkNoBands(page, `${shape.name}: title`, 'Background/Title');
    await checkSafeArea(page, `${shape.name}: title`, shape.options.viewport, shape.insets);
    await shot(page, `edges-${shape.name}-title.png`);

    await h.tapNode(page, 'PlayButton');
    const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
    await nextFrames(page);
    await checkNoBands(page, `${shape.name}: map`, 'Map/Background');
    await checkSafeArea(page, `${shape.name}: map`, shape.options.viewport, shape.insets);
    await shot(page, `edges-${shape.name}-map.png`);

    const [x, y, w, hh] = map.nodes.find((n) => n.name === 'LevelButton(Clone)').rect;
    await h.tapReference(page, x + w / 2, y + hh / 2);
    await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'CreatureUI(Clone)').length >= 2);
    await page.waitForTimeout(300);
    await checkNoBands(page, `${shape.name}: combat`, 'Background/Combat');
    await checkSafeArea(page, `${shape.name}: combat`, shape.options.viewport, shape.insets);
    await shot(page, `edges-${shape.name}-combat.png`);
    console.log(`${shape.name}: ${(title.above / (await h.layout(page)).dpr).toFixed(0)} CSS px above the reference screen, ` +
                `${(title.below / (await h.layout(page)).dpr).toFixed(0)} below, drawn from the pictures' edges`);
    assert.deepEqual(problems, []);
    await context.close();
  });
}
