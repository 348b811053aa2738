// Single engine passes through the WebAssembly engine, timed (best of three):
// the setup of 8 positions and 10 colours, a filter pass over its 100,000,000
// codes, a type 4 scan of them, type 3 and type 2 searches on 6 positions and
// 9 colours after one answer, and list-mode filter passes on 6x9 and 8x10 (a
// second answer, for a listed candidate, to the list one answer left, in the
// page's budgets). For choosing which files run as wasm SIMD.
//   node bench/wasm_passes_timed.mjs <built site folder>
import { engineFactory, siteModule } from '../web/tests/load_engine.mjs';

const [siteDir] = process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const { score } = await siteModule(siteDir, 'game_rules.js');
const engine = new EngineClient(await createEngine());

// `entries` (a function, read after the runs) adds the time per entry.
async function best(what, prepare, run, entries) {
  let fastest = Infinity;
  for (let i = 0; i < 3; ++i) {
    await prepare();
    const started = performance.now();
    await run();
    fastest = Math.min(fastest, performance.now() - started);
  }
  const perEntry = entries ? `, ${((fastest * 1e6) / entries()).toFixed(2)} ns per entry` : '';
  console.log(`${what}: ${fastest.toFixed(fastest < 10 ? 2 : 0)} ms${perEntry}`);
}

const big = { positions: 8, colours: 10, maxRepeat: 8 };
await best('setup 8x10', async () => {}, () => engine.newGame(big, {}));
await best('filter 8x10', () => engine.newGame(big, {}), () => engine.applyAnswer(123456, { exact: 1, total: 3 }));
await best('type 4 scan 8x10', () => engine.newGame(big, {}), () => engine.search(4));
const mid = { positions: 6, colours: 9, maxRepeat: 6 };
await best('type 3 search 6x9 after one answer', async () => {
  await engine.newGame(mid, {});
  await engine.applyAnswer(1234, { exact: 1, total: 2 });
}, () => engine.search(3));
await best('type 2 search 6x9 after one answer', async () => {
  await engine.newGame(mid, {});
  await engine.applyAnswer(1234, { exact: 1, total: 2 });
}, () => engine.search(2));

// The guesses of BM_FilterList (candidates_bench.cpp): colours 0, 1, 2, ...
// first, then q-2, q-1, 0, 1, q-2, q-1, 2, 3; on 8x10 a first answer of 3
// exact hits keeps 175,000 codes, few enough for list mode.
for (const [shape, firstAnswer] of [[mid, { exact: 1, total: 2 }], [big, { exact: 3, total: 3 }]]) {
  const { positions: n, colours: q } = shape;
  const pattern = [q - 2, q - 1, 0, 1, q - 2, q - 1, 2, 3];
  let first = 0;
  let second = 0;
  for (let p = n - 1; p >= 0; --p) {
    first = first * q + p;
    second = second * q + pattern[p];
  }
  let entries = 0;
  let answer;
  await best(`list filter ${n}x${q}`, async () => {
    await engine.newGame(shape, {});
    entries = (await engine.applyAnswer(first, firstAnswer)).count;
    await engine.enterListMode();
    answer = score(shape, second, await engine.pick(4321 % entries));
  }, () => engine.applyAnswer(second, answer), () => entries);
}
