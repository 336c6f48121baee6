// The browser side of the game's settings store: every key lives in the browser's database (IndexedDB
// "gridfighter", object store "progress": the game's key -> its stored text, "i:3" or "s:cleared").
//
// Linked with --pre-js beside web_runtime.js. The database is opened as soon as the script runs, while the
// module and the assets are still coming, and the game does not start before everything saved is loaded:
// the C++ side reads its copy in memory, synchronously. Each write (one key outside a game step, all the
// writes of a game step together) is one transaction with strict durability, so that the browser has it on
// disk when it says it is done; a killed browser then loses nothing that the game showed as saved. The
// transactions go one at a time in the order they were made; one that fails is folded into the next, so the
// save always stands at the end of some game step, never inside one.
//
// A save of an older version of the game, in localStorage, is moved into the database once, in one
// transaction that also marks the move done; the old keys are taken away only after it has committed.
var GFStore = {
  DB_NAME: 'gridfighter',
  DB_VERSION: 1,
  PROGRESS: 'progress',
  META: 'meta',
  // Under META: when the localStorage save was moved, and how many keys it had.
  MOVED: 'movedFromLocalStorage',
  // The older store's keys in localStorage, and the journal of a batch it was writing.
  LOCAL_PREFIX: 'gridfighter:',
  LOCAL_JOURNAL: 'gridfighter-web:journal',
  // A database that has not answered by then is taken as unavailable: the game plays on without saving.
  OPEN_TIMEOUT_MS: 8000,

  db: null,
  // 'loading', then 'saving' (this tab saves), 'readonly' (another tab plays on the save) or 'unavailable'
  // (no database: blocked, private mode, broken); `problem` says why it is unavailable.
  state: 'loading',
  problem: '',
  // What was loaded: [[key, stored text], ...], handed to the C++ side once.
  loaded: [],
  ready: null,
  // Writes waiting for the one in flight, the one in flight, and what a failed write left to do again.
  queue: [],
  busy: false,
  carry: null,
  // The writes of the game step under way, held until its end.
  staged: [],
  // One tab plays on the save: true, false (another tab does) or null (not known yet).
  saveOwner: null,
  // Counts for the tests: transactions committed and failed.
  committed: 0,
  failed: 0,

  describe: function (e) {
    if (!e) return 'no reason given';
    return (e.name || 'Error') + (e.message ? ': ' + e.message : '');
  },

  start: function () {
    GFStore.ready = new Promise(function (resolve) {
      GFStore.claimSave(0, function () { GFStore.open(resolve); });
    });
  },

  // The first tab to ask takes the browser's lock and keeps it while it is open. A tab that finds it taken
  // writes nothing, so it never puts older progress over what the playing tab saves, and moves nothing.
  // A reloaded tab can ask before its former page has let go: it asks again a few times before giving up.
  claimSave: function (attempt, then) {
    var answered = false;
    var answer = function (owner) {
      if (answered) return;
      answered = true;
      GFStore.saveOwner = owner;
      then();
    };
    if (!navigator.locks || !navigator.locks.request) { answer(true); return; }
    navigator.locks.request('gridfighter-save', { ifAvailable: true }, function (lock) {
      if (!lock && attempt < 4) {
        answered = true;
        setTimeout(function () { GFStore.claimSave(attempt + 1, then); }, 250);
        return undefined;
      }
      answer(!!lock);
      if (!lock) return undefined;
      return new Promise(function () {});  // held until the tab goes
    }).catch(function () { answer(true); });
  },

  // Opens the database and loads it; `done` is called once, whatever happens.
  open: function (done) {
    var finished = false;
    var finish = function (state, pairs, problem) {
      if (finished) return false;
      finished = true;
      clearTimeout(timer);
      GFStore.state = state;
      GFStore.loaded = pairs;
      if (state === 'unavailable') {
        GFStore.problem = problem;
        console.warn('gridfighter: progress cannot be saved in this browser: its database (IndexedDB) ' +
                     'cannot be used (' + problem + '); the game plays on without saving');
      }
      done();
      return true;
    };
    // Without the database the game still shows the progress of an older version's save, and leaves it be.
    var unavailable = function (problem) { finish('unavailable', GFStore.readLocal() || [], problem); };
    var timer = setTimeout(function () {
      unavailable('it did not answer within ' + GFStore.OPEN_TIMEOUT_MS / 1000 + ' s');
    }, GFStore.OPEN_TIMEOUT_MS);

    var request;
    try {
      if (!window.indexedDB) { unavailable('the browser has none'); return; }
      request = window.indexedDB.open(GFStore.DB_NAME, GFStore.DB_VERSION);
    } catch (e) {
      unavailable(GFStore.describe(e));
      return;
    }
    request.onupgradeneeded = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains(GFStore.PROGRESS)) db.createObjectStore(GFStore.PROGRESS);
      if (!db.objectStoreNames.contains(GFStore.META)) db.createObjectStore(GFStore.META);
    };
    request.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      unavailable(GFStore.describe(request.error));
    };
    request.onsuccess = function () {
      var db = request.result;
      if (finished) { db.close(); return; }
      // A newer version of the game opening the database in another tab: this one lets go and stops saving.
      db.onversionchange = function () {
        db.close();
        if (GFStore.db === db) GFStore.db = null;
      };
      GFStore.load(db, function (pairs, problem) {
        if (pairs === null) {
          db.close();
          unavailable(problem);
          return;
        }
        if (finished) { db.close(); return; }
        GFStore.db = db;
        finish(GFStore.saveOwner ? 'saving' : 'readonly', pairs);
      });
    };
  },

  // Reads every key, moving a localStorage save in first (only the tab that saves moves it).
  load: function (db, then) {
    var owner = GFStore.saveOwner;
    var pairs = [];
    var moved = false;
    var movedBefore = false;
    var local = null;
    var problem = '';
    var tx;
    try {
      tx = db.transaction([GFStore.PROGRESS, GFStore.META], owner ? 'readwrite' : 'readonly',
                          { durability: 'strict' });
    } catch (e) {
      then(null, GFStore.describe(e));
      return;
    }
    var progress = tx.objectStore(GFStore.PROGRESS);
    var meta = tx.objectStore(GFStore.META);
    var readAll = function () {
      progress.openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        // A value that is not a text reads as damaged: the game warns with its key and takes the default.
        pairs.push([String(c.key), typeof c.value === 'string' ? c.value : '']);
        c.continue();
      };
    };
    meta.get(GFStore.MOVED).onsuccess = function (e) {
      movedBefore = e.target.result !== undefined;
      if (movedBefore) { readAll(); return; }
      local = GFStore.readLocal();
      if (!owner) return;  // the older save, read only, is what this tab shows
      if (local === null) { readAll(); return; }  // localStorage unreadable: moved at a later start
      try {
        local.forEach(function (p) { progress.put(p[1], p[0]); });
        meta.put({ at: new Date().toISOString(), keys: local.length }, GFStore.MOVED);
      } catch (err) {
        // A refused write moves nothing (the older save stays where it is, for a later start).
        problem = GFStore.describe(err);
        try { tx.abort(); } catch (ignored) { /* already over */ }
        return;
      }
      moved = true;
      readAll();
    };
    tx.oncomplete = function () {
      // The old keys go once the database has them (or had them from an earlier start that was killed
      // before it could take them away).
      if (owner && (moved || movedBefore)) GFStore.forgetLocal();
      then(!owner && !movedBefore ? local || [] : pairs, '');
    };
    tx.onabort = function () { then(null, problem || GFStore.describe(tx.error)); };
  },

  // The save of the older store in localStorage: [[key, stored text], ...] with its unfinished batch read
  // over the keys, or null when localStorage cannot be read.
  readLocal: function () {
    var out = [];
    try {
      var ls = window.localStorage;
      var at = {};
      for (var i = 0; i < ls.length; i++) {
        var k = ls.key(i);
        if (k !== null && k.indexOf(GFStore.LOCAL_PREFIX) === 0) {
          at[k.substring(GFStore.LOCAL_PREFIX.length)] = out.length;
          out.push([k.substring(GFStore.LOCAL_PREFIX.length), ls.getItem(k)]);
        }
      }
      // A batch that the page did not live to finish: its journal holds all of it.
      var unfinished = GFStore.readJournal(ls);
      if (unfinished) {
        unfinished.forEach(function (p) {
          if (at[p[0]] === undefined) { at[p[0]] = out.length; out.push(p); } else out[at[p[0]]] = p;
        });
      }
    } catch (e) {
      return null;
    }
    return out;
  },

  // The journal: [[key, stored value], ...], or null when there is none. One that cannot be read is left out
  // (the keys stand as the last whole batch left them).
  readJournal: function (ls) {
    var text = ls.getItem(GFStore.LOCAL_JOURNAL);
    if (text === null) return null;
    try {
      var pairs = JSON.parse(text);
      if (Array.isArray(pairs) && pairs.every(function (p) {
        return Array.isArray(p) && p.length === 2 && typeof p[0] === 'string' && typeof p[1] === 'string';
      })) return pairs;
    } catch (e) { /* read as unreadable below */ }
    console.warn('gridfighter: an unfinished save in "' + GFStore.LOCAL_JOURNAL + '" cannot be read and is dropped');
    return null;
  },

  forgetLocal: function () {
    try {
      var ls = window.localStorage, mine = [];
      for (var i = 0; i < ls.length; i++) {
        var k = ls.key(i);
        if (k !== null && k.indexOf(GFStore.LOCAL_PREFIX) === 0) mine.push(k);
      }
      mine.forEach(function (k) { ls.removeItem(k); });
      ls.removeItem(GFStore.LOCAL_JOURNAL);
    } catch (e) { /* the next start takes them away */ }
  },

  // ---- writes ----
  // Each returns 1 when the write is on its way (the C++ side hears of its end through _gf_storage_settled)
  // or 0 when it is refused at once: no database, or another tab saves.
  set: function (key, value) { return GFStore.write([[key, value]], false); },
  stage: function (key, value) { GFStore.staged.push([key, value]); },
  unstage: function () { GFStore.staged = []; },
  commitStaged: function () {
    var pairs = GFStore.staged;
    GFStore.staged = [];
    return GFStore.write(pairs, false);
  },
  clear: function () { return GFStore.write([], true); },

  write: function (pairs, clear) {
    if (GFStore.state !== 'saving' || !GFStore.db) return 0;
    GFStore.queue.push({ pairs: pairs, clear: clear });
    GFStore.pump();
    return 1;
  },

  // Starts the next write when none is in flight. A write that failed goes again with the next one, in the
  // same transaction, so that the save never holds a later game step without an earlier one.
  pump: function () {
    if (GFStore.busy || GFStore.queue.length === 0) return;
    var item = GFStore.queue.shift();
    if (GFStore.carry) {
      var before = GFStore.carry;
      GFStore.carry = null;
      item = item.clear ? item : { pairs: before.pairs.concat(item.pairs), clear: before.clear };
    }
    GFStore.busy = true;
    var settled = false;
    var settle = function (ok, problem) {
      if (settled) return;
      settled = true;
      GFStore.busy = false;
      if (ok) {
        GFStore.committed++;
      } else {
        GFStore.failed++;
        GFStore.carry = item;
        console.warn('gridfighter: progress could not be saved (' + problem + '); the next save tries again');
      }
      if (typeof _gf_storage_settled === 'function') _gf_storage_settled(ok ? 1 : 0);
      GFStore.pump();
    };
    var tx = null;
    try {
      if (!GFStore.db) throw new DOMException('the database was closed', 'InvalidStateError');
      tx = GFStore.db.transaction(GFStore.PROGRESS, 'readwrite', { durability: 'strict' });
      var store = tx.objectStore(GFStore.PROGRESS);
      if (item.clear) store.clear();
      item.pairs.forEach(function (p) { store.put(p[1], p[0]); });
      tx.oncomplete = function () { settle(true, ''); };
      tx.onabort = function () { settle(false, GFStore.describe(tx.error)); };
      if (tx.commit) tx.commit();  // nothing more comes: the browser may start writing at once
    } catch (e) {
      // Nothing of a batch that failed half-way may land.
      if (tx) try { tx.abort(); } catch (ignored) { /* already over */ }
      // Told after this call returns, as a write that fails in the database is.
      setTimeout(function () { settle(false, GFStore.describe(e)); }, 0);
    }
  },
};

GFStore.start();

// The game starts once the save is loaded.
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
(Module['preRun'] = Module['preRun'] || []).push(function () {
  if (GFStore.state !== 'loading') return;
  addRunDependency('gf-store');
  GFStore.ready.then(function () { removeRunDependency('gf-store'); });
});

// Whether this tab saves: true, false (another tab does) or null (not known yet).
Module['gfSaveOwner'] = function () { return GFStore.saveOwner; };
// The store as the tests see it.
Module['gfStore'] = function () {
  return { state: GFStore.state, problem: GFStore.problem, committed: GFStore.committed, failed: GFStore.failed,
           queued: GFStore.queue.length + (GFStore.busy ? 1 : 0) };
};
