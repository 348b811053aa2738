// The protocol client: the one place where the page talks to the engine.
// Everything goes through the six exports of the WebAssembly module, the way
// any front end must drive them:
//
//  * every long operation is a pass: a start call, then continuation calls,
//    each with a small budget in status word 0, so that each call is short;
//  * a marker pass (fill pass, subset sweep, navigation skip calls, guess
//    searches) is continued while word 0 reads -1;
//  * a counted pass (code-sweep build, filter) is continued until the budgets
//    add up to its known length: the code space, or in list mode the count of
//    the previous report; the call that reaches it writes the report;
//  * only one pass runs at a time; -1 after a search preparation or a
//    constructed guess means "refused" or "does not apply".
//
// Before every call the client runs a tick hook, which may return a promise
// (to let the worker's event loop run: progress and stop messages) or throw
// (to abandon the pass; a new start call abandons it on the engine's side).
// Every pass has a bound on its number of calls derived from its length; an
// engine that does not end a pass within it raises EngineError.

import { admissibleCount, codeSpace } from './game_rules.js';

// Named imports: a value the header no longer defines fails the module's
// loading instead of reading as undefined.
import {
  STATUS_WORDS, STATUS_RESULT, STATUS_CODE, STATUS_FIXED_COLOUR, STATUS_COLOUR_MIN, STATUS_COLOUR_MAX, statusCell,
  SETUP_SUBSET_SWEEP, SETUP_TRACK_COLOUR_BOUNDS, STRATEGY_PATTERNS_TABLE, STRATEGY_CODE_SPACE_SCAN,
  STRATEGY_FREQUENCY, STRATEGY_OPENING, STRATEGY_LAST_POSITION, STRATEGY_RANDOM_SETTINGS, STRATEGY_CANDIDATE_SCAN,
  LIST_CAPACITY, PENDING, SETUP_FILL, SETUP_BUILD, FILTER_START, NAV_UP, NAV_DOWN, NAV_STEP, NAV_SKIP, NAV_MOVE,
  NAV_ENTER_LIST, NAV_PICK, SEARCH_PREPARE, SEARCH_CONTINUE, RANDOM_OFF, RANDOM_ON, RANDOM_SEED,
} from './protocol.js';

// The values the strategy code and the tests name through this module.
export {
  STATUS_WORDS, STATUS_RESULT, STATUS_CODE, STATUS_FIXED_COLOUR, STATUS_COLOUR_MIN, STATUS_COLOUR_MAX, statusCell,
  SETUP_SUBSET_SWEEP, SETUP_TRACK_COLOUR_BOUNDS, STRATEGY_PATTERNS_TABLE, STRATEGY_PATTERNS_SWEEP,
  STRATEGY_CANDIDATE_SCAN, STRATEGY_CODE_SPACE_SCAN, STRATEGY_FREQUENCY, STRATEGY_OPENING, STRATEGY_LAST_POSITION,
  STRATEGY_RANDOM_SETTINGS, LIST_CAPACITY,
} from './protocol.js';

export class EngineError extends Error {}

/**
 * Work per call for each kind of pass: small enough that a call stays within
 * a frame (16 ms) on the largest game, large enough that call overhead does
 * not matter. The engine runs about twice as slow here as natively, so the
 * guess searches take half the terminal front end's work per call.
 *
 * A guess of type 2 or 3 costs up to one comparison with every candidate,
 * plus some work of its own (about guessPairs comparisons), so their calls
 * are sized by the work they stand for: a call takes candidatePairs (type 2)
 * or codeSpacePairs (type 3) / (candidates + guessPairs) guesses or codes.
 * Type 3 compares faster per pair (codes that differ at position 0 share
 * their work). When every admissible code is a candidate, type 3 evaluates
 * one code per repeat pattern (the counts of its colours, in any order) and
 * the others share its outcome, so its calls take as many codes as fit
 * beside the evaluation of every pattern. The budget decides only how the
 * work is split into calls, never the result.
 * @typedef {{fillBytes: number, sweepCodes: number, listEntries: number, skipBytes: number,
 *   candidateGuesses: number, codeSpaceCodes: number, frequencyCodes: number,
 *   candidatePairs: number, codeSpacePairs: number, guessPairs: number}} Budgets
 */
