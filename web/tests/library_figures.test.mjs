// The strategy library compiled to WebAssembly, as the page's worker runs it,
// gives the native front end's figures: each line of the figures file is
// what `vorel evaluate --json` prints for a game and library strategy (made
// by data/make-library-figures.sh), and the walk must print the same.
// With --search, the shipped trees are left aside and every game searched
// (the 4x6 optimum then takes seconds).
//   node library_figures.test.mjs <built site folder> <figures file> [--search]
import { readFileSync } from 'node:fs';
import { libraryService, shapeOf } from './load_library.mjs';
import { siteModule } from './load_engine.mjs';

const [siteDir, figuresFile, option] = process.argv.slice(2);
const service = await libraryService(siteDir, { shippedTrees: option !== '--search' });
const { summaryJson } = await siteModule(siteDir, 'evaluation.js');
const { LIBRARY_STRATEGIES } = await siteModule(siteDir, 'strategy.js');

let failures = 0;
// The page offers what the library has: a strategy added to the library is
// listed in strategy.js (and given native figures here) before this passes.
if (service.library.names.join() !== LIBRARY_STRATEGIES.join()) {
  ++failures;
  console.log(`FAIL the library has ${service.library.names.join(', ')}; the page offers ${LIBRARY_STRATEGIES.join(', ')}`);
}
for (const line of readFileSync(figuresFile, 'utf8').split('\n').filter((l) => l.trim() !== '')) {
  const native = JSON.parse(line);
  const shape = shapeOf(native);
  const started = performance.now();
  const result = await service.evaluate(shape, native.strategy, { limit: native.limit });
  const seen = summaryJson(shape, native.strategy, native.limit, { ...result, interrupted: false });
  const game = `${shape.positions}x${shape.colours} repeat ${shape.maxRepeat} limit ${native.limit}`;
  if (seen === line) {
    console.log(`ok ${native.strategy} ${game}: average ${native.average}, ${(performance.now() - started).toFixed(0)} ms`);
  } else {
    ++failures;
    console.log(`FAIL ${native.strategy} ${game}\n  wasm:   ${seen}\n  native: ${line}`);
  }
}
process.exit(failures === 0 ? 0 : 1);
