// The engine's home: a module worker that owns the WebAssembly engine and
// runs every engine call, so that no call ever blocks the page. The page
// sends requests {id, op, ...}; the worker answers each with {id, type:
// 'result' | 'error' | 'stopped', ...} and sends {id, type: 'progress'} on the
// way. Requests run one after the other; 'stop' acts at once: the running
// request ends at its next engine call.
//
// Between engine calls the worker lets its event loop run every few
// milliseconds, so that a stop request and progress get through.
//
// The strategy library's strategies (strategy.js: LIBRARY_STRATEGIES) run in
// a worker of this worker (library_worker.js, started on first use), which a
// stop ends at once. Besides the page's requests, 'libraryTree' {shape,
// strategy, limit?} answers with the figures of every secret and the whole
// decision tree as `vorel evaluate --tree` writes it (json: the file's text).

import createVorelEngine from '../engine/vorel_engine.js';
import { EngineClient, EngineError } from './engine_client.js';
import { GameSession, useAutoLibrary } from './game_session.js';
import { answerProblem, codeSpace, admissibleCount, formatCode, score, shapeProblem } from './game_rules.js';
import { evaluateStrategy, averageGuesses, worstCase, solvedCount, Stopped } from './evaluation.js';
import { LIBRARY_MAX_CODE_SPACE, isLibraryStrategy, strategyAllowsListMode, strategyGameProblem } from './strategy.js';
import { LibraryClient } from './library_client.js';
import { BEYOND_LIMIT } from './library_module.js';
import { guessesForSecret } from './secret_game.js';
import { treeRequest } from './tree_walk.js';

const YIELD_EVERY_MS = 8;
const PROGRESS_EVERY_MS = 25;
const MAX_EVALUATED_SECRETS = 1_000_000;

let stopRequested = false;
let lastYield = 0;
let lastProgress = 0;
let currentId = 0;
/** @type {(() => object) | null} extra progress fields of the running request */
let progressExtra = null;

const channel = new MessageChannel();
const yieldQueue = [];
channel.port1.onmessage = () => yieldQueue.shift()();
// A macrotask turn without the clamping of nested timers.
const yieldToEvents = () => new Promise((resolve) => {
  yieldQueue.push(resolve);
  channel.port2.postMessage(0);
});

/** @param {import('./engine_client.js').PassProgress} progress */
function tick(progress) {
  if (stopRequested) throw new Stopped();
  const now = performance.now();
  if (now - lastProgress >= PROGRESS_EVERY_MS) {
    lastProgress = now;
    postMessage({ id: currentId, type: 'progress', what: progress.what, done: progress.done,
                  length: progress.length, ...(progressExtra ? progressExtra() : {}) });
  }
  if (now - lastYield >= YIELD_EVERY_MS) {
    lastYield = now;
    return yieldToEvents().then(() => {
      lastYield = performance.now();
      if (stopRequested) throw new Stopped();
    });
  }
  return undefined;
}

async function makeClient() {
  const client = new EngineClient(await createVorelEngine());
  client.onTick = tick;
  return client;
}

const enginePromise = makeClient();
const library = new LibraryClient(() => new Worker(new URL('./library_worker.js', import.meta.url), { type: 'module' }));

// Auto asks the library first where it plays the game, as natively.
useAutoLibrary(async (shape, turns) => {
  if (codeSpace(shape) > LIBRARY_MAX_CODE_SPACE) return -1;
  const { guess } = await library.request('autoChoose', { shape, turns });
  return guess;
});
/** @type {Promise<EngineClient> | null} a second engine, so that an evaluation leaves the game alone */
let evaluationEngine = null;
/** @type {GameSession | null} */
let session = null;

function reportOf(engine) {
  return { ...engine.report, listMode: engine.listMode };
}

// The walk keeps every secret in a list of its own.
function secretsProblem(shape) {
  if (admissibleCount(shape) <= MAX_EVALUATED_SECRETS) return '';
  return `an evaluation plays every secret: at most ${MAX_EVALUATED_SECRETS.toLocaleString('en')}, ` +
         `this game has ${admissibleCount(shape).toLocaleString('en')}`;
}

