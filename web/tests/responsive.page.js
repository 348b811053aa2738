// The page stays responsive while the worker does long work: no main-thread
// task over 50 ms (long tasks observed in the page), key presses handled at
// once, progress that advances, and Stop, New game and a change of mode that
// end the work within 100 ms.
import { test, expect } from '@playwright/test';
import { openGame, idle, candidateCount, screenshot, showInfo, tapGuess, tapAnswer, playedRows } from './page_helpers.js';

// Watches the main thread: long-task entries, the largest gap between turns
// of a timer loop (a task that runs that long blocks the page), the delay
// from a key press to its handler, and every progress value shown.
function watchMainThread() {
  const watch = { longTasks: [], maxGap: 0, inputDelays: [], progress: [] };
  window.__watch = watch;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) watch.longTasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });
  // When the page asked the worker to stop, and when the worker said it had.
  watch.stops = [];
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (message && message.op === 'stop') watch.stops.push({ asked: performance.now(), done: null });
    if (!this.__watched) {
      this.__watched = true;
      this.addEventListener('message', ({ data }) => {
        const open = watch.stops.find((s) => s.done === null);
        if (open && (data.type === 'stopped' || data.type === 'result' || data.type === 'error')) open.done = performance.now();
      });
    }
    return post.call(this, message, ...rest);
  };
  let last = performance.now();
  const probe = () => {
    const now = performance.now();
    watch.maxGap = Math.max(watch.maxGap, now - last);
    last = now;
    setTimeout(probe, 0);
  };
  setTimeout(probe, 0);
  document.addEventListener('keydown', (event) => watch.inputDelays.push(performance.now() - event.timeStamp), true);
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      watch.progress.push(Number(document.getElementById('progress').dataset.done));
    }).observe(document.getElementById('progress'), { attributes: true, attributeFilter: ['data-done'] });
  });
}

// The longest task of the page's main thread in a browser trace taken
// around `action`: the exact figure behind the long-task entries.
async function longestMainThreadTask(page, action) {
  const browser = page.context().browser();
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await action();
  const trace = JSON.parse((await browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && main.has(`${e.pid}:${e.tid}`));
  return Math.max(0, ...tasks.map((e) => e.dur / 1000));
}

const resetWatch = (page) => page.evaluate(() => Object.assign(window.__watch,
  { longTasks: [], maxGap: 0, inputDelays: [], progress: [], stops: [] }));
const readWatch = (page) => page.evaluate(() => window.__watch);

function report(name, watch) {
  console.log(`${name}: longest gap between timer turns ${watch.maxGap.toFixed(1)} ms, ` +
              `long tasks ${JSON.stringify(watch.longTasks)}, key delays up to ` +
              `${Math.max(0, ...watch.inputDelays).toFixed(1)} ms, ${watch.progress.length} progress updates`);
}

// The browser's own long-task entries (every task over 50 ms) decide; the
// timer gaps are printed as a measure of the longest task, but they also
// hold the time the machine gave to other processes, so they are no test.
function expectResponsive(watch) {
  expect(watch.longTasks).toEqual([]);
  expect(watch.inputDelays.length).toBeGreaterThanOrEqual(5);
  expect(Math.max(...watch.inputDelays)).toBeLessThan(50);
}

test.beforeEach(async ({ page }) => {
  await page.addInitScript(watchMainThread);
});

// With a repeat limit of 2 the engine tests every one of the 10^8 codes
// (without a limit it sets whole words at once, too fast to show progress).
test('an 8x10 game sets up without blocking the page', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6 });
  await page.fill('#positions', '8');
  await page.fill('#colours', '10');
  await page.fill('#repeat', '2');
  await expect(page.locator('#space')).toHaveText(/^100,000,000 codes/);
  await resetWatch(page);
  const longest = await longestMainThreadTask(page, async () => {
    await page.click('#new-game');
    // Keys pressed while the game sets up reach their handler at once.
    for (let i = 0; i < 5; ++i) await page.keyboard.press('Shift');
    await idle(page);
  });
  console.log(`8x10 setup: longest main-thread task in the trace ${longest.toFixed(1)} ms`);
  expect(longest).toBeLessThan(50);
  await showInfo(page);
  expect(await candidateCount(page)).toBe(63_730_800);
  const watch = await readWatch(page);
  report('8x10 setup', watch);
  expectResponsive(watch);
  expect(watch.progress.length).toBeGreaterThanOrEqual(2);
  expect(watch.progress).toEqual([...watch.progress].sort((a, b) => a - b));
  await screenshot(page, 'setup-8x10');
});

