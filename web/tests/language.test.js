// The language in the browser: the first visit follows navigator.language, the menu switches at once (the
// page's own texts and its lang too) and the choice outlives a reload; the font has every English letter.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

let server;
let browser;

before(async () => ({ server, browser } = await h.startSuite()));
after(() => h.stopSuite({ server, browser }));

const texts = (snap) => snap.nodes.filter((n) => n.text).map((n) => n.text);
const reads = (text) => (s, t) => s.nodes.some((n) => n.text === t);

// Every translation of a catalogue, as one text (the reader of the tests: entries' msgstr lines).
function translations(file) {
  const out = [];
  let inside = false;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^(msgstr(?:\[\d\])?|msgid|msgid_plural)?\s*"(.*)"$/.exec(line.trim());
    if (!m) { inside = false; continue; }
    if (m[1]) inside = m[1].startsWith('msgstr');
    if (inside) out.push(JSON.parse(`"${m[2]}"`));
  }
  return out.join('');
}

test('the first visit follows the browser\'s language; the menu switches at once and the choice is kept', async () => {
  for (const c of [{ locale: 'en-US', play: 'Start', lang: 'en', title: 'Grid Fighter' },
                   { locale: 'ko-KR', play: '시작', lang: 'ko', title: '그리드 파이터' },
                   { locale: 'fr-FR', play: '시작', lang: 'ko', title: '그리드 파이터' }]) {
    const context = await h.newContext(browser, { ...h.PHONE, locale: c.locale });
    const problems = [];
    const page = await h.openGame(context, server.url, { problems });
    await h.waitForSnapshot(page, reads(), c.play);
    assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang, c.locale);
    assert.equal(await page.title(), c.title, c.locale);
    if (c.locale === 'en-US') {
      await page.screenshot({ path: path.join(h.SHOTS, 'language-title-en.png') });
      // The menu's language entry: Korean at once, on the game's screens and the page's.
      await h.tapNode(page, 'MenuButton');
      await h.waitForSnapshot(page, reads(), 'Language: English');
      await h.tapNode(page, 'MenuLanguageButton');
      const snap = await h.waitForSnapshot(page, reads(), '언어: 한국어');
      assert.ok(texts(snap).includes('계속하기'), texts(snap).join(' | '));
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ko');
      assert.equal(await page.title(), '그리드 파이터');
      // The choice outlives a reload, over the browser's English.
      await page.reload();
      await h.waitForFirstFrame(page);
      await h.waitForSnapshot(page, reads(), '시작');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ko');
    }
    assert.deepEqual(problems, [], c.locale);
    await context.close();
  }
});

test('every letter of the English texts is in the page\'s font', async () => {
  const context = await h.newContext(browser, { locale: 'en-US' });
  const page = await h.openGame(context, server.url);
  const english = translations(path.join(__dirname, '..', '..', 'assets', 'locale', 'en.po'));
  assert.ok(english.length > 2000, `${english.length} characters of English`);
  assert.deepEqual(await h.missingGlyphs(page, english), []);
  await context.close();
});
