// The web build's figures, in headless Chromium on SwiftShader over loopback, as RESULT lines:
//   web_first_menu_ms      the page's start (navigation) to the main menu's first frame
//   web_bytes_before_menu  bytes transferred before it (tools/web-serve gzips as a host does:
//                          headers and compressed bodies)
//   web_bytes_before_menu_uncompressed  the same files' decoded bodies
//   web_bytes_before_menu_plain, web_first_menu_ms_plain  the same two figures with
//                          tools/web-serve --no-gzip, a host that does not compress
//   web_wasm_kb            the program's size
//   web_fps_median         frames per second during a throw at 540 x 960 (median of the
//                          one-second windows from the launch on)
//   web_frame_ms_median    the same as a frame time
//   node tests/web/web-bench.mjs SITE_DIR [runs]
import { statSync } from 'node:fs';
import path from 'node:path';
import { Game, launch, serve } from './browser.mjs';

const site = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.argv[3] || 3);
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const server = await serve(site);
const firstMenu = [];
const bytes = [];
const decoded = [];
const fps = [];
try {
  for (let run = 0; run < runs; ++run) {
    const browser = await launch();
    try {
      const page = browser.context.pages()[0] || await browser.context.newPage();
      const game = new Game(page);
      game.cdp = await browser.context.newCDPSession(page);
      // Frame times from the page's own clock, kept by the game's per-frame hook.
      await page.addInitScript(() => {
        window.tenpinFrames = [];
        const keep = () => { window.tenpinFrames.push(performance.now()); requestAnimationFrame(keep); };
        requestAnimationFrame(keep);
      });
      await page.goto(server.url + 'index.html?trace');
      await page.waitForFunction(() => window.tenpinLoad && window.tenpinLoad.menuFrameMs > 0, null,
        { timeout: 120000 });
      const load = await page.evaluate(() => window.tenpinLoad);
      firstMenu.push(load.menuFrameMs);
      bytes.push(load.bytesAtMenu);
      decoded.push(load.decodedBytesAtMenu);
      await game.tap(await game.button('UICanvas/MainMenu/SingleGameBtn'));
      await game.throwBall();
      const from = await page.evaluate(() => performance.now());
      await page.waitForTimeout(5000);
      const windows = await page.evaluate((t0) => {
        const f = window.tenpinFrames.filter((t) => t >= t0);
        const out = [];
        for (let w = t0; w + 1000 <= f[f.length - 1]; w += 1000) {
          out.push(f.filter((t) => t >= w && t < w + 1000).length);
        }
        return out;
      }, from);
      fps.push(median(windows));
    } finally {
      await browser.close();
    }
  }
} finally {
  server.stop();
}

// The same load from a host that does not compress, in the same run.
const plain = await serve(site, ['--no-gzip']);
const plainMenu = [];
const plainBytes = [];
try {
  for (let run = 0; run < runs; ++run) {
    const browser = await launch();
    try {
      const page = browser.context.pages()[0] || await browser.context.newPage();
      await page.goto(plain.url + 'index.html');
      await page.waitForFunction(() => window.tenpinLoad && window.tenpinLoad.menuFrameMs > 0, null,
        { timeout: 120000 });
      const load = await page.evaluate(() => window.tenpinLoad);
      plainMenu.push(load.menuFrameMs);
      plainBytes.push(load.bytesAtMenu);
    } finally {
      await browser.close();
    }
  }
} finally {
  plain.stop();
}

const wasmKb = statSync(path.join(site, 'tenpin.wasm')).size / 1024;
const fpsMedian = median(fps);
console.log(`RESULT web_first_menu_ms=${Math.round(median(firstMenu))}`);
console.log(`RESULT web_bytes_before_menu=${Math.round(median(bytes))}`);
console.log(`RESULT web_bytes_before_menu_uncompressed=${Math.round(median(decoded))}`);
console.log(`RESULT web_first_menu_ms_plain=${Math.round(median(plainMenu))}`);
console.log(`RESULT web_bytes_before_menu_plain=${Math.round(median(plainBytes))}`);
console.log(`RESULT web_wasm_kb=${Math.round(wasmKb)}`);
console.log(`RESULT web_fps_median=${fpsMedian.toFixed(1)}`);
console.log(`RESULT web_frame_ms_median=${(1000 / fpsMedian).toFixed(1)}`);
