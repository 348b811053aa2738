// A whole game through the page with the keyboard only: ask for a hint, type
// its letters, press Enter, until the page says the code is found.
import { test, expect } from '@playwright/test';
import { openGame, idle, screenshot } from './page_helpers.js';

test('a game played with the keyboard to the win', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6 });
  await expect(page.locator('#count')).toHaveText('1,296 candidates of 1,296 codes');
  await expect(page.locator('#palette .swatch')).toHaveCount(6);
  await expect(page.locator('#palette .swatch').first()).toHaveText('A');
  for (let turn = 1; turn <= 8; ++turn) {
    await page.keyboard.press('?');
    await idle(page);
    const hint = (await page.locator('#hint-text').textContent()).slice(0, 4);
    expect(hint).toMatch(/^[A-F]{4}$/);
    await page.keyboard.type(hint.toLowerCase());
    await expect(page.locator('#slots')).toHaveAttribute('aria-label', 'Your guess');
    await page.keyboard.press('Enter');
    await idle(page);
    await expect(page.locator('#history li')).toHaveCount(turn);
    if (/^Solved in/.test(await page.locator('#message').textContent())) break;
  }
  await expect(page.locator('#message')).toHaveText(/^Solved in \d guess(es)?: [A-F]{4}\.$/);
  await expect(page.locator('#count')).toHaveText('1 candidate of 1,296 codes');
  await screenshot(page, 'play-won');
});
