// Which engine strategy proposes the next guess, and what the page does
// around it: the last candidate is played as it stands, a strategy that does
// not apply or is refused falls back to one that always answers, and a guess
// that was already played (the engine proposes it again when it told nothing
// new) is replaced by the lowest candidate so that a game always progresses.
//
// `auto` (-1) first asks the strategy library, where the page's worker holds
// it (game_session.js useAutoLibrary): a shipped tree while the game stays in
// it, then entropy where its opening ships, as the terminal plays. Where the
// library leaves the game to the engine, auto is the engine's own mix:
//   1. one or two candidates left: play the (lower) candidate;
//   2. the code-space scan (type 3) for the first guess, where the engine's
//      symmetry shortcuts keep it cheap, and while code space x candidates
//      stays at or below AUTO_CODE_SPACE_SCAN_WORK;
//   3. the candidate scan (type 2) up to AUTO_CANDIDATE_SCAN_LIMIT candidates;
//   4. beyond that, or when a scan's table does not fit: the opening guess
//      (type 5), the last-position guess (type 6), then the frequency scan
//      (type 4), which needs no table.
//
// Beside the engine's, the strategy library's (most-parts, entropy,
// expected-size, optimal, deep) choose from the history alone; the worker asks
// them through the library's own module (library_client.js), without the
// engine. Engine strategies are their type numbers, library strategies their
// names.

import { admissibleCount, codeSpace } from './game_rules.js';
import {
  EngineError, STRATEGY_CANDIDATE_SCAN, STRATEGY_CODE_SPACE_SCAN, STRATEGY_FREQUENCY, STRATEGY_LAST_POSITION,
  STRATEGY_OPENING, STRATEGY_PATTERNS_SWEEP, STRATEGY_PATTERNS_TABLE,
} from './engine_client.js';

export const AUTO = -1;
export const AUTO_CODE_SPACE_SCAN_WORK = 2 ** 30;
export const AUTO_CANDIDATE_SCAN_LIMIT = 20_000;

/** The strategy library's strategies, named as the terminal front end names them. */
export const LIBRARY_STRATEGIES = ['most-parts', 'entropy', 'expected-size', 'optimal', 'deep'];

/**
 * A strategy: an engine type (AUTO or 0..6) or a library strategy's name.
 * @typedef {number | string} StrategyId
 */

/** @type {[string, StrategyId][]} names as the terminal front end spells them, in its order */
export const STRATEGY_NAMES = [
  ['auto', AUTO], ['patterns', 0], ['patterns-sweep', 1], ['candidates', 2], ['codes', 3],
  ['frequency', 4], ['opening', 5], ['last-position', 6],
  ...LIBRARY_STRATEGIES.map((name) => /** @type {[string, StrategyId]} */ ([name, name])),
];

/** @param {StrategyId} strategy */
export function strategyName(strategy) {
  const named = STRATEGY_NAMES.find(([, id]) => id === strategy);
  return named ? named[0] : String(strategy);
}

/** @param {StrategyId} strategy */
export function isLibraryStrategy(strategy) {
  return typeof strategy === 'string' && LIBRARY_STRATEGIES.includes(strategy);
}

/**
 * The strategy of a form value (String(id) of an entry of STRATEGY_NAMES),
 * or null for anything else.
 * @param {string} value @returns {StrategyId | null}
 */
export function strategyFromValue(value) {
  const named = STRATEGY_NAMES.find(([, id]) => String(id) === String(value));
  return named ? named[1] : null;
}

// The library plays games of at most this many codes (colours^positions).
export const LIBRARY_MAX_CODE_SPACE = 4_194_304;
// The optimal search finishes in reasonable time only up to this many
// admissible codes (those of 4 positions and 6 colours).
export const OPTIMAL_MOST_CODES = 1_296;

/**
 * Empty when the strategy plays the game, else why not, in the terminal
 * front end's words. Engine strategies play every game of the engine.
 * @param {import('./game_rules.js').GameShape} shape @param {StrategyId} strategy
 */
