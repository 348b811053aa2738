// What the strategy library's worker does (library_worker.js), apart from
// the messages: a strategy's guess in a game, and the evaluation of a
// strategy on every secret with its decision tree, from a shipped tree where
// one comes with the page, else from the WebAssembly library. Kept apart from
// the worker so that node runs it as the page does.

import { treeFigures, treeJson, treeNodeAfter, treeRecords } from './library_tree.js';
import { shippedTreeFile } from './library_shipped_trees.js';

// A walk step's length: progress every step, and the worker's other work
// (none: a stop ends the worker) never waits on it.
const STEP_MS = 25;

/**
 * @typedef {import('./game_rules.js').GameShape} GameShape
 * @typedef {{histogram: number[], unsolved: number, secrets: number, done: number}} EvaluationFigures
 */

export class LibraryService {
  /**
   * @param {import('./library_module.js').StrategyLibrary} library
   * @param {((file: string) => Promise<string>) | null} loadShippedTree the text of a shipped tree file;
   *   null searches every game
   */
  constructor(library, loadShippedTree) {
    this.library = library;
    this.loadShippedTree = loadShippedTree;
    /** @type {Map<string, Promise<{text: string, root: any}>>} */
    this.shipped = new Map();
  }

  /** The shipped tree of a game and strategy within `limit` guesses, parsed once, or null. */
  async shippedTree(shape, strategy, limit = Infinity) {
    const file = shippedTreeFile(shape, strategy, limit);
    if (!file || !this.loadShippedTree) return null;
    if (!this.shipped.has(file))
      this.shipped.set(file, this.loadShippedTree(file).then((text) => ({ text, root: JSON.parse(text).root })));
    return this.shipped.get(file);
  }

  /**
   * Auto's library part after `turns`: {guess}, -1 where the engine's mix decides.
   * @param {GameShape} shape @param {any[]} turns @returns {{guess: number}}
   */
  autoChoose(shape, turns) {
    return { guess: this.library.autoChoose(shape, turns) };
  }

  /**
   * The strategy's guess after `turns`; optimal's within `limit` guesses a
   * game (0 or none: no limit).
   * @param {GameShape} shape @param {string} strategy @param {any[]} turns @param {number} [limit]
   * @returns {Promise<{guess: number, left: number, fromTree: boolean}>} guess -1 when no candidate is left,
   *   BEYOND_LIMIT when no strategy finds every candidate within the guesses the limit leaves
   */
  async choose(shape, strategy, turns, limit = 0) {
    const tree = await this.shippedTree(shape, strategy, limit > 0 ? limit : Infinity);
    const node = tree && treeNodeAfter(tree.root, turns);
    if (node) return { guess: node.code, left: node.secrets, fromTree: true };
    const { guess, left } = this.library.choose(shape, strategy, turns, limit);
    return { guess, left, fromTree: false };
  }

  /**
   * Every secret played with the strategy, at most `limit` guesses each;
   * with `keepTree`, also the tree as `vorel evaluate --tree` writes it.
   * @param {GameShape} shape @param {string} strategy
   * @param {{limit: number, keepTree?: boolean, onProgress?: (figures: EvaluationFigures) => void}} options
   * @returns {Promise<EvaluationFigures & {json?: string, refused?: string}>} refused (optimal) when no
   *   strategy finds every secret within the limit
   */
  async evaluate(shape, strategy, { limit, keepTree = false, onProgress }) {
    const tree = await this.shippedTree(shape, strategy, limit);
    if (tree) {
      const figures = treeFigures(tree.root, limit);
      const result = { ...figures, done: figures.secrets };
      if (!keepTree) return result;
      const whole = figures.unsolved === 0;
      return { ...result, json: whole ? tree.text : treeJson(shape, treeRecords(tree.root, limit)) };
    }
    const secrets = this.library.admissibleCount(shape);
    const walk = this.library.walk(shape, strategy, { limit, keepTree });
    try {
      for (;;) {
        const status = walk.step(STEP_MS);
        const figures = { ...walk.figures(), secrets };
        if (status === 'beyond limit')
          return { ...figures, refused: `no strategy finds every secret of this game within ${limit} guesses` };
        if (status === 'failed') throw new Error(`${strategy} found no guess that tells the candidates apart`);
        if (status === 'finished') return keepTree ? { ...figures, json: treeJson(shape, walk.nodes()) } : figures;
        if (onProgress) onProgress(figures);
      }
    } finally {
      walk.free();
    }
  }
}
