// The daily run in the browser: the day and its seed are the desktop's for the same dates, the run is entered
// from the title on a phone, plays its own combat on the day's seed, ends at a defeat with its result line
// (copied, or shown to select where the clipboard is refused), comes back after a reload, and leaves the
// player's own progress as it was.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

// 2026-12-31 12:00 UTC, and the figures the desktop's tests hold (tests/flow/daily_run_test.cpp).
const NEW_YEARS_EVE = 1798718400;
const DAYS = [
  [NEW_YEARS_EVE, '2026-12-31', 970571044],
  [NEW_YEARS_EVE + 12 * 3600, '2027-01-01', 1087205256],
  [1709208000, '2024-02-29', 1491951532],
  [946728000, '2000-01-01', -949936761],
  [0, '1970-01-01', -832220800],
];

// The page's clock starts at `seconds` (UTC) and runs on from there.
async function clockAt(context, seconds) {
  await context.addInitScript((at) => {
    const real = Date.now.bind(Date);
    const start = real();
    Date.now = () => at * 1000 + (real() - start);
  }, seconds);
}

// The player's own progress: every stored key that is not the daily run's.
const ownKeys = (items) => Object.fromEntries(Object.entries(items).filter(([k]) => !k.startsWith('daily.')));

test('the day and its seed are the desktop\'s', async () => {
  const context = await h.newContext(browser);
  const page = await h.openGame(context, server.url);
  for (const [seconds, date, seed] of DAYS) {
    const day = await page.evaluate((s) => Module.gfDaily(s), seconds);
    assert.equal(day.date, date, `${seconds}`);
    assert.equal(day.seed, seed, date);
  }
  await context.close();
});

