// How long the page's `auto` hints take where the WebAssembly strategy
// library plays them (its AutoChooser, as the library's worker asks it),
// like vorel_auto_hints natively: every hint of games against secrets drawn
// at random (a fixed seed), played to the end, by guess number. The first
// call of a game also reads its shipped tree; it is reported on its own.
//   node bench/wasm_auto_hints_timed.mjs <built site folder> [shape 6x9] [games 100] [seed 1]
import { libraryService } from '../web/tests/load_library.mjs';
import { siteModule } from '../web/tests/load_engine.mjs';

const [siteDir, shapeText = '6x9', gamesText = '100', seedText = '1'] = process.argv.slice(2);
const [positions, colours] = shapeText.split('x').map(Number);
const shape = { positions, colours, maxRepeat: positions };
const { score, codeSpace } = await siteModule(siteDir, 'game_rules.js');
const service = await libraryService(siteDir);

// A small fixed generator (Park and Miller 1988), so that runs draw alike.
let state = Number(seedText) || 1;
const draw = (n) => {
  state = (state * 48271) % 2147483647;
  return state % n;
};

const timed = (turns) => {
  const started = performance.now();
  const { guess } = service.autoChoose(shape, turns);
  return { guess, took: performance.now() - started };
};

const first = timed([]);
console.log(`${shapeText}: first call (the game's tables and shipped tree) ${first.took.toFixed(1)} ms`);
const byGuess = new Map();
let slowest = { took: 0, turns: [] };
for (let game = 0; game < Number(gamesText); ++game) {
  const secret = draw(codeSpace(shape));
  const turns = [];
  for (;;) {
    const { guess, took } = timed(turns);
    if (guess < 0) break;
    const entry = byGuess.get(turns.length + 1) ?? { hints: 0, total: 0, slowest: 0 };
    entry.hints += 1;
    entry.total += took;
    entry.slowest = Math.max(entry.slowest, took);
    byGuess.set(turns.length + 1, entry);
    if (took > slowest.took) slowest = { took, turns: turns.slice() };
    if (guess === secret) break;
    const answer = score(shape, guess, secret);
    turns.push({ guess, answer: { exact: answer.exact, total: answer.total } });
  }
}
console.log('guess  hints  slowest ms  mean ms');
for (const [guess, entry] of [...byGuess].sort((a, b) => a[0] - b[0]))
  console.log(`${String(guess).padStart(5)} ${String(entry.hints).padStart(6)} ${entry.slowest.toFixed(1).padStart(11)} ${(entry.total / entry.hints).toFixed(2).padStart(8)}`);
console.log(`slowest ${slowest.took.toFixed(1)} ms after ${slowest.turns.length} guesses`);
