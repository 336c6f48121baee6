// The game in the browser, as a player meets it: the title, the opening, the tutorial's timed steps, the map,
// a whole level, and the progress kept across a reload.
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

const active = (snap, name) => snap.nodes.filter((n) => n.name === name);
const isShown = (name) => (s, n) => s.nodes.some((x) => x.name === n);
// The level buttons of the map in index order, each with whether it is locked and cleared.
function levels(snap) {
  const out = [];
  snap.nodes.forEach((n, i) => {
    if (n.name !== 'LevelButton(Clone)') return;
    const rest = snap.nodes.slice(i + 1);
    const end = rest.findIndex((m) => m.name === 'LevelButton(Clone)');
    const mine = end < 0 ? rest : rest.slice(0, end);
    out.push({
      index: Number((mine.find((m) => m.name === 'IndexText') || {}).text),
      locked: mine.some((m) => m.name === 'LockIcon' || m.name === 'LockIcon(Clone)'),
      cleared: mine.some((m) => m.name === 'Leaf'),
      rect: n.rect,
    });
  });
  return out;
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(SHOTS, name) });
}

// A still screen costs the canvas nothing: the game's frames go on, but nothing is drawn. (The effects of a
// combat that has just ended fade out for two seconds first.)
async function assertStill(page, what) {
  await page.waitForTimeout(2500);
  const a = await h.stats(page);
  await page.waitForTimeout(1000);
  const b = await h.stats(page);
  assert.ok(b.frames > a.frames + 20, `${what}: the game's frames go on`);
  assert.deepEqual(b.canvas, a.canvas, `${what}: nothing is drawn on a still screen`);
}

// The first launch: title, opening, the five tutorial steps with their OK delays, then the map.
async function playOpeningAndTutorial(page) {
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await shot(page, 'title.png');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, isShown('OpeningOkButton'), 'OpeningOkButton');
  await shot(page, 'opening.png');
  await h.tapNode(page, 'OpeningOkButton');

  const steps = [
    ['여기, 당신과 몬스터가 있습니다', 2],
    ['아래의 막대는 HP(생명) 입니다', 2],
    ['얇은 막대는 당신의 기력입니다', 6],
    ['기력을 모두 채우면 공격을 시작합니다', 4],
    ['공격을 완료하면 피해를 입힙니다', 15],
  ];
  const timings = [];
  for (const [sentence, delay] of steps) {
    // Looked at every frame: the game time of the sentence's first frame is where its delay starts.
    const shown = await h.waitForSnapshot(
      page, (s, t) => s.nodes.some((n) => n.name === 'TutorialText' && n.text === t), sentence, 10000, 'raf');
    assert.equal(active(shown, 'TutorialOkButton').length, 0, `no OK button as "${sentence}" appears`);
    const ok = await h.waitForSnapshot(page, isShown('TutorialOkButton'), 'TutorialOkButton', (delay + 5) * 1000);
    const waited = ok.time - shown.time;
    timings.push(waited);
    assert.ok(waited >= delay - 0.1, `the OK button of "${sentence}" came after ${waited.toFixed(2)} s, not ${delay} s`);
    if (delay === 6) await shot(page, 'tutorial-stamina.png');
    await h.tapNode(page, 'TutorialOkButton');
  }
  const map = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
  return { map, timings };
}

test('a first visit: title, opening, the tutorial in its timed steps, then the map with level 0 open', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const { map, timings } = await playOpeningAndTutorial(page);
  const buttons = levels(map);
  assert.equal(buttons.length, 21);
  assert.equal(buttons[0].locked, false, 'level 0 is open');
  assert.ok(buttons.slice(1).every((b) => b.locked), 'the other levels are locked');
  await shot(page, 'map.png');
  // The tutorial's combat goes on under the map, but nothing of it shows: the map stands still.
  await assertStill(page, 'the map after the tutorial');
  const texts = map.nodes.filter((n) => n.text).map((n) => n.text).join('');
  assert.deepEqual(await h.missingGlyphs(page, texts), []);
  assert.equal((await h.savedItems(page)).openingShowed, 's:True');
  console.log(`tutorial OK delays seen: ${timings.map((t) => t.toFixed(2)).join(', ')} s`);
  // The forum button opens its page in a new tab; the game stays as it was.
  // The address is answered here, so the new tab loads with no network.
  await context.route('https://example.org/**', (route) => route.fulfill({ contentType: 'text/html', body: 'ok' }));
  const tab = context.waitForEvent('page');
  await h.tapNode(page, 'CafeButton');
  const opened = await tab;
  await opened.waitForURL('https://example.org/**');
  assert.match(opened.url(), /^https:\/\//);
  assert.equal((await h.snapshot(page)).opened.length, 1);
  assert.deepEqual(problems, []);
  await context.close();
});

