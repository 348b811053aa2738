// Evaluate in the page: the histogram of type 3 on 4 positions and 6
// colours is the one `vorel evaluate --strategy codes --json` prints (the
// native figures, kept in the signature file that the native and Windows
// tests check), and a long evaluation stops on request.
import { test, expect } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { idle, screenshot } from './page_helpers.js';

const signature = readFileSync(new URL('../../app/tests/data/evaluate_signature.txt', import.meta.url), 'utf8');
const native = JSON.parse(signature.split('\n').find((line) => line.includes('"strategy": "codes"')));

async function openEvaluate(page, positions, colours) {
  await page.goto('/index.html');
  await page.evaluate(() => localStorage.clear());
  await page.goto('/index.html');
  await idle(page);
  await page.click('#tab-evaluate');
  await page.fill('#positions', String(positions));
  await page.fill('#colours', String(colours));
  await page.fill('#repeat', String(positions));
  await page.selectOption('#strategy', '3');
}

test('type 3 on 4x6 gives the native histogram, average and worst case', async ({ page }) => {
  await openEvaluate(page, 4, 6);
  await page.click('#run-evaluate');
  await idle(page);
  const bars = await page.locator('#histogram rect').evaluateAll((rects) =>
    Object.fromEntries(rects.map((r) => [r.dataset.guesses, Number(r.dataset.count)])));
  expect(bars).toEqual(native.histogram);
  await expect(page.locator('#evaluate-figures')).toContainText(
    `1,296 of 1,296 secrets solved; average ${native.average.toFixed(4)} guesses, worst case ${native.worst}`);
  await screenshot(page, 'evaluate-4x6-type3');
});

test('a long evaluation shows progress and stops', async ({ page }) => {
  await openEvaluate(page, 5, 8);
  await page.click('#run-evaluate');
  await expect(page.locator('#work')).toBeVisible();
  await expect.poll(async () => Number(await page.locator('#progress').getAttribute('data-done') ?? 0),
                    { timeout: 20_000 }).toBeGreaterThan(0);
  await page.click('#stop');
  await idle(page, 10_000);
  await expect(page.locator('#message')).toHaveText('Evaluation stopped.');
  await expect(page.locator('#evaluate-figures')).toContainText('(stopped)');
});
