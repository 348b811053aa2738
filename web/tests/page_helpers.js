// What the browser tests share: a fresh page in a chosen mode and game, and
// screenshots kept in web/artifacts/ (not committed).
import { expect } from '@playwright/test';
import { fileURLToPath } from 'node:url';

export const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));

export async function screenshot(page, name) {
  await page.screenshot({ path: `${artifacts}${name}.png`, fullPage: true });
}

/** Waits until the worker has answered every request. */
export async function idle(page, timeout = 60_000) {
  await expect(page.locator('body')).toHaveAttribute('data-busy', 'false', { timeout });
}

/**
 * Opens the page in a mode and starts a game of the given shape.
 * @param {import('@playwright/test').Page} page
 */
export async function openGame(page, { mode = 'play', positions = 4, colours = 6, repeat = positions,
                                       strategy = '-1', build = 'code' } = {}) {
  await page.goto('/index.html');
  await page.evaluate(() => localStorage.clear());
  await page.goto('/index.html');
  await idle(page);
  await page.locator(`#tab-${mode}`).click();
  await idle(page);
  await page.fill('#positions', String(positions));
  await page.fill('#colours', String(colours));
  await page.fill('#repeat', String(repeat));
  await page.selectOption('#strategy', strategy);
  await page.selectOption('#build', build);
  await page.click('#new-game');
  await idle(page);
}

/** The candidate count the page shows. */
export async function candidateCount(page) {
  const text = await page.locator('#count').textContent();
  return Number(text.match(/^([\d,]+) candidate/)[1].replaceAll(',', ''));
}
