// Whole games in Play: by the keyboard alone (hint, letters, Enter), and by
// taps on the palette and the Guess button; what the board refuses, how the
// game ends, and where the focus stays.
import { test, expect } from '@playwright/test';
import { openGame, idle, screenshot, tapGuess, playedRows, showInfo, candidateCount } from './page_helpers.js';

const summary = (page) => page.locator('#summary-text');

test('a game played with the keyboard to the win', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6 });
  // Nothing of the candidates shows until asked for.
  await expect(page.locator('#info-body')).toBeHidden();
  await expect(page.locator('#show-info')).toHaveAttribute('aria-expanded', 'false');
  await expect(page.locator('#rows .row')).toHaveCount(10);
  await expect(page.locator('#palette .swatch').first()).toHaveText('A');
  for (let turn = 1; turn <= 8; ++turn) {
    await page.keyboard.press('?');
    await idle(page);
    const hint = (await page.locator('#hint-text').textContent()).slice(0, 4);
    expect(hint).toMatch(/^[A-F]{4}$/);
    await page.keyboard.type(hint.toLowerCase());
    await page.keyboard.press('Enter');
    await idle(page);
    await expect(playedRows(page)).toHaveCount(turn);
    if (await page.locator('#summary').isVisible()) break;
  }
  await expect(summary(page)).toHaveText(
    /^Solved in \d guess(es)?: [A-F]{4}\. The auto strategy would have needed \d guess(es)? for this secret\.$/);
  await expect(page.locator('#play-again')).toBeFocused();
  await showInfo(page);
  expect(await candidateCount(page)).toBe(1);
  await screenshot(page, 'play-won');
});

test('a game by taps: repeated and incomplete guesses refused, double clicks and held keys count once', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6, limit: 3 });
  await page.click('#submit');
  await expect(page.locator('#error')).toHaveText('Fill all 4 positions first.');
  await tapGuess(page, 'AABB');
  await page.dblclick('#submit');
  await idle(page);
  await expect(playedRows(page)).toHaveCount(1);
  await expect(page.locator('#error')).toHaveText('');

  await tapGuess(page, 'AABB');
  await page.click('#submit');
  await expect(page.locator('#error')).toHaveText(
    'You guessed AABB before (guess 1): it would tell nothing new, so it is not counted.');
  await expect(playedRows(page)).toHaveCount(1);

  // A held Enter: one press, then auto-repeats.
  await page.click('#clear');
  await tapGuess(page, 'CCDD');
  await page.locator('#rows').click({ position: { x: 2, y: 2 } });
  await page.keyboard.down('Enter');
  await page.keyboard.down('Enter');
  await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await idle(page);
  const rows = await playedRows(page).count();
  expect(rows === 2 || (await page.locator('#summary-text').textContent()).startsWith('Solved')).toBe(true);
  if (await page.locator('#summary').isVisible()) return;

  // Undo takes a row back; giving up shows the secret and what the strategy needed.
  await page.click('#undo');
  await idle(page);
  await expect(playedRows(page)).toHaveCount(1);
  await page.click('#give-up');
  await expect(summary(page)).toHaveText(/^You gave up\. The secret was [A-F]{4}\./);
  await expect(summary(page)).toHaveText(/The auto strategy would have needed \d guess(es)? for this secret\.$/);
  await expect(page.locator('#give-up')).toBeHidden();
  await screenshot(page, 'play-gave-up');
});

test('the rows run out at the guess limit and the secret is shown', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6, limit: 1 });
  await expect(page.locator('#rows .row')).toHaveCount(1);
  await tapGuess(page, 'ABCD');
  await page.click('#submit');
  await idle(page);
  const text = await summary(page).textContent();
  if (!text.startsWith('Solved')) await expect(summary(page)).toHaveText(/^No more guesses \(1 guess used\)\. The secret was [A-F]{4}\./);
});

test('the focus stays where the player works; pegs can be dragged onto a slot', async ({ page }) => {
  await openGame(page, { mode: 'play', positions: 4, colours: 6 });
  const swatchB = page.getByRole('button', { name: 'Peg colour B', exact: true });
  await swatchB.focus();
  await page.keyboard.press('Enter');
  await expect(swatchB).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(swatchB).toBeFocused();
  const slot = (p) => page.locator(`[data-focus="slot-${p}"]`);
  await expect(slot(0)).toHaveText('B');
  await expect(slot(1)).toHaveText('B');
  await page.keyboard.press('Tab');
  await expect(page.getByRole('button', { name: 'Peg colour C', exact: true })).toBeFocused();

  await slot(3).click();
  await expect(slot(3)).toBeFocused();
  await expect(slot(3)).toHaveAttribute('aria-label', 'Position 4 of 4: empty, selected');
  await page.keyboard.press('ArrowLeft');
  await expect(slot(2)).toBeFocused();

  // Dragged from the palette with the mouse (a finger drags the same way).
  const from = await page.getByRole('button', { name: 'Peg colour E', exact: true }).boundingBox();
  const to = await slot(3).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
  await page.mouse.up();
  await expect(slot(3)).toHaveText('E');
  await expect(slot(2)).toHaveAttribute('aria-label', /empty/);
});

test.describe('on a touch screen', () => {
  test.use({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });

  test('a whole game by taps to the win', async ({ page }) => {
    await openGame(page, { mode: 'play', positions: 4, colours: 6 });
    for (let turn = 1; turn <= 8 && !(await page.locator('#summary').isVisible()); ++turn) {
      await page.locator('#hint').tap();
      await idle(page);
      const hint = (await page.locator('#hint-text').textContent()).slice(0, 4);
      for (const letter of hint) await page.getByRole('button', { name: `Peg colour ${letter}`, exact: true }).tap();
      await page.locator('#submit').tap();
      await idle(page);
      await expect(playedRows(page)).toHaveCount(turn);
    }
    await expect(summary(page)).toHaveText(/^Solved in \d guess(es)?: [A-F]{4}\./);
    await screenshot(page, 'play-won-touch');
  });
});
