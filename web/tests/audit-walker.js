// The screen audit in the browser: one walker plays the game along a table of paths on a phone (844 x 390 at
// 3x, touch; one path held upright first), and at many moments of every screen asks the game to audit the
// screen as it stands (Module.gfAudit): the game reads every text's pixels from the canvas around its drawing
// and holds the frame to the audit's checks (scene/ScreenAudit.h), the size rules of a phone included. The
// page's own texts (its notices over the canvas and the one the game draws beside its draw list) are held to
// the same rules (see pageTexts). What falls short is printed with the path, the moment and the screen, with
// a screenshot of each kind of shortfall in screenshots/audit/; so is a picture of every screen the walk shows.
//
// The walk does not follow the browser's clock: the page holds the game's clock (window.gfHeldClock, with a
// fixed seed) and the walker runs it frame by frame (Module.gfStep, 1/60 s a frame), so a path meets the same
// moments, and its combats the same blows, on every run; one path is walked twice to show it.
//
// The table is walked by the audit*.test.js files, a part of it in one way of playing each (see walkPart),
// so that no file runs longer than a test file may. A shortfall the game is known to have is named in its
// path's `known` list, with its defect: the path then fails when it no longer falls short that way.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const SHOTS = path.join(h.SHOTS, 'audit');
const UPRIGHT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FPS = 60;
// Moments of a screen: one every this many frames (0.4 s) while a step plays on, unless the step says.
const MOMENT_FRAMES = 24;
// The seed of every path's game (the local time the game would seed itself with).
const SEED = 20260101;
const frames = (seconds) => Math.round(seconds * FPS);

let server;
let browser;

// The steps of a path. `names` may offer several, apart by '|': the first that shows. Times are the game's
// seconds; `every` (seconds) spaces the moments of a long step further apart than the usual.
const tap = (names, nth = 0) => ({ kind: 'tap', names, nth });
const tapIf = (names) => ({ kind: 'tapIf', names });
const until = (names, s = 30, every) => ({ kind: 'until', names, s, every });
const play = (s, every) => ({ kind: 'play', s, every });
const through = (names, then, s = 90) => ({ kind: 'through', names, then, s });
const reload = () => ({ kind: 'reload' });
const secondTab = () => ({ kind: 'secondTab' });
const turn = (viewport) => ({ kind: 'turn', viewport });
const crowd = () => ({ kind: 'crowd' });
// The back key (which cannot close a tab: the game says how to leave), and the page's "새 버전" notice (a new
// build installed by the offline worker while the game is open).
const back = () => ({ kind: 'back' });
const newVersion = () => ({ kind: 'newVersion' });

const RETURNING = { 'gridfighter:openingShowed': 's:True' };
const levels = (state) => (i) => [`gridfighter:levelState[${i}]`, `s:${state(i)}`];
// A new Fighter with the last level open: a defeat to come.
const HARD_LEVEL_OPEN = {
  ...RETURNING, ...Object.fromEntries(Array.from({ length: 21 }, (_, i) => i).map(levels((i) => (i < 20 ? 'cleared' : 'playable')))),
};
// The largest values a save may hold: the Fighter at its highest level, every level cleared.
const LARGEST = {
  ...RETURNING,
  'gridfighter:fighterLevel': 'i:1000000',
  'gridfighter:fighterAttackDamage': 'i:1000010',
  'gridfighter:fighterHpMaxBase': 'i:2000012',
  'gridfighter:fighterHp': 'i:2000005',
  ...Object.fromEntries(Array.from({ length: 21 }, (_, i) => i).map(levels(() => 'cleared'))),
};

// Today's daily run, whose Fighter has one hit point left: its first combat ends the run.
const DAILY_LAST_BREATH = {
  ...RETURNING,
  'gridfighter:daily.date': `s:${new Date().toISOString().slice(0, 10)}`,
  'gridfighter:daily.state': 's:playing',
  'gridfighter:daily.fighterLevel': 'i:1',
  'gridfighter:daily.fighterAttackDamage': 'i:1',
  'gridfighter:daily.fighterHpMaxBase': 'i:1',
  'gridfighter:daily.fighterHp': 'i:1',
  'gridfighter:daily.levelState[0]': 's:playable',
};

const toMap = [tap('PlayButton'), until('LevelButton(Clone)')];
const toCombat = [...toMap, tap('LevelButton(Clone)'), play(1.5)];
// The opening and the tutorial's first `oks` steps.
const tutorialTo = (oks) => [tap('PlayButton'), tap('OpeningOkButton'), until('TutorialOkButton'),
  ...Array.from({ length: oks }, () => [tap('TutorialOkButton'), play(1.5)]).flat()];