/** @type {Budgets} */
export const DEFAULT_BUDGETS = {
  fillBytes: 1 << 16,
  sweepCodes: 1 << 16, // build pass (code sweep), bitset filter
  listEntries: 1 << 14, // list-mode filter
  skipBytes: 1 << 16, // navigation skip calls
  candidateGuesses: 1 << 24, // type 2: the most guesses a call
  codeSpaceCodes: 1 << 24, // type 3: the most codes a call
  frequencyCodes: 1 << 16, // type 4
  candidatePairs: 3 << 20, // type 2: half the terminal front end's
  codeSpacePairs: 1 << 22, // type 3: likewise
  guessPairs: 64,
};

/**
 * The number of repeat patterns of a game: the ways to split its positions
 * into the counts of at most `colours` colours, none above the repeat limit.
 * @param {import('./game_rules.js').GameShape} shape
 */
export function repeatPatternCount(shape) {
  const count = (left, parts, largest) => {
    if (left === 0) return 1;
    if (parts === 0) return 0;
    let ways = 0;
    for (let first = Math.min(left, largest); first >= 1; --first) ways += count(left - first, parts - 1, first);
    return ways;
  };
  return count(shape.positions, shape.colours, shape.maxRepeat);
}

/**
 * The budget of a type 2 or 3 search over `candidates` candidates, of which
 * every admissible code when `wholeSpace`: at least 1, at most the limit.
 * @param {Budgets} budgets @param {import('./game_rules.js').GameShape} shape
 */
export function searchBudget(budgets, shape, type, candidates, wholeSpace) {
  const codeSpaceScan = type === STRATEGY_CODE_SPACE_SCAN;
  const pairs = codeSpaceScan ? budgets.codeSpacePairs : budgets.candidatePairs;
  const perGuess = Math.max(budgets.guessPairs, 1);
  const count = Math.max(candidates, 0);
  let guesses = Math.floor(pairs / (count + perGuess));
  if (codeSpaceScan && wholeSpace) {
    // The evaluations of every pattern, then codes that only share an outcome.
    const besidePatterns = pairs - repeatPatternCount(shape) * count;
    guesses = Math.max(guesses, Math.floor(besidePatterns / perGuess));
  }
  const limit = codeSpaceScan ? budgets.codeSpaceCodes : budgets.candidateGuesses;
  return Math.min(Math.max(guesses, 1), Math.max(limit, 1));
}

/**
 * The status report of the last completed setup or filter pass.
 * @typedef {{count: number, lowest: number, fixedColour: number[], colourMin: number[],
 *   colourMax: number[], cells: number[][]}} Report  cells[position][colour]
 */

/**
 * A pass's progress, for the tick hook.
 * @typedef {{what: string, done: number, length: number}} PassProgress
 */

const callsFor = (length, budget) => Math.floor(length / Math.max(budget, 1)) + 2;

export class EngineClient {
  /**
   * @param {any} module an instance of the engine module (exports _tav1.._tav4, _malloc, HEAP32)
   * @param {Partial<Budgets>} budgets
   */
  constructor(module, budgets = {}) {
    this.module = module;
    this.budgets = { ...DEFAULT_BUDGETS, ...budgets };
    this.statusAddress = module._malloc(STATUS_WORDS * 4);
    if (!this.statusAddress) throw new EngineError('no memory for the status block');
    this.base = this.statusAddress >> 2;
    module.HEAP32.fill(0, this.base, this.base + STATUS_WORDS);
    /** @type {(progress: PassProgress) => (void | Promise<void>)} */
    this.onTick = null;
    /** @type {PassProgress} */
    this.progress = { what: '', done: 0, length: 0 };
    this.shape = { positions: 4, colours: 6, maxRepeat: 4 };
    /** @type {Report} */
    this.report = { count: 0, lowest: 0, fixedColour: [], colourMin: [], colourMax: [], cells: [] };
    this.listMode = false;
    this.filtered = false;
    this.calls = 0;
  }

  word(i) {
    return this.module.HEAP32[this.base + i];
  }
  setWord(i, value) {
    this.module.HEAP32[this.base + i] = value;
  }

  async tick() {
    ++this.calls;
    if (this.onTick) {
      const pending = this.onTick(this.progress);
      if (pending) await pending;
    }
  }
  async call1(a, b, c) {
    await this.tick();
    this.module._tav1(this.statusAddress, a, b, c);
  }
  async call2(guess, exact, total) {
    await this.tick();
    this.module._tav2(this.statusAddress, guess, exact, total);
  }
  async call3(direction, scan, operation) {
    await this.tick();
    this.module._tav3(this.statusAddress, direction, scan, operation);
  }
  async call4(a, type, b) {
    await this.tick();
    this.module._tav4(this.statusAddress, a, type, b);
  }

  startProgress(what, length) {
    this.progress = { what, done: 0, length };
  }

