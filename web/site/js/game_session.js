// One game as the page keeps it: the shape, the setup flags and the answers
// so far. The engine holds only the current candidate set, so going back an
// answer, or reaching any point of a game, means setting the game up afresh
// and applying the answers again.

import { AUTO, proposeGuess } from './strategy.js';

/**
 * Where `auto` asks the strategy library first (a shipped tree, then
 * entropy), as the native front end does: set by the worker that holds the
 * library; without it auto is the engine's own mix.
 * @type {((shape: import('./game_rules.js').GameShape, turns: Turn[]) => Promise<number>) | null}
 */
let autoLibrary = null;

/** @param {typeof autoLibrary} ask resolves to the library's guess, or -1 where the engine's mix decides */
export function useAutoLibrary(ask) {
  autoLibrary = ask;
}

/**
 * Auto's guess from the library after `turns`, or -1 where the engine's mix decides.
 * @param {import('./game_rules.js').GameShape} shape @param {Turn[]} turns
 */
export async function autoLibraryGuess(shape, turns) {
  return autoLibrary ? autoLibrary(shape, turns) : -1;
}

/**
 * @typedef {{guess: number, answer: import('./game_rules.js').Answer}} Turn
 * @typedef {{shape: import('./game_rules.js').GameShape,
 *   flags: {subsetSweep?: boolean, trackColourBounds?: boolean},
 *   useListMode: boolean}} SessionOptions
 *   useListMode: switch to list mode as soon as allowed, so later filter passes
 *   walk the candidate list instead of the whole code space.
 */

const sameTurn = (a, b) => a.guess === b.guess && a.answer.exact === b.answer.exact && a.answer.total === b.answer.total;

export class GameSession {
  /** @param {import('./engine_client.js').EngineClient} engine @param {SessionOptions} options */
  constructor(engine, options) {
    this.engine = engine;
    this.options = options;
    /** @type {Turn[]} */
    this.turns = [];
    // True while the engine holds the game of exactly `turns` (false after a
    // pass that stopped half way).
    this.engineFollowsTurns = false;
  }

  get shape() {
    return this.options.shape;
  }
  get report() {
    return this.engine.report;
  }

  async start() {
    this.turns = [];
    this.engineFollowsTurns = false;
    await this.engine.newGame(this.options.shape, this.options.flags);
    this.engineFollowsTurns = true;
    return this.engine.report;
  }

  async apply(turn) {
    await this.engine.applyAnswer(turn.guess, turn.answer);
    if (this.options.useListMode && !this.engine.listMode && this.engine.listModeAllowed())
      await this.engine.enterListMode();
    return this.engine.report;
  }

  /** @param {Turn} turn */
  async play(turn) {
    this.engineFollowsTurns = false;
    this.turns.push(turn);
    await this.apply(turn);
    this.engineFollowsTurns = true;
    return this.engine.report;
  }

  /** Goes back one answer; false when there is none. */
  async undo() {
    if (this.turns.length === 0) return false;
    await this.replay(this.turns.slice(0, -1));
    return true;
  }

  /** @param {Turn[]} turns */
  async replay(turns) {
    const kept = turns.slice();
    // A guess search leaves the candidates as they were, so when the game
    // played so far leads to the one asked for, only the turns past it are
    // applied (a decision-tree walk goes down one answer at a time).
    const onTheWay = this.engineFollowsTurns && kept.length >= this.turns.length &&
                     this.turns.every((turn, i) => sameTurn(turn, kept[i]));
    let next = this.turns.length;
    if (!onTheWay) {
      await this.start();
      next = 0;
    }
    for (; next < kept.length; ++next) await this.play(kept[next]);
    return this.engine.report;
  }

  /** @param {number} type AUTO or 0..6 */
  async propose(type) {
    const played = this.turns.map((turn) => turn.guess);
    if (type === AUTO && this.engine.report.count > 0) {
      const guess = await autoLibraryGuess(this.shape, this.turns);
      // A guess played before would not end the game: the engine's mix then.
      if (guess >= 0 && !played.includes(guess)) return { code: guess, type: -1, why: 'the strategy library' };
    }
    return proposeGuess(this.engine, type, played);
  }
}
