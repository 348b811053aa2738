// One `vorel evaluate` through the WebAssembly engine, timed: prints the
// figures as `vorel evaluate --json` does, with the elapsed seconds.
//   node bench/wasm_evaluate_timed.mjs <built site folder> <positions> <colours> <strategy type> [limit]
import { engineFactory, siteModule } from '../web/tests/load_engine.mjs';

const [siteDir, positions, colours, type, limit = '10'] = process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const { evaluateStrategy, summaryJson } = await siteModule(siteDir, 'evaluation.js');

const shape = { positions: Number(positions), colours: Number(colours), maxRepeat: Number(positions) };
const engine = new EngineClient(await createEngine());
const started = performance.now();
const result = await evaluateStrategy(engine, { shape, strategy: Number(type), limit: Number(limit) });
const seconds = (performance.now() - started) / 1000;
console.log(summaryJson(shape, Number(type), Number(limit), result).replace(/}$/, `, "elapsed_seconds": ${seconds.toFixed(3)}}`));
