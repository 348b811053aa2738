// The rest of the page: settings kept across a reload, the engine solving a
// secret the page holds, and the layout on a phone-sized screen.
import { test, expect } from '@playwright/test';
import { openGame, idle, candidateCount, screenshot } from './page_helpers.js';

test('settings are remembered in the browser', async ({ page }) => {
  await openGame(page, { mode: 'assistant', positions: 5, colours: 7, repeat: 2, strategy: '2', build: 'subset' });
  await page.check('#track-bounds');
  await page.click('#new-game');
  await idle(page);
  await expect(page.locator('#bounds')).toHaveText(/^Colour bounds: A 0-2, B 0-2/);
  await page.reload();
  await idle(page);
  await expect(page.locator('#tab-assistant')).toHaveAttribute('aria-selected', 'true');
  for (const [field, value] of [['#positions', '5'], ['#colours', '7'], ['#repeat', '2'], ['#strategy', '2'], ['#build', 'subset']])
    await expect(page.locator(field)).toHaveValue(value);
  await expect(page.locator('#track-bounds')).toBeChecked();
  // 5 positions of 7 colours, none more than twice.
  expect(await candidateCount(page)).toBe(14_070);
});

test('the engine solves a secret the page holds', async ({ page }) => {
  await openGame(page, { mode: 'solve', positions: 4, colours: 6 });
  await expect(page.locator('#hold-secret')).toBeChecked();
  await page.click('#next-guess');
  await expect(page.locator('#message')).toHaveText(/^Solved in \d guess(es)?/, { timeout: 30_000 });
  expect(await page.locator('#history li').count()).toBeLessThanOrEqual(5);
  await screenshot(page, 'solve');
});

test('the engine guesses and the user answers', async ({ page }) => {
  await openGame(page, { mode: 'solve', positions: 3, colours: 3 });
  await page.uncheck('#hold-secret');
  await page.click('#next-guess');
  await idle(page);
  await expect(page.locator('#message')).toHaveText(/^Engine guess [A-C]{3}: enter its answer\.$/);
  await expect(page.locator('#exact')).toBeFocused();
  await page.fill('#exact', '3');
  await page.fill('#colour', '0');
  await page.keyboard.press('Enter');
  await idle(page);
  await expect(page.locator('#message')).toHaveText(/^Solved in 1 guess/);
});

test('the page fits a phone-sized screen', async ({ page }) => {
  await page.setViewportSize({ width: 390, height: 844 });
  await openGame(page, { mode: 'play', positions: 8, colours: 20, repeat: 8 });
  // colours^positions over the limit: refused with the reason, nothing started.
  await expect(page.locator('#error')).toHaveText('colours^positions must be at most 100,000,000');
  await page.fill('#colours', '10');
  await page.click('#new-game');
  await idle(page);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expect(overflow).toBeLessThanOrEqual(0);
  await expect(page.locator('#palette .swatch')).toHaveCount(10);
  await screenshot(page, 'phone');
});