const skipThenPlay = [tap('TutorialSkipButton'), tapIf('ConfirmYesButton'), until('LevelButton(Clone)'),
  tap('LevelButton(Clone)'), play(3)];
// The tutorial played again from the menu (answering yes when asked), skipped, and a combat of level 0.
const again = [tap('MenuButton'), tap('MenuTutorialButton'), tapIf('ConfirmYesButton'),
  until('TutorialOkButton', 5), play(1), ...skipThenPlay];
const toEnd = [until('VictoryPopup|DefeatPopup', 120, 1.2), play(1)];

// A shortfall a path meets today: { check, says: a piece of what it says (or pieces, all of them), screen
// (where it is met, if only there), defect }, in the path's `known` list. None is known today.

const PATHS = [
  { name: 'fresh start',
    steps: [tap('PlayButton'), tap('OpeningOkButton'), until('TutorialOkButton'),
            through('TutorialOkButton', 'LevelButton(Clone)'), tap('LevelButton(Clone)'), tap('SpeedButton'),
            tap('SpeedButton'), ...toEnd, tap('RewardButton0|VictoryOkButton|DefeatButton'), play(2)] },
  ...[0, 1, 2, 3, 4].map((step) => ({ name: `tutorial skipped at step ${step + 1}`,
                                      steps: [...tutorialTo(step), ...skipThenPlay] })),
  { name: 'tutorial again from the map', save: RETURNING, steps: [...toMap, ...again] },
  { name: 'tutorial again from a combat', save: RETURNING, steps: [...toCombat, ...again] },
  { name: 'tutorial again after a defeat', save: HARD_LEVEL_OPEN,
    steps: [...toMap, tap('LevelButton(Clone)', 20), tap('SpeedButton'), tap('SpeedButton'),
            until('DefeatPopup', 90, 1.2), play(1), tap('DefeatButton'), until('LevelButton(Clone)'), ...again] },
  // The opening counts as seen once it shows: a reload there goes on to the map.
  { name: 'reload in the middle of the opening',
    steps: [tap('PlayButton'), until('OpeningOkButton'), play(0.5), reload(), tap('PlayButton'), play(2)] },
  { name: 'reload in the middle of the tutorial',
    steps: [...tutorialTo(2), reload(), play(1), tap('PlayButton'), play(3)] },
  { name: 'reload in the middle of every screen of a returning player', save: RETURNING,
    steps: [play(0.5), reload(), ...toMap, play(0.5), reload(), ...toCombat, reload(), ...toCombat,
            tap('PauseButton'), play(0.5), reload(), ...toCombat, tap('MenuButton'), play(0.5), reload(),
            ...toCombat, ...toEnd, reload(), play(1)] },
  { name: 'manual and automatic control switched mid-turn', save: RETURNING,
    steps: [...toCombat, tap('ControlModeButton'), play(1.5), tap('ControlModeButton'), play(0.7),
            tap('ControlModeButton'), play(1.5)] },
  { name: 'every battle speed, the pause and the menu', save: RETURNING,
    steps: [...toCombat, tap('SpeedButton'), play(1.5), tap('SpeedButton'), play(1.5), tap('SpeedButton'),
            play(1.5), tap('PauseButton'), play(1.2), tap('ResumeButton'), play(0.8), tap('MenuButton'),
            play(1), tap('MenuResumeButton'), play(0.8)] },
  { name: 'a victory watched again, then the records and their chart', save: RETURNING,
    steps: [...toCombat, tap('SpeedButton'), tap('SpeedButton'), ...toEnd, tap('WatchButton'), play(2),
            tap('ReplayStepButton'), play(1), tap('ReplayLeaveButton'), play(1),
            tap('RewardButton0|VictoryOkButton|DefeatButton'), play(1), tapIf('StatusCloseButton'),
            tap('RecordsButton'), play(1), tap('RecordsChartButton'), play(1), tap('RecordsCloseButton'), play(1)] },
  { name: 'a full grid of 15', steps: [crowd(), play(3)] },
  { name: 'the largest values of a save', save: LARGEST,
    steps: [...toMap, play(0.8), tap('LevelButton(Clone)', 20), play(4)] },
  { name: 'a second game on the same save', save: RETURNING,
    steps: [...toMap, secondTab(), play(1.5), ...toCombat] },
  { name: 'the back key on the map and in a combat', save: RETURNING,
    steps: [...toMap, back(), play(1.5), tap('LevelButton(Clone)'), play(1), back(), play(1.5)] },
  { name: 'progress that cannot be saved', save: RETURNING, refuseSaves: true,
    steps: [...toCombat, ...toEnd, tap('RewardButton0|VictoryOkButton|DefeatButton'), play(2)] },
  { name: 'a new version installed while the game is open', save: RETURNING,
    steps: [play(0.3), newVersion(), ...toMap, newVersion(), play(0.3)] },
  { name: 'the daily run to its result, its records and back', save: DAILY_LAST_BREATH,
    steps: [tap('DailyButton'), until('DailyLeaveButton'), play(0.8), tap('LevelButton(Clone)'),
            until('DefeatButton', 60), play(0.8), tap('DefeatButton'), until('DailyResult'), play(0.8),
            tap('DailyCopyButton'), play(1.2), tap('DailyRecordsButton'), play(0.8), tap('RecordsCloseButton'),
            tap('DailyResultLeaveButton'), play(0.8)] },
  { name: 'held upright, then turned', device: UPRIGHT, save: RETURNING,
    steps: [play(1.2), turn({ width: 844, height: 390 }), ...toCombat] },
];

