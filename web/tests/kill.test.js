// A phone kills a browser in the background without warning: the whole browser process is killed (SIGKILL)
// one second after a victory, on a profile that outlives it, and the next start must find the victory saved.
// Each trial plays level 0 with a strong Fighter and kills the browser either one second after the victory
// popup has come (the level-up is saved) or one second after the map has marked the level cleared.
// GRIDFIGHTER_KILL_TRIALS sets the number of trials (two here by default; many more to measure).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');

const TRIALS = Number(process.env.GRIDFIGHTER_KILL_TRIALS || 2);

let server;
before(async () => { server = await h.serve(); });
after(() => server && server.close());

const isShown = (name) => (s, n) => s.nodes.some((x) => x.name === n);

// A returning player whose Fighter wins level 0 in a few seconds at the quickest battle speed.
const SEED = {
  'gridfighter:openingShowed': 's:True',
  'gridfighter:option.battleSpeed': 'i:3',
  'gridfighter:fighterLevel': 'i:1',
  'gridfighter:fighterAttackDamage': 'i:400',
  'gridfighter:fighterHpMaxBase': 'i:400',
  'gridfighter:fighterHp': 'i:400',
};

// What must be there at the next start, for each moment of the kill.
const MOMENTS = [
  { name: 'one second after the victory popup', until: 'VictoryPopup', keep: { fighterLevel: 'i:2' } },
  { name: 'one second after the map marked the level cleared', until: 'StatusView',
    keep: { fighterLevel: 'i:2', 'levelState[0]': 's:cleared', 'levelState[1]': 's:playable' } },
];

async function playToVictory(page, moment) {
  await h.waitForSnapshot(page, isShown('PlayButton'), 'PlayButton');
  await h.tapNode(page, 'PlayButton');
  await h.waitForSnapshot(page, (s) => s.nodes.filter((n) => n.name === 'LevelButton(Clone)').length === 21);
  await h.tapNode(page, 'LevelButton(Clone)', 0);
  await h.waitForSnapshot(page, isShown('VictoryPopup'), 'VictoryPopup', 60000);
  if (moment.until === 'VictoryPopup') return;
  const snap = await h.snapshot(page);
  await h.tapNode(page, snap.nodes.some((n) => n.name === 'RewardButton0') ? 'RewardButton0' : 'VictoryOkButton');
  await h.waitForSnapshot(page, isShown(moment.until), moment.until);
}

// One trial on a new profile: what of `moment.keep` the next start does not find (empty: nothing lost).
async function trial(moment) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gridfighter-kill-'));
  let browser = null;
  try {
    browser = await h.launchOnProfile(profile);
    await h.seedStorageOnce(browser.context, SEED);
    const page = await h.openGame(browser.context, server.url);
    await playToVictory(page, moment);
    await page.waitForTimeout(1000);
    const shown = await h.snapshot(page);
    await browser.kill();
    // A build that says whether its progress is saved must have said so by now.
    if (shown.saved !== undefined) assert.equal(shown.saved, true, 'the game showed its progress as saved');

    browser = await h.launchOnProfile(profile);
    const again = await h.openGame(browser.context, server.url);
    const items = await h.savedItems(again);
    return Object.entries(moment.keep).filter(([k, v]) => items[k] !== v).map(([k, v]) => `${k}: ${items[k]} (not ${v})`);
  } finally {
    if (browser) await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

test(`the browser killed one second after a victory keeps the victory (${TRIALS} trials)`, async () => {
  const lost = [];
  for (let i = 0; i < TRIALS; i++) {
    const moment = MOMENTS[i % MOMENTS.length];
    const missing = await trial(moment);
    if (missing.length) lost.push(`trial ${i + 1}, killed ${moment.name}: ${missing.join(', ')}`);
  }
  console.log(`kill test: ${TRIALS} trials, ${lost.length} victories lost`);
  assert.deepEqual(lost, []);
});
