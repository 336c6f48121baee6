// The screen audit in the browser: one walker plays the game along a table of paths on a phone (844 x 390 at
// 3x, touch; one path held upright first), and at many moments of every screen asks the game to audit its
// next whole frame (Module.gfAudit): the game reads every text's pixels from the canvas around its drawing
// and holds the frame to the audit's checks (scene/ScreenAudit.h), the size rules of a phone included. What
// falls short is printed with the path, the moment and the screen, with a screenshot of each kind of
// shortfall in screenshots/audit/; so is a picture of every screen the walk shows.
//
// A shortfall the game is known to have is named in the table KNOWN, with its defect (see there).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const SHOTS = path.join(h.SHOTS, 'audit');
const UPRIGHT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Moments of a screen: one every this many milliseconds while a step plays on.
const MOMENT_MS = 400;

let server;
let browser;
before(async () => {
  ({ server, browser } = await h.startSuite());
  fs.rmSync(SHOTS, { recursive: true, force: true });
  fs.mkdirSync(SHOTS, { recursive: true });
});
after(() => h.stopSuite({ server, browser }));

// The steps of a path. `names` may offer several, apart by '|': the first that shows.
const tap = (names, nth = 0) => ({ kind: 'tap', names, nth });
const tapIf = (names) => ({ kind: 'tapIf', names });
const until = (names, ms = 30000) => ({ kind: 'until', names, ms });
const play = (ms) => ({ kind: 'play', ms });
const through = (names, then, ms = 90000) => ({ kind: 'through', names, then, ms });
const reload = () => ({ kind: 'reload' });
const secondTab = () => ({ kind: 'secondTab' });
const turn = (viewport) => ({ kind: 'turn', viewport });

