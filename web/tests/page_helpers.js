// What the browser tests share: a fresh page in a chosen mode and game, the
// board's controls, and screenshots kept in web/artifacts/ (not committed).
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

/** The page with no settings kept from an earlier test. */
export async function openFresh(page) {
  await page.goto('/index.html');
  await page.evaluate(() => localStorage.clear());
  await page.goto('/index.html');
  await idle(page);
}

/**
 * Opens the page in a mode and starts a game of the given shape.
 * @param {import('@playwright/test').Page} page
 */
export async function openGame(page, { mode = 'play', positions = 4, colours = 6, repeat = positions,
                                       strategy = 'auto', build = 'code', limit = 10 } = {}) {
  await openFresh(page);
  await page.locator(`#tab-${mode}`).click();
  await idle(page);
  await page.fill('#positions', String(positions));
  await page.fill('#colours', String(colours));
  await page.fill('#repeat', String(repeat));
  await page.fill('#limit', String(limit));
  await page.selectOption('#strategy', { label: strategy });
  await page.selectOption('#build', build);
  await page.click('#new-game');
  await idle(page);
}

/** Shows the candidates and statistics (hidden in Play until asked for). */
export async function showInfo(page) {
  if ((await page.locator('#show-info').getAttribute('aria-expanded')) !== 'true') await page.click('#show-info');
  await idle(page);
}

/** The candidate count the page shows. */
export async function candidateCount(page) {
  const text = await page.locator('#count').textContent();
  return Number(text.match(/^([\d,]+) candidate/)[1].replaceAll(',', ''));
}

/** Taps the colours of a code (letters) into the current row. */
export async function tapGuess(page, letters) {
  for (const letter of letters) await page.getByRole('button', { name: `Peg colour ${letter.toUpperCase()}`, exact: true }).click();
}

/** Taps key pegs until they show the answer: each tap turns a peg from none to exact to colour. */
export async function tapAnswer(page, exact, colour) {
  const keys = page.locator('#answer-keys .key-peg');
  for (let k = 0; k < exact + colour; ++k) {
    const wanted = k < exact ? 'exact' : 'colour';
    const key = keys.nth(k);
    while ((await key.getAttribute('data-kind')) !== wanted) await key.click();
  }
}

/** The rows played so far. */
export const playedRows = (page) => page.locator('#rows .row.played');
