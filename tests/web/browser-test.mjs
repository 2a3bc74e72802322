// The browser build end to end: serves build/web/ on 127.0.0.1, opens it in headless Chromium as
// a phone would (390x844 CSS pixels, three pixels per point, touch), and plays: the level start
// screen shows, a tap on the next button starts the fight, a touch drag moves the stickman, the
// release makes him fire (the ammunition falls), the page hidden and shown pauses and resumes the
// game (and writes the save to local storage), a lost WebGL context comes back without a reload.
// Nothing may reach the console as an error. Screenshots and the measurements go to
// build/web-test/ (or the folder given as the first argument).
//   node tests/web/browser-test.mjs [artefact folder]
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const site = join(root, 'build/web');
const artefacts = resolve(process.argv[2] ?? join(root, 'build/web-test'));
mkdirSync(artefacts, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    if (path === '/blank') {
      // A page of the same origin without the game: its local storage is the game's.
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>blank</title>');
      return;
    }
    const file = join(site, path === '/' ? 'index.html' : path);
    if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

function findChromium() {
  if (process.env.QB_CHROMIUM) return process.env.QB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (set QB_CHROMIUM to its path)');
}

const results = { checks: [] };
let failed = 0;
function check(name, ok, detail = '') {
  results.checks.push({ name, ok, detail });
  if (!ok) failed += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function waitFor(page, what, predicate, timeoutMs) {
  const until = Date.now() + timeoutMs;
  let state = null;
  while (Date.now() < until) {
    state = await page.evaluate(() => (window.quellbrand ? window.quellbrand.state() : null));
    if (state && predicate(state)) return state;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
}

const state = (page) => page.evaluate(() => window.quellbrand.state());

async function setHidden(page, hidden) {
  // Headless Chromium's tabs are always visible: the page is told it is hidden as a browser
  // going to the background tells it, through the visibility properties and the event.
  await page.evaluate((isHidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (isHidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
const errors = [];
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));

  // The fight's visit plays a fixed seed at a fixed frame delta, so that the game does the same
  // at whatever pace a busy machine draws it; the second visit below is the player's (real time).
  await page.goto(`${url}?seed=7&dt=0.0166667`);
  const start = await waitFor(page, 'the level start screen', (s) => s.state === 'LevelStart' && s.levelStartFrameMs && s.nextButton, 60000);
  check('the canvas is the phone screen at three pixels per point', start.width === 1170 && start.height === 2532, `${start.width}x${start.height}`);
  check('the level start screen shows', true, `first frame ${Math.round(start.levelStartFrameMs)} ms after the page load began`);
  await sleep(300);
  await page.screenshot({ path: join(artefacts, '1-level-start.png') });

  const [x, y] = start.nextButtonCss;
  await page.touchscreen.tap(x, y);
  const fight = await waitFor(page, 'the fight', (s) => s.state === 'Level' && s.player && typeof s.ammo === 'number', 60000);
  check('a tap on the next button starts the fight', true);
  const sound = await page.evaluate(() => (Module.qbAudio && Module.qbAudio.context ? Module.qbAudio.context.state : 'none'));
  check('the first touch starts the sound', sound === 'running', `audio context ${sound}`);

  // A drag to the side on the lower half of the screen: the floating joystick moves the stickman;
  // letting go, he fires by himself. The boss's attacks are random and fast, so a stickman killed
  // before his first shot plays the level again (its next button), up to six fights.
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  let moved = 0;
  let shot = null;
  let attempts = 0;
  for (attempts = 1; attempts <= 6 && !(moved > 0.5 && shot); ++attempts) {
    if (attempts > 1) {
      const over = await waitFor(page, 'the next button after the fight', (s) => s.nextButton && s.state !== 'Level', 120000);
      await page.touchscreen.tap(...over.nextButtonCss);
      if (over.state === 'LevelFinish') {
        // Between two fights the house advert may show: its close button goes first.
        let again = await waitFor(page, 'the level start screen again', (s) => (s.state === 'LevelStart' && s.nextButton) || s.advertClose, 60000);
        if (again.advertClose) {
          await page.touchscreen.tap(...again.advertCloseCss);
          again = await waitFor(page, 'the level start screen again', (s) => s.state === 'LevelStart' && s.nextButton, 60000);
        }
        await page.touchscreen.tap(...again.nextButtonCss);
      }
      await waitFor(page, 'the fight again', (s) => s.state === 'Level' && s.player && typeof s.ammo === 'number', 60000);
    }
    const before = await state(page);
    const ox = 195, oy = 640;
    await touch('touchStart', [{ x: ox, y: oy }]);
    for (let i = 1; i <= 10; ++i) {
      await touch('touchMove', [{ x: ox + 8 * i, y: oy }]);
      await sleep(16);
    }
    await page.screenshot({ path: join(artefacts, '2-fight.png') });
    // Held for 0.4 s of game time.
    const during = await waitFor(page, 'the drag', (s) => s.frames >= before.frames + 24, 60000);
    await page.screenshot({ path: join(artefacts, '3-drag.png') });
    moved = Math.hypot(during.player[0] - before.player[0], during.player[2] - before.player[2]);
    await touch('touchEnd', []);
    try {
      shot = await waitFor(page, 'a shot', (s) => s.state !== 'Level' || s.ammo < during.ammo || s.frames > during.frames + 300, 120000);
      if (shot.state === 'Level' && !(shot.ammo < during.ammo)) shot = null;
      if (shot && shot.state !== 'Level') shot = null;
      else if (shot) shot.before = during.ammo;
    } catch (error) {
      shot = null;
    }
  }
  results.fightAttempts = attempts - 1;
  check('a touch drag moves the stickman', moved > 0.5, `moved ${moved.toFixed(2)} m, fight ${attempts - 1}`);
  check('the release fires (the ammunition count falls)', shot !== null, shot ? `${shot.before} -> ${shot.ammo}` : 'no shot');
  await sleep(300);
  await page.screenshot({ path: join(artefacts, '4-firing.png') });

  await setHidden(page, true);
  const hidden = await waitFor(page, 'the pause', (s) => s.paused, 10000);
  await sleep(500);
  const stillHidden = await state(page);
  check('the page hidden pauses the game', stillHidden.paused && stillHidden.frames === hidden.frames, `${hidden.frames} -> ${stillHidden.frames} frames`);
  const saved = await page.evaluate(() => localStorage.getItem('quellbrand:/save/prefs.json'));
  check('going to the background writes the save to local storage', typeof saved === 'string' && saved.length > 2);
  await setHidden(page, false);
  const shown = await waitFor(page, 'the game going on', (s) => !s.paused && s.frames > stillHidden.frames + 10, 60000);
  check('the page shown again resumes the game', shown.state === 'Level' || shown.state === 'LevelFinish', `${shown.frames} frames`);

  await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    window.qbLoseContext = gl.getExtension('WEBGL_lose_context');
    window.qbLoseContext.loseContext();
  });
  await waitFor(page, 'the lost context', (s) => s.contextLost, 30000);
  await page.evaluate(() => window.qbLoseContext.restoreContext());
  const restored = await waitFor(page, 'the context back', (s) => !s.contextLost, 30000);
  const drawing = await waitFor(page, 'frames on the restored context', (s) => s.frames > restored.frames + 10, 60000);
  await sleep(500);
  await page.screenshot({ path: join(artefacts, '5-context-restored.png') });
  check('a lost WebGL context comes back without a reload', drawing.frames > restored.frames);

  results.console = errors;
  check('no errors in the console', errors.length === 0, errors.slice(0, 3).join(' | '));

  // A corrupt save: the next visit keeps it aside, starts from the defaults and says so.
  await page.close();
  const second = await context.newPage();
  const warnings = [];
  second.on('console', (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  second.on('pageerror', (error) => errors.push(String(error)));
  await second.goto(`${url}blank`);
  await second.evaluate(() => localStorage.setItem('quellbrand:/save/prefs.json', '{"broken'));
  await second.goto(url);
  const visit = await waitFor(second, 'the level start screen after a corrupt save', (s) => s.state === 'LevelStart' && s.levelStartFrameMs && s.nextButton, 60000);
  results.levelStartFrameMs = Math.round(visit.levelStartFrameMs);
  // Measured, not checked: a busy machine takes longer, and that is no fault of the page.
  console.log(`info the level start screen's first frame came ${results.levelStartFrameMs} ms after the page load began (goal: under 2000)`);
  const aside = await second.evaluate(() => {
    const found = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith('quellbrand:/save/prefs.json.corrupt')) found.push(localStorage.getItem(key));
    }
    return found;
  });
  check('a corrupt save is kept aside with a warning and the game starts from the defaults',
    aside.includes('{"broken') && warnings.some((w) => w.includes('prefs.json') && w.includes('not valid JSON')),
    `${aside.length} kept aside`);

  // A phone turned to landscape: the game in a centred portrait column.
  await second.setViewportSize({ width: 844, height: 390 });
  const turned = await waitFor(second, 'the landscape layout', (s) => s.width === 657 && s.height === 1170, 30000);
  await sleep(300);
  await second.screenshot({ path: join(artefacts, '6-landscape.png') });
  check('a landscape screen shows a centred portrait column', Math.round(turned.canvasCss[0]) === 312,
    `canvas at ${turned.canvasCss.map(Math.round).join(',')}`);
  check('no errors in the console on the second visit', errors.length === results.console.length,
    errors.slice(results.console.length, results.console.length + 3).join(' | '));
} catch (error) {
  check('the run completes', false, String(error && error.message ? error.message : error));
} finally {
  await browser.close();
  server.close();
}

for (const name of ['quellbrand.wasm', 'quellbrand.data']) {
  results[`${name}.gzipBytes`] = gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
}
results.gzipTotalBytes = results['quellbrand.wasm.gzipBytes'] + results['quellbrand.data.gzipBytes'];
writeFileSync(join(artefacts, 'results.json'), JSON.stringify(results, null, 2) + '\n');
console.log(`browser test: level start screen after ${results.levelStartFrameMs ?? '?'} ms; .wasm + .data gzipped ` +
  `${(results.gzipTotalBytes / 1048576).toFixed(2)} MiB; screenshots in ${artefacts}`);
const passed = results.checks.length - failed;
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
