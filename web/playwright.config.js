// Browser tests against the built site, served by a plain static server and
// driven in the system's chromium (no browser is downloaded).
import { defineConfig } from '@playwright/test';
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

const here = fileURLToPath(new URL('.', import.meta.url));
const site = resolve(here, process.env.VOREL_SITE || '../build/wasm/web/site');
const port = Number(process.env.VOREL_TEST_PORT || 8417);

export default defineConfig({
  testDir: './tests',
  testMatch: '*.page.js',
  outputDir: './test-results',
  timeout: 90_000,
  workers: 2,
  reporter: [['list']],
  use: {
    baseURL: `http://127.0.0.1:${port}`,
    browserName: 'chromium',
    headless: true,
    launchOptions: { executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium', args: ['--no-sandbox'] },
  },
  webServer: {
    command: `python3 -m http.server ${port} --bind 127.0.0.1 --directory "${site}"`,
    url: `http://127.0.0.1:${port}/index.html`,
    reuseExistingServer: false,
    stdout: 'ignore',
    stderr: 'ignore',
  },
});