  /** Continue a marker pass: write the budget, call, until word 0 is not -1. */
  async runMarkerPass(what, budget, maxCalls, call) {
    for (let made = 0; made < maxCalls; ++made) {
      this.setWord(STATUS_RESULT, budget);
      await call();
      this.progress.done += Math.max(budget, 1);
      if (this.word(STATUS_RESULT) !== PENDING) return;
    }
    throw new EngineError(`the engine did not end the ${what} within ${maxCalls} calls`);
  }

  /** Split a counted pass of known length into budgets. */
  async runCountedPass(length, budget, call) {
    // A budget of 0 would read as a start call, so a pass with nothing left
    // is still ended by one call with budget 1.
    let left = length;
    do {
      const step = Math.min(Math.max(left, 1), budget);
      this.setWord(STATUS_RESULT, step);
      await call();
      left -= step;
      this.progress.done += step;
    } while (left > 0);
  }

  readReport(after) {
    const space = codeSpace(this.shape);
    const count = this.word(STATUS_RESULT);
    const lowest = this.word(STATUS_CODE);
    if (count < 0 || count > space) throw new EngineError(`the engine reported ${count} candidates after ${after}`);
    if (count > 0 && (lowest < 0 || lowest >= space))
      throw new EngineError(`the engine reported code ${lowest} after ${after}`);
    const { positions, colours } = this.shape;
    const report = { count, lowest, fixedColour: [], colourMin: [], colourMax: [], cells: [] };
    for (let p = 0; p < positions; ++p) {
      report.fixedColour.push(this.word(STATUS_FIXED_COLOUR + p));
      const row = [];
      for (let c = 0; c < colours; ++c) row.push(this.word(statusCell(p, c)));
      report.cells.push(row);
    }
    for (let c = 0; c < colours; ++c) {
      report.colourMin.push(this.word(STATUS_COLOUR_MIN + c));
      report.colourMax.push(this.word(STATUS_COLOUR_MAX + c));
    }
    this.report = report;
  }

  checkedCode(what) {
    const code = this.word(STATUS_CODE);
    if (code < 0 || code >= codeSpace(this.shape))
      throw new EngineError(`the engine handed back code ${code} from ${what}`);
    return code;
  }

  /**
   * @param {import('./game_rules.js').GameShape} shape
   * @param {{subsetSweep?: boolean, trackColourBounds?: boolean}} flags
   */
  async newGame(shape, flags = {}) {
    this.shape = { ...shape };
    this.listMode = false;
    this.filtered = false;
    const { positions, colours, maxRepeat } = shape;
    this.setWord(STATUS_RESULT, (flags.subsetSweep ? SETUP_SUBSET_SWEEP : 0) |
                                (flags.trackColourBounds ? SETUP_TRACK_COLOUR_BOUNDS : 0));
    this.startProgress('setup', 1);
    await this.call1(positions, maxRepeat, colours);

    const space = codeSpace(shape);
    const bitsetBytes = Math.floor((space + 7) / 8);
    const { fillBytes, sweepCodes } = this.budgets;
    this.startProgress('fill', bitsetBytes);
    await this.runMarkerPass('fill pass', fillBytes, callsFor(bitsetBytes, fillBytes), () => this.call1(SETUP_FILL, 0, 0));
    if (this.word(STATUS_RESULT) !== 0)
      throw new EngineError(`the engine ended the fill pass with ${this.word(STATUS_RESULT)} instead of 0`);

    if (flags.subsetSweep) {
      // One family of codes is struck out per call, whatever the budget.
      const families = 2 ** positions;
      this.startProgress('build', families);
      await this.runMarkerPass('subset sweep', 0, families + 2, () => this.call1(SETUP_BUILD, 0, 0));
    } else {
      this.startProgress('build', space);
      await this.runCountedPass(space, sweepCodes, () => this.call1(SETUP_BUILD, 0, 0));
    }
    this.readReport('setting up the game');
    return this.report;
  }

  /** @param {number} guess @param {import('./game_rules.js').Answer} answer */
  async applyAnswer(guess, answer) {
    const length = this.listMode ? this.report.count : codeSpace(this.shape);
    this.setWord(STATUS_RESULT, FILTER_START);
    this.startProgress('filter', length);
    await this.call2(guess, answer.exact, answer.total);
    await this.runCountedPass(length, this.listMode ? this.budgets.listEntries : this.budgets.sweepCodes,
                              () => this.call2(0, 0, 0));
    this.readReport('applying an answer');
    this.filtered = true;
    return this.report;
  }

