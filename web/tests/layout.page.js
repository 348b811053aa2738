// The rest of the page: settings kept across a reload, the engine solving a
// secret the page holds or one the user answers for with key pegs.
import { test, expect } from '@playwright/test';
import { openGame, idle, candidateCount, screenshot, tapAnswer, playedRows } from './page_helpers.js';

test('settings are remembered in the browser', async ({ page }) => {
  await openGame(page, { mode: 'assistant', positions: 5, colours: 7, repeat: 2, strategy: 'candidates', build: 'subset', limit: 12 });
  await page.check('#track-bounds');
  await page.click('#new-game');
  await idle(page);
  await expect(page.locator('#bounds')).toHaveText(/^Colour bounds: A 0-2, B 0-2/);
  await page.reload();
  await idle(page);
  await expect(page.locator('#tab-assistant')).toHaveAttribute('aria-selected', 'true');
  for (const [field, value] of [['#positions', '5'], ['#colours', '7'], ['#repeat', '2'], ['#build', 'subset'], ['#limit', '12']])
    await expect(page.locator(field)).toHaveValue(value);
  await expect(page.locator('#strategy option:checked')).toHaveText('candidates');
  await expect(page.locator('#track-bounds')).toBeChecked();
  await expect(page.locator('#rows .row')).toHaveCount(12);
  // 5 positions of 7 colours, none more than twice.
  expect(await candidateCount(page)).toBe(14_070);
});

test('the engine solves a secret the page holds', async ({ page }) => {
  await openGame(page, { mode: 'solve', positions: 4, colours: 6 });
  await expect(page.locator('#hold-secret')).toBeChecked();
  await page.click('#next-guess');
  await expect(page.locator('#summary-text')).toHaveText(/^Solved in \d guess(es)?/, { timeout: 30_000 });
  expect(await playedRows(page).count()).toBeLessThanOrEqual(5);
  await screenshot(page, 'solve');
});

test('the engine guesses and the user answers with key pegs, by taps and by keys', async ({ page }) => {
  await openGame(page, { mode: 'solve', positions: 3, colours: 3 });
  await page.uncheck('#hold-secret');
  await page.click('#next-guess');
  await idle(page);
  await expect(page.locator('#message')).toHaveText(/^Engine guess [A-C]{3}: set its key pegs, then Answer\.$/);
  await expect(page.locator('[data-focus="key-0"]')).toBeFocused();
  // The secret is ABC: answer the engine's guesses for it.
  const secret = 'ABC';
  const answerFor = (guess) => {
    let exact = 0;
    let total = 0;
    for (let p = 0; p < 3; ++p) if (guess[p] === secret[p]) ++exact;
    for (const c of 'ABC') total += Math.min([...guess].filter((x) => x === c).length, [...secret].filter((x) => x === c).length);
    return [exact, total - exact];
  };
  for (let turn = 1; turn <= 6; ++turn) {
    const guess = (await page.locator('#message').textContent()).match(/^Engine guess ([A-C]{3})/)[1];
    const [exact, colour] = answerFor(guess);
    if (turn % 2 === 1) {
      await tapAnswer(page, exact, colour);
      await page.click('#submit');
    } else {
      await page.keyboard.type('x'.repeat(exact) + 'w'.repeat(colour));
      await page.keyboard.press('Enter');
    }
    await idle(page);
    await expect(playedRows(page)).toHaveCount(turn);
    if (await page.locator('#summary').isVisible()) break;
  }
  await expect(page.locator('#summary-text')).toHaveText(/^Solved in \d guess(es)?: ABC\./);
});
