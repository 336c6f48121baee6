// Measures a jump to the end of a replay in the browser's build as the slowest phone profile sees it (not a
// test: a figure for docs/web.md): headless Chromium with the CPU four times slower (Chrome DevTools
// Protocol), the game on its title, the replay played from its start to its end in one go, as the timeline's
// last moment plays it. Usage: node measure-replay.js FILE.gfr [--runs N]
'use strict';

const fs = require('node:fs');
const h = require('./harness');

const args = process.argv.slice(2);
const file = args.find((a) => !a.startsWith('--'));
const runs = args.includes('--runs') ? Number(args[args.indexOf('--runs') + 1]) : 5;
if (!file) {
  console.error('usage: node measure-replay.js FILE.gfr [--runs N]');
  process.exit(2);
}

(async () => {
  const { server, browser } = await h.startSuite();
  try {
    const context = await h.newContext(browser, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                                  isMobile: true, hasTouch: true });
    const page = await h.openGame(context, server.url);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const link = fs.readFileSync(file).toString('base64url');
    const times = [];
    let steps = 0;
    for (let k = 0; k < runs; k++) {
      const r = await page.evaluate((t) => {
        const start = performance.now();
        const answer = Module.gfCheckReplay(t);
        return { ms: performance.now() - start, answer };
      }, link);
      if (r.answer.problem) throw new Error(r.answer.problem);
      steps = r.answer.steps;
      times.push(r.ms);
    }
    times.sort((a, b) => a - b);
    console.log(JSON.stringify({ file, steps, seconds: steps / 60, cpu: '4x slower',
                                 medianMs: Math.round(times[Math.floor(times.length / 2)]),
                                 mostMs: Math.round(times[times.length - 1]) }));
  } finally {
    await h.stopSuite({ server, browser });
  }
})();
