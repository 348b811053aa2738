// The npm package as a web developer uses it: the tarball that the build
// packs (build/wasm/web/vorel-VERSION.tgz) installed with npm into an empty
// folder, and a plain ES-module page there (no bundler) that imports it from
// node_modules and plays a whole game through its worker, with an engine
// strategy and with library strategies.
import { test, expect } from '@playwright/test';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const built = dirname(resolve(here, '..', process.env.VOREL_SITE || '../build/wasm/web/site'));
const version = readFileSync(join(here, '../../CMakeLists.txt'), 'utf8').match(/project\(vorel VERSION ([0-9.]+)/)[1];
const port = Number(process.env.VOREL_TEST_PORT || 8417) + 1;

const CONSUMER_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>a page of its own</title>
<script type="importmap">{"imports": {"vorel": "./node_modules/vorel/index.js"}}</script>
<script type="module">
  import { VorelEngine, formatCode, parseCode, score } from 'vorel';
  const search = new URLSearchParams(location.search);
  const strategy = /^-?[0-9]+$/.test(search.get('strategy')) ? Number(search.get('strategy')) : search.get('strategy');
  const shape = { positions: 4, colours: 6, maxRepeat: 4 };
  const secret = parseCode(shape, search.get('secret')).code;
  const engine = new VorelEngine();
  const turns = [];
  await engine.request('newGame', { shape, flags: {}, strategy });
  for (let turn = 0; turn < 10; ++turn) {
    const { proposal } = await engine.request('propose', { strategy });
    const answer = score(shape, proposal.code, secret);
    turns.push(formatCode(shape, proposal.code) + ' ' + answer.exact + ' ' + (answer.total - answer.exact));
    if (answer.exact === shape.positions) break;
    await engine.request('answer', { guess: proposal.code, answer });
  }
  document.body.dataset.turns = JSON.stringify(turns);
</script>`;

let folder = '';
let server = null;

test.beforeAll(async () => {
  const tarball = join(built, `vorel-${version}.tgz`);
  folder = mkdtempSync(join(tmpdir(), 'vorel-consumer-'));
  writeFileSync(join(folder, 'package.json'), '{"name": "consumer", "private": true}\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', tarball],
               { cwd: folder, stdio: 'inherit' });
  writeFileSync(join(folder, 'index.html'), CONSUMER_PAGE);
  server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
                 { stdio: 'ignore' });
  for (let tries = 0; tries < 100; ++tries) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/index.html`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error('the consumer page was not served');
});

test.afterAll(() => {
  server?.kill();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('the installed package carries the project version and what a page needs', () => {
  const installed = join(folder, 'node_modules', 'vorel');
  const manifest = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  expect(manifest.version).toBe(version);
  expect(manifest.type).toBe('module');
  expect(readdirSync(join(installed, 'engine')).sort()).toEqual(['vorel_engine.js', 'vorel_engine.wasm']);
  expect(readdirSync(join(installed, 'library')).sort()).toEqual(['vorel_strategies.js', 'vorel_strategies.wasm']);
  // The page's own modules stay out of the package.
  expect(readdirSync(join(installed, 'js'))).not.toContain('app.js');
  // Its exports resolve for node too (the rules and the names need no browser).
  const names = execFileSync('node', ['--input-type=module', '-e',
    "const { STRATEGY_NAMES } = await import('vorel/strategy.js'); console.log(STRATEGY_NAMES.map(([n]) => n).join())"],
  { cwd: folder, encoding: 'utf8' });
  expect(names.trim()).toContain('most-parts,entropy,expected-size,optimal');
});

for (const strategy of ['-1', 'entropy', 'optimal']) {
  test(`a page of its own plays a game through the package (${strategy})`, async ({ page }) => {
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(`http://127.0.0.1:${port}/index.html?strategy=${strategy}&secret=FDCA`);
    await expect(page.locator('body')).toHaveAttribute('data-turns', /FDCA 4 0/, { timeout: 30_000 });
    const turns = JSON.parse(await page.locator('body').getAttribute('data-turns'));
    expect(errors).toEqual([]);
    expect(turns.length).toBeLessThanOrEqual(6);
    if (strategy === 'optimal') {
      const shipped = JSON.parse(readFileSync(join(folder, 'node_modules/vorel/trees/optimal-4x6.json'), 'utf8'));
      expect(turns[0].split(' ')[0]).toBe(shipped.root.guess);
    }
  });
}
