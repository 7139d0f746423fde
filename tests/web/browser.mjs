// Shared by the web test and the web bench: the site served on loopback, headless Chromium
// (Debian's, found on PATH) driven by playwright-core, and the game's --trace lines read from
// the page's console.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// tools/web-serve on a free port (`args`: more of its options); resolves to { url, stop }.
export function serve(site, args = []) {
  return new Promise((resolve, reject) => {
    const proc = spawn('python3', [path.join(root, 'tools', 'web-serve'), '--port', '0', '--dir', site, ...args],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^RESULT web_serve_url=(\S+)$/m);
      if (m) resolve({ url: m[1], stop: () => proc.kill('SIGTERM') });
    });
    proc.on('exit', (code) => reject(new Error(`web-serve exited (${code})`)));
  });
}

export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
      .toString().trim();
  } catch {
    throw new Error('no chromium on PATH (apt-get install chromium)');
  }
}

// A browser with a new, empty profile. `options`: viewport {width, height}, deviceScaleFactor.
export async function launch(options = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tenpin-chromium-'));
  const args = [
    '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--disable-renderer-backgrounding', '--disable-dev-shm-usage',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
    '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: options.viewport || { width: 540, height: 960 },
    deviceScaleFactor: options.deviceScaleFactor || 1,
    hasTouch: true,
    isMobile: !!options.isMobile,
  });
  const close = async () => {
    await context.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// One page of the game: its trace lines, waited for in order, and touches sent through the
// DevTools protocol as a phone's finger would.
export class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];      // { clock, text } from the trace, and every other console line as text
    this.console = [];
    this.next = 0;        // the first line not yet waited for
    this.buttons = new Map();
    this.waiters = [];
    page.on('console', (msg) => this.onLine(msg.text()));
    page.on('pageerror', (e) => this.console.push('pageerror: ' + e.message));
  }

  // A Game on the context's first page, not yet at any address (its caller may prepare the
  // page first: routes, scripts, the origin's storage).
  static async attach(context) {
    const page = context.pages()[0] || await context.newPage();
    const game = new Game(page);
    game.cdp = await context.newCDPSession(page);
    return game;
  }

  static async open(context, url) {
    const game = await Game.attach(context);
    await game.page.goto(url);
    return game;
  }

  onLine(text) {
    this.console.push(text);
    const m = text.match(/^(\d+\.\d\d) (.*)$/);
    if (!m) return;
    const line = { clock: Number(m[1]), text: m[2] };
    this.lines.push(line);
    let b;
    if ((b = line.text.match(/^button (\S+) (-?\d+) (-?\d+)$/))) this.buttons.set(b[1], { x: +b[2], y: +b[3] });
    if ((b = line.text.match(/^button-gone (\S+)$/))) this.buttons.delete(b[1]);
    for (const w of this.waiters.slice()) w();
  }

  // Forgets the lines so far (after a reload: the new page's lines only).
  reset() {
    this.next = this.lines.length;
    this.buttons.clear();
  }

  // The first line from `next` on whose text matches `pattern` whole; its groups. Throws with the
  // tail of the console after `seconds`.
  waitFor(pattern, seconds = 60) {
    const re = new RegExp('^(?:' + pattern + ')$');
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = this.next; i < this.lines.length; ++i) {
          const m = this.lines[i].text.match(re);
          if (m) {
            this.next = i + 1;
            done();
            resolve(m.slice(1));
            return true;
          }
        }
        return false;
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no "${pattern}" within ${seconds} s\n` + this.report()));
      }, seconds * 1000);
      const done = () => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
      };
      this.waiters.push(check);
      check();
    });
  }

  async button(name, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    while (!this.buttons.has(name)) {
      if (Date.now() > until) throw new Error(`no button ${name}\n` + this.report());
      await new Promise((r) => setTimeout(r, 50));
    }
    return this.buttons.get(name);
  }

  report() {
    return this.console.slice(-40).join('\n');
  }

  // The canvas's pixels per CSS pixel (the trace gives drawable pixels).
  async pixelRatio() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width / c.getBoundingClientRect().width;
    });
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  // A tap at a point in drawable pixels.
  async tap(p) {
    const r = await this.pixelRatio();
    await this.touch('touchStart', [{ x: p.x / r, y: p.y / r, id: 1 }]);
    await this.page.waitForTimeout(80);
    await this.touch('touchEnd', []);
  }

  // A finger pressed at `from`, moved to `to` in `moves` steps about a frame apart, lifted.
  async swipe(from, to, moves = 12) {
    const r = await this.pixelRatio();
    await this.touch('touchStart', [{ x: from.x / r, y: from.y / r, id: 1 }]);
    for (let i = 1; i <= moves; ++i) {
      await this.page.waitForTimeout(30);
      await this.touch('touchMove', [{
        x: (from.x + (to.x - from.x) * i / moves) / r,
        y: (from.y + (to.y - from.y) * i / moves) / r, id: 1,
      }]);
    }
    await this.page.waitForTimeout(30);
    await this.touch('touchEnd', []);
  }

  // From the ball waiting for a throw: a swipe up the lane past the aim point.
  async throwBall() {
    const [bx, by, ax, ay] = (await this.waitFor('ready (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)')).map(Number);
    if (!(ay < by)) throw new Error('down the lane is not up the screen');
    await this.swipe({ x: bx, y: by }, { x: ax, y: by + (ay - by) * 5 / 4 });
    await this.waitFor('thrown 0', 20);
  }
}
