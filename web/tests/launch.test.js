// A browser that cannot start makes the suite fail at once, saying why and what to do, and leaves no server
// open: Chromium stand-ins that exit at once (as without user namespaces) and that never answer.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function standIn(dir, name, body) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
  return file;
}

// Servers listening, once the ones just closed are gone (a closed server's handle goes at the next turn).
const listening = async () => {
  await new Promise((r) => setTimeout(r, 20));
  return process.getActiveResourcesInfo().filter((r) => r === 'TCPServerWrap').length;
};

test('a Chromium that cannot start fails the suite at once, with the reason and the ways out', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gridfighter-chromium-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cases = [
    { name: 'exits', limitMs: 10000, reason: /No usable sandbox/,
      body: 'echo "[1:1:FATAL:zygote_host_impl_linux.cc(127)] No usable sandbox! Update your kernel" >&2; exit 1' },
    { name: 'never answers', limitMs: 10000, reason: /Timeout 2000ms/, body: 'exec sleep 60' },
  ];
  const before = await listening();
  for (const c of cases) {
    process.env.GRIDFIGHTER_CHROMIUM = standIn(dir, c.name.replace(' ', '-'), c.body);
    process.env.GRIDFIGHTER_CHROMIUM_TIMEOUT_MS = '2000';
    // A fresh harness reads the stand-in and the time limit.
    delete require.cache[require.resolve('./harness')];
    const h = require('./harness');
    const started = Date.now();
    await assert.rejects(h.startSuite(), (e) => {
      assert.ok(e instanceof h.BrowserCannotStart, `${c.name}: ${e.stack}`);
      assert.match(e.message, /Chromium \(.*\) could not start/);
      assert.match(e.message, c.reason);
      assert.match(e.message, /GRIDFIGHTER_SKIP_WEB=1/);
      assert.match(e.message, /chromium-sandbox/);
      return true;
    });
    assert.ok(Date.now() - started < c.limitMs, `${c.name}: took ${Date.now() - started} ms`);
    assert.equal(await listening(), before, `${c.name}: the suite's server is still open`);
  }
  delete process.env.GRIDFIGHTER_CHROMIUM;
  delete process.env.GRIDFIGHTER_CHROMIUM_TIMEOUT_MS;
});
