// Which engine strategy proposes the next guess, and what the page does
// around it: the last candidate is played as it stands, a strategy that does
// not apply or is refused falls back to one that always answers, and a guess
// that was already played (the engine proposes it again when it told nothing
// new) is replaced by the lowest candidate so that a game always progresses.
//
// `auto` (-1) is the front end's own mix:
//   1. one or two candidates left: play the (lower) candidate;
//   2. the opening guess (type 5) while it applies;
//   3. the last-position guess (type 6) when it applies;
//   4. a partition search sized to the candidate set: type 3 while code space
//      x candidates stays small, type 2 up to AUTO_CANDIDATE_SCAN_LIMIT, type 4
//      beyond, and type 4 also when the search's table does not fit.

import { codeSpace } from './game_rules.js';
import {
  EngineError, STRATEGY_CANDIDATE_SCAN, STRATEGY_CODE_SPACE_SCAN, STRATEGY_FREQUENCY, STRATEGY_LAST_POSITION,
  STRATEGY_OPENING, STRATEGY_PATTERNS_SWEEP, STRATEGY_PATTERNS_TABLE,
} from './engine_client.js';

export const AUTO = -1;
export const AUTO_CODE_SPACE_SCAN_WORK = 2 ** 27;
export const AUTO_CANDIDATE_SCAN_LIMIT = 20_000;

/** Names as the terminal front end spells them, in its order. */
export const STRATEGY_NAMES = [
  ['auto', AUTO], ['patterns', 0], ['patterns-sweep', 1], ['candidates', 2], ['codes', 3],
  ['frequency', 4], ['opening', 5], ['last-position', 6],
];

export function strategyName(type) {
  const named = STRATEGY_NAMES.find(([, t]) => t === type);
  return named ? named[0] : String(type);
}

/** The pattern strategies read the bitset, which list mode lets go stale. */
export function strategyAllowsListMode(type) {
  return type !== STRATEGY_PATTERNS_TABLE && type !== STRATEGY_PATTERNS_SWEEP;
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

function autoSearchType(engine) {
  const count = engine.report.count;
  if (count * codeSpace(engine.shape) <= AUTO_CODE_SPACE_SCAN_WORK) return STRATEGY_CODE_SPACE_SCAN;
  if (count <= AUTO_CANDIDATE_SCAN_LIMIT) return STRATEGY_CANDIDATE_SCAN;
  return STRATEGY_FREQUENCY;
}

async function autoProposal(engine) {
  for (const type of [STRATEGY_OPENING, STRATEGY_LAST_POSITION]) {
    const proposal = await engineProposal(engine, type);
    if (proposal) return proposal;
  }
  const type = autoSearchType(engine);
  const proposal = await engineProposal(engine, type);
  if (proposal) return proposal;
  // Only the table of types 2 and 3 can be refused; the frequency scan needs none.
  const fallback = await engineProposal(engine, STRATEGY_FREQUENCY);
  fallback.why = `type ${type} refused: its table does not fit`;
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
 * The next guess for the engine's current candidate set (count > 0).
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
  const proposal = type === AUTO ? await autoProposal(engine) : await explicitProposal(engine, type);
  if (played.includes(proposal.code))
    return { code: report.lowest, type: -1, why: `type ${proposal.type} repeated a guess` };
  return proposal;
}
