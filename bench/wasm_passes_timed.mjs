// Single engine passes through the WebAssembly engine, timed (best of three):
// the setup of 8 positions and 10 colours, a filter pass over its 100,000,000
// codes, a type 4 scan of them, and a type 3 search on 6 positions and 9
// colours after one answer. For choosing which files run as wasm SIMD.
//   node bench/wasm_passes_timed.mjs <built site folder>
import { engineFactory, siteModule } from '../web/tests/load_engine.mjs';

const [siteDir] = process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const engine = new EngineClient(await createEngine());

async function best(what, prepare, run) {
  let fastest = Infinity;
  for (let i = 0; i < 3; ++i) {
    await prepare();
    const started = performance.now();
    await run();
    fastest = Math.min(fastest, performance.now() - started);
  }
  console.log(`${what}: ${fastest.toFixed(0)} ms`);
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