export function strategyGameProblem(shape, strategy) {
  if (!isLibraryStrategy(strategy)) return '';
  const number = (n) => n.toLocaleString('en');
  if (codeSpace(shape) > LIBRARY_MAX_CODE_SPACE)
    return `${strategy} plays games of at most ${number(LIBRARY_MAX_CODE_SPACE)} codes (colours^positions); ` +
           `this one has ${number(codeSpace(shape))}`;
  const codes = admissibleCount(shape);
  if (strategy === 'optimal' && codes > OPTIMAL_MOST_CODES)
    return `optimal searches games of at most ${number(OPTIMAL_MOST_CODES)} codes (4 positions, 6 colours) in ` +
           `reasonable time; this one has ${number(codes)}: try most-parts, entropy or expected-size`;
  return '';
}

/**
 * Every strategy works in list mode: the engine sizes its tables itself and
 * the pattern strategies read the list (the library's never ask the engine).
 * @param {StrategyId} [strategy]
 */
export function strategyAllowsListMode(strategy) {
  return true;
}

/**
 * How a proposal came about.
 * @typedef {{code: number, type: number, why: string}} Proposal  type -1: the page chose a candidate
 */

const isConstructed = (type) => type === STRATEGY_OPENING || type === STRATEGY_LAST_POSITION;

/** @param {import('./engine_client.js').EngineClient} engine @returns {Promise<Proposal|null>} */
async function engineProposal(engine, type) {
  const code = isConstructed(type) ? await engine.construct(type) : await engine.search(type);
  return code === null ? null : { code, type, why: '' };
}

/** The search auto makes, or -1 when the set is too large for a scan. */
function autoSearchType(engine, firstGuess) {
  const count = engine.report.count;
  if (firstGuess || count * codeSpace(engine.shape) <= AUTO_CODE_SPACE_SCAN_WORK) return STRATEGY_CODE_SPACE_SCAN;
  if (count <= AUTO_CANDIDATE_SCAN_LIMIT) return STRATEGY_CANDIDATE_SCAN;
  return -1;
}

async function autoProposal(engine, firstGuess) {
  const type = autoSearchType(engine, firstGuess);
  if (type >= 0) {
    const proposal = await engineProposal(engine, type);
    if (proposal) return proposal;
  }
  // Too many candidates for a scan, or its table does not fit: a guess built
  // from what is known, else the frequency scan, which needs no table.
  for (const constructed of [STRATEGY_OPENING, STRATEGY_LAST_POSITION]) {
    const proposal = await engineProposal(engine, constructed);
    if (proposal) return proposal;
  }
  const fallback = await engineProposal(engine, STRATEGY_FREQUENCY);
  if (type >= 0) fallback.why = `${strategyName(type)} refused: its table does not fit`;
  return fallback;
}

async function explicitProposal(engine, type) {
  const proposal = await engineProposal(engine, type);
  if (proposal) return proposal;
  // Type 0 refused: the same patterns, evaluated without a table.
  const fallbackType = type === STRATEGY_PATTERNS_TABLE ? STRATEGY_PATTERNS_SWEEP : STRATEGY_FREQUENCY;
  const fallback = await engineProposal(engine, fallbackType);
  if (!fallback) throw new EngineError(`the engine made no guess with type ${fallbackType} either`);
  fallback.why = `type ${type} ${isConstructed(type) ? 'does not apply' : 'refused'}`;
  return fallback;
}

/**
 * The next guess of an engine strategy for the engine's current candidate set (count > 0).
 * @param {import('./engine_client.js').EngineClient} engine
 * @param {number} type AUTO or 0..6
 * @param {number[]} played guesses made so far
 * @returns {Promise<Proposal>}
 */
export async function proposeGuess(engine, type, played) {
  const report = engine.report;
  if (report.count === 0) throw new EngineError('no candidate is left to propose');
  if (report.count === 1) return { code: report.lowest, type: -1, why: 'the last candidate' };
  // Of two candidates one is the secret: guessing one of them ends the game
  // in one or two guesses, which no other guess can beat.
  if (type === AUTO && report.count === 2) return { code: report.lowest, type: -1, why: 'one of the last two' };
  const proposal = type === AUTO ? await autoProposal(engine, played.length === 0) : await explicitProposal(engine, type);
  if (played.includes(proposal.code))
    return { code: report.lowest, type: -1, why: `type ${proposal.type} repeated a guess` };
  return proposal;
}