  // The list holds every candidate only after a bitset-mode filter pass that
  // left at most LIST_CAPACITY of them.
  listModeAllowed() {
    return this.listMode || (this.filtered && this.report.count <= LIST_CAPACITY);
  }

  async enterListMode() {
    if (!this.listModeAllowed())
      throw new EngineError(`list mode needs a filter pass that left at most ${LIST_CAPACITY.toLocaleString('en')} candidates`);
    if (this.listMode) return;
    await this.call3(0, 0, NAV_ENTER_LIST);
    this.listMode = true;
  }

  /** The next candidate above ('up') or below ('down') `from`, cyclically. Needs count > 0. */
  async nextCandidate(from, direction) {
    if (this.report.count === 0) throw new EngineError('there is no candidate to move to');
    const dir = direction === 'up' ? NAV_UP : NAV_DOWN;
    this.setWord(STATUS_CODE, from);
    this.setWord(STATUS_RESULT, 0);
    await this.call3(dir, NAV_STEP, NAV_MOVE); // list mode: the whole move
    if (this.word(STATUS_RESULT) === PENDING) {
      const bitsetBytes = Math.floor((codeSpace(this.shape) + 7) / 8);
      const { skipBytes } = this.budgets;
      this.startProgress('navigation', bitsetBytes);
      await this.runMarkerPass('candidate search', skipBytes, callsFor(bitsetBytes, skipBytes),
                               () => this.call3(dir, NAV_SKIP, NAV_MOVE));
    }
    return this.checkedCode('navigation');
  }

  /** List mode only: the candidate at list position `position` (descending order, 0 is the highest). */
  async pick(position) {
    if (!this.listMode || this.report.count === 0) throw new EngineError('picking needs list mode and a candidate');
    await this.call3(position, 0, NAV_PICK);
    return this.checkedCode('a list pick');
  }

  /** Guess searches, types 0 to 4; null when the preparation is refused (or, in list mode, would have to be). */
  async search(type) {
    if (type < STRATEGY_PATTERNS_TABLE || type > STRATEGY_FREQUENCY)
      throw new EngineError(`type ${type} is not a guess search`);
    const count = this.report.count;
    // -1 until the engine says otherwise: an engine that leaves the block
    // alone has not prepared anything.
    this.setWord(STATUS_RESULT, PENDING);
    this.startProgress('search', 1);
    await this.call4(SEARCH_PREPARE, type, 0);
    // Type 4's preparation writes nothing; the others leave -1 on refusal.
    if (type !== STRATEGY_FREQUENCY && this.word(STATUS_RESULT) === PENDING) return null;

    const space = codeSpace(this.shape);
    let budget = 1; // types 0 and 1 evaluate one pattern per call and read no budget
    let length = 2 ** (this.shape.positions - 1);
    if (type === STRATEGY_CANDIDATE_SCAN || type === STRATEGY_CODE_SPACE_SCAN) {
      budget = searchBudget(this.budgets, this.shape, type, count, count === admissibleCount(this.shape));
      length = type === STRATEGY_CANDIDATE_SCAN ? count : space;
    } else if (type === STRATEGY_FREQUENCY) {
      budget = this.budgets.frequencyCodes;
      length = this.listMode ? count : space;
    }
    const maxCalls = budget === 1 ? length + 2 : callsFor(length, budget);
    this.startProgress('search', length);
    await this.runMarkerPass('guess search', budget, maxCalls, () => this.call4(SEARCH_CONTINUE, type, 0));
    if (this.word(STATUS_RESULT) !== count)
      throw new EngineError(`the engine ended a guess search with ${this.word(STATUS_RESULT)} instead of the count ${count}`);
    return this.checkedCode('a guess search');
  }

  /** Constructed guesses, types 5 and 6; null when they do not apply. */
  async construct(type) {
    if (type !== STRATEGY_OPENING && type !== STRATEGY_LAST_POSITION)
      throw new EngineError(`type ${type} is not a constructed guess`);
    this.setWord(STATUS_RESULT, PENDING);
    await this.call4(SEARCH_PREPARE, type, 0);
    if (this.word(STATUS_RESULT) === PENDING) return null;
    return this.checkedCode('a constructed guess');
  }

  async setRandomize(on) {
    await this.call4(on ? RANDOM_ON : RANDOM_OFF, STRATEGY_RANDOM_SETTINGS, 0);
  }
  async seed(value) {
    await this.call4(RANDOM_SEED, STRATEGY_RANDOM_SETTINGS, value);
  }
}
