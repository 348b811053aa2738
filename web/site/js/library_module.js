// The strategy library's WebAssembly module (library/vorel_strategies.js) as
// JavaScript objects: its strategies by name, a strategy's guess after a
// history, and a whole-game walk in steps. The module is the C++ library
// itself (include/vorel/strategy_library.hpp), so its guesses and figures
// are the terminal front end's.
//
// One instance serves one thread: its choosers keep what they solved (the
// optimal search solves the whole game at its first guess, later guesses of
// the game are found in what it kept), so one chooser serves a whole game.

/**
 * @typedef {import('./game_rules.js').GameShape} GameShape
 * @typedef {{guess: number, answer: import('./game_rules.js').Answer}} Turn
 * @typedef {{parent: number, exact: number, colour: number, guess: number, secrets: number}} TreeRecord
 *   parent -1 at the root; the answer on the edge from the parent
 * @typedef {{done: number, unsolved: number, histogram: number[]}} WalkFigures
 *   histogram[g]: secrets found with the g-th guess
 */

const WALK_NODE_WORDS = 5;
// Room for the figures: done, unsolved, and one count per guess (a game takes
// at most as many guesses as it has codes, the walk's limit far fewer).
const FIGURE_WORDS = 1024;

const shapeKey = (shape) => `${shape.positions}x${shape.colours}r${shape.maxRepeat}`;

/** What a choice gives when no strategy finds every candidate within the guesses the limit leaves. */
export const BEYOND_LIMIT = -2;

export class StrategyLibrary {
  /** @param {import('../library/vorel_strategies.js').VorelStrategiesModule} module an instance of the module */
  constructor(module) {
    this.module = module;
    /** @type {string[]} the strategies' names, by number */
    this.names = [];
    for (let n = 0; ; ++n) {
      const name = module._strategy_module_strategy_name(n);
      if (!name) break;
      this.names.push(module.UTF8ToString(name));
    }
    /** @type {Map<string, number>} games by shape */
    this.games = new Map();
    /** @type {Map<string, number>} players by shape and strategy */
    this.players = new Map();
    this.scratch = module._malloc(FIGURE_WORDS * 8);
  }

  /** @param {string} name */
  strategyNumber(name) {
    const number = this.names.indexOf(name);
    if (number < 0) throw new Error(`the strategy library has no strategy '${name}'`);
    return number;
  }

  /** The game's tables, built once per shape; throws when the library refuses the shape. @param {GameShape} shape */
  game(shape) {
    const key = shapeKey(shape);
    let game = this.games.get(key);
    if (game === undefined) {
      game = this.module._strategy_module_game_new(shape.positions, shape.colours, shape.maxRepeat);
      if (!game) throw new Error(`the strategy library does not play ${key}`);
      this.games.set(key, game);
    }
    return game;
  }

  /** @param {GameShape} shape */
  admissibleCount(shape) {
    return this.module._strategy_module_admissible_count(this.game(shape));
  }

  /**
   * The game's chooser of a strategy; optimal's plays the best strategy
   * within `guessLimit` guesses a game (0: none), the others ignore it.
   * @param {GameShape} shape @param {string} name @param {number} [guessLimit]
   */
  player(shape, name, guessLimit = 0) {
    const limit = name === 'optimal' ? guessLimit : 0;
    const key = `${shapeKey(shape)} ${name} ${limit}`;
    let player = this.players.get(key);
    if (player === undefined) {
      player = this.module._strategy_module_player_new(this.game(shape), this.strategyNumber(name), limit);
      if (!player) throw new Error(`the strategy library has no player for ${name} within ${limit} guesses`);
      this.players.set(key, player);
    }
    return player;
  }

