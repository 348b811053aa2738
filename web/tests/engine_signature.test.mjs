// The WebAssembly engine, driven through the page's protocol client, gives
// the evaluation figures of every deterministic strategy on 4 positions and
// 6 colours that the native and Windows builds give (the same golden lines
// that their signature test checks).
//   node engine_signature.test.mjs <built site folder> <golden file>
import { readFileSync } from 'node:fs';
import { engineFactory, siteModule } from './load_engine.mjs';

const [siteDir, goldenFile] = process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const { evaluateStrategy, summaryJson } = await siteModule(siteDir, 'evaluation.js');
const { STRATEGY_NAMES, isLibraryStrategy } = await siteModule(siteDir, 'strategy.js');
// The library's strategies have their own test (library_figures.test.mjs).
const ENGINE_STRATEGIES = STRATEGY_NAMES.filter(([, id]) => !isLibraryStrategy(id));

const shape = { positions: 4, colours: 6, maxRepeat: 4 };
const limit = 30;
const expected = readFileSync(goldenFile, 'utf8').split('\n').filter((line) => line.trim() !== '');
let failures = 0;
for (const [name, type] of ENGINE_STRATEGIES) {
  // A fresh module per strategy, as each native run is a fresh process.
  const engine = new EngineClient(await createEngine());
  const result = await evaluateStrategy(engine, { shape, strategy: type, limit });
  const seen = summaryJson(shape, type, limit, result);
  const wanted = expected.find((line) => line.includes(`"strategy": "${name}"`));
  if (seen === wanted) {
    console.log(`ok ${name}: average ${result.histogram.length ? seen.match(/"average": ([0-9.]+)/)[1] : '-'}, ${engine.calls} engine calls`);
  } else {
    ++failures;
    console.log(`FAIL ${name}\n  wasm:   ${seen}\n  native: ${wanted}`);
  }
}
if (expected.length !== ENGINE_STRATEGIES.length) {
  ++failures;
  console.log(`the golden file has ${expected.length} lines for ${ENGINE_STRATEGIES.length} strategies`);
}
process.exit(failures === 0 ? 0 : 1);
