// Assistant mode: guesses made elsewhere, entered with their answers as key
// pegs (tapped, or typed with X and W). The counts are those of the native
// engine (`vorel play --secret BCDE` with the guesses BBAA and CDEF leaves
// 256, then 44 candidates).
import { test, expect } from '@playwright/test';
import { openGame, idle, candidateCount, screenshot, tapGuess, tapAnswer, playedRows } from './page_helpers.js';

async function enter(page, guess, exact, colour) {
  await page.click('#clear');
  await tapGuess(page, guess);
  await tapAnswer(page, exact, colour);
  await page.click('#submit');
  await idle(page);
}

test('answers narrow the candidates as natively; an answer no candidate fits is refused', async ({ page }) => {
  await openGame(page, { mode: 'assistant', positions: 4, colours: 6 });
  await expect(page.locator('#info-body')).toBeVisible();
  expect(await candidateCount(page)).toBe(1296);

  await enter(page, 'BBAA', 1, 0);
  expect(await candidateCount(page)).toBe(256);
  await expect(playedRows(page)).toHaveCount(1);
  await expect(playedRows(page).first()).toContainText('Guess 1: BBAA, 1 exact, 0 colour');
  await expect(page.locator('#hint-text')).toHaveText(/^[A-F]{4}/);
  await expect(page.locator('#error')).toHaveText('');
  // The key pegs start afresh for the next guess.
  await expect(page.locator('#answer-keys .key-peg[data-kind="none"]')).toHaveCount(4);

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

  // By keys: letters for the guess, X for an exact and W for a colour hit.
  await page.locator('[data-focus="slot-0"]').focus();
  await page.keyboard.type('cdef');
  await page.keyboard.type('www');
  await expect(page.locator('#answer-keys')).toHaveAttribute('aria-label', 'Answer to guess 2: 0 exact, 3 colour');
  await page.keyboard.press('Enter');
  await idle(page);
  expect(await candidateCount(page)).toBe(44);
  await expect(page.locator('#candidates li')).toHaveCount(24);

  // CDEF itself answered 0 exact hits, so no candidate gives it 4... but
  // CDEF was played: the board refuses the repeat first.
  await enter(page, 'CDEF', 4, 0);
  await expect(page.locator('#error')).toHaveText(/^You guessed CDEF before \(guess 2\)/);
  await enter(page, 'CDFE', 4, 0);
  await expect(page.locator('#error')).toHaveText(/^Answer refused: no candidate answers CDFE with 4 exact, 0 colour/);
  expect(await candidateCount(page)).toBe(44);
  await expect(playedRows(page)).toHaveCount(2);

  // An answer that no guess can get at all is refused before the engine sees it.
  await enter(page, 'ABCD', 3, 1);
  await expect(page.locator('#error')).toHaveText('Answer refused: 3 exact hits and 1 colour hit cannot occur.');
  expect(await candidateCount(page)).toBe(44);
  await screenshot(page, 'assistant');

  // The game goes on from the kept answers.
  await enter(page, 'ABCD', 0, 2);
  expect(await candidateCount(page)).toBeLessThan(44);
  await expect(playedRows(page)).toHaveCount(3);
  await expect(page.locator('#hint-text')).toHaveText(/^[A-F]{4}/);
  await screenshot(page, 'assistant-game');
});
