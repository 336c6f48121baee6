// The browser side of the web front end: the canvas and its letterbox, pictures, text, touches and keys,
// Web Audio and a few read-only views for the browser tests.
//
// Linked with --pre-js, so it shares the module's scope (FS, UTF8ToString, HEAPF32, _malloc) with the EM_JS
// wrappers of web_frontend.cpp, which call into the one object below. Everything here is drawn in reference
// pixels: 960 x 540 with the origin at the bottom left and y going up; the letterbox transform maps them
// onto the canvas, whose backing store has the screen's own pixel density. The reference screen is fitted
// into the safe area (clear of notches and rounded corners); backdrops wider than it reach on to the
// screen's edges.
var GFWeb = {
  W: 960,
  H: 540,
  FONT: '"GridfighterHangul", "NanumGothic", "Noto Sans KR", "Apple SD Gothic Neo", "Malgun Gothic", sans-serif',
  // A press that travels further than this (reference pixels) is a drag, not a touch.
  TAP_SLOP: 24,

  canvas: null,
  ctx: null,
  layout: { scale: 1, ox: 0, oy: 0, dpr: 1, cssW: 0, cssH: 0, backW: 0, backH: 0, density: 1,
            safe: { top: 0, right: 0, bottom: 0, left: 0 },
            // The whole canvas in reference pixels (x to the right, y down from the reference screen's top).
            edge: { left: 0, top: 0, right: 960, bottom: 540 } },
  // What the canvas shows where nothing is drawn.
  CLEAR: '#15171d',
  // How many times the canvas has been fitted to the page.
  fits: 0,
  // Above this many canvas pixels per reference pixel the 2x pictures are drawn (a phone's 2x or 3x
  // screen, 1.44 at 844 x 390 with the backing store's cap); below it the 1x ones are sharp enough.
  HIGH_DENSITY: 1.25,
  // Where the 2x pictures lie on the site, by the same sub-path as under the packaged Image folder.
  PICTURES_2X: 'Image2x/',
  upright: false,
  fullscreen: { asked: false, granted: false, locked: false },
  pictures: [],
  textLayouts: new Map(),
  taps: [],
  // What the held presses did since the last frame: [kind, x, y], kind 1 down, 2 moved, 3 up.
  drags: [],
  presses: new Map(),
  backPresses: 0,
  firstFrameAt: -1,
  touchSeen: false,

  // ---- set-up ------------------------------------------------------------------------------------
  init: function () {
    var self = GFWeb;
    self.canvas = document.getElementById('canvas');
    self.ctx = self.canvas.getContext('2d', { alpha: false });
    var c = self.canvas;
    c.addEventListener('pointerdown', self.onPointerDown, { passive: false });
    c.addEventListener('pointerup', self.onPointerUp, { passive: false });
    c.addEventListener('pointermove', self.onPointerMove, { passive: false });
    c.addEventListener('pointercancel', function (e) {
      if (self.presses.delete(e.pointerId)) self.pushDrag(3, 0, 0);
    });
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // No page scroll, pinch zoom or double-tap zoom while playing.
    document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', self.onKeyDown);
    document.addEventListener('visibilitychange', self.onVisibility);
    // A page left or closed keeps the combat under way (hidden first on most browsers, but not all).
    window.addEventListener('pagehide', self.keepCombat);
    window.addEventListener('resize', self.readScreen);
    window.addEventListener('orientationchange', self.readScreen);
    self.readerInit();
    self.readScreen();
    (window.gfLater || []).forEach(function (entry) { self.later.set(self.ASSETS + '/' + entry[0], []); });
    // The packaged pictures are the title's: their decoding starts now, while the game is built, not when
    // the first frame asks for them.
    self.walk(self.ASSETS + '/Image', /\.(png|bmp)$/i, function (p) { self.loadPicture(p); });
  },

  // ---- assets that come after the title ---------------------------------------------------------
  ASSETS: '/assets',
  // The files still on their way (module file system path to the calls waiting for it).
  later: new Map(),

  // The file system path of a resource whose file has not come yet, or null.
  laterFile: function (resourcePath, kind) {
    var exts = kind === 0 ? ['.png', '.bmp'] : ['.ogg', '.wav'];
    for (var i = 0; i < exts.length; i++) {
      var p = GFWeb.ASSETS + '/' + resourcePath + exts[i];
      if (GFWeb.later.has(p)) return p;
    }
    return null;
  },

  // Calls `f` once the file is in the module's file system (at once when it is not on its way).
  whenArrived: function (fsPath, f) {
    var waiting = GFWeb.later.get(fsPath);
    if (waiting) waiting.push(f);
    else f();
  },

  // Fetches the assets the title did not need, in the build's order, a few at a time; each goes into the
  // module's file system as it comes. A file that cannot be fetched is named in the console and counts as
  // come (what asks for it finds nothing, as for any missing asset).
  fetchLater: function () {
    var self = GFWeb, todo = (window.gfLater || []).map(function (e) { return e[0]; }), running = 0;
    var arrived = function (fsPath) {
      var waiting = self.later.get(fsPath) || [];
      self.later.delete(fsPath);
      waiting.forEach(function (f) {
        try { f(); } catch (e) { console.warn('gridfighter: ' + fsPath + ': ' + e); }
      });
      if (/\.(png|bmp)$/i.test(fsPath)) self.loadPicture(fsPath);
      // An effect is decoded ahead of its first use, as those of the package are; music when it is asked for.
      if (self.audio && /\.(ogg|wav)$/i.test(fsPath) && fsPath.indexOf(self.ASSETS + '/Sound/Music/') !== 0 &&
          self.warmedSounds.some(function (dir) { return fsPath.indexOf(dir + '/') === 0; })) {
        self.clip(fsPath, function () {});
      }
    };
    var next = function () {
      if (!todo.length) {
        if (!running) self.loadedAll();
        return;
      }
      var rel = todo.shift(), fsPath = self.ASSETS + '/' + rel;
      running++;
      fetch('assets/' + rel.split('/').map(encodeURIComponent).join('/')).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buf) {
        FS.mkdirTree(fsPath.substring(0, fsPath.lastIndexOf('/')));
        FS.writeFile(fsPath, new Uint8Array(buf));
      }).catch(function (e) {
        console.warn('gridfighter: cannot fetch the asset assets/' + rel + ' (' + e.message + ')');
      }).then(function () {
        running--;
        arrived(fsPath);
        next();
      });
    };
    for (var i = 0; i < 4; i++) next();
  },

  // The safe area's insets (CSS px, from the page's env(safe-area-inset-*) probe) and whether a phone is
  // held upright; read when the viewport changes, not every frame.
  readScreen: function () {
    var self = GFWeb, probe = document.getElementById('safe-area'), safe = self.layout.safe;
    if (probe) {
      var cs = getComputedStyle(probe);
      safe.top = parseFloat(cs.paddingTop) || 0;
      safe.right = parseFloat(cs.paddingRight) || 0;
      safe.bottom = parseFloat(cs.paddingBottom) || 0;
      safe.left = parseFloat(cs.paddingLeft) || 0;
      self.safeMoved = true;
    }
    var w = window.innerWidth, h = window.innerHeight;
    var touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
    self.upright = touch && h > w;
    // The page's own rotate hint (over the dimmed game) shows with the same test.
    document.documentElement.classList.toggle('upright', self.upright);
  },

  isUpright: function () {
    return GFWeb.upright ? 1 : 0;
  },

  // "?demo" in the address shows the front end's own small scene instead of the game.
  demoRequested: function () {
    return new URLSearchParams(location.search).has('demo') ? 1 : 0;
  },

  // The game stopped on a fault: say so on the page, and give the reason to the console.
  stopped: function (what) {
    console.error('gridfighter stopped: ' + what);
    var status = document.getElementById('status');
    if (status) {
      // In the page's language (its table of texts is the page's, when the page has one).
      var stopped = '게임에 문제가 생겨 멈췄습니다. 새로 고침해 주세요.';
      status.textContent = typeof pageText === 'function' ? pageText(stopped) : stopped;
      status.style.display = 'block';
    }
  },

  // ---- the letterbox -----------------------------------------------------------------------------
  // The backing store stops growing at two of its pixels per CSS pixel (past that, at arm's length, a phone
  // shows no more detail) and at two per reference pixel (the pictures have no more than that): a bigger
  // canvas would only cost a slow phone its frames.
  MAX_DPR: 2,
  MAX_DENSITY: 2,
  redrawWanted: true,
  counts: { frames: 0, regions: 0, calls: 0, tints: 0, scaled: 0, caches: 0 },
  frameNo: 0,

  // Tells the page that the game has everything it loads (the offline worker waits for it on a first visit).
  loadedAll: function () {
    window.gfLoadedAll = true;
    window.dispatchEvent(new Event('gridfighter:loaded'));
  },

  // Sizes the canvas to the page; true when that changed what the canvas shows.
  fitCanvas: function () {
    var self = GFWeb, c = self.canvas, L = self.layout;
    var screenDpr = window.devicePixelRatio || 1;
    var cssW = c.clientWidth || window.innerWidth, cssH = c.clientHeight || window.innerHeight;
    var cssScale = Math.min(cssW / self.W, cssH / self.H);
    var dpr = Math.max(1, Math.min(screenDpr, self.MAX_DPR, self.MAX_DENSITY / Math.max(cssScale, 1e-6)));
    var bw = Math.max(1, Math.round(cssW * dpr)), bh = Math.max(1, Math.round(cssH * dpr));
    if (c.width === bw && c.height === bh && L.cssW === cssW && L.cssH === cssH && L.dpr === dpr && !self.safeMoved)
      return false;
    self.safeMoved = false;
    if (c.width !== bw || c.height !== bh) {
      c.width = bw;
      c.height = bh;
    }
    // The reference screen fits the safe area, centred in it.
    var sf = L.safe;
    var sx = sf.left * dpr, sy = sf.top * dpr;
    var sw = Math.max(1, bw - (sf.left + sf.right) * dpr), sh = Math.max(1, bh - (sf.top + sf.bottom) * dpr);
    var s = Math.min(sw / self.W, sh / self.H);
    L.scale = s; L.dpr = dpr; L.screenDpr = screenDpr; L.cssW = cssW; L.cssH = cssH; L.backW = bw; L.backH = bh;
    L.ox = sx + (sw - self.W * s) / 2;
    L.oy = sy + (sh - self.H * s) / 2;
    // Bands made for an earlier fit are made again.
    self.fits++;
    L.edge.left = -L.ox / s;
    L.edge.top = -L.oy / s;
    L.edge.right = (bw - L.ox) / s;
    L.edge.bottom = (bh - L.oy) / s;
    L.density = s >= self.HIGH_DENSITY ? 2 : 1;
    // Pictures scaled for the old size are no use at the new one.
    self.dropScaled();
    // The page's buttons follow the game's to their new places.
    self.readerPlace();
    return true;
  },

  // The grid of canvas pixels the game compares its frames on (see snap): scale, left, top.
  pixelGrid: function (out) {
    var L = GFWeb.layout;
    HEAPF64[out >> 3] = L.scale;
    HEAPF64[(out >> 3) + 1] = L.ox;
    HEAPF64[(out >> 3) + 2] = L.oy;
  },

  // Whether the whole screen must be drawn again (new size, a picture that came in since it was drawn).
  takeRedraw: function () {
    var self = GFWeb;
    self.frameNo++;
    var resized = self.fitCanvas();
    var wanted = self.redrawWanted || resized || !!self.audit;
    self.redrawWanted = false;
    return wanted ? 1 : 0;
  },

  // `fromCache`: the screen starts from the picture of its still part (see beginCache) rather than from
  // the backdrop colour, and the items it holds are not drawn again.
  beginFrame: function (fromCache) {
    var self = GFWeb, ctx = self.ctx, L = self.layout;
    self.fitCanvas();
    self.counts.frames++;
    // The text probe reads whole frames only.
    self.wholeFrame = true;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    if (fromCache && self.cacheImage) {
      ctx.drawImage(self.cacheImage, 0, 0);
      ctx.imageSmoothingEnabled = true;
      return;
    }
    ctx.fillStyle = self.CLEAR;
    ctx.fillRect(0, 0, L.backW, L.backH);
    ctx.imageSmoothingEnabled = true;
  },

  // Draws again only a region of the screen (reference pixels, y up): what lies there is drawn over the
  // backdrop colour, or over the picture of the still part, clipped to the region's whole canvas pixels.
  beginRegion: function (x, y, w, h, fromCache) {
    var self = GFWeb, ctx = self.ctx, L = self.layout;
    self.counts.regions++;
    var x0 = Math.floor(L.ox + x * L.scale) - 1, x1 = Math.ceil(L.ox + (x + w) * L.scale) + 1;
    var y0 = Math.floor(L.oy + (self.H - y - h) * L.scale) - 1, y1 = Math.ceil(L.oy + (self.H - y) * L.scale) + 1;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    if (fromCache && self.cacheImage) {
      // Only the region's own pixels: a copy of them as they are.
      var cx = Math.max(0, x0), cy = Math.max(0, y0);
      var cw = Math.min(L.backW, x1) - cx, ch = Math.min(L.backH, y1) - cy;
      if (cw > 0 && ch > 0) ctx.drawImage(self.cacheImage, cx, cy, cw, ch, cx, cy, cw, ch);
      ctx.imageSmoothingEnabled = true;
      return;
    }
    ctx.fillStyle = self.CLEAR;
    ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
    ctx.imageSmoothingEnabled = true;
  },

  // The still part of the screen (the first items of the draw list, which have not changed for a while: in
  // a combat the backdrop and the squares under the combatants) drawn once into a picture of the canvas's
  // size, from which every region then starts: one copy instead of the backdrop and every square again.
  // The game asks for it (beginCache, the items, endCache) and stops using it when that part changes.
  cacheImage: null,
  cacheAllowed: function () {
    // The text probe and the screen audit must see every text drawn in their frames.
    return GFWeb.probe || GFWeb.audit ? 0 : 1;
  },
  beginCache: function () {
    var self = GFWeb, L = self.layout;
    self.dropCache();
    self.counts.caches++;
    var c;
    if (typeof OffscreenCanvas === 'function') c = new OffscreenCanvas(L.backW, L.backH);
    else {
      c = document.createElement('canvas');
      c.width = L.backW;
      c.height = L.backH;
    }
    self.cacheCanvas = c;
    self.screenCtx = self.ctx;
    var ctx = self.ctx = c.getContext('2d', { alpha: false });
    ctx.save();
    ctx.fillStyle = self.CLEAR;
    ctx.fillRect(0, 0, L.backW, L.backH);
    ctx.imageSmoothingEnabled = true;
  },
  endCache: function () {
    var self = GFWeb, c = self.cacheCanvas;
    self.ctx.restore();
    self.ctx = self.screenCtx;
    self.cacheImage = c.transferToImageBitmap ? c.transferToImageBitmap() : c;
    self.cacheCanvas = null;
  },
  dropCache: function () {
    var img = GFWeb.cacheImage;
    if (img && img.close) img.close();
    GFWeb.cacheImage = null;
  },

  endRegion: function () {
    GFWeb.ctx.restore();
  },

  endFrame: function () {
    if (GFWeb.probe) GFWeb.probeFrameEnd();
    GFWeb.wholeFrame = false;
    GFWeb.ctx.restore();
    if (GFWeb.firstFrameAt < 0) {
      GFWeb.firstFrameAt = performance.now();
      // Once this frame is on the screen (a task after this animation frame's own).
      setTimeout(GFWeb.startAudio, 0);
      GFWeb.fetchLater();
      var status = document.getElementById('status');
      if (status) status.style.display = 'none';
    }
  },

  // A point of the page (CSS pixels relative to the canvas) in reference pixels, or null in the bars.
  // A CSS point on the canvas in reference pixels; null outside the reference screen, unless `clamp` asks
  // for the nearest point on it (a slider dragged past the screen's edge keeps its end).
  toReference: function (cssX, cssY, clamp) {
    var L = GFWeb.layout;
    var x = (cssX * L.dpr - L.ox) / L.scale;
    var yDown = (cssY * L.dpr - L.oy) / L.scale;
    if (clamp) {
      x = Math.min(Math.max(x, 0), GFWeb.W);
      yDown = Math.min(Math.max(yDown, 0), GFWeb.H);
    }
    if (x < 0 || x > GFWeb.W || yDown < 0 || yDown > GFWeb.H) return null;
    return { x: x, y: GFWeb.H - yDown };
  },

  colour: function (r, g, b) {
    return 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
  },

  // ---- pictures ----------------------------------------------------------------------------------
  // Pictures by their file in the packaged assets, decoded by the browser once.
  byPath: new Map(),

  loadPicture: function (fsPath) {
    var pic = GFWeb.byPath.get(fsPath);
    if (pic) return pic;
    pic = { img: new Image(), ok: false, path: fsPath, tints: new Map(), sizes: new Map(), hd: null };
    GFWeb.byPath.set(fsPath, pic);
    GFWeb.whenArrived(fsPath, function () { GFWeb.decodePicture(pic); });
    return pic;
  },

  decodePicture: function (pic) {
    var fsPath = pic.path;
    var bytes;
    try {
      bytes = FS.readFile(fsPath);
    } catch (e) {
      console.warn('gridfighter: cannot read the picture ' + fsPath);
      pic.failed = true;
      return;
    }
    var type = /\.bmp$/i.test(fsPath) ? 'image/bmp' : 'image/png';
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var ready = function () {
      pic.ok = true;
      URL.revokeObjectURL(url);
      // It was left out of a frame while it was decoded: that frame is drawn again with it.
      if (pic.missed) GFWeb.redrawWanted = true;
    };
    var failed = function () {
      console.warn('gridfighter: the picture ' + fsPath + ' is not a picture the browser can read');
      pic.failed = true;
      URL.revokeObjectURL(url);
    };
    pic.img.src = url;
    // Decoded away from the frames where the browser can (a picture decoded at its first drawing would
    // hold that frame up).
    if (pic.img.decode) pic.img.decode().then(ready, failed);
    else {
      pic.img.onload = ready;
      pic.img.onerror = failed;
    }
  },

  registerPicture: function (id, fsPath) {
    GFWeb.pictures[id] = GFWeb.loadPicture(fsPath);
  },

  // The 2x picture of a packaged one, fetched from the site the first time it is drawn on a screen of high
  // density (other screens never download it); until it has come, and when it cannot come (offline before
  // it was ever fetched), the 1x picture is drawn.
  hdPicture: function (pic) {
    if (pic.hd) return pic.hd.ok ? pic.hd : null;
    var m = /\/Image\/(.+)$/.exec(pic.path);
    pic.hd = { img: new Image(), ok: false, failed: !m, tints: new Map(), sizes: new Map() };
    if (!m) return null;
    var hd = pic.hd;
    hd.img.onload = function () { hd.ok = true; GFWeb.hdArrived++; GFWeb.redrawWanted = true; };
    hd.img.onerror = function () { hd.failed = true; };
    hd.img.src = GFWeb.PICTURES_2X + m[1];
    return null;
  },
  hdArrived: 0,

  // Decodes every picture under a folder of the packaged assets ahead of its first use, a few at a time in
  // the browser's idle moments, so that the frames keep their pace.
  warmPictures: function (dir) {
    var todo = [];
    GFWeb.walk(dir, /\.(png|bmp)$/i, function (p) { todo.push(p); });
    var idle = window.requestIdleCallback || function (f) { return setTimeout(f, 50); };
    var step = function () {
      for (var i = 0; i < 3 && todo.length; i++) GFWeb.loadPicture(todo.shift());
      if (todo.length) idle(step);
    };
    idle(step);
  },

  // Whether the first frame need not wait for the picture: it is decoded, or has failed to be, or its file
  // is one of those that come after the title (they are fetched only once the first frame is drawn, and the
  // frame is drawn again with the picture when it has come).
  pictureSettled: function (id) {
    var pic = GFWeb.pictures[id];
    return !pic || pic.ok || pic.failed || GFWeb.later.has(pic.path) ? 1 : 0;
  },

  walk: function (dir, pattern, visit) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    names.forEach(function (n) {
      if (n === '.' || n === '..') return;
      var p = dir + '/' + n;
      if (FS.isDir(FS.stat(p).mode)) GFWeb.walk(p, pattern, visit);
      else if (pattern.test(n)) visit(p);
    });
  },

  // The picture multiplied by a colour (alpha kept), made once per picture and colour.
  tinted: function (pic, key) {
    var t = pic.tints.get(key);
    if (t) return t;
    if (pic.tints.size >= 32) pic.tints.clear();
    GFWeb.counts.tints++;
    var img = pic.img;
    t = document.createElement('canvas');
    t.width = img.naturalWidth;
    t.height = img.naturalHeight;
    var x = t.getContext('2d');
    x.drawImage(img, 0, 0);
    x.globalCompositeOperation = 'multiply';
    x.fillStyle = 'rgb(' + key + ')';
    x.fillRect(0, 0, t.width, t.height);
    x.globalCompositeOperation = 'destination-in';
    x.drawImage(img, 0, 0);
    pic.tints.set(key, t);
    return t;
  },

  // Where an item of the reference screen lands on the canvas, in whole canvas pixels: its top left corner
  // rounded, and its size rounded on its own, so that a picture keeps its size as it moves. Pictures drawn
  // there are copied pixel for pixel (see atSize), and the game compares its frames on the same grid (the
  // front end's pixel grid of platform::ScreenChanges): a move of less than half a pixel draws nothing. The
  // two sides must round alike: floor(v + 0.5), in doubles, in this order.
  snapped: { x: 0, y: 0, w: 0, h: 0 },
  snap: function (x, y, w, h) {
    var L = GFWeb.layout, s = L.scale, o = GFWeb.snapped;
    o.x = Math.floor(L.ox + x * s + 0.5);
    o.y = Math.floor(L.oy + (GFWeb.H - y - h) * s + 0.5);
    o.w = Math.floor(w * s + 0.5);
    o.h = Math.floor(h * s + 0.5);
    return o;
  },

  // A picture scaled once to the size it is drawn at, in canvas pixels, smoothly: a frame then copies its
  // pixels as they are, which costs a slow phone a fraction of a scaled drawing. Made once a size has been
  // drawn in a few frames (a bar that grows every frame is drawn scaled each time instead); a few sizes per
  // picture and colour are kept, the least recently drawn let go first, and all when the canvas changes
  // size or they grow too big together.
  SCALED_AFTER_FRAMES: 3,
  SCALED_PER_PICTURE: 6,
  SCALED_BUDGET: 96 * 1024 * 1024,
  scaledBytes: 0,
  atSize: function (pic, tint, src, pw, ph, slice, density) {
    var key = tint + '|' + pw + 'x' + ph + '|' + slice;
    var sizes = pic.sizes, frame = GFWeb.frameNo;
    var e = sizes.get(key);
    if (!e) {
      if (sizes.size >= 32) GFWeb.dropSizes(pic, false);
      e = { frames: 0, lastFrame: -1, image: null };
      sizes.set(key, e);
    }
    if (e.lastFrame !== frame) {
      e.lastFrame = frame;
      e.frames++;
    }
    if (e.image) return e.image;
    if (e.frames < GFWeb.SCALED_AFTER_FRAMES) return null;
    if (GFWeb.scaledBytes + pw * ph * 4 > GFWeb.SCALED_BUDGET) GFWeb.dropScaled();
    var made = 0, oldest = null;
    sizes.forEach(function (other) {
      if (!other.image) return;
      made++;
      if (!oldest || other.lastFrame < oldest.lastFrame) oldest = other;
    });
    if (made >= GFWeb.SCALED_PER_PICTURE) GFWeb.letGo(oldest);
    e.image = GFWeb.scaledPicture(src, pw, ph, slice, density);
    GFWeb.scaledBytes += pw * ph * 4;
    GFWeb.counts.scaled++;
    return e.image;
  },
  // An ImageBitmap where the browser can make one at once (it is copied without a snapshot), else a canvas.
  scaledPicture: function (src, pw, ph, slice, density) {
    var offscreen = typeof OffscreenCanvas === 'function';
    var c = offscreen ? new OffscreenCanvas(pw, ph) : document.createElement('canvas');
    c.width = pw;
    c.height = ph;
    var x = c.getContext('2d');
    x.imageSmoothingEnabled = true;
    x.imageSmoothingQuality = 'low';
    GFWeb.paintPicture(x, src, 0, 0, pw, ph, slice, density);
    return offscreen && c.transferToImageBitmap ? c.transferToImageBitmap() : c;
  },
  letGo: function (e) {
    if (!e || !e.image) return;
    GFWeb.scaledBytes -= e.image.width * e.image.height * 4;
    if (e.image.close) e.image.close();
    e.image = null;
    e.frames = 0;
  },
  // Forgets the sizes of a picture: all of them, or only those not made yet.
  dropSizes: function (pic, all) {
    pic.sizes.forEach(function (e, key) {
      if (!all && e.image) return;
      GFWeb.letGo(e);
      pic.sizes.delete(key);
    });
  },
  dropScaled: function () {
    GFWeb.byPath.forEach(function (pic) {
      GFWeb.dropSizes(pic, true);
      if (pic.hd) GFWeb.dropSizes(pic.hd, true);
    });
    GFWeb.scaledBytes = 0;
  },

  // Paints a picture into a rectangle of canvas pixels. `slice` above 0: a panel drawn in nine parts, its
  // corners `slice` reference pixels (and as many pixels of the 1x picture, twice as many of the 2x one),
  // its edges stretched along and its middle both ways. The parts meet on whole canvas pixels: where two
  // met inside a pixel, each covered part of it and some browsers (WebKit) let the backdrop show through
  // that pixel, a thin light line across the panel.
  paintPicture: function (ctx, src, x, y, w, h, slice, density) {
    if (!(slice > 0)) {
      ctx.drawImage(src, x, y, w, h);
      return;
    }
    var sw = src.naturalWidth || src.width, sh = src.naturalHeight || src.height;
    var sc = Math.min(slice * density, sw / 2, sh / 2);
    var dc = Math.min(slice * GFWeb.layout.scale, w / 2, h / 2);
    var sxs = [0, sc, sw - sc, sw], sys = [0, sc, sh - sc, sh];
    var r = Math.round;
    var dxs = [x, r(x + dc), r(x + w - dc), x + w], dys = [y, r(y + dc), r(y + h - dc), y + h];
    for (var row = 0; row < 3; row++) {
      for (var col = 0; col < 3; col++) {
        var fw = sxs[col + 1] - sxs[col], fh = sys[row + 1] - sys[row];
        var tw = dxs[col + 1] - dxs[col], th = dys[row + 1] - dys[row];
        if (fw > 0 && fh > 0 && tw > 0 && th > 0) ctx.drawImage(src, sxs[col], sys[row], fw, fh, dxs[col], dys[row], tw, th);
      }
    }
  },

  drawImage: function (id, x, y, w, h, r, g, b, a, slice) {
    var pic = GFWeb.pictures[id];
    if (!pic || a <= 0) return;
    if (!pic.ok) {
      pic.missed = true;
      return;
    }
    var o = GFWeb.snap(x, y, w, h);
    if (o.w <= 0 || o.h <= 0) return;
    GFWeb.counts.calls++;
    var density = 1, base = pic;
    if (GFWeb.layout.density === 2) {
      var hd = GFWeb.hdPicture(pic);
      if (hd) { pic = hd; density = 2; }
    }
    var white = r >= 1 && g >= 1 && b >= 1;
    var tint = white ? '' : Math.round(Math.min(r, 1) * 255) + ',' + Math.round(Math.min(g, 1) * 255) + ',' +
                            Math.round(Math.min(b, 1) * 255);
    var src = white ? pic.img : GFWeb.tinted(pic, tint);
    var ctx = GFWeb.ctx;
    ctx.globalAlpha = Math.min(a, 1);
    if (!(slice > 0) && GFWeb.coversScreen(x, y, w, h)) {
      // A backdrop goes on past its picture to the canvas's edges (see drawBeyond), in reference pixels.
      var L = GFWeb.layout;
      ctx.setTransform(L.scale, 0, 0, L.scale, L.ox, L.oy);
      GFWeb.drawBeyond(white ? base : src, src, x, GFWeb.H - y - h, w, h);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    }
    var ready = GFWeb.atSize(pic, tint, src, o.w, o.h, slice, density);
    if (ready) ctx.drawImage(ready, o.x, o.y);
    else GFWeb.paintPicture(ctx, src, o.x, o.y, o.w, o.h, slice, density);
  },

  drawRect: function (x, y, w, h, r, g, b, a) {
    if (a <= 0) return;
    var o = GFWeb.snap(x, y, w, h);
    if (o.w <= 0 || o.h <= 0) return;
    GFWeb.counts.calls++;
    var ctx = GFWeb.ctx;
    ctx.globalAlpha = Math.min(a, 1);
    ctx.fillStyle = GFWeb.colour(r, g, b);
    if (GFWeb.coversScreen(x, y, w, h)) {
      // A screen's plain backdrop or a popup's dimming: the whole canvas, in one piece.
      ctx.fillRect(0, 0, GFWeb.layout.backW, GFWeb.layout.backH);
      return;
    }
    ctx.fillRect(o.x, o.y, o.w, o.h);
  },

  // ---- beyond the reference screen ----------------------------------------------------------------
  // A picture or rectangle that covers the whole reference screen is a screen's backdrop (or the combat's
  // world, or a popup's dimming): it goes on to the canvas's edges, whatever the screen's shape and its
  // safe area, so that no band of empty canvas shows beside or above it. The interface stays on the
  // reference screen.
  coversScreen: function (x, y, w, h) {
    return x <= 0.5 && y <= 0.5 && x + w >= GFWeb.W - 0.5 && y + h >= GFWeb.H - 0.5;
  },

  // The canvas around a backdrop picture (reference pixels, y down), drawn before the picture: each side
  // is filled with the picture's own colours along that edge, taken a little inside it and softened (its
  // detail, and the outline some pictures have at their border, would only make stripes when stretched),
  // as a gradient along the edge (see makeBands). `key`: the picture (its 1x and 2x files share their
  // edges), or its tinted copy.
  drawBeyond: function (key, src, x, top, w, h) {
    var L = GFWeb.layout, e = L.edge, right = x + w, bottom = top + h;
    if (e.left >= x && e.top >= top && e.right <= right && e.bottom <= bottom) return;
    var edges = GFWeb.edgesOf(key, src);
    if (!edges) return;
    var b = edges.bands;
    if (!b || b.fit !== GFWeb.fits || b.x !== x || b.y !== top || b.w !== w || b.h !== h)
      b = edges.bands = GFWeb.makeBands(edges, x, top, w, h);
    // Drawn as the pictures they were made into: a gradient of many colours costs more each time than the
    // picture itself.
    var ctx = GFWeb.ctx;
    for (var i = 0; i < b.parts.length; i++) {
      var part = b.parts[i];
      ctx.drawImage(part.canvas, part.x, part.y, part.w, part.h);
    }
  },

  // The bands around a picture drawn at that place, for the canvas as it is now fitted: each made once
  // into a canvas of its own size in canvas pixels. One reference pixel of each lies under the picture, so
  // that no hairline of canvas shows at the seam; the bands above and below run across the whole width,
  // their gradients keeping the colour of an edge's end past the picture's corners.
  makeBands: function (edges, x, top, w, h) {
    var L = GFWeb.layout, e = L.edge, right = x + w, bottom = top + h, o = 1, parts = [];
    var band = function (colours, bx, by, bw, bh, along) {
      var cw = Math.max(1, Math.ceil(bw * L.scale)), chh = Math.max(1, Math.ceil(bh * L.scale));
      var canvas = document.createElement('canvas');
      canvas.width = cw;
      canvas.height = chh;
      var c = canvas.getContext('2d');
      // In the band's own reference pixels, scaled to its canvas.
      c.setTransform(cw / bw, 0, 0, chh / bh, -bx * (cw / bw), -by * (chh / bh));
      var g = along ? c.createLinearGradient(x, 0, right, 0) : c.createLinearGradient(0, top, 0, bottom);
      for (var i = 0; i < colours.length; i++) g.addColorStop((i + 0.5) / colours.length, colours[i]);
      c.fillStyle = g;
      c.fillRect(bx, by, bw, bh);
      parts.push({ canvas: canvas, x: bx, y: by, w: bw, h: bh });
    };
    if (e.left < x) band(edges.left, e.left, top, x - e.left + o, h, false);
    if (e.right > right) band(edges.right, right - o, top, e.right - right + o, h, false);
    if (e.top < top) band(edges.top, e.left, e.top, e.right - e.left, top - e.top + o, true);
    if (e.bottom > bottom) band(edges.bottom, e.left, bottom - o, e.right - e.left, e.bottom - bottom + o, true);
    return { fit: GFWeb.fits, x: x, y: top, w: w, h: h, parts: parts };
  },

  // The colours along a picture's four edges (CSS colours: 64 along the top and bottom, 32 down the sides),
  // made once per picture. Null when the picture cannot be read.
  edgeCache: new WeakMap(),
  edgesOf: function (key, src) {
    var got = GFWeb.edgeCache.get(key);
    if (got !== undefined) return got;
    var made = null;
    try {
      made = GFWeb.makeEdges(src);
    } catch (err) {
      console.warn('gridfighter: cannot read the edges of a backdrop (' + err + ')');
    }
    GFWeb.edgeCache.set(key, made);
    return made;
  },

  makeEdges: function (src) {
    var sw = src.naturalWidth || src.width, sh = src.naturalHeight || src.height;
    if (!sw || !sh) return null;
    // A little inside the border (past an outline), a strip 2 % of the picture deep.
    var inset = Math.max(1, Math.round(sh * 0.01)), depth = Math.max(1, Math.round(sh * 0.02));
    var work = document.createElement('canvas');
    var wx = work.getContext('2d', { willReadFrequently: true });
    // The colours of a strip of the picture in `cells` pieces along it: each the median of the piece and two
    // on either side (a cloud or a stone less than half as wide as those five leaves no streak), softened
    // between neighbours. The strip is read at 8 pixels a piece along it and 4 across, which the medians
    // need no more than, and counted into histograms: a few milliseconds for a picture of any size.
    var strip = function (sx, sy, w, hh, cells, along) {
      var len = along ? w : hh, across = along ? hh : w;
      var rl = Math.max(1, Math.min(len, cells * 8)), ra = Math.max(1, Math.min(across, 4));
      var rw = along ? rl : ra, rh = along ? ra : rl;
      work.width = rw;
      work.height = rh;
      wx.clearRect(0, 0, rw, rh);
      wx.drawImage(src, sx, sy, w, hh, 0, 0, rw, rh);
      var px = wx.getImageData(0, 0, rw, rh).data, hist = new Uint32Array(cells * 4 * 256), q, c;
      // Each piece takes its share of the edge's length, and at least one pixel (a picture narrower than that).
      for (q = 0; q < cells; q++) {
        var from = Math.min(rl - 1, Math.floor((q * rl) / cells)), to = Math.max(from + 1, Math.floor(((q + 1) * rl) / cells));
        for (var k = from; k < to; k++) {
          for (var a = 0; a < ra; a++) {
            var p = ((along ? a : k) * rw + (along ? k : a)) * 4;
            for (c = 0; c < 4; c++) hist[(q * 4 + c) * 256 + px[p + c]]++;
          }
        }
      }
      var medians = [];
      for (q = 0; q < cells; q++) {
        var lo = Math.max(0, q - 2), hi = Math.min(cells - 1, q + 2), mc = [];
        for (c = 0; c < 4; c++) {
          var total = 0, j, v;
          for (j = lo; j <= hi; j++) for (v = 0; v < 256; v++) total += hist[(j * 4 + c) * 256 + v];
          var half = total >> 1, seen = 0;
          for (v = 0; v < 256; v++) {
            for (j = lo; j <= hi; j++) seen += hist[(j * 4 + c) * 256 + v];
            if (seen > half) break;
          }
          mc.push(Math.min(v, 255));
        }
        medians.push(mc);
      }
      var colours = [];
      for (q = 0; q < cells; q++) {
        var before = medians[Math.max(0, q - 1)], here = medians[q], after = medians[Math.min(cells - 1, q + 1)];
        var ch = function (i) { return Math.round((before[i] + 2 * here[i] + after[i]) / 4); };
        colours.push('rgba(' + ch(0) + ',' + ch(1) + ',' + ch(2) + ',' + (ch(3) / 255).toFixed(3) + ')');
      }
      return colours;
    };
    return {
      top: strip(0, inset, sw, depth, 64, true),
      bottom: strip(0, sh - inset - depth, sw, depth, 64, true),
      left: strip(inset, 0, depth, sh, 32, false),
      right: strip(sw - inset - depth, 0, depth, sh, 32, false),
      bands: null,
    };
  },

  // ---- text --------------------------------------------------------------------------------------
  fontFor: function (size, bold) {
    return (bold ? 'bold ' : '') + size + 'px ' + GFWeb.FONT;
  },

  // Lines of the text: broken at '\n', then at spaces to fit the width, and inside a word that alone is
  // wider than the box. Kept for the next frames, since most labels do not change.
  layoutText: function (text, font, width) {
    var key = font + '|' + width + '|' + text;
    var lines = GFWeb.textLayouts.get(key);
    if (lines) return lines;
    if (GFWeb.textLayouts.size >= 512) GFWeb.textLayouts.clear();
    var ctx = GFWeb.ctx;
    ctx.font = font;
    lines = [];
    var fits = function (s) { return ctx.measureText(s).width <= width + 0.5; };
    text.split('\n').forEach(function (paragraph) {
      var line = '';
      paragraph.split(' ').forEach(function (word) {
        var candidate = line ? line + ' ' + word : word;
        if (fits(candidate)) { line = candidate; return; }
        if (line) lines.push(line);
        line = '';
        var chars = Array.from(word);
        for (var i = 0; i < chars.length; i++) {
          if (line && !fits(line + chars[i])) { lines.push(line); line = ''; }
          line += chars[i];
        }
      });
      lines.push(line);
    });
    GFWeb.textLayouts.set(key, lines);
    return lines;
  },

  // The size a text grown by the player's text size is drawn at: `size` when its lines fit its box there,
  // else the largest that does, down to its own size `base`. Kept for the next frames.
  fitTextSize: function (text, base, size, bold, w, h) {
    if (!(size > base)) return size;
    var key = base + '|' + size + '|' + bold + '|' + w + '|' + h + '|' + text;
    var known = GFWeb.textFits.get(key);
    if (known !== undefined) return known;
    if (GFWeb.textFits.size >= 512) GFWeb.textFits.clear();
    var step = Math.max(0.5, (size - base) / 20), fitted = base;
    for (var s = size; s > base; s -= step) {
      if (GFWeb.layoutText(text, GFWeb.fontFor(s, bold), w * GFWeb.GROWN_ROOM).length * s * 1.25 <= h * GFWeb.GROWN_ROOM + 0.5) {
        fitted = s;
        break;
      }
    }
    GFWeb.textFits.set(key, fitted);
    return fitted;
  },
  textFits: new Map(),
  // A grown text is laid out in this share of its box's width and height, clear of a button's frame and a
  // card's edge (as on the desktop).
  GROWN_ROOM: 0.9,

  // or, og, ob, oa: the rim around the letters (oa 0: none); grown: the text is grown by the player's text
  // size (laid out clear of its box's sides).
  drawText: function (text, x, y, w, h, size, align, bold, r, g, b, a, or, og, ob, oa, grown) {
    if (a <= 0 || size <= 0) return;
    GFWeb.counts.calls++;
    var ctx = GFWeb.ctx, L = GFWeb.layout;
    // Letters are laid out in reference pixels, their box's corner on a whole canvas pixel as a picture's.
    var o = GFWeb.snap(x, y, w, h);
    ctx.setTransform(L.scale, 0, 0, L.scale, o.x - x * L.scale, o.y - (GFWeb.H - y - h) * L.scale);
    var font = GFWeb.fontFor(size, bold);
    var lines = GFWeb.layoutText(text, font, grown ? w * GFWeb.GROWN_ROOM : w);
    var lineHeight = size * 1.25;
    var top = GFWeb.H - y - h + (h - lines.length * lineHeight) / 2;
    ctx.font = font;
    ctx.textBaseline = 'middle';
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    // Laid out narrower than its box (grown by the text size), a text keeps the same room on both sides.
    var inset = grown ? w * (1 - GFWeb.GROWN_ROOM) / 2 : 0;
    var tx = align === 0 ? x + inset : align === 2 ? x + w - inset : x + w / 2;
    var rim = oa > 0;
    if (GFWeb.probe && GFWeb.wholeFrame) GFWeb.probeText(text, lines, tx, top, lineHeight, size, r, g, b, a, rim ? [or, og, ob] : null);
    if (rim) {
      ctx.globalAlpha = Math.min(a, 1) * Math.min(oa, 1);
      ctx.strokeStyle = GFWeb.colour(or, og, ob);
      ctx.lineWidth = Math.max(2, size * 0.22);
      ctx.lineJoin = 'round';
      for (var j = 0; j < lines.length; j++) ctx.strokeText(lines[j], tx, top + lineHeight * (j + 0.5));
    }
    ctx.globalAlpha = Math.min(a, 1);
    ctx.fillStyle = GFWeb.colour(r, g, b);
    for (var i = 0; i < lines.length; i++) ctx.fillText(lines[i], tx, top + lineHeight * (i + 0.5));
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (GFWeb.probe && GFWeb.wholeFrame) GFWeb.probeDrawn();
  },

  // A test view: while `probe` is a list, every text drawn adds its letters' size in CSS px and the contrast
  // of its colour (blended by its alpha) against what lies behind its lines, read from the canvas before the
  // text is drawn: the contrast that all but the least tenth of those pixels reach. A text with a rim is
  // measured against its rim. A text that something drawn later in the frame covers is marked `covered`.
  probe: null,
  probeBoxes: [],
  luminance: function (r, g, b) {
    var lin = function (c) { return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  },
  probeText: function (text, lines, tx, top, lineHeight, size, r, g, b, a, rim) {
    var ctx = GFWeb.ctx, L = GFWeb.layout, self = GFWeb;
    var ratios = [], boxes = [], alpha = Math.min(a, 1);
    var contrastOn = function (br, bg, bb) {
      var ink = self.luminance(r * alpha + br * (1 - alpha), g * alpha + bg * (1 - alpha), b * alpha + bb * (1 - alpha));
      var back = self.luminance(br, bg, bb);
      return (Math.max(ink, back) + 0.05) / (Math.min(ink, back) + 0.05);
    };
    for (var i = 0; i < lines.length; i++) {
      var w = ctx.measureText(lines[i]).width;
      if (!w) continue;
      var x0 = ctx.textAlign === 'left' ? tx : ctx.textAlign === 'right' ? tx - w : tx - w / 2;
      var y0 = top + lineHeight * (i + 0.5) - size / 2;
      var bx = Math.max(0, Math.floor(L.ox + x0 * L.scale)), by = Math.max(0, Math.floor(L.oy + y0 * L.scale));
      var bw = Math.min(L.backW - bx, Math.ceil(w * L.scale)), bh = Math.min(L.backH - by, Math.ceil(size * L.scale));
      if (bw <= 0 || bh <= 0) continue;
      boxes.push([bx, by, bw, bh]);
      if (rim) continue;
      var data = ctx.getImageData(bx, by, bw, bh).data;
      for (var k = 0; k < data.length; k += 16) ratios.push(contrastOn(data[k] / 255, data[k + 1] / 255, data[k + 2] / 255));
    }
    if (rim) ratios.push(contrastOn(rim[0], rim[1], rim[2]));
    ratios.sort(function (p, q) { return p - q; });
    var entry = { text: text, cssPx: size * L.scale / L.dpr, covered: false,
                  contrast: ratios.length ? ratios[Math.floor(ratios.length / 10)] : 0 };
    self.probe.push(entry);
    self.probeBoxes.push({ entry: entry, boxes: boxes, after: null });
  },
  // Right after the text is drawn: what its boxes hold, to be compared at the end of the frame.
  probeDrawn: function () {
    var last = GFWeb.probeBoxes[GFWeb.probeBoxes.length - 1], ctx = GFWeb.ctx;
    if (!last || last.after) return;
    last.after = last.boxes.map(function (q) { return ctx.getImageData(q[0], q[1], q[2], q[3]).data; });
  },
  probeFrameEnd: function () {
    var ctx = GFWeb.ctx;
    GFWeb.probeBoxes.forEach(function (p) {
      p.boxes.forEach(function (q, i) {
        var now = ctx.getImageData(q[0], q[1], q[2], q[3]).data, then = p.after[i];
        for (var k = 0; k < now.length; k += 4) {
          if (Math.abs(now[k] - then[k]) + Math.abs(now[k + 1] - then[k + 1]) + Math.abs(now[k + 2] - then[k + 2]) > 24) {
            p.entry.covered = true;
            return;
          }
        }
      });
    });
    GFWeb.probeBoxes = [];
  },

  // The screen audit (a test view, see Module.gfAudit): while `audit` is set, the next whole frame reads the
  // canvas pixels every text may reach just before the text is drawn, right after it and at the end of the
  // frame, and hands them to the game, which checks the frame (scene/ScreenAudit.h).
  audit: null,
  auditBox: function (x, y, w, h) {
    var L = GFWeb.layout;
    var x0 = Math.max(0, Math.floor(L.ox + x * L.scale)), y0 = Math.max(0, Math.floor(L.oy + (GFWeb.H - y - h) * L.scale));
    var x1 = Math.min(L.backW, Math.ceil(L.ox + (x + w) * L.scale)), y1 = Math.min(L.backH, Math.ceil(L.oy + (GFWeb.H - y) * L.scale));
    return [x0, y0, Math.max(0, x1 - x0), Math.max(0, y1 - y0)];
  },
  auditPixels: function (q) {
    return q[2] > 0 && q[3] > 0 ? GFWeb.ctx.getImageData(q[0], q[1], q[2], q[3]).data : new Uint8ClampedArray(0);
  },
  auditBefore: function (item, x, y, w, h) {
    var a = GFWeb.audit, q = GFWeb.auditBox(x, y, w, h);
    a.texts.push({ item: item, box: q, before: GFWeb.auditPixels(q), after: null });
  },
  auditAfter: function () {
    var a = GFWeb.audit, t = a.texts[a.texts.length - 1];
    if (t) t.after = GFWeb.auditPixels(t.box);
  },
  auditRead: function () {
    var a = GFWeb.audit;
    a.texts.forEach(function (t) {
      var n = t.before.length;
      if (!n || !t.after) return;
      var end = GFWeb.auditPixels(t.box);
      var p = _malloc(3 * n);
      HEAPU8.set(t.before, p);
      HEAPU8.set(t.after, p + n);
      HEAPU8.set(end, p + 2 * n);
      _gf_audit_text(t.item, t.box[0], t.box[1], t.box[2], t.box[3], p, p + n, p + 2 * n);
      _free(p);
    });
  },
  // Whether some picture the screen shows is still on its way: drawn once as it stands, then waited for
  // (at most three seconds; a picture that never comes is drawn without).
  held: false,
  picturesSettled: function () {
    _gf_draw_now();
    var pending = function () {
      return GFWeb.pictures.some(function (pic) {
        if (!pic) return false;
        if (!pic.ok && !pic.failed && !GFWeb.later.has(pic.path)) return true;
        return !!(pic.hd && !pic.hd.ok && !pic.hd.failed && pic.ok);
      });
    };
    var since = performance.now();
    return new Promise(function (resolve) {
      var look = function () {
        if (!pending() || performance.now() - since > 3000) resolve();
        else setTimeout(look, 20);
      };
      look();
    });
  },
  // The canvas pixels (RGB) under a box of reference pixels (x, top, w, h; y down), every few pixels.
  auditReferencePixels: function (r) {
    var L = GFWeb.layout;
    return GFWeb.auditCanvasPixels(L.ox + r[0] * L.scale, L.oy + r[1] * L.scale, r[2] * L.scale, r[3] * L.scale);
  },
  auditCanvasPixels: function (x, y, w, h) {
    var L = GFWeb.layout;
    var x0 = Math.max(0, Math.floor(x)), y0 = Math.max(0, Math.floor(y));
    var x1 = Math.min(L.backW, Math.ceil(x + w)), y1 = Math.min(L.backH, Math.ceil(y + h));
    if (x1 <= x0 || y1 <= y0) return new Uint8Array(0);
    var d = GFWeb.ctx.getImageData(x0, y0, x1 - x0, y1 - y0).data;
    var n = (x1 - x0) * (y1 - y0), stride = Math.max(1, Math.floor(n / 4000));
    var out = new Uint8Array(Math.ceil(n / stride) * 3), k = 0;
    for (var i = 0; i < n; i += stride, k += 3) {
      out[k] = d[i * 4];
      out[k + 1] = d[i * 4 + 1];
      out[k + 2] = d[i * 4 + 2];
    }
    return out.subarray(0, k);
  },
  cssColour: function (text) {
    var m = /rgba?\(([^)]+)\)/.exec(text || '');
    if (!m) return [0, 0, 0, 0];
    var v = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [v[0] / 255, v[1] / 255, v[2] / 255, v.length > 3 ? v[3] : 1];
  },
  // The page's own texts over the game as the player sees them: those the eye can see (shown, opaque
  // enough, of some size, not clipped away: the screen reader's see-through buttons over the canvas and its
  // hidden lines are not), with their
  // letters' box, their plate (the nearest element with a background, or their own element), their size
  // and the canvas pixels behind them seen through every background on the way.
  pageTexts: function () {
    var out = [], L = GFWeb.layout;
    var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      var text = node.nodeValue.replace(/\s+/g, ' ').trim(), el = node.parentElement;
      if (!text || !el || el.closest('script, style, canvas')) continue;
      var chain = [], opacity = 1, seen = true;
      // What lies over the canvas: the elements after it in the body (the body's own backdrop is under it).
      for (var e = el; e && e !== document.body && e !== document.documentElement; e = e.parentElement) {
        var cs = getComputedStyle(e);
        if (cs.display === 'none' || cs.visibility !== 'visible' && e === el) seen = false;
        // Clipped away, or shut in a box too small to show anything: for the screen reader alone.
        var box = e.getBoundingClientRect();
        if (cs.clipPath !== 'none' && cs.clipPath !== '' || cs.clip !== 'auto' && cs.clip !== '' ||
            cs.overflow !== 'visible' && (box.width < 2 || box.height < 2)) seen = false;
        opacity *= Number(cs.opacity);
        chain.push({ e: e, bg: GFWeb.cssColour(cs.backgroundColor) });
      }
      var style = getComputedStyle(el), colour = GFWeb.cssColour(style.color);
      colour[3] *= opacity;
      var range = document.createRange();
      range.selectNodeContents(node);
      var r = range.getBoundingClientRect();
      if (!seen || colour[3] < 0.5 || r.width < 2 || r.height < 2) continue;
      var plate = null, cover = false;
      chain.forEach(function (c) {
        if (c.bg[3] <= 0) return;
        var b = c.e.getBoundingClientRect();
        if (!plate) plate = b;
        if (b.left <= 0 && b.top <= 0 && b.right >= vw && b.bottom >= vh) cover = true;
      });
      // With no plate of its own it is read on the screen itself.
      if (!plate) plate = { left: 0, top: 0, width: vw, height: vh };
      // The canvas behind, then each background from the outermost in.
      var behind = GFWeb.auditCanvasPixels(r.left * L.dpr, r.top * L.dpr, r.width * L.dpr, r.height * L.dpr);
      for (var i = chain.length - 1; i >= 0; i--) {
        var bg = chain[i].bg;
        if (bg[3] <= 0) continue;
        for (var k = 0; k < behind.length; k += 3)
          for (var j = 0; j < 3; j++) behind[k + j] = Math.round(bg[j] * 255 * bg[3] + behind[k + j] * (1 - bg[3]));
      }
      var ref = function (b) {
        return [(b.left * L.dpr - L.ox) / L.scale, (b.top * L.dpr - L.oy) / L.scale, b.width * L.dpr / L.scale,
                b.height * L.dpr / L.scale];
      };
      out.push({ text: text, ink: ref(r), box: ref(plate), css: parseFloat(style.fontSize), ink_colour: colour,
                 behind: behind, cover: cover });
    }
    return out;
  },
  // Hands the page's texts to the game (reference pixels, y up).
  auditPage: function () {
    var a = GFWeb.audit, H = GFWeb.H, all = a.page.concat(GFWeb.pageTexts());
    all.forEach(function (t) {
      var boxes = [t.ink[0], H - t.ink[1] - t.ink[3], t.ink[2], t.ink[3],
                   t.box[0], H - t.box[1] - t.box[3], t.box[2], t.box[3]];
      var text = GFWeb.newString(t.text);
      var pb = _malloc(32), pc = _malloc(16), pr = _malloc(Math.max(1, t.behind.length));
      HEAPF32.set(boxes, pb >> 2);
      HEAPF32.set(t.ink_colour, pc >> 2);
      HEAPU8.set(t.behind, pr);
      _gf_audit_page_text(text, pb, t.css, pc, pr, t.behind.length / 3, t.cover ? 1 : 0);
      [text, pb, pc, pr].forEach(function (p) { _free(p); });
    });
    a.pageTexts = all.length;
  },
  auditDone: function (json, css, phone) {
    var a = GFWeb.audit;
    GFWeb.audit = null;
    if (a) a.resolve({ findings: JSON.parse(json), texts: a.texts.length, pageTexts: a.pageTexts || 0,
                       cssPerReference: css, phone: !!phone });
  },

  // A one-line notice over the game (saving failed, how to quit): a band along the bottom edge of the screen,
  // where no screen has its title, below the map's buttons and their labels (a second one stands on the
  // first). As its time runs out (`alpha` from 1 down to 0) it slides down out of the screen, whole: a
  // notice that faded instead would read poorly against the game behind it on its way out.
  NOTICE_TEXT: 23,  // 16.6 CSS pixels on the smallest phone screen the game fits
  drawNotice: function (text, slot, alpha) {
    if (alpha <= 0) return;
    var ctx = GFWeb.ctx, L = GFWeb.layout;
    ctx.setTransform(L.scale, 0, 0, L.scale, L.ox, L.oy);
    var size = GFWeb.NOTICE_TEXT;
    var font = GFWeb.fontFor(size, true);
    ctx.font = font;
    var w = Math.min(GFWeb.W - 40, ctx.measureText(text).width + 48);
    var h = 32, x = (GFWeb.W - w) / 2, top = GFWeb.H - h - slot * (h + 4);
    top += (1 - Math.min(alpha, 1)) * (GFWeb.H + L.oy / L.scale - top);
    ctx.globalAlpha = 0.82;
    ctx.fillStyle = '#000';
    ctx.fillRect(x, top, w, h);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#ffd86b';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    // The screen audit reads it as it reads the page's own texts: its letters' box and what lies behind.
    if (GFWeb.audit) {
      var m = ctx.measureText(text);
      var ink = [GFWeb.W / 2 - m.width / 2, top + h / 2 - m.actualBoundingBoxAscent, m.width,
                 m.actualBoundingBoxAscent + m.actualBoundingBoxDescent];
      GFWeb.audit.page.push({ text: text, ink: ink, box: [x, top, w, h], css: size * L.scale / L.dpr,
                              ink_colour: [1, 0xd8 / 255, 0x6b / 255, 1],
                              behind: GFWeb.auditReferencePixels(ink), cover: false });
    }
    ctx.fillText(text, GFWeb.W / 2, top + h / 2);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  },

  // ---- touches and keys --------------------------------------------------------------------------
  eventPoint: function (e) {
    var rect = GFWeb.canvas.getBoundingClientRect();
    return GFWeb.toReference(e.clientX - rect.left, e.clientY - rect.top);
  },

  onPointerDown: function (e) {
    e.preventDefault();
    GFWeb.audioResume();
    var p = GFWeb.eventPoint(e);
    if (p) GFWeb.presses.set(e.pointerId, p);
    else GFWeb.presses.delete(e.pointerId);
    // A slider follows the press from here; the canvas keeps the pointer's moves even past its edge.
    if (p) {
      GFWeb.pushDrag(1, p.x, p.y);
      try { GFWeb.canvas.setPointerCapture(e.pointerId); } catch (err) {}
    }
  },

  onPointerMove: function (e) {
    if (!GFWeb.presses.has(e.pointerId)) return;
    e.preventDefault();
    var rect = GFWeb.canvas.getBoundingClientRect();
    var p = GFWeb.toReference(e.clientX - rect.left, e.clientY - rect.top, true);
    if (p) GFWeb.pushDrag(2, p.x, p.y);
  },

  pushDrag: function (kind, x, y) {
    // A move replaces the move before it: a frame needs only where the press is now.
    var last = GFWeb.drags[GFWeb.drags.length - 1];
    if (kind === 2 && last && last[0] === 2) {
      last[1] = x;
      last[2] = y;
    } else if (GFWeb.drags.length < 64) {
      GFWeb.drags.push([kind, x, y]);
    }
  },

  takeDrag: function (out) {
    var d = GFWeb.drags.shift();
    if (!d) return 0;
    HEAPF32[out >> 2] = d[1];
    HEAPF32[(out >> 2) + 1] = d[2];
    return d[0];
  },

  // A touch is delivered where the finger (or the mouse button) comes up, when it went down inside the game
  // and did not travel.
  onPointerUp: function (e) {
    e.preventDefault();
    GFWeb.audioResume();
    // The end of a touch is what lets a page go full screen.
    if (e.pointerType === 'touch') GFWeb.askFullScreen();
    var down = GFWeb.presses.get(e.pointerId);
    GFWeb.presses.delete(e.pointerId);
    if (!down) return;
    GFWeb.pushDrag(3, 0, 0);
    var p = GFWeb.eventPoint(e);
    if (!p || Math.hypot(p.x - down.x, p.y - down.y) > GFWeb.TAP_SLOP) return;
    if (GFWeb.taps.length < 64) GFWeb.taps.push(p);
  },

  onKeyDown: function (e) {
    GFWeb.audioResume();
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      GFWeb.backPresses++;
      e.preventDefault();
    }
  },

  // The first touch asks for the whole screen (a tab's address bar and the phone's status bar go away), then
  // for landscape, which most browsers allow only in full screen or an installed app. Refusals are fine:
  // the game plays in the tab as it is. Asked once; a player who leaves full screen stays out of it.
  askFullScreen: function () {
    if (GFWeb.touchSeen) return;
    GFWeb.touchSeen = true;
    var fs = GFWeb.fullscreen;
    var lock = function () {
      try {
        if (screen.orientation && screen.orientation.lock)
          screen.orientation.lock('landscape').then(function () { fs.locked = true; }, function () {});
      } catch (e) {}
    };
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (document.fullscreenElement || document.webkitFullscreenElement || !request) {
      lock();
      return;
    }
    fs.asked = true;
    try {
      var asked = request.call(el, { navigationUI: 'hide' });
      if (asked && asked.then) asked.then(function () { fs.granted = true; lock(); }, lock);
      else lock();
    } catch (e) {
      lock();
    }
  },

  takeTap: function (out) {
    var t = GFWeb.taps.shift();
    if (!t) return 0;
    HEAPF32[out >> 2] = t.x;
    HEAPF32[(out >> 2) + 1] = t.y;
    return 1;
  },

  takeBack: function () {
    var n = GFWeb.backPresses;
    GFWeb.backPresses = 0;
    return n;
  },

  // ---- the screen reader's layer -------------------------------------------------------------------
  // The buttons of the game's current screen as real page buttons laid over the canvas at the same places
  // (scene::ScreenOutline says which, by name, place and id), in the game's reading order: Tab, a screen
  // reader and a phone's explore-by-touch reach them, and Enter, Space or a reader's "activate" presses the
  // game's button as a touch at its centre would. They are transparent and a finger or the mouse on them
  // does exactly what it does on the canvas: their pointer events go to the canvas's own handlers, and the
  // click that follows a pointer's press (detail above 0) is left alone. Only the keyboard's focus shows
  // them, as a ring in the colours of the game's own. The canvas carries the screen's description; the
  // game's lines (the combat's news, another screen) go to a polite live region.
  reader: { layer: null, news: null, byId: new Map(), list: [], presses: 0 },
  SLIDER_KEYS: { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1 },
  // Lines kept in the live region (a reader says each as it comes; older ones go).
  NEWS_KEPT: 3,

  readerInit: function () {
    var self = GFWeb, r = self.reader;
    r.layer = document.getElementById('reader');
    r.news = document.getElementById('reader-news');
    if (!r.layer) return;
    var forward = function (handler) {
      return function (e) {
        if (e.target === r.layer) return;
        handler(e);
      };
    };
    r.layer.addEventListener('pointerdown', forward(self.onPointerDown), { passive: false });
    r.layer.addEventListener('pointerup', forward(self.onPointerUp), { passive: false });
    r.layer.addEventListener('pointermove', forward(self.onPointerMove), { passive: false });
    r.layer.addEventListener('pointercancel', function (e) {
      if (self.presses.delete(e.pointerId)) self.pushDrag(3, 0, 0);
    });
    // The mouse takes no focus here (the ring is for the keyboard) and opens no menu.
    r.layer.addEventListener('mousedown', function (e) { e.preventDefault(); });
    r.layer.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    r.layer.addEventListener('click', function (e) {
      var el = e.target.closest ? e.target.closest('[data-gf]') : null;
      // A pointer's click: its touch has gone to the game already.
      if (!el || e.detail > 0 || el.getAttribute('aria-disabled') === 'true') return;
      e.preventDefault();
      self.readerPress(el, 0);
    });
    r.layer.addEventListener('keydown', function (e) {
      var el = e.target;
      if (!el || !el.dataset || !el.dataset.gf || el.getAttribute('role') !== 'slider') return;
      var step = self.SLIDER_KEYS[e.key];
      if (!step) return;
      e.preventDefault();
      self.readerPress(el, step);
    });
  },

  readerPress: function (el, step) {
    var id = el.dataset.gf.split('.');
    GFWeb.audioResume();
    GFWeb.reader.presses++;
    _gf_reader_press(Number(id[0]) >>> 0, Number(id[1]) >>> 0, step);
  },

  // The game's outline of its screen (JSON, see scene::ScreenOutline), sent when it changed.
  readerScreen: function (json) {
    var self = GFWeb, r = self.reader, outline;
    try {
      outline = JSON.parse(json);
    } catch (e) {
      console.warn('gridfighter: the screen reader\'s outline is not JSON (' + e.message + ')');
      return;
    }
    if (self.canvas) self.canvas.setAttribute('aria-label', outline.description || outline.screen || '');
    r.screen = outline.screen;
    r.list = outline.buttons || [];
    if (!r.layer) return;
    var focused = document.activeElement, hadFocus = !!(focused && r.layer.contains(focused));
    var keep = new Set();
    r.list.forEach(function (b) {
      keep.add(b.id);
      var el = r.byId.get(b.id);
      // A button that became a slider (or the other way) is made anew.
      if (el && (el.tagName === 'DIV') !== !!b.slider) {
        el.remove();
        el = null;
      }
      if (!el) {
        el = document.createElement(b.slider ? 'div' : 'button');
        if (b.slider) {
          el.setAttribute('role', 'slider');
          el.tabIndex = 0;
          el.setAttribute('aria-valuemin', '0');
          el.setAttribute('aria-valuemax', '100');
        } else {
          el.type = 'button';
        }
        el.dataset.gf = b.id;
        r.byId.set(b.id, el);
      }
      el.setAttribute('aria-label', b.label);
      if (b.slider) {
        el.setAttribute('aria-valuetext', b.label);
        var m = /(\d+)\s*%/.exec(b.label);
        if (m) el.setAttribute('aria-valuenow', m[1]);
        else el.removeAttribute('aria-valuenow');
      }
      if (b.enabled) el.removeAttribute('aria-disabled');
      else el.setAttribute('aria-disabled', 'true');
      el.gfRect = b.rect;
    });
    r.byId.forEach(function (el, id) {
      if (keep.has(id)) return;
      r.byId.delete(id);
      el.remove();
    });
    // In the game's order; an element already in its place is not moved (a moved element loses the focus).
    var at = r.layer.firstChild;
    r.list.forEach(function (b) {
      var el = r.byId.get(b.id);
      if (el === at) {
        at = at.nextSibling;
        return;
      }
      var wasFocused = document.activeElement === el;
      r.layer.insertBefore(el, at);
      if (wasFocused) el.focus({ preventScroll: true });
    });
    self.readerPlace();
    // The focused button went with its screen: the focus goes on to the new screen's first one.
    if (hadFocus && !r.layer.contains(document.activeElement) && r.layer.firstChild)
      r.layer.firstChild.focus({ preventScroll: true });
  },

  // Lays the page's buttons over the game's, through the letterbox (CSS pixels of the page).
  readerPlace: function () {
    var r = GFWeb.reader, L = GFWeb.layout;
    if (!r.layer || !L.dpr) return;
    r.byId.forEach(function (el) {
      var q = el.gfRect;
      if (!q) return;
      var st = el.style;
      st.left = (L.ox + q[0] * L.scale) / L.dpr + 'px';
      st.top = (L.oy + (GFWeb.H - q[1] - q[3]) * L.scale) / L.dpr + 'px';
      st.width = (q[2] * L.scale) / L.dpr + 'px';
      st.height = (q[3] * L.scale) / L.dpr + 'px';
    });
  },

  // One line of the game for the live region.
  readerSay: function (text) {
    var news = GFWeb.reader.news;
    if (!news || !text) return;
    var line = document.createElement('p');
    line.textContent = text;
    news.appendChild(line);
    while (news.childNodes.length > GFWeb.NEWS_KEPT) news.removeChild(news.firstChild);
  },

  // ---- keeping the screen awake ------------------------------------------------------------------
  wantAwake: false,
  wakeLock: null,
  keepAwake: function (on) {
    GFWeb.wantAwake = !!on;
    if (!on) {
      if (GFWeb.wakeLock) GFWeb.wakeLock.release().catch(function () {});
      GFWeb.wakeLock = null;
      return;
    }
    if (GFWeb.wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      GFWeb.wakeLock = lock;
      lock.addEventListener('release', function () { GFWeb.wakeLock = null; });
    }).catch(function () {});
  },

  pageHidden: function () {
    return document.visibilityState === 'hidden';
  },

  // Set when the page went to the background; the game pauses itself at its next frame and waits for the
  // player when it comes back.
  wasHidden: false,
  takeHidden: function () {
    var hidden = GFWeb.wasHidden || document.visibilityState === 'hidden';
    GFWeb.wasHidden = false;
    return hidden ? 1 : 0;
  },

  // The combat under way goes to the save as far as it went: the browser may kill a hidden page.
  keepCombat: function () {
    if (typeof _gf_keep_combat === 'function') {
      try { _gf_keep_combat(); } catch (e) {}
    }
  },

  onVisibility: function () {
    var visible = document.visibilityState === 'visible';
    if (!visible) {
      GFWeb.wasHidden = true;
      GFWeb.keepCombat();
    }
    // The browser drops the wake lock when the page is hidden; take it again on return.
    if (visible && GFWeb.wantAwake) GFWeb.keepAwake(true);
    // A hidden page stands still (the frames that some browsers still give it move nothing): its sound goes
    // quiet with it.
    var a = GFWeb.audio;
    if (!a) return;
    if (!visible && a.state === 'running') {
      GFWeb.hiddenWhileRunning = true;
      a.suspend().catch(function () {});
    } else if (visible && GFWeb.hiddenWhileRunning) {
      GFWeb.hiddenWhileRunning = false;
      a.resume().then(GFWeb.quietIfHidden, function () {});
    }
  },

  // ---- haptics ---------------------------------------------------------------------------------------
  // Kind 0: the Fighter is hit; 1: a victory. Given up for good once the device refuses (no vibrator, or
  // the browser says no); the menu's setting is the game's.
  VIBRATIONS: [30, [60, 50, 120]],
  hapticsRefused: false,
  vibrations: 0,

  canVibrate: function () {
    // A desktop browser has the call but nothing to shake: only a touch device is offered vibrations.
    return !GFWeb.hapticsRefused && typeof navigator.vibrate === 'function' && (navigator.maxTouchPoints || 0) > 0;
  },

  vibrate: function (kind) {
    if (!GFWeb.canVibrate()) return;
    var ok = false;
    try {
      ok = navigator.vibrate(GFWeb.VIBRATIONS[kind]);
    } catch (e) {
      ok = false;
    }
    if (ok) GFWeb.vibrations++;
    else GFWeb.hapticsRefused = true;
  },

  // ---- full screen -------------------------------------------------------------------------------
  isFullscreen: function () {
    return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
  },

  // Called in the frame that follows the player's touch, which browsers still count as the player's doing.
  toggleFullscreen: function () {
    try {
      if (GFWeb.isFullscreen()) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      } else {
        var el = document.documentElement;
        var ask = el.requestFullscreen || el.webkitRequestFullscreen;
        if (ask) {
          var asked = ask.call(el);
          if (asked && asked.catch) asked.catch(function () {});
        }
      }
    } catch (e) {}
  },

  openUrl: function (url) {
    window.open(url, '_blank', 'noopener');
  },

  // ---- replays -----------------------------------------------------------------------------------
  // A shared replay travels in the address's fragment ("#replay=..."), which the browser never sends.
  shareReplay: function (link) {
    var url = location.origin + location.pathname + location.search + '#replay=' + link;
    try { history.replaceState(null, '', url); } catch (e) { /* the address stays as it was */ }
    try {
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(url).catch(function () {});
    } catch (e) { /* the address bar holds it */ }
  },
  // ---- the clipboard ------------------------------------------------------------------------------
  // A line goes to the clipboard when the browser lets it; where it refuses (no permission, no secure
  // page, an old browser) the line shows in a box of the page, selected, for the player to copy by hand.
  // The game hears how it went: 2 copied, 3 shown to select.
  copyText: function (text, say, close) {
    var settle = function (how) { try { Module._gf_copy_settled(how); } catch (e) {} };
    var refused = function () { GFWeb.showCopyBox(text, say, close); settle(3); };
    try {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return refused();
      navigator.clipboard.writeText(text).then(function () { settle(2); }, refused);
    } catch (e) { refused(); }
  },
  showCopyBox: function (text, sayText, closeText) {
    var box = document.getElementById('gf-copy');
    if (!box) {
      box = document.createElement('div');
      box.id = 'gf-copy';
      box.setAttribute('role', 'dialog');
      box.style.cssText = 'position:fixed;left:50%;top:12px;transform:translateX(-50%);z-index:20;' +
        'width:min(92vw,560px);box-sizing:border-box;padding:12px;border-radius:10px;' +
        'background:#1d140c;color:#fff7e6;font:16px "GridfighterHangul","NanumGothic",sans-serif;' +
        'display:flex;flex-wrap:wrap;gap:8px;align-items:center';
      var say = document.createElement('div');
      say.id = 'gf-copy-say';
      say.style.cssText = 'flex:1 0 100%';
      var line = document.createElement('input');
      line.id = 'gf-copy-line';
      line.readOnly = true;
      line.style.cssText = 'flex:1 1 200px;min-height:44px;font:inherit;padding:0 8px;border-radius:6px;' +
        'border:2px solid #e8a23c;background:#fff7e6;color:#1d140c';
      var close = document.createElement('button');
      close.id = 'gf-copy-close';
      close.style.cssText = 'min-height:44px;min-width:72px;font:inherit;border-radius:6px;border:0;' +
        'background:#e8a23c;color:#1d140c';
      close.addEventListener('click', function () { box.style.display = 'none'; });
      box.appendChild(say);
      box.appendChild(line);
      box.appendChild(close);
      document.body.appendChild(box);
    }
    // The words in the game's language, as it passed them.
    document.getElementById('gf-copy-say').textContent = sayText;
    document.getElementById('gf-copy-close').textContent = closeText;
    var input = document.getElementById('gf-copy-line');
    input.value = text;
    box.style.display = 'flex';
    try { input.focus(); input.select(); } catch (e) {}
  },
  hideCopyBox: function () {
    var box = document.getElementById('gf-copy');
    if (box) box.style.display = 'none';
  },

  // The replay of the address the page was opened with, or of a link to one followed while it runs (the
  // fragment changed); the fragment is taken away, so that a reload does not open it again.
  replayFragmentPending: true,
  watchReplayLinks: function () {
    if (GFWeb.watchingReplayLinks) return;
    GFWeb.watchingReplayLinks = true;
    window.addEventListener('hashchange', function () {
      if ((location.hash || '').indexOf('#replay=') === 0) GFWeb.replayFragmentPending = true;
    });
  },
  takeReplayFragment: function () {
    GFWeb.watchReplayLinks();
    if (!GFWeb.replayFragmentPending) return null;
    GFWeb.replayFragmentPending = false;
    var hash = location.hash || '';
    if (hash.indexOf('#replay=') !== 0) return null;
    try { history.replaceState(null, '', location.origin + location.pathname + location.search); } catch (e) {}
    return hash.substring('#replay='.length);
  },

  // ---- sound -------------------------------------------------------------------------------------
  audio: null,
  musicGain: null,
  effectGain: null,
  volumes: { music: 0.7, effects: 1 },
  clips: new Map(),
  music: { path: '', source: null, loop: false, wanted: '' },
  soundLog: { effects: 0, lastEffect: '', musicStarts: 0 },

  // The sound starts with the title's first frame (making the audio context is work the title need not
  // wait for); what was asked for before it (music, clips to decode ahead) is done then.
  audioStarted: false,
  warmedSounds: [],
  startAudio: function () {
    if (GFWeb.audioStarted) return;
    GFWeb.audioStarted = true;
    GFWeb.audioInit();
    GFWeb.warmedSounds.forEach(function (dir) { GFWeb.warmSounds(dir); });
    var m = GFWeb.music;
    if (m.wanted) GFWeb.playMusic(m.wanted, m.wantedLoop);
  },

  audioInit: function () {
    var Ctor = window.AudioContext || window.webkitAudioContext;
    if (!Ctor) return;
    try {
      GFWeb.audio = new Ctor();
      GFWeb.musicGain = GFWeb.audio.createGain();
      GFWeb.effectGain = GFWeb.audio.createGain();
      GFWeb.musicGain.connect(GFWeb.audio.destination);
      GFWeb.effectGain.connect(GFWeb.audio.destination);
      GFWeb.setVolumes(GFWeb.volumes.music, GFWeb.volumes.effects);
    } catch (e) {
      GFWeb.audio = null;
    }
  },

  // The player's volumes, 0 to 1, for the music and for the effects.
  setVolumes: function (music, effects) {
    GFWeb.volumes = { music: music, effects: effects };
    if (GFWeb.musicGain) GFWeb.musicGain.gain.value = music;
    if (GFWeb.effectGain) GFWeb.effectGain.gain.value = effects;
  },

  // Browsers start audio suspended until the first touch or key. A resume can still be on its way when the
  // page is hidden (Firefox settles it later): once it settles on a hidden page the sound goes quiet again.
  audioResume: function () {
    GFWeb.startAudio();
    var a = GFWeb.audio;
    if (!a || a.state !== 'suspended' || GFWeb.pageHidden()) return;
    a.resume().then(GFWeb.quietIfHidden, function () {});
  },

  quietIfHidden: function () {
    var a = GFWeb.audio;
    if (!a || !GFWeb.pageHidden() || a.state !== 'running') return;
    GFWeb.hiddenWhileRunning = true;
    a.suspend().catch(function () {});
  },

  // The decoded clip of a file, decoded once; calls back with null when it cannot be decoded.
  clip: function (fsPath, done) {
    if (GFWeb.later.has(fsPath)) {
      GFWeb.whenArrived(fsPath, function () { GFWeb.clip(fsPath, done); });
      return;
    }
    var entry = GFWeb.clips.get(fsPath);
    if (entry && entry.buffer !== undefined) { done(entry.buffer); return; }
    if (entry) { entry.waiting.push(done); return; }
    entry = { buffer: undefined, waiting: [done] };
    GFWeb.clips.set(fsPath, entry);
    var finish = function (buffer) {
      entry.buffer = buffer;
      var w = entry.waiting;
      entry.waiting = [];
      w.forEach(function (f) { f(buffer); });
    };
    var bytes;
    try {
      bytes = FS.readFile(fsPath);
    } catch (e) {
      finish(null);
      return;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    try {
      GFWeb.audio.decodeAudioData(copy, finish, function () {
        console.warn('gridfighter: the sound ' + fsPath + ' is not a sound the browser can play');
        finish(null);
      });
    } catch (e) {
      finish(null);
    }
  },

  playEffect: function (fsPath) {
    var a = GFWeb.audio;
    if (!a) return;
    var asked = performance.now();
    GFWeb.clip(fsPath, function (buffer) {
      // An effect that took too long to decode would sound late and out of place: skip it.
      if (!buffer || performance.now() - asked > 300) return;
      var src = a.createBufferSource();
      src.buffer = buffer;
      src.connect(GFWeb.effectGain || a.destination);
      src.start();
      GFWeb.soundLog.effects++;
      GFWeb.soundLog.lastEffect = fsPath;
    });
  },

  stopMusic: function () {
    var m = GFWeb.music;
    m.wanted = '';
    if (m.source) {
      try { m.source.stop(); } catch (e) {}
      m.source.disconnect();
    }
    m.source = null;
    m.path = '';
  },

  playMusic: function (fsPath, loop) {
    var a = GFWeb.audio;
    GFWeb.stopMusic();
    var m = GFWeb.music;
    if (!a) {
      if (!GFWeb.audioStarted) {
        m.wanted = fsPath;
        m.wantedLoop = !!loop;
      }
      return;
    }
    m.wanted = fsPath;
    GFWeb.clip(fsPath, function (buffer) {
      if (!buffer || m.wanted !== fsPath || m.source) return;
      var src = a.createBufferSource();
      src.buffer = buffer;
      src.loop = !!loop;
      src.connect(GFWeb.musicGain || a.destination);
      src.start();
      m.source = src;
      m.path = fsPath;
      m.loop = !!loop;
      GFWeb.soundLog.musicStarts++;
      src.onended = function () { if (m.source === src) { m.source = null; m.path = ''; } };
    });
  },

  // Decodes every clip under a folder of the packaged assets ahead of its first use (the effects of the
  // folder that come after the title are decoded as they come).
  warmSounds: function (dir) {
    if (GFWeb.warmedSounds.indexOf(dir) < 0) GFWeb.warmedSounds.push(dir);
    if (!GFWeb.audio) return;
    GFWeb.walk(dir, /\.(ogg|wav)$/i, function (p) { GFWeb.clip(p, function () {}); });
  },

  // A text of the page as a C string on the module's heap; the caller frees it.
  newString: function (s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },
};

