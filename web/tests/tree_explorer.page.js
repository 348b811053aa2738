// The strategy-tree explorer on 5 positions and 8 colours (32,768 secrets,
// 34,629 nodes with codes): the tree built in the worker saves as the native
// `vorel evaluate --tree` file (its digest), the figures at the root are the
// native evaluation's, answers lead down and breadcrumbs back up, the keys
// move through the outline with the focus kept, a secret's way is found, the
// whole tree opened still draws only the rows in view, the shown subtree
// saves as SVG and the saved file loads back; and no main-thread task takes
// over 50 ms on the way.
import { test, expect } from '@playwright/test';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { screenshot } from './page_helpers.js';

const digest = readFileSync(new URL('data/tree_digests.txt', import.meta.url), 'utf8').split('\n')
  .find((line) => line.startsWith('5 8 5 codes 100 ')).split(' ')[5];
// `vorel evaluate -n 5 -q 8 -s codes --json`: secrets by guesses needed.
const NATIVE_HISTOGRAM = { 1: 1, 2: 5, 3: 79, 4: 1476, 5: 12326, 6: 17528, 7: 1353 };
const NODES = 34_629;

test.describe.configure({ mode: 'serial' });

/** @type {import('@playwright/test').Page} */
let page;
let savedTree = '';

const row = (name) => page.getByRole('treeitem', { name });
const idle = () => expect(page.locator('.tx')).toHaveAttribute('data-busy', 'false', { timeout: 60_000 });
const longTasks = () => page.evaluate(() => window.__longTasks);

