// The web build played in headless Chromium on SwiftShader: the menu, a single game started by
// a tap, a touch swipe that knocks pins down, the browser's Back in a game, a matched game
// against the same-origin probe, a reload that keeps the coins, the service worker's offline
// start, a phone's viewport (390 x 844 at a pixel ratio of 3), and bad input (a corrupt or
// foreign store, a missing asset package, no WebGL 2). Screenshots go to the folder given.
//   node tests/web/web-test.mjs SITE_DIR SHOTS_DIR
import { mkdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { Game, launch, serve } from './browser.mjs';

const site = path.resolve(process.argv[2] || 'build/web');
const shots = path.resolve(process.argv[3] || 'build/web-test');
mkdirSync(shots, { recursive: true });

const results = [];
async function check(name, body) {
  const began = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}
// One raw request (no decoding): { status, headers, body }.
function request(url, method, headers) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}
async function waitForConsole(game, re, seconds) {
  const until = Date.now() + seconds * 1000;
  while (!game.console.some((l) => re.test(l))) {
    if (Date.now() > until) throw new Error(`no console line ${re} within ${seconds} s\n` + game.report());
    await new Promise((r) => setTimeout(r, 200));
  }
}

// A check in a browser of its own (a fresh profile), closed after it: `body` gets a Game on the
// browser's first page, not yet at any address.
async function inFreshBrowser(body, options) {
  const b = await launch(options);
  try {
    await body(await Game.attach(b.context));
  } finally {
    await b.close();
  }
}

let server = await serve(site);
const page = (query = '') => server.url + 'index.html?trace' + query;

