// The strategy library compiled to WebAssembly, as the page's worker runs it,
// gives the native front end's figures: each line of the figures file is
// what `vorel evaluate --json` prints for a game and library strategy (made
// by data/make-library-figures.sh), and the walk must print the same.
// With --search, the shipped trees are left aside and every game searched
// (the 4x6 optimum then takes seconds); with --digests FILE, the trees of the
// games the file names ("positions colours strategy sha256" lines, the
// digests of `vorel evaluate --tree -`) are kept by the same walks and
// compared too.
//   node library_figures.test.mjs <built site folder> <figures file> [--search] [--digests FILE]
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { libraryService, shapeOf } from './load_library.mjs';
import { siteModule } from './load_engine.mjs';

const [siteDir, figuresFile, ...options] = process.argv.slice(2);
const service = await libraryService(siteDir, { shippedTrees: !options.includes('--search') });
const digestsFile = options.includes('--digests') ? options[options.indexOf('--digests') + 1] : null;
const digests = new Map((digestsFile ? readFileSync(digestsFile, 'utf8').split('\n') : [])
  .filter((l) => l.trim() !== '').map((l) => l.split(' ')).map(([n, q, strategy, digest]) => [`${n}x${q} ${strategy}`, digest]));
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
  const digest = digests.get(`${shape.positions}x${shape.colours} ${native.strategy}`);
  const result = await service.evaluate(shape, native.strategy, { limit: native.limit, keepTree: digest !== undefined });
  if (digest !== undefined && createHash('sha256').update(result.json).digest('hex') !== digest) {
    ++failures;
    console.log(`FAIL ${native.strategy} ${shape.positions}x${shape.colours}: the tree differs from the native tree file`);
  }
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