const handlers = {
  async newGame({ shape, flags, strategy }) {
    const problem = shapeProblem(shape);
    if (problem) return { refused: problem };
    const engine = await enginePromise;
    session = new GameSession(engine, { shape, flags, useListMode: strategyAllowsListMode(strategy) });
    await session.start();
    return { report: reportOf(engine), space: codeSpace(shape), admissible: admissibleCount(shape) };
  },

  // An answer to a guess. One that no candidate fits is refused: the game
  // goes back to where it was, and the reply says why.
  async answer({ guess, answer }) {
    if (!session) return { refused: 'start a game first' };
    const problem = answerProblem(session.shape, answer);
    if (problem) return { refused: problem };
    const before = session.report.count;
    const report = await session.play({ guess, answer });
    if (report.count === 0) {
      await session.undo();
      const hits = `${answer.exact} exact, ${answer.total - answer.exact} colour`;
      return { refused: `no candidate answers ${formatCode(session.shape, guess)} with ${hits} ` +
                        `(of the ${before.toLocaleString('en')} left); check the guess and the answer`,
               report: reportOf(session.engine) };
    }
    return { report: reportOf(session.engine), turns: session.turns.length };
  },

  async undo() {
    if (!session) return { refused: 'start a game first' };
    const undone = await session.undo();
    return { report: reportOf(session.engine), undone, turns: session.turns.length };
  },

  // `limit`: the game's guess limit, within which optimal plays (none when left out).
  async propose({ strategy, limit }) {
    if (!session || session.report.count === 0) return { refused: 'no candidate is left' };
    if (isLibraryStrategy(strategy)) return libraryProposal(session, strategy, limit);
    const proposal = await session.propose(strategy);
    return { proposal };
  },

  // A page of candidates through the engine's navigation: the lowest
  // candidate and those above it, or those above `after`, or those just
  // below `before` (the list is cyclic, as the navigation is).
  async candidates({ after, before, size }) {
    if (!session) return { codes: [], count: 0 };
    const engine = session.engine;
    const count = engine.report.count;
    const wanted = Math.min(size, count);
    const codes = [];
    if (wanted === 0) return { codes, count };
    if (before !== undefined) {
      let code = before;
      for (let i = 0; i < wanted; ++i) codes.unshift(code = await engine.nextCandidate(code, 'down'));
    } else {
      let code = after === undefined ? engine.report.lowest : await engine.nextCandidate(after, 'up');
      codes.push(code);
      for (let i = 1; i < wanted; ++i) codes.push(code = await engine.nextCandidate(code, 'up'));
    }
    return { codes, count };
  },

  async evaluate({ shape, strategy, limit }) {
    const problem = shapeProblem(shape) || strategyGameProblem(shape, strategy);
    if (problem) return { refused: problem };
    const tooMany = secretsProblem(shape);
    if (tooMany) return { refused: tooMany };
    if (isLibraryStrategy(strategy)) return libraryEvaluation(shape, strategy, limit);
    evaluationEngine ??= makeClient();
    const engine = await evaluationEngine;
    let done = 0;
    const secrets = admissibleCount(shape);
    progressExtra = () => ({ secretsDone: done, secrets });
    const result = await evaluateStrategy(engine, { shape, strategy, limit, onDone: (n) => { done += n; } });
    return { histogram: result.histogram, unsolved: result.unsolved, interrupted: result.interrupted,
             secrets: result.secrets, solved: solvedCount(result), average: averageGuesses(result),
             worst: worstCase(result) };
  },

  // How many guesses a strategy needs for one secret, on the evaluation's
  // engine, so that the game on the board stays as it is.
  async playSecret({ shape, strategy, secret, limit }) {
    const problem = shapeProblem(shape) || (isLibraryStrategy(strategy) ? strategyGameProblem(shape, strategy) : '');
    if (problem) return { refused: problem };
    if (isLibraryStrategy(strategy)) return { guesses: await librarySecretGuesses(shape, strategy, secret, limit) };
    evaluationEngine ??= makeClient();
    return { guesses: await guessesForSecret(await evaluationEngine, { shape, strategy, secret, limit }) };
  },

  // A strategy's whole decision tree as `vorel evaluate --tree` writes it (tree_walk.js).
  async tree(message) {
    evaluationEngine ??= makeClient();
    return treeRequest(await evaluationEngine, message, (extra) => { progressExtra = extra; });
  },
};

/**
 * The guesses a library strategy needs for one secret, or null when the limit
 * cuts the game off: the strategy chooses from the history alone.
 * @param {import('./game_rules.js').GameShape} shape @param {string} strategy
 * @param {number} secret @param {number} limit
 */
