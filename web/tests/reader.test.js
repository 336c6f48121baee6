// A screen reader follows the game, read through Chromium's own accessibility tree (the DevTools protocol's
// Accessibility.getFullAXTree): the current screen's buttons are page buttons with their names, and only
// that screen's; the keyboard reaches and presses them as a click would; the canvas carries the screen's
// description; the polite live region says another screen and a victory. The page's buttons change nothing
// that is seen, and a finger on them still plays as on the canvas.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const SHOTS = path.join(h.SHOTS, 'reader');
// A returning player strong enough to win the first level at once.
const STRONG = {
  'gridfighter:openingShowed': 's:True',
  'gridfighter:fighterAttackDamage': 'i:500',
  'gridfighter:fighterHpMaxBase': 'i:1000',
  'gridfighter:fighterHp': 'i:1000',
};

let server;
let browser;
before(async () => {
  ({ server, browser } = await h.startSuite());
  fs.mkdirSync(SHOTS, { recursive: true });
});
after(() => h.stopSuite({ server, browser }));

// The accessibility tree as a reader gets it: every node that is not ignored, with its role and name.
async function axTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored).map((n) => ({
      role: n.role && n.role.value, name: (n.name && n.name.value) || '',
      live: (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'),
    }));
  } finally {
    await cdp.detach();
  }
}
const named = (tree, role) => tree.filter((n) => n.role === role).map((n) => n.name);

// Waits until the tree holds a button of that name (the page follows the game a few frames later).
async function waitForButton(page, name, timeout = 10000) {
  const t0 = Date.now();
  for (;;) {
    const tree = await axTree(page);
    if (named(tree, 'button').includes(name)) return tree;
    if (Date.now() - t0 > timeout) assert.fail(`no button "${name}" in the tree: ${named(tree, 'button').join(', ')}`);
    await page.waitForTimeout(100);
  }
}

const newsText = (page) => page.evaluate(() => document.getElementById('reader-news').textContent);
async function waitForNews(page, text, timeout = 10000) {
  await page.waitForFunction((t) => document.getElementById('reader-news').textContent.includes(t), text,
                             { timeout, polling: 100 }).catch(async () => {
    assert.fail(`the live region never said "${text}": ${await newsText(page)}`);
  });
}

