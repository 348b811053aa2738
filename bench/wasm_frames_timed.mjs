// How long the WebAssembly engine's calls take in games the page's own client
// plays, by kind: like vorel_frame_bench, the longest call of each export and
// strategy type, for `vorel solve`-like games. The page's worker calls the
// engine between messages, so each call should stay near one frame.
//   node bench/wasm_frames_timed.mjs <built site folder> [shapes 6x9,8x10] [strategies auto,0,...,6] [seconds]
import { engineFactory, siteModule } from '../web/tests/load_engine.mjs';

const [siteDir, shapeList = '6x9,8x10', strategyList = 'auto,0,1,2,3,4,5,6', secondsText = '60'] =
  process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const { GameSession } = await siteModule(siteDir, 'game_session.js');
const { AUTO } = await siteModule(siteDir, 'strategy.js');
const { score, codeSpace } = await siteModule(siteDir, 'game_rules.js');
const stopAfter = Number(secondsText) * 1000;

class Stop extends Error {}

for (const shapeText of shapeList.split(',')) {
  const [positions, colours] = shapeText.split('x').map(Number);
  const shape = { positions, colours, maxRepeat: positions };
  for (const name of strategyList.split(',')) {
    const module = await createEngine();
    // Each export timed alone; a tav4 call is named by its type and whether it prepares.
    const longest = new Map();
    const counts = new Map();
    let calls = 0;
    for (const exportName of ['_tav1', '_tav2', '_tav3', '_tav4']) {
      // The glue replaces an export by the raw one on its first call: keep
      // what it stores and hand out the timed wrapper.
      let call = module[exportName];
      const timed = (status, a, b, c) => {
        const started = performance.now();
        const result = call(status, a, b, c);
        const took = performance.now() - started;
        ++calls;
        const kind = exportName === '_tav4' ? `tav4 type ${b} ${a === 0 ? 'prepare' : 'continue'}` : exportName.slice(1);
        if (took > (longest.get(kind) ?? 0)) longest.set(kind, took);
        counts.set(kind, (counts.get(kind) ?? 0) + 1);
        return result;
      };
      Object.defineProperty(module, exportName, { get: () => timed, set: (raw) => { call = raw; } });
    }
    const engine = new EngineClient(module);
    const session = new GameSession(engine, { shape, flags: {}, useListMode: true });
    const started = performance.now();
    engine.onTick = () => {
      if (performance.now() - started > stopAfter) throw new Stop();
    };
    let guesses = 0;
    let stopped = false;
    try {
      const secret = Math.floor(codeSpace(shape) / 3);
      await session.start();
      for (;;) {
        const proposal = await session.propose(name === 'auto' ? AUTO : Number(name));
        const answer = score(shape, proposal.code, secret);
        await session.play({ guess: proposal.code, answer });
        ++guesses;
        if (answer.exact === positions) break;
      }
    } catch (error) {
      if (!(error instanceof Stop)) throw error;
      stopped = true;
    }
    const worst = Math.max(...longest.values());
    console.log(`${shapeText} ${name}${stopped ? ' (stopped)' : ''}: longest ${worst.toFixed(2)} ms, ${calls} calls, ` +
                `${guesses} guesses, ${((performance.now() - started) / 1000).toFixed(1)} s`);
    for (const [kind, ms] of [...longest.entries()].sort())
      console.log(`    ${kind.padEnd(24)} ${ms.toFixed(2).padStart(8)} ms  ${String(counts.get(kind)).padStart(8)} calls`);
  }
}
