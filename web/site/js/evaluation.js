// Playing every secret of a game with one deterministic strategy, as the
// decision tree of that strategy: with randomness off the engine's proposal
// depends only on the answers so far, so all secrets that share a history
// share the next guess. Each distinct history is searched once, its secrets
// are split by the answer they give to that guess, and each group is walked
// further, depth first, groups in answer order (the terminal front end walks
// the same way, so the figures agree).

import { admissibleCodes, compareAnswers, score, winningAnswer } from './game_rules.js';
import { GameSession, autoLibraryGuess } from './game_session.js';
import { EngineError } from './engine_client.js';
import { AUTO, strategyAllowsListMode as allowsListMode, strategyName } from './strategy.js';

/** Whether the strategy may walk the candidate list (strategy.js decides). */
const strategyAllowsListMode = /** @type {(type: any) => boolean} */ (allowsListMode);

/** Thrown from a tick when the user asked to stop. */
export class Stopped extends Error {
  constructor() {
    super('stopped');
  }
}

/**
 * @typedef {{histogram: number[], unsolved: number, interrupted: boolean}} WalkTotals
 *   histogram[g]: secrets solved with g guesses
 */

function countSolved(totals, guesses, secrets = 1) {
  while (totals.histogram.length <= guesses) totals.histogram.push(0);
  totals.histogram[guesses] += secrets;
}

/**
 * The guess at a node of a walk over every secret: the last candidate as it
 * stands; for auto, as natively, the lower of the last two and the library's
 * guess without a replay; else the history replayed into the engine (its
 * count checked against the secrets) and the strategy's proposal.
 * @param {GameSession} session @param {number} strategy
 * @returns {(history: import('./game_session.js').Turn[], secrets: number[]) => Promise<number>}
 */
export function nodeOracle(session, strategy) {
  return async (history, secrets) => {
    if (secrets.length === 1) return secrets[0];
    if (strategy === AUTO && secrets.length === 2) return secrets[0];
    if (strategy === AUTO) {
      const guess = await autoLibraryGuess(session.shape, history);
      if (guess >= 0) return guess;
    }
    const report = await session.replay(history);
    if (report.count !== secrets.length)
      throw new EngineError(`the engine counts ${report.count} candidates where ${secrets.length} secrets fit the answers`);
    if (report.count > 0 && report.lowest !== secrets[0])
      throw new EngineError(`the engine reports ${report.lowest} as the lowest candidate, not ${secrets[0]}`);
    return (await session.propose(strategy)).code;
  };
}

/**
 * @param {import('./engine_client.js').EngineClient} engine
 * @param {{shape: import('./game_rules.js').GameShape, strategy: number, limit?: number,
 *   flags?: {subsetSweep?: boolean, trackColourBounds?: boolean},
 *   onDone?: (secrets: number) => void}} options
 * @returns {Promise<WalkTotals & {secrets: number}>}
 */
export async function evaluateStrategy(engine, options) {
  const { shape, strategy } = options;
  const limit = options.limit ?? 10;
  const session = new GameSession(engine, {
    shape, flags: options.flags ?? {}, useListMode: strategyAllowsListMode(strategy),
  });
  const win = winningAnswer(shape);
  /** @type {WalkTotals} */
  const totals = { histogram: [], unsolved: 0, interrupted: false };
  const done = (n) => options.onDone && options.onDone(n);

  const oracle = nodeOracle(session, strategy);

  const walk = async (history, secrets) => {
    if (secrets.length === 0) return;
    const depth = history.length;
    if (depth >= limit) {
      totals.unsolved += secrets.length;
      done(secrets.length);
      return;
    }
    const guess = await oracle(history, secrets);
    const groups = new Map();
    for (const secret of secrets) {
      const answer = score(shape, guess, secret);
      if (answer.exact === win.exact && answer.total === win.total) {
        countSolved(totals, depth + 1);
        done(1);
        continue;
      }
      const key = answer.exact * 64 + answer.total;
      if (!groups.has(key)) groups.set(key, { answer, secrets: [] });
      groups.get(key).secrets.push(secret);
    }
    const children = [...groups.values()].sort((a, b) => compareAnswers(a.answer, b.answer));
    for (const child of children) await walk([...history, { guess, answer: child.answer }], child.secrets);
  };

  await engine.setRandomize(false);
  const secrets = admissibleCodes(shape);
  try {
    await walk([], secrets);
  } catch (error) {
    if (!(error instanceof Stopped)) throw error;
    totals.interrupted = true;
  }
  return { ...totals, secrets: secrets.length };
}

export function solvedCount(totals) {
  return totals.histogram.reduce((sum, n) => sum + n, 0);
}

export function averageGuesses(totals) {
  const solved = solvedCount(totals);
  let guesses = 0;
  totals.histogram.forEach((n, g) => { guesses += g * n; });
  return solved === 0 ? 0 : guesses / solved;
}

export function worstCase(totals) {
  for (let g = totals.histogram.length - 1; g > 0; --g) if (totals.histogram[g] !== 0) return g;
  return 0;
}

/**
 * The figures as `vorel evaluate --json` prints them for a whole game with
 * randomness off, without the elapsed time.
 */
export function summaryJson(shape, strategy, limit, result) {
  const solved = solvedCount(result);
  const histogram = result.histogram.map((n, g) => [g, n]).filter(([g, n]) => g >= 1 && n !== 0)
    .map(([g, n]) => `"${g}": ${n}`).join(', ');
  return `{"positions": ${shape.positions}, "colours": ${shape.colours}, "repeat": ${shape.maxRepeat}, ` +
    `"strategy": "${strategyName(strategy)}", "random": false, "sample": 0, "seed": null, "limit": ${limit}, ` +
    `"secrets": ${result.secrets}, "evaluated": ${solved + result.unsolved}, "solved": ${solved}, ` +
    `"unsolved": ${result.unsolved}, "histogram": {${histogram}}, "average": ${averageGuesses(result).toFixed(6)}, ` +
    `"worst": ${worstCase(result)}, "interrupted": ${result.interrupted}}`;
}