// What every path is walked in: each entry names a way of playing (a language, a text size), with the save
// items and the browser's settings that set it; the walk's lines and pictures carry its name. The phone in
// Korean, then in English (the game's first language follows the browser's), whose longer texts must fit
// their boxes too.
// English is looked at half as often (every 0.8 s), to keep the walk's time in check.
const DIMENSIONS = [{ name: '', save: {}, device: {}, momentFrames: MOMENT_FRAMES },
                    { name: 'in English', save: {}, device: { locale: 'en-US' }, momentFrames: 2 * MOMENT_FRAMES },
                    // The largest text size (the menu's 글자 크기), stored before the game starts.
                    { name: 'at 150 %', save: { 'gridfighter:option.textSize': 'i:150' }, device: {},
                      momentFrames: 2 * MOMENT_FRAMES }];

const fileName = (s) => s.replace(/[^A-Za-z0-9]+/g, '-');
const nameOf = (p, dimension) => (dimension.name ? `${p.name} ${dimension.name}` : p.name);

// The walker's side in the page: which node shows, and the held clock run until one does.
function installWalker() {
  window.gfHeldClock = { seed: window.gfWalkSeed };
  window.gfWalker = {
    showing(names, nth, touch) {
      const s = Module.gfSnapshot();
      for (const n of names.split('|')) {
        const found = s.nodes.filter((x) => x.name === n && (x.rect || !touch))[nth];
        if (found && !(touch && found.guarded)) return { name: n, rect: found.rect };
      }
      return null;
    },
    // Up to `frames` frames, stopping before the first at which `names` shows (and takes touches, for a
    // touch): { ran, shown }.
    run(frames, names, nth, touch) {
      for (let i = 0; i < frames; i++) {
        if (names && this.showing(names, nth, touch)) return { ran: i, shown: true };
        if (Module.gfStep(1) !== 1) return { ran: i, shown: false, stuck: true };
      }
      return { ran: frames, shown: !!(names && this.showing(names, nth, touch)) };
    },
    screen() {
      const s = Module.gfSnapshot();
      for (const n of ['ConfirmPopup', 'MenuResumeButton', 'ResumeButton', 'VictoryPopup', 'DefeatPopup', 'DailyResult',
                       'ReplayLeaveButton', 'RecordsCloseButton', 'StatusView', 'TutorialOkButton',
                       'OpeningOkButton', 'LevelButton(Clone)', 'PlayButton', 'SpeedButton'])
        if (s.nodes.some((x) => x.name === n)) return { screen: n, frame: s.frame, time: s.time };
      return { screen: 'screen', frame: s.frame, time: s.time };
    },
  };
}

// Opens the game under the held clock, once the assets that come after the title are in.
async function openHeld(context) {
  const page = await h.openGame(context, server.url, { problems: context.problems });
  await page.waitForFunction(() => window.gfLoadedAll, null, { timeout: 20000 });
  return page;
}