async function librarySecretGuesses(shape, strategy, secret, limit) {
  /** @type {{guess: number, answer: {exact: number, total: number}}[]} */
  const turns = [];
  for (let guesses = 1; guesses <= limit; ++guesses) {
    const { guess } = await library.request('choose', { shape, strategy, turns, limit });
    if (guess < 0) return null;
    const answer = score(shape, guess, secret);
    if (answer.exact === shape.positions) return guesses;
    turns.push({ guess, answer });
  }
  return null;
}

/** @param {GameSession} game @param {string} strategy @param {number} [limit] */
async function libraryProposal(game, strategy, limit = 0) {
  const problem = strategyGameProblem(game.shape, strategy);
  if (problem) return { refused: problem };
  postMessage({ id: currentId, type: 'progress', what: 'search', done: 0, length: 1 });
  const { guess, left } = await library.request('choose', { shape: game.shape, strategy, turns: game.turns, limit });
  if (guess === BEYOND_LIMIT) {
    const guessesLeft = limit - game.turns.length;
    return { refused: game.turns.length === 0
      ? `no strategy finds every secret of this game within ${limit} guesses`
      : `no strategy finds every candidate left within the ${guessesLeft} ${guessesLeft === 1 ? 'guess' : 'guesses'} left` };
  }
  // Both count the candidates the answers leave: any difference is a fault.
  if (left !== game.report.count)
    throw new EngineError(`the strategy library counts ${left} candidates where the engine counts ${game.report.count}`);
  if (guess < 0) throw new EngineError(`${strategy} made no guess for ${left} candidates`);
  return { proposal: { code: guess, type: -1, why: left === 1 ? 'the last candidate' : strategy } };
}

const evaluationReply = (figures, interrupted) => ({
  histogram: figures.histogram, unsolved: figures.unsolved, interrupted, secrets: figures.secrets,
  solved: solvedCount(figures), average: averageGuesses(figures), worst: worstCase(figures),
});

// A stopped evaluation answers with the figures of the secrets played so far,
// as the engine's does.
async function libraryEvaluation(shape, strategy, limit, keepTree = false) {
  if (!(Number.isInteger(limit) && limit >= 1)) return { refused: 'the guess limit must be a whole number from 1' };
  let last = { histogram: [], unsolved: 0, secrets: admissibleCount(shape), done: 0 };
  const onProgress = (figures) => {
    last = figures;
    postMessage({ id: currentId, type: 'progress', what: 'evaluate', done: figures.done, length: figures.secrets,
                  secretsDone: figures.done, secrets: figures.secrets });
  };
  try {
    const result = await library.request('evaluate', { shape, strategy, limit, keepTree }, onProgress);
    if (result.refused) return { refused: result.refused };
    return { ...evaluationReply(result, false), ...(keepTree ? { json: result.json } : {}) };
  } catch (error) {
    if (!(error instanceof Stopped) || keepTree) throw error;
    return evaluationReply(last, true);
  }
}

const MOST_TREE_GUESSES = 100;

handlers.libraryTree = async ({ shape, strategy, limit = MOST_TREE_GUESSES }) => {
  const problem = shapeProblem(shape) || strategyGameProblem(shape, strategy) || secretsProblem(shape);
  if (problem) return { refused: problem };
  if (!isLibraryStrategy(strategy)) return { refused: `the tree of ${strategy} is not kept: ask for a library strategy` };
  return libraryEvaluation(shape, strategy, limit, true);
};

let queue = Promise.resolve();

async function run(message) {
  currentId = message.id;
  stopRequested = false;
  progressExtra = null;
  lastProgress = 0;
  try {
    const handler = handlers[message.op];
    if (!handler) throw new EngineError(`unknown request '${message.op}'`);
    const result = await handler(message);
    postMessage({ id: message.id, type: 'result', ...result });
  } catch (error) {
    if (error instanceof Stopped) {
      // A setup or filter pass stopped half way leaves a game the page does
      // not hold; a stopped search or move leaves the candidates as they were.
      const lostGame = ['newGame', 'answer', 'undo'].includes(message.op);
      if (lostGame) session = null;
      postMessage({ id: message.id, type: 'stopped', lostGame });
    } else {
      postMessage({ id: message.id, type: 'error', message: String(error && error.message || error) });
    }
  }
}

onmessage = (event) => {
  const message = event.data;
  if (message.op === 'stop') {
    stopRequested = true;
    library.stop();
    return;
  }
  queue = queue.then(() => run(message));
};
