// Accessibility: axe-core finds no violation in any mode, light or dark;
// the mode tabs follow the ARIA tabs pattern; every control has a name of
// its own and a target of at least 44 px; the page fits from 320 to 1920 px
// wide with 8 positions and with 20 colours.
import { test, expect } from '@playwright/test';
import { createRequire } from 'node:module';
import { openGame, idle, openFresh, showInfo, tapGuess, screenshot } from './page_helpers.js';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

async function expectNoViolations(page, what) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  const { violations, passes } = await page.evaluate(async () => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] } });
    return { passes: result.passes.length,
             violations: result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`) };
  });
  expect(violations, what).toEqual([]);
  expect(passes, 'axe ran its rules').toBeGreaterThan(10);
}

// Every mode in the state a user sees most: a game under way, figures shown.
const modes = {
  async play(page) {
    await openGame(page, { mode: 'play' });
    await tapGuess(page, 'AB');
    await expectNoViolations(page, 'play, hidden information');
    await showInfo(page);
  },
  async 'play, over'(page) {
    await openGame(page, { mode: 'play', limit: 1 });
    await page.click('#give-up');
    await expect(page.locator('#summary')).toBeVisible();
    await idle(page);
  },
  async assistant(page) {
    await openGame(page, { mode: 'assistant', colours: 8, repeat: 2 });
    await tapGuess(page, 'ABCD');
    await page.locator('#answer-keys .key-peg').first().click();
    await page.click('#submit');
    await idle(page);
  },
  async solve(page) {
    await openGame(page, { mode: 'solve' });
    await page.uncheck('#hold-secret');
    await page.click('#next-guess');
    await idle(page);
  },
  async evaluate(page) {
    await openFresh(page);
    await page.click('#tab-evaluate');
    await page.fill('#limit', '4');
    await page.click('#run-evaluate');
    await idle(page);
    await expect(page.locator('#histogram rect')).not.toHaveCount(0);
  },
  async explore(page) {
    await openFresh(page);
    await page.click('#tab-explore');
    await expect(page.locator('#explore-panel')).toBeVisible();
    // The explorer is loaded on the first visit: axe looks at it once it is in place.
    await expect(page.locator('#explore-panel .tx')).toHaveAttribute('data-busy', 'false', { timeout: 60_000 });
  },
};

for (const scheme of ['light', 'dark'])
  for (const [mode, open] of Object.entries(modes))
    test(`axe finds nothing in ${mode} (${scheme})`, async ({ page }) => {
      await page.emulateMedia({ colorScheme: scheme });
      await open(page);
      await expectNoViolations(page, `${mode}, ${scheme}`);
    });

test('the mode tabs: arrow keys, Home and End, one tab stop, panels', async ({ page }) => {
  await openFresh(page);
  const tab = (name) => page.getByRole('tab', { name });
  await tab('Play').focus();
  await page.keyboard.press('ArrowRight');
  await expect(tab('Assistant')).toBeFocused();
  await expect(tab('Assistant')).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByRole('tabpanel')).toHaveAttribute('aria-labelledby', 'tab-assistant');
  await page.keyboard.press('End');
  await expect(tab('Explore')).toBeFocused();
  await expect(page.locator('#explore-panel')).toBeVisible();
  await expect(page.locator('#mode-panel')).toBeHidden();
  await page.keyboard.press('ArrowRight');
  await expect(tab('Play')).toBeFocused();
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Home');
  await expect(tab('Play')).toHaveAttribute('aria-selected', 'true');
  await expect(page.locator('[role="tab"][tabindex="0"]')).toHaveCount(1);
  // Each mode change set up a new game. The last one's first slot takes the
  // focus from the setup when it is ready, so the Tab waits for it: on a busy
  // machine the game could otherwise come after the Tab and move the focus.
  await idle(page);
  // Tab leaves the tab list for the panel.
  await page.keyboard.press('Tab');
  await expect(page.locator('#positions')).toBeFocused();
});

test('every control has a name of its own and a target of at least 44 px', async ({ page }) => {
  await openGame(page, { mode: 'assistant', positions: 4, colours: 20, repeat: 4 });
  await showInfo(page);
  const controls = await page.locator('button:visible, input:visible, select:visible').evaluateAll((elements) =>
    elements.map((e) => {
      const box = e.getBoundingClientRect();
      const label = e.getAttribute('aria-label') || (e.labels && e.labels[0] ? e.labels[0].textContent : e.textContent);
      return { name: label.trim().replace(/\s+/g, ' '), width: box.width, height: box.height, type: e.type };
    }));
  const names = controls.map((c) => c.name);
  expect(names.filter((name, i) => names.indexOf(name) !== i)).toEqual([]);
  // A checkbox's target is its whole label.
  for (const c of controls.filter((c) => c.type !== 'checkbox')) {
    expect(c.width, c.name).toBeGreaterThanOrEqual(44);
    expect(c.height, c.name).toBeGreaterThanOrEqual(44);
  }
});

for (const width of [320, 390, 768, 1280, 1920])
  test(`the page fits ${width} px with 8 positions and with 20 colours`, async ({ page }) => {
    await page.setViewportSize({ width, height: 900 });
    for (const [positions, colours] of [[8, 10], [6, 20]]) {
      await openGame(page, { mode: 'assistant', positions, colours, repeat: 2 });
      await showInfo(page);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      expect(overflow, `${positions}x${colours}`).toBeLessThanOrEqual(0);
      await expect(page.locator('#palette .swatch')).toHaveCount(colours);
      // Every slot and colour can be reached on screen.
      for (const box of await page.locator('.slot, .swatch, .key-peg').evaluateAll((all) => all.map((e) => e.getBoundingClientRect().right)))
        expect(box).toBeLessThanOrEqual(width);
      // Beside the board the statistics fit without scrolling of their own.
      if (width >= 1280) {
        const scroll = await page.locator('#heat-wrap').evaluate((wrap) => wrap.scrollWidth - wrap.clientWidth);
        expect(scroll, `statistics of ${positions}x${colours}`).toBeLessThanOrEqual(0);
      }
      if (width === 320 || width === 1280) await screenshot(page, `width-${width}-${positions}x${colours}`);
    }
  });
