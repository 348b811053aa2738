// Pictures of the page in every mode, on a desktop and a phone screen, in
// the light and the dark theme, for the README and the docs:
//   node web/tools/page_screenshots.mjs SITE_FOLDER OUTPUT_FOLDER [README_PICTURE]
// Serves the site on the loopback address, drives the system's chromium
// (CHROMIUM_PATH, else /usr/bin/chromium) and draws the secret from a fixed
// seed, so that the pictures come out the same each time.
import { spawn } from 'node:child_process';
import { mkdirSync, copyFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium } from '@playwright/test';

const [siteArg, outArg, readmePicture] = process.argv.slice(2);
if (!siteArg || !outArg) {
  console.error('usage: node page_screenshots.mjs SITE_FOLDER OUTPUT_FOLDER [README_PICTURE]');
  process.exit(2);
}
const site = resolve(siteArg);
const out = resolve(outArg);
mkdirSync(out, { recursive: true });
const port = Number(process.env.VOREL_SCREENSHOT_PORT || 8439);
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}/index.html`;

// A fixed sequence in place of Math.random: the same secret in every picture.
function seededRandom() {
  let state = 20240607;
  Math.random = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

const idle = (page) => page.waitForFunction(() => document.body.dataset.busy === 'false', null, { timeout: 60_000 });
const tap = async (page, letters) => {
  for (const letter of letters) await page.getByRole('button', { name: `Peg colour ${letter}`, exact: true }).click();
};
const tapKeys = async (page, exact, colour) => {
  for (let k = 0; k < exact + colour; ++k) {
    const key = page.locator('#answer-keys .key-peg').nth(k);
    for (let taps = k < exact ? 1 : 2; taps > 0; --taps) await key.click();
  }
};
async function openMode(page, mode) {
  await page.goto(base);
  await page.evaluate(() => localStorage.clear());
  await page.goto(base);
  await idle(page);
  await page.click(`#tab-${mode}`);
  await idle(page);
}

// Each mode in a state worth showing.
const scenes = {
  async play(page) {
    await openMode(page, 'play');
    for (const guess of ['AABB', 'CCDE']) {
      await tap(page, guess);
      await page.click('#submit');
      await idle(page);
    }
    await tap(page, 'BE');
  },
  async 'play-won'(page) {
    await openMode(page, 'play');
    for (let turn = 0; turn < 8 && !(await page.locator('#summary').isVisible()); ++turn) {
      await page.click('#hint');
      await idle(page);
      await tap(page, (await page.locator('#hint-text').textContent()).slice(0, 4));
      await page.click('#submit');
      await idle(page);
    }
    await page.waitForFunction(() => /would have needed/.test(document.getElementById('summary-text').textContent));
  },
  async assistant(page) {
    await openMode(page, 'assistant');
    await tap(page, 'BBAA');
    await tapKeys(page, 1, 0);
    await page.click('#submit');
    await idle(page);
    await tap(page, 'CDEF');
    await tapKeys(page, 0, 3);
    await page.click('#submit');
    await idle(page);
  },
  async solve(page) {
    await openMode(page, 'solve');
    await page.uncheck('#hold-secret');
    await page.click('#next-guess');
    await idle(page);
    await tapKeys(page, 1, 1);
  },
  async evaluate(page) {
    await openMode(page, 'evaluate');
    await page.fill('#positions', '5');
    await page.fill('#colours', '5');
    await page.fill('#repeat', '5');
    await page.fill('#limit', '5');
    await page.click('#run-evaluate');
    await idle(page);
  },
  async explore(page) {
    await openMode(page, 'explore');
    await page.click('.tx-build');
    await page.locator('.tx-row').first().waitFor();
    await idle(page);
    await page.locator('.tx-row').first().focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
  },
};

const screens = { desktop: { width: 1280, height: 900 }, phone: { width: 390, height: 844 } };
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium', args: ['--no-sandbox'] });
const written = [];
try {
  for (const scheme of ['light', 'dark'])
    for (const [screen, viewport] of Object.entries(screens)) {
      const context = await browser.newContext({ viewport, colorScheme: scheme, serviceWorkers: 'block',
                                                 isMobile: screen === 'phone', hasTouch: screen === 'phone' });
      await context.addInitScript(seededRandom);
      const page = await context.newPage();
      for (const [name, scene] of Object.entries(scenes)) {
        await scene(page);
        await page.mouse.move(0, 0);
        const file = join(out, `${name}-${screen}-${scheme}.png`);
        await page.screenshot({ path: file, fullPage: true });
        written.push(file);
      }
      await context.close();
    }
} finally {
  await browser.close();
  server.kill();
}
if (readmePicture) copyFileSync(join(out, 'assistant-desktop-light.png'), readmePicture);
console.log(`wrote ${written.length} pictures in ${out}`);