async function walk(p, dimension) {
  const device = { ...(p.device || h.PHONE), ...dimension.device };
  const context = await h.newContext(browser, device);
  context.problems = [];
  await context.addInitScript(`window.gfWalkSeed = ${SEED}; (${installWalker.toString()})();`);
  const save = { ...(p.save || {}), ...dimension.save };
  if (Object.keys(save).length) await h.seedStorageOnce(context, save);
  if (p.refuseSaves) await h.refuseSaves(context);
  let page = await openHeld(context);
  const name = nameOf(p, dimension);
  const failures = [];
  const knownSeen = new Set();
  const shotKinds = new Set();
  let lastScreen = null;
  // What every moment showed, for comparing two walks of a path.
  const fingerprint = crypto.createHash('sha256');
  let moment = 0;
  let sinceMoment = 0;
  const look = async (at) => {
    const { screen, frame, time } = await page.evaluate(() => gfWalker.screen());
    const L = await h.layout(page);
    // Held upright the game stands still under the rotate hint: no thumb plays it there.
    const phone = !L.upright;
    const seen = await page.evaluate((phone) => Module.gfAudit({ phone }), phone);
    moment++;
    sinceMoment = 0;
    if (process.env.GF_DEBUG && seen.pageTexts) console.log(`${name}, moment ${moment}: ${seen.pageTexts} page texts`);
    fingerprint.update(`${moment} ${screen} ${frame} ${time} ${seen.texts} ${seen.pageTexts} ${JSON.stringify(seen.findings)}\n`);
    const kinds = [];
    for (const f of seen.findings) {
      const known = (p.known || []).filter((k) => f.check === k.check && [k.says || []].flat().every((w) => f.what.includes(w)) &&
                                        (!k.screen || k.screen === screen));
      known.forEach((k) => knownSeen.add(k.defect));
      if (known.length) continue;
      failures.push(`${name}, ${at}, moment ${moment}, ${screen}: ${f.check}: ${f.what}`);
      kinds.push(`${screen}-${f.check}`);
    }
    const fresh = kinds.filter((k) => !shotKinds.has(k));
    if (fresh.length) {
      fresh.forEach((k) => shotKinds.add(k));
      await page.screenshot({ path: path.join(SHOTS, `${fileName(name)}-failure-${moment}-${fileName(fresh[0])}.png`) });
    }
    // A picture of every screen the walk passes, each time it comes to it or a notice of the page comes or goes.
    const shown = `${screen}${seen.pageTexts ? '-with-notice' : ''}`;
    if (shown !== lastScreen) {
      lastScreen = shown;
      await page.screenshot({ path: path.join(SHOTS, `${fileName(name)}-${moment}-${fileName(shown)}.png`) });
    }
  };
  // Plays `count` frames, a moment looked at every `every` frames; with `names`, stops as soon as it shows
  // (taking touches, for `touch`) and says whether it did.
  const momentFrames = dimension.momentFrames || MOMENT_FRAMES;
  const spacing = (seconds) => Math.max(seconds ? frames(seconds) : 0, momentFrames);
  const advance = async (count, at, { names = null, nth = 0, touch = false, every = momentFrames } = {}) => {
    let left = count;
    for (;;) {
      if (sinceMoment >= every) await look(at);
      if (left <= 0) break;
      const r = await page.evaluate(({ n, names, nth, touch }) => gfWalker.run(n, names, nth, touch),
                                    { n: Math.min(left, every - sinceMoment), names, nth, touch });
      assert.ok(!r.stuck, `${name}, ${at}: the game did not step`);
      left -= r.ran;
      sinceMoment += r.ran;
      if (r.shown) return true;
    }
    return names ? !!(await page.evaluate(({ names, nth, touch }) => gfWalker.showing(names, nth, touch),
                                          { names, nth, touch })) : true;
  };
  // A finger on the node's centre; the touch is taken at the next frame.
  const touch = async (names, nth, at) => {
    const node = await page.evaluate(({ names, nth }) => gfWalker.showing(names, nth, true), { names, nth });
    assert.ok(node, `${name}, ${at}: ${names} does not take touches`);
    const [x, y, w, hh] = node.rect;
    const q = h.toPage(await h.layout(page), x + w / 2, y + hh / 2);
    await page.touchscreen.tap(q.x, q.y);
    await page.waitForFunction(() => GFWeb.taps.length > 0, null, { timeout: 2000, polling: 10 });
  };

  await look('the start');
  for (const [i, step] of p.steps.entries()) {
    let at = `step ${i + 1}`;
    if (step.kind === 'tap' || step.kind === 'tapIf') {
      at += ` (touch ${step.names})`;
      const wait = frames(step.kind === 'tap' ? 10 : 1);
      const shown = await advance(wait, at, { names: step.names, nth: step.nth, touch: true });
      if (!shown && step.kind === 'tapIf') continue;
      assert.ok(shown, `${name}, ${at}: ${step.names} never showed`);
      await touch(step.names, step.nth || 0, at);
      await advance(frames(0.6), at);
    } else if (step.kind === 'until') {
      at += ` (until ${step.names})`;
      const every = spacing(step.every);
      assert.ok(await advance(frames(step.s), at, { names: step.names, every }),
                `${name}, ${at}: ${step.names} never showed`);
      await look(at);
    } else if (step.kind === 'through') {
      at += ` (${step.names} until ${step.then})`;
      let left = frames(step.s);
      while (!(await advance(0, at, { names: step.then }))) {
        assert.ok(left > 0, `${name}, ${at}: ${step.then} never showed`);
        if (await advance(0, at, { names: step.names, touch: true })) await touch(step.names, 0, at);
        await advance(frames(0.5), at, { names: step.then });
        left -= frames(0.5);
      }
    } else if (step.kind === 'play') {
      at += ` (play ${step.s} s)`;
      await advance(frames(step.s), at, { every: spacing(step.every) });
    } else if (step.kind === 'reload') {
      at += ' (reload)';
      await page.reload();
      await h.waitForFirstFrame(page);
      await page.waitForFunction(() => window.gfLoadedAll, null, { timeout: 20000 });
      await look(at);
    } else if (step.kind === 'secondTab') {
      at += ' (a second tab)';
      // The first tab stays open, and holds the save; the walk goes on in the second.
      page = await openHeld(context);
      await look(at);
    } else if (step.kind === 'turn') {
      at += ' (turned)';
      await page.setViewportSize(step.viewport);
      await page.waitForFunction((upright) => Module.gfLayout().upright === upright,
                                 step.viewport.height > step.viewport.width);
      await advance(frames(0.3), at);
      await look(at);
    } else if (step.kind === 'back') {
      at += ' (the back key)';
      await page.keyboard.press('Escape');
      await advance(1, at);
      await look(at);
    } else if (step.kind === 'newVersion') {
      at += ' (a new version)';
      // As the page does when the offline worker has put a new build in place (it shows for 2.5 s).
      await page.evaluate(() => showNotice());
      await look(at);
    } else if (step.kind === 'crowd') {
      at += ' (every square taken)';
      assert.ok(await page.evaluate(() => Module.gfCrowd()), `${name}, ${at}: no crowded field`);
      await advance(1, at);
      await look(at);
    }
  }
  await context.close();
  assert.deepEqual(context.problems, [], `${name}: console errors`);
  const gone = (p.known || []).map((k) => k.defect).filter((d) => !knownSeen.has(d));
  return { failures, gone, moments: moment, fingerprint: fingerprint.digest('hex') };
}