test('a daily run on a phone: its entry, a combat on the day\'s seed, its end and its line, after a reload too',
  async () => {
    const context = await h.newContext(browser, h.PHONE);
    await clockAt(context, NEW_YEARS_EVE);
    // A browser that refuses the page its clipboard.
    await context.addInitScript(() => {
      if (navigator.clipboard) navigator.clipboard.writeText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
    });
    // A returning player, and a daily run whose Fighter has one hit point left: its first combat is lost.
    await h.seedStorageOnce(context, {
      'gridfighter:openingShowed': 's:True',
      'gridfighter:fighterLevel': 'i:4',
      'gridfighter:fighterAttackDamage': 'i:13',
      'gridfighter:fighterHpMaxBase': 'i:18',
      'gridfighter:fighterHp': 'i:18',
      'gridfighter:levelState[0]': 's:cleared',
      'gridfighter:daily.date': 's:2026-12-31',
      'gridfighter:daily.state': 's:playing',
      'gridfighter:daily.milliseconds': 'i:61000',
      'gridfighter:daily.fighterLevel': 'i:1',
      'gridfighter:daily.fighterAttackDamage': 'i:1',
      'gridfighter:daily.fighterHpMaxBase': 'i:1',
      'gridfighter:daily.fighterHp': 'i:1',
      'gridfighter:daily.levelState[0]': 's:playable',
    });
    const problems = [];
    const page = await h.openGame(context, server.url, { problems });
    let snap = await h.waitForSnapshot(page, h.hasActive('DailyButton'), 'DailyButton');
    const caption = snap.nodes.find((n) => n.name === 'Text' && /씨앗/.test(n.text || ''));
    assert.ok(caption, 'the title names the day\'s seed');
    assert.equal(caption.text, '2026-12-31 · 씨앗 970571044');
    const own = ownKeys(await h.savedItems(page));
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-title.png') });

    await h.tapNode(page, 'DailyButton');
    snap = await h.waitForSnapshot(page, h.hasActive('DailyLeaveButton'), 'DailyLeaveButton');
    assert.ok(snap.nodes.some((n) => n.name === 'MapTitle' || (n.text || '').startsWith('오늘의 도전 2026-12-31')));
    await page.waitForTimeout(600);
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-map.png') });
    await h.tapNode(page, 'LevelButton(Clone)');
    await h.waitForSnapshot(page, h.hasActive('SpeedButton'), 'SpeedButton');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-combat.png') });
    await h.waitForSnapshot(page, h.hasActive('DefeatButton'), 'DefeatButton', 60000);
    await page.waitForTimeout(800);
    await h.tapNode(page, 'DefeatButton');
    snap = await h.waitForSnapshot(page, h.hasActive('DailyResult'), 'DailyResult');
    const line = snap.nodes.find((n) => n.text && n.text.startsWith('gridfighter 2026-12-31 · '));
    assert.ok(line, 'the result line shows');
    assert.match(line.text, /^gridfighter 2026-12-31 · 0\/21 · 1:[0-9]{2}$/);
    assert.ok(snap.nodes.some((n) => n.text === '레벨 0에서 쓰러졌습니다'));
    await page.waitForTimeout(600);
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-result.png') });

    // The clipboard refused: the line shows in a box of the page, selected.
    await h.tapNode(page, 'DailyCopyButton');
    await page.waitForSelector('#gf-copy-line', { state: 'visible', timeout: 5000 });
    assert.equal(await page.inputValue('#gf-copy-line'), line.text);
    assert.equal(await page.evaluate(() => {
      const input = document.getElementById('gf-copy-line');
      return input.value.substring(input.selectionStart, input.selectionEnd);
    }), line.text, 'the line is selected, ready to copy');
    await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.text === '클립보드를 쓸 수 없습니다'));
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-copy-refused.png') });
    await page.click('#gf-copy button');

    // Its combat is in its own records.
    await h.tapNode(page, 'DailyRecordsButton');
    snap = await h.waitForSnapshot(page, h.hasActive('RecordsView'), 'RecordsView');
    assert.ok(snap.nodes.some((n) => n.text === '오늘의 도전 기록'));
    assert.ok(snap.nodes.some((n) => /^레벨 0 · 패배/.test(n.text || '')));
    await page.screenshot({ path: path.join(h.SHOTS, 'daily-records.png') });
    await h.tapNode(page, 'RecordsCloseButton');

    // A reload the same day finds the run ended, with the same line.
    await page.reload();
    await h.waitForFirstFrame(page);
    await h.waitForSnapshot(page, h.hasActive('DailyButton'), 'DailyButton');
    await h.tapNode(page, 'DailyButton');
    snap = await h.waitForSnapshot(page, h.hasActive('DailyResult'), 'DailyResult');
    assert.ok(snap.nodes.some((n) => n.text === line.text));
    await h.tapNode(page, 'DailyResultLeaveButton');
    await h.waitForSnapshot(page, h.hasActive('PlayButton'), 'PlayButton');
    // The player's own progress is as it was, key for key.
    assert.deepEqual(ownKeys(await h.savedItems(page)), own);
    const stored = await h.savedItems(page);
    assert.equal(stored['daily.state'], 's:lost');
    assert.deepEqual(problems, []);
    await context.close();
  });

test('where the browser lets the page write the clipboard, the line goes there', async () => {
  const context = await h.newContext(browser);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  await clockAt(context, NEW_YEARS_EVE + 86400);
  await h.seedStorageOnce(context, {
    'gridfighter:openingShowed': 's:True',
    'gridfighter:daily.date': 's:2027-01-01',
    'gridfighter:daily.state': 's:won',
    'gridfighter:daily.milliseconds': 'i:3723000',
    ...Object.fromEntries(Array.from({ length: 21 }, (_, i) => [`gridfighter:daily.levelState[${i}]`, 's:cleared'])),
  });
  const page = await h.openGame(context, server.url);
  await h.waitForSnapshot(page, h.hasActive('DailyButton'), 'DailyButton');
  await h.tapNode(page, 'DailyButton');
  await h.waitForSnapshot(page, h.hasActive('DailyCopyButton'), 'DailyCopyButton');
  await h.tapNode(page, 'DailyCopyButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.text === '복사했습니다'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'gridfighter 2027-01-01 · 21/21 · 1:02:03');
  assert.equal(await page.isVisible('#gf-copy'), false);
  await context.close();
});