test('the title\'s buttons are in the tree by name, and Tab and Enter press them as a click does', async () => {
  const context = await h.newContext(browser, { hasTouch: false });
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  let tree = await waitForButton(page, '시작');
  assert.deepEqual(named(tree, 'button'), ['시작', '오늘의 도전', '메뉴']);
  assert.ok(named(tree, 'image').some((n) => n.startsWith('그리드 파이터')), 'the canvas is described by its screen');
  assert.ok(tree.some((n) => n.live), 'a polite live region');
  await waitForNews(page, '그리드 파이터');

  // The game's own screen, drawn as before: the page's buttons add no pixel.
  const withLayer = await page.screenshot();
  await page.evaluate(() => { document.getElementById('reader').style.visibility = 'hidden'; });
  const without = await page.screenshot();
  await page.evaluate(() => { document.getElementById('reader').style.visibility = ''; });
  assert.ok(withLayer.equals(without), 'the page buttons change nothing that is seen');

  // The page's buttons follow the canvas when the page changes size (a window, a phone turned upright).
  for (const viewport of [{ width: 700, height: 600 }, { width: 960, height: 540 }]) {
    await page.setViewportSize(viewport);
    await page.waitForFunction((w) => Module.gfLayout().cssW === w, viewport.width);
    await page.waitForTimeout(100);
    const play = (await h.snapshot(page)).nodes.find((n) => n.name === 'PlayButton');
    const [x, y, w, hh] = play.rect;
    const at = h.toPage(await h.layout(page), x + w / 2, y + hh / 2);
    const edge = h.toPage(await h.layout(page), x + 2, y + 2);
    const [onCentre, onEdge] = await page.evaluate(([a, b]) => [a, b].map((p) =>
      document.elementFromPoint(p.x, p.y).getAttribute('aria-label')), [at, edge]);
    assert.deepEqual([onCentre, onEdge], ['시작', '시작'], `at ${viewport.width} x ${viewport.height}`);
  }

  // Tab reaches the play button, which shows the focus ring; Enter plays: the opening of a first game.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), '시작');
  await page.screenshot({ path: path.join(SHOTS, 'title-focus.png') });
  const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.equal(ring, 'solid', 'the focused button shows its ring');
  await page.keyboard.press('Enter');
  await h.waitForSnapshot(page, h.hasActive('OpeningOkButton'), 'OpeningOkButton');
  tree = await waitForButton(page, '확인');
  assert.ok(!named(tree, 'button').includes('시작'), 'the title\'s button went with its screen');
  assert.ok(named(tree, 'image').some((n) => n.startsWith('이야기') && n.includes('오랫동안 평화롭던 들판')),
            `the canvas describes the opening: ${named(tree, 'image')}`);
  await waitForNews(page, '이야기');
  // The focus went on to the new screen's first button, and Space presses it.
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), '확인');
  // (Once the screen takes presses: a screen just shown lets none through for a moment, whatever gives them.)
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'OpeningOkButton' && n.rect && !n.guarded));
  await page.keyboard.press('Space');
  await h.waitForSnapshot(page, (s) => !s.nodes.some((n) => n.name === 'Opening'), null);
  assert.equal((await page.evaluate(() => Module.gfReader())).presses, 2);
  assert.deepEqual(problems, []);
  await context.close();
});

// In English, as a player whose browser reads English hears it.
test('a finger on a page button plays as on the canvas, and a short combat\'s victory is said, in English', async () => {
  const context = await h.newContext(browser, { locale: 'en-US' });
  await h.seedStorageOnce(context, STRONG);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await waitForButton(page, 'Start');
  // The play button's page button lies where the game's is, and takes the finger for the canvas.
  const play = (await h.snapshot(page)).nodes.find((n) => n.name === 'PlayButton');
  const L = await h.layout(page);
  const [x, y, w, hh] = play.rect;
  const centre = h.toPage(L, x + w / 2, y + hh / 2);
  assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).getAttribute('aria-label'), centre),
               'Start');
  await h.tapNode(page, 'PlayButton');
  await waitForButton(page, 'Lv 0');
  await waitForNews(page, 'Map');
  assert.equal((await page.evaluate(() => Module.gfReader())).presses, 0, 'the touch went to the game once');

  await h.tapNode(page, 'LevelButton(Clone)', 0);
  const tree = await waitForButton(page, 'Auto battle');
  assert.ok(named(tree, 'image').some((n) => /^Combat\. Fighter HP \d+\/\d+, monsters left \d+/.test(n)),
            `the canvas describes the combat: ${named(tree, 'image')}`);
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'VictoryPopup'), null, 60000);
  await waitForNews(page, 'Victory!');
  assert.doesNotMatch(await newsText(page), /[\uac00-\ud7a3]/, 'nothing in Korean');
  // The combat's buttons lie under the popup now: the tree has the popup's instead.
  const t0 = Date.now();
  let buttons = [];
  do {
    buttons = named(await axTree(page), 'button');
    if (!buttons.includes('Auto battle') && buttons.includes('Replay')) break;
    await page.waitForTimeout(100);
  } while (Date.now() - t0 < 5000);
  assert.ok(!buttons.includes('Auto battle') && buttons.includes('Replay'), `the popup's buttons: ${buttons}`);
  assert.ok(buttons.every((b) => !/[\uac00-\ud7a3]/.test(b)), `every button in English: ${buttons}`);
  await page.screenshot({ path: path.join(SHOTS, 'victory.png') });
  assert.deepEqual(problems, []);
  await context.close();
});
