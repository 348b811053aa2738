// Assistant mode: guesses made elsewhere, entered with their answers. The
// counts are those of the native engine (`vorel play --secret BCDE` with the
// guesses BBAA and CDEF leaves 256, then 44 candidates).
import { test, expect } from '@playwright/test';
import { openGame, idle, candidateCount, screenshot } from './page_helpers.js';

async function enter(page, guess, exact, colour) {
  await page.click('#clear');
  await page.locator('#slots').focus();
  await page.keyboard.type(guess);
  await page.fill('#exact', String(exact));
  await page.fill('#colour', String(colour));
  await page.click('#submit');
  await idle(page);
}

test('answers narrow the candidates as natively; an answer no candidate fits is refused', async ({ page }) => {
  await openGame(page, { mode: 'assistant', positions: 4, colours: 6 });
  expect(await candidateCount(page)).toBe(1296);

  await enter(page, 'BBAA', 1, 0);
  expect(await candidateCount(page)).toBe(256);
  await expect(page.locator('#history li')).toHaveCount(1);
  await expect(page.locator('#hint-text')).toHaveText(/^[A-F]{4}/);
  await expect(page.locator('#error')).toHaveText('');

  // Paging through the 256 candidates with the engine's navigation.
  const pageText = () => page.locator('#candidates li').allTextContents();
  const first = await pageText();
  expect(first).toHaveLength(24);
  await page.click('#page-next');
  await idle(page);
  const second = await pageText();
  expect(second).toHaveLength(24);
  expect(second.some((code) => first.includes(code))).toBe(false);
  await page.click('#page-prev');
  await idle(page);
  expect(await pageText()).toEqual(first);

  await enter(page, 'CDEF', 0, 3);
  expect(await candidateCount(page)).toBe(44);
  await expect(page.locator('#candidates li')).toHaveCount(24);

  // CDEF itself answered 0 exact hits, so no candidate gives it 4.
  await enter(page, 'CDEF', 4, 0);
  await expect(page.locator('#error')).toHaveText(/^Answer refused: no candidate answers CDEF with 4 exact, 0 colour/);
  expect(await candidateCount(page)).toBe(44);
  await expect(page.locator('#history li')).toHaveCount(2);

  // An answer that no guess can get at all is refused before the engine sees it.
  await enter(page, 'ABCD', 3, 1);
  await expect(page.locator('#error')).toHaveText('Answer refused: 3 exact hits and 1 colour hit cannot occur.');
  expect(await candidateCount(page)).toBe(44);
  await screenshot(page, 'assistant');

  // The game goes on from the kept answers.
  await enter(page, 'ABCD', 0, 2);
  expect(await candidateCount(page)).toBeLessThan(44);
  await expect(page.locator('#history li')).toHaveCount(3);
  await expect(page.locator('#hint-text')).toHaveText(/^[A-F]{4}/);
  await screenshot(page, 'assistant-game');
});