// A returning player: the opening was seen, so the play button goes straight to the map.
async function seedReturningPlayer(context, extra = {}) {
  const items = { 'gridfighter:openingShowed': 's:True' };
  for (const [k, v] of Object.entries(extra)) items['gridfighter:' + k] = v;
  await h.seedStorageOnce(context, items);
}

async function openMap(page) {
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  return h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
}

test('a level played to its end: combat with its gauges and music, victory, reward, and the map after a reload',
     async () => {
  const context = await h.newContext(browser);
  await seedReturningPlayer(context);
  // The phone's vibrations, as the game asks for them.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const map = await openMap(page);
  const [x, y, w, hh] = levels(map)[0].rect;
  await h.tapReference(page, x + w / 2, y + hh / 2);

  // The combat: the Fighter and its monsters with their gauges; the combat music repeats.
  const combat = await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'CreatureUI(Clone)').length >= 2);
  assert.ok(active(combat, 'Fighter').length === 1);
  await page.waitForFunction(() => /\/Sound\/Music\/Combat\.ogg$/.test(Module.gfSound().music));
  assert.equal((await page.evaluate(() => Module.gfSound())).musicLoops, true);
  await page.waitForTimeout(1500);
  await shot(page, 'combat.png');
  // The gauges are drawn: each combatant's hit-point bar shows green at its left end, on the screen where
  // the scene puts it.
  const bars = active(await h.snapshot(page), 'HpBar');
  assert.ok(bars.length >= 2, 'a hit-point bar per combatant');
  for (const bar of bars) {
    const [bx, by, , bh] = bar.box;
    const [r, g, b] = await h.pixelAt(page, bx + 4, by + bh / 2);
    assert.ok(g > 150 && g > r + 60 && g > b + 60, `a hit-point bar is green: ${[r, g, b]}`);
  }

  const end = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'VictoryPopup' || n.name === 'DefeatPopup'),
                                      null, 120000);
  if (active(end, 'DefeatPopup').length) {
    // The Fighter can lose level 0 to bad luck: the defeat leads back to the map with nothing cleared.
    await h.tapNode(page, 'DefeatButton');
    const back = await h.waitForSnapshot(page, isShown('Map'), 'Map');
    assert.equal(levels(back)[0].cleared, false);
    assert.deepEqual(problems, []);
    await context.close();
    return;
  }
  await page.waitForFunction(() => /\/Sound\/Music\/Victory\.ogg$/.test(Module.gfSound().music) && !Module.gfSound().musicLoops);
  await shot(page, 'victory.png');
  await assertStill(page, 'the victory popup');
  const vibrations = await page.evaluate(() => window.vibrations);
  assert.deepEqual(vibrations[vibrations.length - 1], [60, 50, 120], 'a victory is felt');
  assert.ok(vibrations.slice(0, -1).every((v) => v === 30), 'and each hit on the Fighter, shortly');
  const victoryTexts = end.nodes.filter((n) => n.text).map((n) => n.text).join('');
  assert.deepEqual(await h.missingGlyphs(page, victoryTexts), []);
  assert.equal((await h.savedItems(page)).fighterLevel, 'i:1');
  await h.tapNode(page, active(end, 'RewardButton0').length ? 'RewardButton0' : 'VictoryOkButton');
  const after = await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'StatusView'), null, 10000);
  await shot(page, 'status-view.png');
  const cleared = levels(after);
  assert.equal(cleared[0].cleared, true, 'level 0 is cleared');
  assert.equal(cleared[1].locked, false, 'level 1 is open');
  assert.equal((await h.savedItems(page))['levelState[0]'], 's:cleared');
  assert.equal((await h.savedItems(page))['levelState[1]'], 's:playable');

  // A reload keeps all of it.
  await page.reload();
  await h.waitForFirstFrame(page);
  const again = levels(await openMap(page));
  await assertStill(page, 'the map');
  assert.deepEqual(again.map((l) => [l.cleared, l.locked]).slice(0, 3), [[true, false], [false, false], [false, true]]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('with the storage refusing every write the game still plays, and says progress cannot be saved', async () => {
  const context = await h.newContext(browser);
  await h.refuseSaves(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  const opening = await h.waitForSnapshot(page, (s) => s.notices.length > 0 && s.nodes.some((n) => n.name === 'OpeningOkButton'));
  assert.deepEqual(opening.notices, ['진행 상황을 저장할 수 없습니다']);
  await shot(page, 'game-storage-full.png');
  await h.tapNode(page, 'OpeningOkButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'TutorialText' && n.text === '여기, 당신과 몬스터가 있습니다'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('mid-combat the phone turns and the window changes size: the game follows and touches still land',
     async () => {
  const context = await h.newContext(browser, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
  await seedReturningPlayer(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const map = await openMap(page);
  const [x, y, w, hh] = levels(map)[0].rect;
  await h.tapReference(page, x + w / 2, y + hh / 2);
  await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'CreatureUI(Clone)').length >= 2);
  for (const viewport of [{ width: 390, height: 844 }, { width: 1024, height: 600 }, { width: 844, height: 390 }]) {
    await page.setViewportSize(viewport);
    await page.waitForFunction((v) => Module.gfLayout().cssW === v.width && Module.gfLayout().cssH === v.height, viewport);
    const L = await h.layout(page);
    // The backing store has the screen's pixels, up to two of them a reference pixel.
    const cssScale = Math.min(viewport.width / 960, viewport.height / 540);
    assert.ok(Math.abs(L.dpr - Math.min(2, 2 / cssScale)) < 1e-9, `density ${L.dpr}`);
    assert.equal(L.backW, Math.round(viewport.width * L.dpr));
    assert.ok(Math.abs(L.scale - Math.min(L.backW / 960, L.backH / 540)) < 1e-6);
    const mode = (s) => s.nodes.find((n) => n.parent === 'ControlModeButton' && n.name === 'Label').text;
    const was = mode(await h.snapshot(page));
    await h.tapNode(page, 'ControlModeButton');
    await h.waitForSnapshot(page, (s, t) => s.nodes.find((n) => n.parent === 'ControlModeButton' && n.name === 'Label').text !== t, was);
    await shot(page, `combat-${viewport.width}x${viewport.height}.png`);
  }
  // The combat goes on: after the three switches it is in manual mode, so it comes to the Fighter's target
  // prompt, or to its end.
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'VictoryPopup' || n.name === 'DefeatPopup' ||
                                                          n.name === 'TargetText'), null, 120000);
  assert.deepEqual(problems, []);
  await context.close();
});

// The player's pace: the speed button, the menu with its volumes, the pause of a hidden tab, and all of it kept
// across a reload.
test('in a combat: the speed button, the menu and its volumes, the pause of a hidden tab, kept after a reload',
     async () => {
  const context = await h.newContext(browser);
  await seedReturningPlayer(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const map = await openMap(page);
  const [x, y, w, hh] = levels(map)[0].rect;
  await h.tapReference(page, x + w / 2, y + hh / 2);
  await h.waitForSnapshot(page, isShown('SpeedButton'), 'SpeedButton');
  const label = (s, name) => {
    const i = s.nodes.findIndex((n) => n.name === name);
    return i < 0 ? null : s.nodes.slice(i + 1).find((n) => n.name === 'Label').text;
  };

  // The speed button: three game seconds for each second of the player's.
  await h.tapNode(page, 'SpeedButton');
  await h.tapNode(page, 'SpeedButton');
  const fast = await h.waitForSnapshot(page, (s) => s.speed === 3);
  assert.equal(label(fast, 'SpeedButton'), '3배속');
  await page.waitForTimeout(1000);
  const later = await h.snapshot(page);
  const ratio = (later.time - fast.time) / (later.realTime - fast.realTime);
  assert.ok(Math.abs(ratio - 3) < 0.05, `game time ran ${ratio.toFixed(2)} times the player's time`);
  assert.equal((await h.savedItems(page))['option.battleSpeed'], 'i:3');

  // The menu stops the combat; its music slider sets the music's volume at once.
  await h.tapNode(page, 'MenuButton');
  const menu = await h.waitForSnapshot(page, isShown('MenuPanel'), 'MenuPanel');
  assert.equal(menu.paused, true);
  await shot(page, 'menu.png');
  const track = h.activeNode(menu, 'MusicSlider');
  await h.tapReference(page, track.rect[0] + 12 + 0.2 * (track.rect[2] - 24), track.rect[1] + track.rect[3] / 2);
  await page.waitForFunction(() => Math.abs(Module.gfSound().musicVolume - 0.2) < 1e-6);
  assert.equal((await h.savedItems(page))['audio.musicVolume'], 'i:20');
  const stopped = await h.snapshot(page);
  await page.waitForTimeout(300);
  assert.equal((await h.snapshot(page)).time, stopped.time, 'no game time passes while the menu is open');
  await h.tapNode(page, 'MenuResumeButton');
  await h.waitForSnapshot(page, (s) => !s.paused);

  // A hidden tab pauses the game; back on it, the pause screen waits for the player.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(200);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const back = await h.waitForSnapshot(page, isShown('PauseScreen'), 'PauseScreen');
  assert.equal(back.paused, true);
  await page.waitForTimeout(300);
  assert.equal((await h.snapshot(page)).time, back.time);
  await shot(page, 'paused.png');
  await h.tapNode(page, 'ResumeButton');
  await h.waitForSnapshot(page, (s) => !s.paused && !s.nodes.some((n) => n.name === 'PauseScreen'));

  // A reload keeps the speed and the volume.
  await page.reload();
  const again = await h.waitForSnapshot(page, (s) => !!s.nodes && s.nodes.some((n) => n.name === 'PlayButton'));
  assert.equal(again.speed, 3);
  assert.ok(Math.abs((await page.evaluate(() => Module.gfSound())).musicVolume - 0.2) < 1e-6);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the menu\'s volume sliders follow a drag, by the mouse and by a finger', async () => {
  const context = await h.newContext(browser);
  await seedReturningPlayer(context);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'MenuButton');
  const menu = await h.waitForSnapshot(page, isShown('MenuPanel'), 'MenuPanel');
  await page.waitForTimeout(400);  // past the touch guard of a popup just shown
  const L = await h.layout(page);
  // A point on a slider's bar at a share of its scale (the bar is 24 px narrower than the track).
  const along = (track, share, dy = 0) =>
    h.toPage(L, track.rect[0] + 12 + share * (track.rect[2] - 24), track.rect[1] + track.rect[3] / 2 + dy);
  const volumes = () => page.evaluate(() => Module.gfSound());

  // The mouse: pressed at the left end, moved along (and a little off the bar), let go past the right end.
  const music = h.activeNode(menu, 'MusicSlider');
  let p = along(music, 0.05);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  for (const [share, volume] of [[0.3, 0.3], [0.72, 0.7]]) {
    p = along(music, share, 20);
    await page.mouse.move(p.x, p.y, { steps: 4 });
    await page.waitForFunction((v) => Math.abs(Module.gfSound().musicVolume - v) < 1e-6, volume);
  }
  p = along(music, 1.3);
  await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.waitForFunction(() => Math.abs(Module.gfSound().musicVolume - 1) < 1e-6);
  await page.mouse.up();
  p = along(music, 0.1);
  await page.mouse.move(p.x, p.y, { steps: 2 });
  await page.waitForTimeout(200);
  assert.equal((await volumes()).musicVolume, 1, 'a released slider stays where it was let go');

  // A finger: down on the effects' bar, slid to 40 %, lifted.
  const effects = h.activeNode(menu, 'EffectsSlider');
  const cdp = await context.newCDPSession(page);
  const touch = (type, q) => cdp.send('Input.dispatchTouchEvent',
                                      { type, touchPoints: q ? [{ x: q.x, y: q.y, id: 1 }] : [] });
  await touch('touchStart', along(effects, 0.9));
  for (const share of [0.8, 0.6, 0.4]) await touch('touchMove', along(effects, share));
  await page.waitForFunction(() => Math.abs(Module.gfSound().effectVolume - 0.4) < 1e-6);
  await touch('touchEnd');
  await page.waitForTimeout(200);
  assert.ok(Math.abs((await volumes()).effectVolume - 0.4) < 1e-6, 'the lifted finger leaves it at 40 %');
  assert.deepEqual(problems, []);
  await context.close();
});

// Calm motion: the page's prefers-reduced-motion gives the menu's "움직임 줄이기" its first value; the
// player's own choice is kept and wins over it after a reload.
test('calm motion: prefers-reduced-motion turns it on at first, the menu entry turns it off for good', async () => {
  const label = (s) => {
    const i = s.nodes.findIndex((n) => n.name === 'MenuReduceMotionButton');
    return i < 0 ? null : s.nodes.slice(i + 1).find((n) => n.name === 'Label').text;
  };
  const context = await h.newContext(browser, { reducedMotion: 'reduce' });
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.tapNode(page, 'MenuButton');
  const menu = await h.waitForSnapshot(page, isShown('MenuReduceMotionButton'), 'MenuReduceMotionButton');
  assert.equal(label(menu), '움직임 줄이기 켜짐');
  await h.tapNode(page, 'MenuReduceMotionButton');
  // (The label is read here, not in the page: poll the snapshots.)
  let turned = null;
  for (let i = 0; i < 100 && label(turned = await h.snapshot(page)) !== '움직임 줄이기 꺼짐'; i++) await page.waitForTimeout(50);
  assert.equal(label(turned), '움직임 줄이기 꺼짐');
  assert.equal((await h.savedItems(page))['option.reduceMotion'], 'i:0');
  await page.reload();
  await h.waitForFirstFrame(page);
  await h.tapNode(page, 'MenuButton');
  const again = await h.waitForSnapshot(page, isShown('MenuReduceMotionButton'), 'MenuReduceMotionButton');
  assert.equal(label(again), '움직임 줄이기 꺼짐', 'the choice wins over the page');
  assert.deepEqual(problems, []);
  await context.close();
});
