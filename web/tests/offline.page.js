// After one visit the site works without the network: the service worker
// has cached the page and the engine, and the page is installable (a web app
// manifest with icons).
import { test, expect } from '@playwright/test';
import { idle, tapGuess, playedRows } from './page_helpers.js';

test('the page reloads and plays offline after the first visit', async ({ page, context }) => {
  await page.goto('/index.html');
  await idle(page);
  // Installed and in control: the cache is filled before activation.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
  });
  await context.setOffline(true);
  await page.reload();
  await idle(page);
  await expect(page.locator('#message')).toHaveText(/^The page holds a secret/);
  await tapGuess(page, 'ABCD');
  await page.click('#submit');
  await idle(page);
  await expect(playedRows(page)).toHaveCount(1);
  // A mode never opened online runs from the cache as well.
  await page.click('#tab-evaluate');
  await page.fill('#positions', '3');
  await page.fill('#colours', '3');
  await page.click('#run-evaluate');
  await idle(page);
  await expect(page.locator('#evaluate-status')).toHaveText('Evaluation done.');
  await context.setOffline(false);
});

test('the manifest names the page and its icons, and the icons load', async ({ page, request }) => {
  await page.goto('/index.html');
  const href = await page.locator('link[rel="manifest"]').getAttribute('href');
  const manifest = await (await request.get(`/${href}`)).json();
  expect(manifest).toMatchObject({ short_name: 'vorel', display: 'standalone', start_url: './index.html' });
  const sizes = manifest.icons.map((icon) => icon.sizes);
  expect(sizes).toEqual(expect.arrayContaining(['192x192', '512x512']));
  for (const icon of manifest.icons) {
    const response = await request.get(`/${icon.src}`);
    expect(response.ok(), icon.src).toBe(true);
    expect(response.headers()['content-type']).toBe(icon.type);
  }
});