async function saved(click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

test.beforeAll(async ({ browser }) => {
  page = await browser.newPage();
  await page.addInitScript(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto('/index.html');
  await page.evaluate(() => localStorage.clear());
  await page.goto('/index.html');
  await page.getByRole('tab', { name: 'Explore' }).click();
  await page.getByLabel('Positions for the tree').fill('5');
  await page.getByLabel('Colours for the tree').fill('8');
  await page.getByLabel('Repeat limit for the tree').fill('5');
  await page.getByLabel('Strategy for the tree').selectOption({ label: 'codes' });
  await page.getByRole('button', { name: 'Build tree' }).click();
  await expect(page.locator('.tx-status')).toHaveText(
    `5 positions, 8 colours, no repeat limit, codes: ${NODES.toLocaleString('en')} nodes, 32,768 secrets.`,
    { timeout: 60_000 });
  await idle();
});

test.afterAll(async () => {
  await page.close();
});

test('the whole tree saves as the native tree file', async () => {
  const file = await saved(() => page.getByRole('button', { name: 'Save tree as JSON' }).click());
  expect(file.name).toBe('tree-5x8-codes.json');
  expect(createHash('sha256').update(file.text).digest('hex')).toBe(digest);
  savedTree = file.text;
});

test('the root shows the native figures, answers go down and breadcrumbs back up', async () => {
  const bars = await page.locator('.tx-histogram rect').evaluateAll((rects) =>
    Object.fromEntries(rects.map((r) => [r.dataset.guesses, Number(r.dataset.count)])));
  expect(bars).toEqual(Object.fromEntries(Object.entries(NATIVE_HISTOGRAM).map(([g, n]) => [g, n])));
  await expect(page.locator('.tx-facts')).toContainText(`Nodes in the subtree${NODES.toLocaleString('en')}`);
  await expect(page.locator('.tx-facts')).toContainText('Average5.5670 guesses');
  const rootGuess = (await page.locator('.tx-details .tx-code').textContent()) ?? '';

  // Down two answers with the answer buttons: the focus moves to the new
  // node's answers, and the breadcrumbs hold the way.
  const answers = page.locator('.tx-answer-button');
  const firstAnswer = (await answers.first().textContent()) ?? '';
  await expect(answers.first()).toHaveAccessibleName(/^0\/0 (?:[A-H] ){5}[\d,]+ secrets?, after 0 exact, 0 colour$/);
  await answers.first().focus();
  await page.keyboard.press('Enter');
  await expect(page.locator('.tx-crumbs li')).toHaveCount(2);
  await expect(answers.first()).toBeFocused();
  const next = firstAnswer.match(/^0\/0 ([A-H]+) /)[1];
  await expect(page.locator('.tx-details .tx-code')).toHaveText(next);
  await answers.last().click();
  await expect(page.locator('.tx-crumbs li')).toHaveCount(3);
  await expect(page.locator('.tx-details h3')).toContainText('Guess 3');
  // The outline follows: the selected row is the node shown.
  await expect(page.locator('.tx-row[aria-selected="true"]')).toHaveAttribute('aria-level', '3');

  const start = page.getByRole('button', { name: `Start: ${rootGuess}` });
  await expect(start).toHaveAccessibleName(/, the first guess$/);
  await start.click();
  await expect(page.locator('.tx-crumbs li')).toHaveCount(1);
  await expect(page.locator('.tx-crumb[aria-current="location"]')).toBeFocused();
  await expect(page.locator('.tx-details .tx-code')).toHaveText(rootGuess);
  await screenshot(page, 'explore-5x8-root');
});

test('keys move through the outline and keep the focus', async () => {
  await page.getByRole('button', { name: 'Close all below' }).click();
  const first = page.locator('.tx-row[aria-selected="true"]');
  await first.focus();
  const moves = [
    ['Home', /^first guess/, '1'],
    ['ArrowDown', /^after 0 exact, 0 colour/, '2'],
    ['ArrowRight', /^after 0 exact, 0 colour/, '2'],   // opens
    ['ArrowRight', /^after /, '3'],                    // first child
    ['ArrowLeft', /^after 0 exact, 0 colour/, '2'],    // parent
    ['Enter', /^after 0 exact, 0 colour/, '2'],        // closes
    ['ArrowLeft', /^first guess/, '1'],
  ];
  for (const [key, name, level] of moves) {
    await page.keyboard.press(key);
    const focused = page.locator(':focus');
    await expect(focused, `after ${key}`).toHaveAttribute('role', 'treeitem');
    await expect(focused, `after ${key}`).toHaveAccessibleName(name);
    await expect(focused, `after ${key}`).toHaveAttribute('aria-level', level);
  }
  await expect(row(/^after 0 exact, 0 colour/)).toHaveAttribute('aria-expanded', 'false');
});

test('a secret is found on its way through the tree', async () => {
  const search = page.getByLabel('Secret to find in the tree');
  await search.fill('hgfed');
  await search.press('Enter');
  await expect(page.locator('.tx-status')).toHaveText(/^HGFED is found with (\d) guesses: [A-H, ]+, HGFED\.$/);
  const guesses = Number((await page.locator('.tx-status').textContent()).match(/with (\d) guesses/)[1]);
  await expect(page.locator('.tx-crumbs li')).toHaveCount(guesses);
  await expect(page.locator('.tx-details .tx-code')).toHaveText('HGFED');
  await expect(page.locator('.tx-facts')).toContainText('Solved by this guessyes');
  await expect(search).toBeFocused();
  await expect(row(/H G F E D/)).toHaveAttribute('aria-selected', 'true');

  for (const [text, error] of [['HGFE', /a code has 5 pegs/], ['HGFEZ', /'Z' is not a colour/]]) {
    await search.fill(text);
    await page.getByRole('button', { name: 'Find its way' }).click();
    await expect(page.locator('.tx-error')).toHaveText(error);
  }
  await page.getByRole('button', { name: /^Start: / }).click();
});

test('the whole tree opened draws only the rows in view', async () => {
  await page.getByRole('button', { name: 'Open all below' }).click();
  const space = page.locator('.tx-outline-space');
  await expect(space).toHaveAttribute('data-rows', String(NODES));
  expect(await page.locator('.tx-outline').evaluate((outline) => outline.scrollHeight)).toBe(NODES * 44);
  expect(await page.locator('.tx-row').count()).toBeLessThan(40);
  await row(/^first guess/).focus();
  await page.keyboard.press('PageDown');
  await expect(page.locator(':focus')).toHaveAccessibleName(/^after /);
  await page.keyboard.press('End');
  await expect(page.locator(':focus')).toHaveAttribute('aria-posinset', /\d+/);
  expect(await page.locator('.tx-row').count()).toBeLessThan(40);
  await page.locator('.tx-outline').evaluate((outline) => { outline.scrollTop = outline.scrollHeight / 2; });
  await expect.poll(() => page.locator('.tx-row').count()).toBeLessThan(41);
  await page.keyboard.press('Home');
  await expect(page.locator(':focus')).toHaveAccessibleName(/^first guess/);
});

test('the shown subtree saves as SVG', async () => {
  // Only the first answer's subtree, opened one level.
  await page.getByRole('button', { name: 'Close all below' }).click();
  await page.locator('.tx-answer-button').first().click();
  const shown = await page.locator('.tx-answer-button').count();
  const file = await saved(() => page.getByRole('button', { name: 'Save shown subtree as SVG' }).click());
  expect(file.name).toMatch(/^tree-5x8-codes-2-[A-H]{5}\.svg$/);
  expect(file.text).toMatch(/^<\?xml [^\n]*\n<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  // The node and its children: one group of pegs each.
  expect(file.text.match(/<g transform=/g)).toHaveLength(1 + shown);
  expect(file.text).toContain(`${shown + 1} nodes from guess 2`);
  const wellFormed = await page.evaluate((text) =>
    new DOMParser().parseFromString(text, 'image/svg+xml').querySelector('parsererror') === null, file.text);
  expect(wellFormed).toBe(true);
});

test('a saved tree loads back, and a broken file is refused', async ({}, info) => {
  // From a file on disk: a buffer handed in would be decoded on the page's
  // thread by the test driver itself, a long task of its own.
  const path = info.outputPath('tree-5x8-codes.json');
  writeFileSync(path, savedTree);
  await page.getByLabel('Load tree file').setInputFiles(path);
  await expect(page.locator('.tx-status')).toHaveText(
    `5 positions, 8 colours, no repeat limit, tree-5x8-codes: ${NODES.toLocaleString('en')} nodes, 32,768 secrets.`);
  await idle();
  const again = await saved(() => page.getByRole('button', { name: 'Save tree as JSON' }).click());
  expect(again.name).toBe('tree-5x8-codes.json');
  expect(again.text === savedTree).toBe(true);

  await page.getByLabel('Load tree file').setInputFiles({
    name: 'broken.json', mimeType: 'application/json', buffer: Buffer.from(savedTree.slice(0, 5000)) });
  await expect(page.locator('.tx-error')).toHaveText(/^not a decision tree file: not JSON/);
  await screenshot(page, 'explore-5x8-loaded');
});

test('a build stops on request and leaves the tree shown', async () => {
  await page.getByRole('button', { name: 'Build tree' }).click();
  await expect.poll(() => page.locator('.tx-progress').evaluate((bar) => bar.value), { timeout: 20_000 })
    .toBeGreaterThan(0);
  await page.getByRole('button', { name: 'Stop building' }).click();
  await expect(page.locator('.tx-status')).toHaveText('Building stopped.');
  await idle();
  await expect(page.locator('.tx-outline-space')).toHaveAttribute('data-rows', /^\d+$/);
  await expect(page.locator('.tx')).toHaveAttribute('data-nodes', String(NODES));
});

test('a game out of bounds or too large for a tree is refused', async () => {
  const cases = [
    [9, 8, 9, 'positions must be 1 to 8'],
    [6, 9, 6, "a tree keeps every secret's way: at most 300,000 secrets, this game has 531,441"],
  ];
  for (const [positions, colours, repeat, why] of cases) {
    await page.getByLabel('Positions for the tree').fill(String(positions));
    await page.getByLabel('Colours for the tree').fill(String(colours));
    await page.getByLabel('Repeat limit for the tree').fill(String(repeat));
    await page.getByRole('button', { name: 'Build tree' }).click();
    await expect(page.locator('.tx-error')).toHaveText(why);
    await idle();
  }
  await expect(page.locator('.tx')).toHaveAttribute('data-nodes', String(NODES));
});

// Within 5 guesses optimal's tree is the bounded optimum's (the native
// `--limit 5` tree, which ships), not the uncapped tree cut off.
test('a guess limit gives optimal its bounded tree', async () => {
  const bounded = readFileSync(new URL('../site/trees/optimal-4x6-within5.json', import.meta.url), 'utf8');
  await page.getByLabel('Positions for the tree').fill('4');
  await page.getByLabel('Colours for the tree').fill('6');
  await page.getByLabel('Repeat limit for the tree').fill('4');
  await page.getByLabel('Strategy for the tree').selectOption({ label: 'optimal' });
  for (const [limit, why] of [['0', 'the guess limit must be a whole number from 1 to 100'],
                              ['4', 'no strategy finds every secret of this game within 4 guesses']]) {
    await page.getByLabel('Guess limit for the tree').fill(limit);
    await page.getByRole('button', { name: 'Build tree' }).click();
    await expect(page.locator('.tx-error')).toHaveText(why);
    await idle();
  }
  await page.getByLabel('Guess limit for the tree').fill('5');
  await page.getByRole('button', { name: 'Build tree' }).click();
  await expect(page.locator('.tx-status')).toHaveText(/^4 positions, 6 colours, no repeat limit, optimal: /);
  await idle();
  const file = await saved(() => page.getByRole('button', { name: 'Save tree as JSON' }).click());
  expect(file.text).toBe(bounded);
});

test('no main-thread task took over 50 ms', async () => {
  expect(await longTasks()).toEqual([]);
});

// axe-core, when the web tests have it installed.
function axeScript() {
  try {
    return createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  } catch {
    return null;
  }
}

// After the long-task check: axe's own run is a long task.
test('axe finds no violation in the explorer', async () => {
  const script = axeScript();
  test.skip(script === null, 'axe-core is not installed');
  await page.getByRole('button', { name: 'Open all below' }).click();
  await page.locator('.tx-answer-button').first().click();
  await page.addScriptTag({ path: script });
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document.querySelector('.tx'))).violations.map((v) =>
      `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`));
  expect(violations).toEqual([]);
});