// A 6x9 game with a guess and its answer entered, not yet played.
async function prepareLongSearch(page) {
  await openGame(page, { mode: 'assistant', positions: 6, colours: 9, strategy: 'codes' });
  await tapGuess(page, 'ABCDEF');
  await tapAnswer(page, 0, 2);
  await resetWatch(page);
}

// The answer starts the suggestion: a type 3 search over every code of 6x9.
async function startLongSearch(page) {
  await page.click('#submit');
  await expect(page.locator('#progress-label')).toHaveText('Searching a guess');
  await expect.poll(async () => (await readWatch(page)).progress.length, { timeout: 10_000 }).toBeGreaterThan(3);
}

// How long the last stop took, from the page's request to the worker's reply.
async function lastStopMs(page) {
  await expect.poll(async () => (await readWatch(page)).stops.at(-1)?.done ?? null).not.toBeNull();
  const stop = (await readWatch(page)).stops.at(-1);
  return stop.done - stop.asked;
}

test('a type 3 search on 6x9 keeps the page responsive and stops on request', async ({ page }) => {
  let stopMs = 0;
  await prepareLongSearch(page);
  const longest = await longestMainThreadTask(page, async () => {
    await startLongSearch(page);
    await page.locator('[data-focus="slot-0"]').focus();
    for (let i = 0; i < 5; ++i) await page.keyboard.press('Shift');
    const before = (await readWatch(page)).progress.at(-1);
    await expect.poll(async () => (await readWatch(page)).progress.at(-1)).toBeGreaterThan(before);
    await page.click('#stop');
    stopMs = await lastStopMs(page);
    await idle(page, 5_000);
  });
  console.log(`6x9 type 3 search: longest main-thread task in the trace ${longest.toFixed(1)} ms, stop took ${stopMs.toFixed(1)} ms`);
  expect(longest).toBeLessThan(50);
  expect(stopMs).toBeLessThan(100);
  await expect(page.locator('#message')).toHaveText('Search stopped.');
  const watch = await readWatch(page);
  report('6x9 type 3 search', watch);
  expectResponsive(watch);
  // The game itself is kept: its count still shows, and it plays on.
  const count = await candidateCount(page);
  expect(count).toBeGreaterThan(1000);
  await expect(playedRows(page)).toHaveCount(1);
});

for (const [what, action] of [
  ['New game', (page) => page.click('#new-game')],
  ['a change of mode', (page) => page.click('#tab-play')],
  ['Escape', (page) => page.keyboard.press('Escape')],
])
  test(`${what} ends a running search within 100 ms`, async ({ page }) => {
    await prepareLongSearch(page);
    await startLongSearch(page);
    await action(page);
    const stopMs = await lastStopMs(page);
    console.log(`${what}: the search ended ${stopMs.toFixed(1)} ms after the page asked`);
    expect(stopMs).toBeLessThan(100);
    await idle(page, 5_000);
    await expect(page.locator('#error')).toHaveText('');
  });

test('an evaluation of 5x8 and its histogram keep the main thread free', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6 });
  await page.click('#tab-evaluate');
  await page.fill('#positions', '5');
  await page.fill('#colours', '8');
  await page.fill('#repeat', '5');
  await page.selectOption('#strategy', { label: 'codes' });
  await resetWatch(page);
  const longest = await longestMainThreadTask(page, async () => {
    await page.click('#run-evaluate');
    await expect.poll(async () => (await readWatch(page)).progress.length, { timeout: 10_000 }).toBeGreaterThan(10);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('Shift');
    await page.click('#stop');
    await idle(page, 5_000);
    await expect(page.locator('#histogram rect')).not.toHaveCount(0);
  });
  console.log(`5x8 evaluation: longest main-thread task in the trace ${longest.toFixed(1)} ms`);
  expect(longest).toBeLessThan(50);
  const watch = await readWatch(page);
  report('5x8 evaluation', watch);
  expectResponsive(watch);
});

test('a whole game by keys keeps every task short', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 5, colours: 8 });
  await resetWatch(page);
  const longest = await longestMainThreadTask(page, async () => {
    for (let turn = 1; turn <= 10 && !(await page.locator('#summary').isVisible()); ++turn) {
      await page.keyboard.press('?');
      await idle(page);
      await page.keyboard.type((await page.locator('#hint-text').textContent()).slice(0, 5).toLowerCase());
      await page.keyboard.press('Enter');
      await idle(page);
    }
  });
  console.log(`5x8 game by keys: longest main-thread task in the trace ${longest.toFixed(1)} ms`);
  expect(longest).toBeLessThan(50);
  await expect(page.locator('#summary-text')).toHaveText(/^Solved in/);
  expectResponsive(await readWatch(page));
});