// The first frame waits for the game's font (the page preloads it), so that no text is drawn in a fallback
// font and then jumps; a font that does not come within three seconds is not waited for.
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
(Module['preRun'] = Module['preRun'] || []).push(function () {
  if (!document.fonts || !document.fonts.load) return;
  addRunDependency('gf-font');
  var done = false;
  var finish = function () {
    if (done) return;
    done = true;
    removeRunDependency('gf-font');
  };
  // A font that comes after the wait redraws what was drawn without it.
  document.fonts.load('24px "GridfighterHangul"', '가').then(function () {
    GFWeb.redrawWanted = true;
    finish();
  }, finish);
  setTimeout(finish, 3000);
});

// Read-only views for the browser tests and for measuring.
Module['gfLayout'] = function () {
  var L = GFWeb.layout;
  return { scale: L.scale, ox: L.ox, oy: L.oy, dpr: L.dpr, screenDpr: L.screenDpr, cssW: L.cssW, cssH: L.cssH,
           backW: L.backW, backH: L.backH, density: L.density, safe: Object.assign({}, L.safe),
           edge: Object.assign({}, L.edge),
           upright: GFWeb.upright, fullscreen: Object.assign({}, GFWeb.fullscreen), hdArrived: GFWeb.hdArrived };
};
Module['gfSound'] = function () {
  var m = GFWeb.music, a = GFWeb.audio;
  return {
    context: a ? a.state : 'none',
    music: m.path,
    musicLoops: m.loop,
    musicWanted: m.wanted,
    effects: GFWeb.soundLog.effects,
    vibrations: GFWeb.vibrations,
    vibrationRefused: GFWeb.hapticsRefused,
    lastEffect: GFWeb.soundLog.lastEffect,
    musicStarts: GFWeb.soundLog.musicStarts,
    musicVolume: GFWeb.volumes.music,
    effectVolume: GFWeb.volumes.effects,
  };
};
Module['gfFirstFrameAt'] = function () { return GFWeb.firstFrameAt; };
// What the screen reader's layer holds: the screen's name, its buttons as the game gave them, and the
// presses the page sent.
Module['gfReader'] = function () {
  var r = GFWeb.reader;
  return { screen: r.screen, buttons: r.list.slice(), presses: r.presses };
};
// Starts collecting the texts drawn (see probeText) and returns what was collected since the last call.
Module['gfProbeText'] = function () {
  var seen = GFWeb.probe || [];
  GFWeb.probe = [];
  GFWeb.probeBoxes = [];
  GFWeb.redrawWanted = true;
  return seen;
};
// The screen audit of the next whole frame: resolves to { findings: [{ check, what }], texts, ... }. `phone`:
// the size rules of a phone hold.
// Under a held clock (window.gfHeldClock) the frame audited is the screen as it stands, once every picture
// it shows has been decoded (its sharper copy too, on a screen of high density), so that a moment reads the
// same on every run.
Module['gfAudit'] = function (options) {
  var ask = function () {
    return new Promise(function (resolve) {
      GFWeb.audit = { phone: !!(options && options.phone), texts: [], page: [], resolve: resolve };
      if (GFWeb.held) _gf_draw_now();
    });
  };
  return GFWeb.held ? GFWeb.picturesSettled().then(ask) : ask();
};
// The held clock: runs that many frames of 1/60 s at once (input, game steps, drawing); returns how many ran.
Module['gfStep'] = function (frames) { return _gf_step(Math.max(0, frames | 0)); };
// Under a held clock: a combat with every square of the grid taken (a crowded field no level arranges).
Module['gfCrowd'] = function () { return _gf_crowd() === 1; };
Module['gfSnapshot'] = function () { return JSON.parse(UTF8ToString(_gf_snapshot())); };
// Plays a replay (the text of its link) in the running game to its end: {steps, problem}.
Module['gfCheckReplay'] = function (text) {
  var p = GFWeb.newString(String(text));
  try { return JSON.parse(UTF8ToString(_gf_check_replay(p))); } finally { _free(p); }
};
// The daily run's day and seeds at a moment in UTC (seconds since 1970).
Module['gfDaily'] = function (utcSeconds) { return JSON.parse(UTF8ToString(_gf_daily(utcSeconds))); };
// The frame figures, with what the canvas was asked to do: whole frames and regions drawn, and draw calls.
Module['gfStats'] = function () {
  var stats = JSON.parse(UTF8ToString(_gf_stats()));
  var c = GFWeb.counts;
  stats.canvas = { frames: c.frames, regions: c.regions, calls: c.calls, tints: c.tints, scaled: c.scaled,
                   caches: c.caches };
  return stats;
};