const RETURNING = { 'gridfighter:openingShowed': 's:True' };
const LARGEST = {
  ...RETURNING,
  'gridfighter:fighterLevel': 'i:1000000',
  'gridfighter:fighterAttackDamage': 'i:1000010',
  'gridfighter:fighterHpMaxBase': 'i:2000012',
  'gridfighter:fighterHp': 'i:2000005',
  ...Object.fromEntries(Array.from({ length: 21 }, (_, i) => [`gridfighter:levelState[${i}]`, 's:cleared'])),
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
const toCombat = [tap('PlayButton'), until('LevelButton(Clone)'), tap('LevelButton(Clone)'), play(1500)];
const tutorialTo = (oks) => [tap('PlayButton'), tap('OpeningOkButton'), until('TutorialOkButton'),
  ...Array.from({ length: oks }, () => [tap('TutorialOkButton'), play(1500)]).flat()];
const skipThenPlay = [tap('TutorialSkipButton'), tapIf('ConfirmYesButton'), until('LevelButton(Clone)'),
  tap('LevelButton(Clone)'), play(3000)];

// Shortfalls the game has today, each with its defect, allowed on every path. The walk plays in real time on
// the browser's clock, so which moments it meets differ from run to run: a shortfall that any walk meets
// (`always`) must show on some path, so that its entry goes when its defect is mended; the others come and go
// with the moments sampled.
const KNOWN = [];
const knownSeen = new Set();
let walked = 0;

const PATHS = [
  { name: 'fresh start',
    steps: [tap('PlayButton'), tap('OpeningOkButton'), until('TutorialOkButton'),
            through('TutorialOkButton', 'LevelButton(Clone)'), tap('LevelButton(Clone)'), tap('SpeedButton'),
            tap('SpeedButton'), until('VictoryPopup|DefeatPopup', 120000), play(1000),
            tap('RewardButton0|VictoryOkButton|DefeatButton'), play(2000)],
 },
  { name: 'tutorial skipped at its first step', steps: [...tutorialTo(0), ...skipThenPlay], },
  { name: 'tutorial skipped at its fourth step', steps: [...tutorialTo(3), ...skipThenPlay], },
  { name: 'tutorial again from a combat', save: RETURNING,
    steps: [...toCombat, tap('MenuButton'), tap('MenuTutorialButton'), tapIf('ConfirmYesButton'),
            until('TutorialOkButton', 5000), play(1500), ...skipThenPlay], },
  { name: 'reload in the middle of a combat', save: RETURNING,
    steps: [...toCombat, play(1500), reload(), ...toCombat], },
  { name: 'reload in the middle of the tutorial', steps: [...tutorialTo(2), reload(), play(3000)], },
  { name: 'manual and automatic control switched mid-turn', save: RETURNING,
    steps: [...toCombat, tap('ControlModeButton'), play(1500), tap('ControlModeButton'), play(700),
            tap('ControlModeButton'), play(1500)], },
  { name: 'every battle speed, the pause and the menu', save: RETURNING,
    steps: [...toCombat, tap('SpeedButton'), play(1500), tap('SpeedButton'), play(1500), tap('SpeedButton'),
            play(1500), tap('PauseButton'), play(1200), tap('ResumeButton'), play(800), tap('MenuButton'),
            play(1000), tap('MenuResumeButton'), play(800)], },
  { name: 'the largest values of a save', save: LARGEST,
    steps: [tap('PlayButton'), until('LevelButton(Clone)'), play(800), tap('LevelButton(Clone)', 20), play(4000)],
 },
  { name: 'a second game on the same save', save: RETURNING,
    steps: [tap('PlayButton'), until('LevelButton(Clone)'), secondTab(), play(1500), ...toCombat], },
  { name: 'the daily run to its result, its records and back', save: DAILY_LAST_BREATH,
    steps: [tap('DailyButton'), until('DailyLeaveButton'), play(800), tap('LevelButton(Clone)'),
            until('DefeatButton', 60000), play(800), tap('DefeatButton'), until('DailyResult'), play(800),
            tap('DailyCopyButton'), play(1200), tap('DailyRecordsButton'), play(800), tap('RecordsCloseButton'),
            tap('DailyResultLeaveButton'), play(800)], },
  { name: 'held upright, then turned', device: UPRIGHT, save: RETURNING,
    steps: [play(1200), turn({ width: 844, height: 390 }), ...toCombat], },
];

// Every path in both languages: the phone set to Korean, then to English (the game's first language follows
// the browser's), whose longer texts must fit their boxes too.
const WALKS = PATHS.flatMap((p) => [p, { ...p, name: `${p.name} in English`,
                                         device: { ...(p.device || h.PHONE), locale: 'en-US' } }]);

const fileName = (s) => s.replace(/[^A-Za-z0-9]+/g, '-');

// The first of the names that shows (and takes touches, for a touch).
async function showing(page, names, nth = 0, touch = false) {
  return page.evaluate(({ names, nth, touch }) => {
    const s = Module.gfSnapshot();
    for (const n of names.split('|')) {
      const found = s.nodes.filter((x) => x.name === n && (x.rect || !touch))[nth];
      if (found) return n;
    }
    return null;
  }, { names, nth, touch });
}

async function screenOf(page) {
  return page.evaluate(() => {
    const s = Module.gfSnapshot();
    for (const n of ['ConfirmPopup', 'MenuResumeButton', 'ResumeButton', 'VictoryPopup', 'DefeatPopup', 'DailyResult', 'StatusView',
                     'TutorialOkButton', 'OpeningOkButton', 'LevelButton(Clone)', 'PlayButton', 'SpeedButton'])
      if (s.nodes.some((x) => x.name === n)) return n;
    return 'screen';
  });
}

async function walk(p) {
  const device = p.device || h.PHONE;
  const context = await h.newContext(browser, device);
  if (p.save) await h.seedStorageOnce(context, p.save);
  const problems = [];
  let page = await h.openGame(context, server.url, { problems });
  await page.waitForFunction(() => Module.gfLayout().hdArrived > 0, null, { timeout: 10000 }).catch(() => {});
  const failures = [];
  const shotKinds = new Set();
  const screensShot = new Set();
  let moment = 0;
  const look = async (at) => {
    const screen = await screenOf(page);
    const L = await h.layout(page);
    // Held upright the game stands still under the rotate hint: no thumb plays it there.
    const phone = !L.upright;
    const seen = await page.evaluate((phone) => Module.gfAudit({ phone }), phone);
    moment++;
    const kinds = [];
    for (const f of seen.findings) {
      const known = KNOWN.filter((k) => f.check === k.check && f.what.includes(k.says));
      known.forEach((k) => knownSeen.add(k.defect));
      if (known.length) continue;
      failures.push(`${p.name}, ${at}, moment ${moment}, ${screen}: ${f.check}: ${f.what}`);
      kinds.push(`${screen}-${f.check}`);
    }
    const fresh = kinds.filter((k) => !shotKinds.has(k));
    if (fresh.length) {
      fresh.forEach((k) => shotKinds.add(k));
      await page.screenshot({ path: path.join(SHOTS, `${fileName(p.name)}-failure-${moment}-${fileName(fresh[0])}.png`) });
    }
    if (!screensShot.has(screen)) {
      screensShot.add(screen);
      await page.screenshot({ path: path.join(SHOTS, `${fileName(p.name)}-${moment}-${fileName(screen)}.png`) });
    }
  };
  const playFor = async (ms, at, done) => {
    const t0 = Date.now();
    let next = 0;
    while (Date.now() - t0 < ms) {
      if (done && await done()) return true;
      if (Date.now() - t0 >= next) {
        await look(at);
        next += MOMENT_MS;
      } else {
        await page.waitForTimeout(50);
      }
    }
    return done ? done() : true;
  };

  await look('the start');
  for (const [i, step] of p.steps.entries()) {
    let at = `step ${i + 1}`;
    if (step.kind === 'tap' || step.kind === 'tapIf') {
      at += ` (touch ${step.names})`;
      const wait = step.kind === 'tap' ? 10000 : 1000;
      const shown = await playFor(wait, at, async () => !!(await showing(page, step.names, step.nth, true)));
      if (!shown && step.kind === 'tapIf') continue;
      assert.ok(shown, `${p.name}, ${at}: ${step.names} never showed`);
      await h.tapNode(page, await showing(page, step.names, step.nth, true), step.nth);
      await playFor(600, at);
    } else if (step.kind === 'until') {
      at += ` (until ${step.names})`;
      assert.ok(await playFor(step.ms, at, async () => !!(await showing(page, step.names))),
                `${p.name}, ${at}: ${step.names} never showed`);
      await look(at);
    } else if (step.kind === 'through') {
      at += ` (${step.names} until ${step.then})`;
      const t0 = Date.now();
      while (!(await showing(page, step.then))) {
        assert.ok(Date.now() - t0 < step.ms, `${p.name}, ${at}: ${step.then} never showed`);
        const name = await showing(page, step.names, 0, true);
        const guarded = name && await page.evaluate((n) => Module.gfSnapshot().nodes.some((x) => x.name === n && x.guarded), name);
        if (name && !guarded) await h.tapNode(page, name);
        await playFor(500, at, async () => !!(await showing(page, step.then)));
      }
    } else if (step.kind === 'play') {
      at += ` (play ${step.ms} ms)`;
      await playFor(step.ms, at);
    } else if (step.kind === 'reload') {
      at += ' (reload)';
      await page.reload();
      await h.waitForFirstFrame(page);
      await look(at);
    } else if (step.kind === 'secondTab') {
      at += ' (a second tab)';
      const second = await h.openGame(context, server.url, { problems: [] });
      await page.waitForTimeout(300);
      page = second;
      await look(at);
    } else if (step.kind === 'turn') {
      at += ' (turned)';
      await page.setViewportSize(step.viewport);
      await page.waitForTimeout(300);
      await look(at);
    }
  }
  await context.close();
  assert.deepEqual(problems, [], `${p.name}: console errors`);
  return { failures, moments: moment };
}

for (const p of WALKS) {
  test(`the screen audit: ${p.name}`, async () => {
    const { failures, moments } = await walk(p);
    walked++;
    console.log(`${p.name}: ${moments} moments audited, ${failures.length} shortfalls`);
    assert.equal(failures.length, 0, `${failures.length} shortfalls (screenshots in ${SHOTS}):\n  ${failures.slice(0, 60).join('\n  ')}`);
  });
}

test('the screen audit: every shortfall the table knows of still shows somewhere', (t) => {
  if (walked < WALKS.length) return t.skip('not every path was walked');
  console.log(`known shortfalls seen: ${[...knownSeen].join('; ') || 'none'}`);
  const gone = KNOWN.filter((k) => k.always && !knownSeen.has(k.defect)).map((k) => k.defect);
  assert.deepEqual(gone, [], 'known shortfalls no longer seen on any path: take them out of the table');
});