// Walks the paths from `from` up to `to` (indices of the table) in the way of playing `dimension` (an index
// of DIMENSIONS), one test a path; `again` walks the first of them once more, to show that it meets the same
// moments.
function walkPart({ dimension: which = 0, from = 0, to = PATHS.length, again = false } = {}) {
  const dimension = DIMENSIONS[which];
  before(async () => {
    ({ server, browser } = await h.startSuite());
    fs.mkdirSync(SHOTS, { recursive: true });
    // This part's pictures of an earlier run go; the other parts' stay.
    const mine = PATHS.slice(from, to).map((p) => fileName(nameOf(p, dimension)) + '-');
    for (const f of fs.readdirSync(SHOTS))
      if (mine.some((m) => f.startsWith(m))) fs.rmSync(path.join(SHOTS, f), { force: true });
  });
  after(() => h.stopSuite({ server, browser }));
  const fingerprints = new Map();
  for (const p of PATHS.slice(from, to)) {
    const name = nameOf(p, dimension);
    test(`the screen audit: ${name}`, async () => {
      const t0 = Date.now();
      const { failures, gone, moments, fingerprint } = await walk(p, dimension);
      fingerprints.set(name, fingerprint);
      console.log(`${name}: ${moments} moments audited in ${((Date.now() - t0) / 1000).toFixed(1)} s, ` +
                  `${failures.length} shortfalls, moments ${fingerprint.slice(0, 12)}`);
      assert.equal(failures.length, 0, `${failures.length} shortfalls (screenshots in ${SHOTS}):\n  ${failures.slice(0, 60).join('\n  ')}`);
      assert.deepEqual(gone, [], `${name}: known shortfalls no longer met: take them out of its list`);
    });
  }
  if (!again) return;
  const p = PATHS[from];
  test(`the screen audit: ${nameOf(p, dimension)}, walked again, meets the same moments`, async (t) => {
    if (!fingerprints.has(nameOf(p, dimension))) return t.skip('the path was not walked');
    const { fingerprint } = await walk(p, dimension);
    assert.equal(fingerprint, fingerprints.get(nameOf(p, dimension)), 'the second walk saw other moments than the first');
  });
}

module.exports = { PATHS, DIMENSIONS, walkPart };
