// Evaluate in the page: the histogram of type 3 on 4 positions and 6
// colours is the one `vorel evaluate --strategy codes --json` prints (the
// native figures, kept in the signature file that the native and Windows
// tests check), a limit that cuts games off reads as natively, the limit
// field is checked, and a long evaluation stops on request.
import { test, expect } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { idle, openFresh, screenshot } from './page_helpers.js';

const signature = readFileSync(new URL('../../app/tests/data/evaluate_signature.txt', import.meta.url), 'utf8');
const native = JSON.parse(signature.split('\n').find((line) => line.includes('"strategy": "codes"')));

async function openEvaluate(page, positions, colours, limit = 10) {
  await openFresh(page);
  await page.click('#tab-evaluate');
  await page.fill('#positions', String(positions));
  await page.fill('#colours', String(colours));
  await page.fill('#repeat', String(positions));
  await page.fill('#limit', String(limit));
  await page.selectOption('#strategy', { label: 'codes' });
}

const bars = (page) => page.locator('#histogram rect').evaluateAll((rects) =>
  Object.fromEntries(rects.map((r) => [r.dataset.guesses, Number(r.dataset.count)])));

test('type 3 on 4x6 gives the native histogram, average and worst case', async ({ page }) => {
  await openEvaluate(page, 4, 6);
  // The Play message of the game that ran before stays behind.
  await expect(page.locator('#message')).toHaveText('');
  await page.click('#run-evaluate');
  await idle(page);
  expect(await bars(page)).toEqual(native.histogram);
  await expect(page.locator('#evaluate-figures')).toHaveText(
    `codes: 1,296 secrets; solved 1,296. Average ${native.average.toFixed(4)} guesses; worst case ${native.worst} guesses. ` +
    'Not solved within 10 guesses: 0.');
  await expect(page.locator('#evaluate-status')).toHaveText('Evaluation done.');
  await screenshot(page, 'evaluate-4x6-type3');
});

// `vorel evaluate -n 4 -q 6 --strategy codes --limit 4`: 670 secrets cut off.
test('games the limit cuts off get an unsolved bar and read as natively', async ({ page }) => {
  await openEvaluate(page, 4, 6, 4);
  await page.click('#run-evaluate');
  await idle(page);
  expect(await bars(page)).toEqual({ 1: 1, 2: 6, 3: 62, 4: 557, unsolved: 670 });
  await expect(page.locator('#evaluate-figures')).toHaveText(
    'codes: 1,296 secrets; solved 626. Average 3.8770 guesses (of the solved secrets); worst case more than 4 guesses. ' +
    'Not solved within 4 guesses: 670.');
  // No label runs into another or into the title.
  const boxes = await page.locator('#histogram text').evaluateAll((texts) => texts.map((t) => {
    const b = t.getBoundingClientRect();
    return { text: t.textContent, left: b.left, right: b.right, top: b.top, bottom: b.bottom };
  }));
  for (let i = 0; i < boxes.length; ++i)
    for (let j = i + 1; j < boxes.length; ++j) {
      const [a, b] = [boxes[i], boxes[j]];
      const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      expect(apart, `'${a.text}' and '${b.text}' overlap`).toBe(true);
    }
  await screenshot(page, 'evaluate-cut-off');
});

test('the guess limit is checked before anything runs', async ({ page }) => {
  await openEvaluate(page, 4, 6);
  for (const [limit, message] of [['0', 'The guess limit must be from 1 to 30; 0 is outside.'],
                                  ['', 'Enter a guess limit from 1 to 30.'],
                                  ['31', 'The guess limit must be from 1 to 30; 31 is outside.'],
                                  ['100', 'The guess limit must be from 1 to 30; 100 is outside.']]) {
    await page.fill('#limit', limit);
    await page.click('#run-evaluate');
    await expect(page.locator('#error')).toHaveText(message);
    await expect(page.locator('#limit')).toBeFocused();
    await expect(page.locator('#histogram rect')).toHaveCount(0);
    await expect(page.locator('#evaluate-figures')).toHaveText('');
  }
});

test('a long evaluation shows progress and stops; the next one starts clean', async ({ page }) => {
  await openEvaluate(page, 5, 8);
  await page.click('#run-evaluate');
  await expect(page.locator('#work')).toBeVisible();
  await expect.poll(async () => Number(await page.locator('#progress').getAttribute('data-done') ?? 0),
                    { timeout: 20_000 }).toBeGreaterThan(0);
  await page.click('#stop');
  await idle(page, 10_000);
  await expect(page.locator('#evaluate-status')).toHaveText('Evaluation stopped.');
  await expect(page.locator('#evaluate-figures')).toContainText('(stopped)');
  await page.fill('#positions', '3');
  await page.fill('#colours', '3');
  await page.fill('#repeat', '3');
  await page.click('#run-evaluate');
  await idle(page);
  await expect(page.locator('#evaluate-status')).toHaveText('Evaluation done.');
  await expect(page.locator('#evaluate-figures')).not.toContainText('stopped');
});
