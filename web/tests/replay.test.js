// The reference replays, recorded by the desktop build (tests/replay/reference/), play in the browser's build
// exactly as they were recorded: the WebAssembly module runs each one in the game itself to its end and
// compares the state hashes step by step. A damaged replay is refused, and the game is left as it was.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const REFERENCE = path.join(__dirname, '..', '..', 'tests', 'replay', 'reference');
let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

test('the desktop build\'s reference replays play in the browser as recorded', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  const files = fs.readdirSync(REFERENCE).filter((f) => f.endsWith('.gfr')).sort();
  assert.ok(files.length > 0, 'there are reference replays');
  for (const file of files) {
    const link = fs.readFileSync(path.join(REFERENCE, file)).toString('base64url');
    const answer = await page.evaluate((t) => Module.gfCheckReplay(t), link);
    assert.equal(answer.problem, '', `${file}: ${answer.problem}`);
    assert.ok(answer.steps > 0, `${file} played`);
  }
  // A damaged one is told, not played.
  const whole = fs.readFileSync(path.join(REFERENCE, files[0]));
  const damaged = Buffer.from(whole);
  damaged[damaged.length - 6] ^= 0x40;
  const told = await page.evaluate((t) => Module.gfCheckReplay(t), damaged.toString('base64url'));
  assert.match(told.problem, /damaged/);
  const notALink = await page.evaluate(() => Module.gfCheckReplay('<script>'));
  assert.match(notALink.problem, /not the text of a replay/);
  // The title is still there, and the game goes on.
  await h.waitForSnapshot(page, h.hasActive('PlayButton'), 'PlayButton');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a replay in the address opens in the game, shares its link and goes back to the title', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const link = fs.readFileSync(path.join(REFERENCE, 'level12-manual.gfr')).toString('base64url');
  const page = await h.openGame(context, server.url, { query: `#replay=${link}`, problems });
  await h.waitForSnapshot(page, h.hasActive('ReplayBar'), 'ReplayBar');
  assert.equal(await page.evaluate(() => location.hash), '', 'the fragment is taken from the address');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(h.SHOTS, 'replay-watching.png') });
  await h.tapNode(page, 'ReplayShareButton');
  await h.waitForSnapshot(page, h.hasActive('ReplayNotice'), 'ReplayNotice');
  assert.equal(await page.evaluate(() => location.hash), `#replay=${link}`);
  await page.screenshot({ path: path.join(h.SHOTS, 'replay-shared.png') });
  await h.tapNode(page, 'ReplayLeaveButton');
  await h.waitForSnapshot(page, (s) => s.nodes.some((n) => n.name === 'PlayButton') &&
                                       !s.nodes.some((n) => n.name === 'ReplayBar'));
  // A link to a replay followed while the game runs opens it too.
  const other = fs.readFileSync(path.join(REFERENCE, 'level0-seed1.gfr')).toString('base64url');
  await page.evaluate((t) => { location.hash = `replay=${t}`; }, other);
  const watching = await h.waitForSnapshot(page, h.hasActive('ReplayStateText'), 'ReplayStateText');
  assert.match(watching.nodes.find((n) => n.name === 'ReplayStateText').text, /^레벨 0 /);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a damaged replay in the address is refused on the records screen, with its reason', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const bytes = fs.readFileSync(path.join(REFERENCE, 'level0-seed1.gfr'));
  const cut = bytes.subarray(0, bytes.length - 5).toString('base64url');
  const page = await h.openGame(context, server.url, { query: `#replay=${cut}`, problems });
  const snap = await h.waitForSnapshot(page, h.hasActive('RecordsView'), 'RecordsView');
  const message = snap.nodes.find((n) => n.name === 'RecordsMessage');
  assert.match(message.text, /받은 기록을 열 수 없습니다: 기록이 손상되었습니다/);
  await page.screenshot({ path: path.join(h.SHOTS, 'replay-refused.png') });
  await h.tapNode(page, 'RecordsCloseButton');
  await h.waitForSnapshot(page, h.hasActive('PlayButton'), 'PlayButton');
  assert.deepEqual(problems, []);
  await context.close();
});

// Every combat is kept in the browser too: the tutorial's (here skipped, so left) and a level's combat that
// the page was left under (hidden, then reloaded as a closed tab is opened again). After the reload the
// "기록" screen lists both, and each plays again up to where it stopped.
test('the tutorial\'s combat and a combat the page was left under are kept across a reload', async () => {
  const context = await h.newContext(browser);
  const problems = [];
  const page = await h.openGame(context, server.url, { problems });
  await h.waitForSnapshot(page, h.hasActive('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, h.hasActive('OpeningOkButton'), 'OpeningOkButton');
  await page.waitForTimeout(400);
  await h.tapNode(page, 'OpeningOkButton');
  await h.waitForSnapshot(page, h.hasActive('TutorialSkipButton'), 'TutorialSkipButton');
  await page.waitForTimeout(1000);
  await h.tapNode(page, 'TutorialSkipButton');
  await h.waitForSnapshot(page, h.hasActive('ConfirmYesButton'), 'ConfirmYesButton');
  await h.tapNode(page, 'ConfirmYesButton');
  await h.waitForSnapshot(page, h.hasActive('LevelButton(Clone)'), 'LevelButton(Clone)');
  await h.tapNode(page, 'LevelButton(Clone)');
  await page.waitForTimeout(2500);
  // The page goes to the background (as the browser tells it on a phone's home button), then the tab is
  // opened again.
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
  await page.waitForTimeout(500);
  await page.reload();
  await h.waitForFirstFrame(page);
  await h.waitForSnapshot(page, h.hasActive('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, h.hasActive('RecordsButton'), 'RecordsButton');
  await h.tapNode(page, 'RecordsButton');
  const listed = await h.waitForSnapshot(page, h.hasActive('RecordsTitle'), 'RecordsTitle');
  const rows = listed.nodes.filter((n) => n.name === 'Text' && /^(레벨|튜토리얼) /.test(n.text || ''))
                           .map((n) => n.text);
  assert.equal(rows.length, 2, rows.join(' | '));
  assert.match(rows[0], /^레벨 0 · 중단 · [0-9]초/);
  assert.match(rows[1], /^튜토리얼 · 중단 · /);
  await page.screenshot({ path: path.join(h.SHOTS, 'records-left-and-tutorial.png') });
  // The left one plays again to where it stopped.
  await h.tapNode(page, 'RecordWatchButton');
  const ended = await h.waitForSnapshot(
    page, (s) => s.nodes.some((n) => n.name === 'ReplayStateText' && /중단/.test(n.text || '')), null, 20000);
  assert.doesNotMatch(ended.nodes.find((n) => n.name === 'ReplayStateText').text, /기록과 다름/);
  await page.screenshot({ path: path.join(h.SHOTS, 'replay-left-ended.png') });
  assert.deepEqual(problems, []);
  await context.close();
});