try {
  await check('the server gzips what compresses when the request allows it, with its length', async () => {
    const cases = [
      // file, Accept-Encoding, gzipped
      ['tenpin.wasm', 'gzip, deflate, br', true],
      ['tenpin-core.data', 'gzip', true],
      ['tenpin.js', '*', true],
      ['', 'gzip', true],  // the folder's index.html
      ['manifest.webmanifest', 'br;q=1, gzip;q=0.5', true],
      ['tenpin-core.data', undefined, false],
      ['tenpin-core.data', 'identity', false],
      ['tenpin.wasm', 'gzip;q=0', false],
      ['tenpin.wasm', 'br, *;q=0', false],
      ['icons/icon-192.png', 'gzip', false],  // already compressed
    ];
    for (const [file, accept, gzipped] of cases) {
      const what = `${file || '/'} with Accept-Encoding ${accept}`;
      const disk = readFileSync(path.join(site, file || 'index.html'));
      const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
      const got = await request(server.url + file, 'GET', headers);
      expect(got.status === 200, `${what}: HTTP ${got.status}`);
      expect((got.headers['content-encoding'] === 'gzip') === gzipped, `${what}: Content-Encoding ${got.headers['content-encoding']}`);
      expect(Number(got.headers['content-length']) === got.body.length, `${what}: Content-Length ${got.headers['content-length']} for ${got.body.length} bytes`);
      expect((gzipped ? gunzipSync(got.body) : got.body).equals(disk), `${what}: the body is the file`);
      expect(got.headers['cache-control'] === 'no-cache', `${what}: Cache-Control ${got.headers['cache-control']}`);
      if (!file.endsWith('.png')) expect(/accept-encoding/i.test(got.headers.vary || ''), `${what}: Vary ${got.headers.vary}`);
      const head = await request(server.url + file, 'HEAD', headers);
      expect(head.body.length === 0 && head.headers['content-length'] === got.headers['content-length'],
        `${what}: HEAD gives the same length and no body`);
      const again = await request(server.url + file, 'GET', { ...headers, 'If-Modified-Since': got.headers['last-modified'] });
      expect(again.status === 304 && again.body.length === 0, `${what}: unchanged gives 304, not ${again.status}`);
    }
  });

  // One profile through the player's session: its store and its service worker carry over.
  const browser = await launch();
  try {
    let game;
    await check('the menu comes up with a new player\'s coins', async () => {
      game = await Game.open(browser.context, page());
      await game.waitFor('coins 2000', 90);
      await game.button('UICanvas/MainMenu/SingleGameBtn');
      await game.page.waitForTimeout(1500);  // the camera's sway and the menu's fade settle
      await game.page.screenshot({ path: path.join(shots, 'menu.png') });
      // SwiftShader behind the masked renderer name: the software tier, as on llvmpipe.
      expect(game.console.some((l) => /SwiftShader.* draws in software/.test(l)),
        'the renderer takes the software tier on SwiftShader\n' + game.report());
      const load = await game.page.evaluate(() => window.tenpinLoad);
      expect(load.bytesAtMenu > 0 && load.bytesAtMenu < load.decodedBytesAtMenu,
        `the menu's files came compressed: ${load.bytesAtMenu} bytes for ${load.decodedBytesAtMenu}`);
    });
    await check('the ball\'s sounds arrive after the menu and the ball takes them', async () => {
      await waitForConsole(game, /the ball's sounds came after the scene's start: [1-9]\d* clips loaded/, 60);
    });
    await check('a tap on SINGLE GAME starts a game and a touch swipe knocks pins down', async () => {
      await game.tap(await game.button('UICanvas/MainMenu/SingleGameBtn'));
      await game.waitFor('game started .*', 20);
      const [bx, by] = (await game.waitFor('ready (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)', 30)).map(Number);
      game.next -= 1;  // throwBall reads the same line
      await game.page.screenshot({ path: path.join(shots, 'aim.png') });
      expect(bx > 0 && by > 0, 'the ball is on the screen');
      await game.throwBall();
      await game.page.waitForTimeout(2600);
      await game.page.screenshot({ path: path.join(shots, 'pins.png') });
      await game.page.waitForTimeout(400);
      await game.page.screenshot({ path: path.join(shots, 'pins-later.png') });
      const [mark] = await game.waitFor('text UICanvas/ScorePanel/round_1 (.*)', 30);
      expect(/^[1-9X]$/.test(mark), `the first ball's mark is "${mark}", no pins fell\n` + game.report());
    });
    await check('the browser\'s Back in a game opens the quit dialog', async () => {
      await game.page.goBack();
      await game.waitFor('held 1', 10);
      await game.button('UICanvas/CommonInfoDialog/ResumeBtn', 10);
    });
    await check('a matched game against the same-origin probe takes its fee', async () => {
      game.reset();
      await game.page.reload();
      await game.waitFor('coins 2000', 90);
      await game.tap(await game.button('UICanvas/MainMenu/MultiGameBtn'));
      await game.waitFor('probe [02] 1', 30);
      await game.waitFor('coins 1800', 30);
    });
    await check('a reload keeps the coins (IndexedDB)', async () => {
      await game.page.waitForFunction(() => !window.Module || !Module.tenpinStoreIdle || Module.tenpinStoreIdle());
      game.reset();
      await game.page.reload();
      await game.waitFor('coins 1800', 90);
    });
    await check('the service worker caches the game: it starts offline and says so', async () => {
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      expect(await game.page.evaluate(() => !!navigator.serviceWorker.controller),
        'the page is controlled by the service worker');
      // Offline for the page, and the server gone too (the browser's offline mode does not
      // reach a service worker's own fetches).
      await browser.context.setOffline(true);
      server.stop();
      game.reset();
      await game.page.reload();
      await game.waitFor('coins 1800', 90);
      await game.tap(await game.button('UICanvas/MainMenu/MultiGameBtn'));
      await game.waitFor('probe 2 0', 30);
      await game.button('UICanvas/MatchUI/BackBtn', 10);
      await browser.context.setOffline(false);
    });
  } finally {
    await browser.close();
    server.stop();
    server = await serve(site);
  }

  await check('a phone\'s 390 x 844 viewport at a pixel ratio of 3 shows the whole canvas', async () => {
    await inFreshBrowser(async (game) => {
      await game.page.goto(page());
      await game.button('UICanvas/MainMenu/SingleGameBtn', 120);
      await game.page.waitForTimeout(1500);
      const box = await game.page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, left: r.left, top: r.top, cw: r.width, ch: r.height,
                 vw: innerWidth, vh: innerHeight };
      });
      expect(box.left === 0 && box.top === 0 && box.cw === box.vw && box.ch === box.vh,
        `the canvas fills the viewport: ${JSON.stringify(box)}`);
      expect(box.w === 780 && box.h === 1688, `pixels at the ratio capped at 2: ${JSON.stringify(box)}`);
      const single = await game.button('UICanvas/MainMenu/SingleGameBtn');
      expect(single.x > 0 && single.x < box.w && single.y > 0 && single.y < box.h,
        'the menu\'s button lies inside the canvas');
      await game.page.screenshot({ path: path.join(shots, 'phone-390x844x3.png') });
      await game.tap(single);
      await game.waitFor('game started .*', 20);
    }, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true });
  });

  await check('a corrupt store is set aside and the game starts fresh', async () => {
    await inFreshBrowser(async (game) => {
      const p = game.page;
      await p.goto(server.url + 'probe.txt');
      // What IDBFS keeps for /data/prefs.json, with text that is not JSON.
      await p.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data', 21);
        open.onupgradeneeded = () => {
          const store = open.result.createObjectStore('FILE_DATA');
          store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        open.onsuccess = () => {
          const tx = open.result.transaction('FILE_DATA', 'readwrite');
          const s = tx.objectStore('FILE_DATA');
          s.put({ timestamp: new Date(), mode: 16877 }, '/data');
          s.put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode('{"coins": 9') }, '/data/prefs.json');
          tx.oncomplete = () => resolve();
          tx.onerror = () => reject(tx.error);
        };
        open.onerror = () => reject(open.error);
      }));
      await p.goto(page());
      await game.waitFor('coins 2000', 90);
      expect(game.console.some((l) => /prefs\.json is not valid JSON; kept aside as/.test(l)),
        'the corrupt store is reported and kept aside');
    });
  });

  await check('a foreign IndexedDB database is reported and the game starts fresh', async () => {
    await inFreshBrowser(async (game) => {
      const p = game.page;
      await p.goto(server.url + 'probe.txt');
      await p.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('something-else');
        open.onsuccess = () => { open.result.close(); resolve(); };
        open.onerror = () => reject(open.error);
      }));
      await p.goto(page());
      await game.waitFor('coins 2000', 90);
      expect(game.console.some((l) => /could not be read .*starts fresh/.test(l)),
        'the unreadable store is reported');
    });
  });

  await check('a missing asset package shows the stand-ins, not a blank page', async () => {
    await inFreshBrowser(async (game) => {
      const p = game.page;
      await p.route(/tenpin-core\.data$/, (route) => route.fulfill({ status: 404, body: 'gone' }));
      await p.goto(page());
      await game.waitFor('scene .*', 90);
      expect(game.console.some((l) => /could not load tenpin-core\.data/.test(l)),
        'the missing package is reported');
      await p.waitForFunction(() => window.tenpinLoad && window.tenpinLoad.menuFrameMs > 0, null, { timeout: 90000 });
      await p.waitForTimeout(1500);
      await p.screenshot({ path: path.join(shots, 'missing-package.png') });
      await game.button('UICanvas/MainMenu/SingleGameBtn', 60);
      expect(!(await p.isVisible('#message')), 'no error message covers the page');
    });
  });

  await check('behind a masked renderer name, slow first frames take the software tier', async () => {
    await inFreshBrowser(async (game) => {
      const p = game.page;
      // A browser that gives no unmasked renderer name either.
      await p.addInitScript(() => {
        const real = WebGL2RenderingContext.prototype.getExtension;
        WebGL2RenderingContext.prototype.getExtension = function (name) {
          return name === 'WEBGL_debug_renderer_info' ? null : real.call(this, name);
        };
      });
      // Any frame counts as slow here, so the switch comes on any machine.
      await p.goto(page('&software-tier-ms=0'));
      await game.waitFor('coins 2000', 90);
      await waitForConsole(game, /the first second's frames took .* the software tier from now on/, 30);
      // The renderer names its new tier once it has rebuilt, a frame or more later.
      await waitForConsole(game, /draws in software/, 30);
      const tiers = game.console.filter((l) => /draws in software/.test(l));
      expect(tiers.length === 1 && !/SwiftShader/.test(tiers[0]), 'one switch, by the frame times\n' + game.report());
      await game.tap(await game.button('UICanvas/MainMenu/SingleGameBtn'));
      await game.waitFor('game started .*', 20);
      await game.throwBall();
      await p.screenshot({ path: path.join(shots, 'software-tier.png') });
    });
  });

  await check('without WebGL 2 the page says so', async () => {
    await inFreshBrowser(async (game) => {
      const p = game.page;
      await p.addInitScript(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      await p.goto(page());
      await p.waitForSelector('#message', { state: 'visible', timeout: 20000 });
      const text = await p.textContent('#message');
      expect(/WebGL 2/.test(text), `the message: "${text}"`);
    });
  });
} finally {
  server.stop();
}

const failed = results.filter((r) => !r.ok);
console.log(`RESULT web_test_passed=${results.length - failed.length}`);
console.log(`RESULT web_test_failed=${failed.length}`);
process.exit(failed.length === 0 ? 0 : 1);