  /**
   * The part of `auto` the library plays (a shipped tree, then entropy where
   * its opening ships) after `turns`: its guess, or -1 where the engine's
   * mix decides, as the native front end plays it.
   * @param {GameShape} shape @param {Turn[]} turns @returns {number}
   */
  autoChoose(shape, turns) {
    const m = this.module;
    // Any strategy's player carries the game's auto chooser.
    const player = this.player(shape, this.names[0]);
    const steps = m._malloc(Math.max(turns.length, 1) * 12);
    try {
      turns.forEach(({ guess, answer }, i) => {
        m.HEAP32.set([guess, answer.exact, answer.total - answer.exact], steps / 4 + 3 * i);
      });
      return m._strategy_module_auto_choose(player, steps, turns.length);
    } finally {
      m._free(steps);
    }
  }

  /**
   * The strategy's guess after `turns`, and the candidates they leave;
   * optimal's within `guessLimit` guesses a game (0: none).
   * @param {GameShape} shape @param {string} name @param {Turn[]} turns @param {number} [guessLimit]
   * @returns {{guess: number, left: number, lowest: number}} guess -1 when none is left or none was found,
   *   BEYOND_LIMIT when no strategy finds every candidate within the guesses the limit leaves
   */
  choose(shape, name, turns, guessLimit = 0) {
    const m = this.module;
    const player = this.player(shape, name, guessLimit);
    const steps = m._malloc(Math.max(turns.length, 1) * 12);
    try {
      turns.forEach(({ guess, answer }, i) => {
        m.HEAP32.set([guess, answer.exact, answer.total - answer.exact], steps / 4 + 3 * i);
      });
      const guess = m._strategy_module_choose(player, steps, turns.length, this.scratch);
      const left = m.HEAP32[this.scratch / 4];
      const lowest = m.HEAP32[this.scratch / 4 + 1];
      return { guess, left, lowest };
    } finally {
      m._free(steps);
    }
  }

  /**
   * A walk of every secret of the game with one strategy, run in steps.
   * @param {GameShape} shape @param {string} name
   * @param {{limit: number, keepTree?: boolean}} options
   */
  walk(shape, name, { limit, keepTree = false }) {
    // The game's chooser walks: what it solves serves the game's guesses, and
    // the next walk. Optimal's plays the best strategy within the limit.
    const walk = this.module._strategy_module_walk_new(this.player(shape, name, limit), limit, keepTree ? 1 : 0);
    if (!walk) throw new Error(`cannot walk ${name} with a limit of ${limit}`);
    return new LibraryWalk(this, walk);
  }
}

export class LibraryWalk {
  constructor(library, handle) {
    this.library = library;
    this.handle = handle;
  }

  /**
   * Walks on for about `milliseconds`: 'more', 'finished', 'failed', or
   * 'beyond limit' when no strategy finds every secret within the walk's limit.
   */
  step(milliseconds) {
    const status = this.library.module._strategy_module_walk_step(this.handle, milliseconds);
    return ['beyond limit', 'failed', 'more', 'finished'][status + 2];
  }

  /** @returns {WalkFigures} */
  figures() {
    const m = this.library.module;
    const scratch = this.library.scratch;
    const words = m._strategy_module_walk_figures(this.handle, scratch, FIGURE_WORDS);
    const all = Array.from(m.HEAPF64.subarray(scratch / 8, scratch / 8 + Math.min(words, FIGURE_WORDS)));
    return { done: all[0], unsolved: all[1], histogram: [0, ...all.slice(2)] };
  }

  /** The kept tree, nodes in walk order (depth first, children by answer). @returns {TreeRecord[]} */
  nodes() {
    const m = this.library.module;
    const scratch = this.library.scratch;
    const first = m._strategy_module_walk_nodes(this.handle, scratch) / 4;
    const count = m.HEAP32[scratch / 4];
    const words = m.HEAP32.subarray(first, first + count * WALK_NODE_WORDS);
    const nodes = new Array(count);
    for (let i = 0, w = 0; i < count; ++i, w += WALK_NODE_WORDS)
      nodes[i] = { parent: words[w], exact: words[w + 1], colour: words[w + 2], guess: words[w + 3],
                   secrets: words[w + 4] };
    return nodes;
  }

  free() {
    this.library.module._strategy_module_walk_free(this.handle);
    this.handle = 0;
  }
}
