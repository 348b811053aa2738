// A strategy's decision tree held as flat typed arrays, node by node in
// depth-first order with children in answer order (the order the terminal
// front end writes). A subtree is then one run of indices: node i and every
// node before end[i], so sizes, histograms and drawing walk plain ranges and
// a tree of tens of thousands of nodes costs a few hundred kilobytes and can
// be handed between threads without copying.

import { isAdmissible, score } from './game_rules.js';

/**
 * @typedef {import('./game_rules.js').GameShape} GameShape
 * @typedef {object} TreeTable
 * @property {GameShape} shape
 * @property {number} size        nodes
 * @property {Int32Array} parent  -1 at the root
 * @property {Int32Array} exact   the answer on the edge from the parent (0 at the root)
 * @property {Int32Array} colour
 * @property {Int32Array} guess   the code guessed at the node
 * @property {Int32Array} depth   guesses made before the node's guess
 * @property {Int32Array} secrets secrets that reach the node
 * @property {Int32Array} end     one past the last node of the node's subtree
 * @property {Uint8Array} won     1 when the guess is one of the node's secrets (solved there)
 * @property {Int32Array} cutOff  secrets of the node that the guess limit left unsolved
 */

/** The columns the walk or the file gives; the others are derived. */
const GIVEN = /** @type {const} */ (['parent', 'exact', 'colour', 'guess', 'depth', 'secrets']);

/** Collects nodes in depth-first order; finish() derives the rest. */
export class TreeBuilder {
  /** @param {GameShape} shape */
  constructor(shape, capacity = 1024) {
    this.shape = shape;
    this.size = 0;
    /** @type {Record<string, Int32Array>} */
    this.columns = Object.fromEntries(GIVEN.map((field) => [field, new Int32Array(capacity)]));
  }

  /** Adds a node after every node of its parent's earlier children; returns its index. */
  add(parent, exact, colour, guess, depth, secrets) {
    const columns = this.columns;
    if (this.size === columns.parent.length) {
      for (const field of GIVEN) {
        const grown = new Int32Array(this.size * 2);
        grown.set(columns[field]);
        columns[field] = grown;
      }
    }
    const index = this.size++;
    columns.parent[index] = parent;
    columns.exact[index] = exact;
    columns.colour[index] = colour;
    columns.guess[index] = guess;
    columns.depth[index] = depth;
    columns.secrets[index] = secrets;
    return index;
  }

  /** @returns {TreeTable} */
  finish() {
    const n = this.size;
    const cut = (field) => this.columns[field].slice(0, n);
    /** @type {TreeTable} */
    const table = {
      shape: this.shape, size: n, parent: cut('parent'), exact: cut('exact'), colour: cut('colour'),
      guess: cut('guess'), depth: cut('depth'), secrets: cut('secrets'), end: new Int32Array(n),
      won: new Uint8Array(n), cutOff: new Int32Array(n),
    };
    const below = new Int32Array(n);  // secrets that go on to a child
    for (let i = n - 1; i >= 0; --i) {
      // Children come after their parent, so each node's end is known by the time it is reached.
      if (table.end[i] === 0) table.end[i] = i + 1;
      const p = table.parent[i];
      if (p >= 0) {
        below[p] += table.secrets[i];
        if (table.end[p] < table.end[i]) table.end[p] = table.end[i];
      }
    }
    for (let i = 0; i < n; ++i) {
      // Secrets that stop at a node: the one its guess solves, if the guess
      // is a secret there, and those the guess limit cut off below it (the
      // walk records no node past the limit).
      const stopped = table.secrets[i] - below[i];
      table.won[i] = stopped > 0 && guessFitsPath(table, i) ? 1 : 0;
      table.cutOff[i] = Math.max(0, stopped - table.won[i]);
    }
    return table;
  }
}

/** Whether a node's guess is admissible and gives every answer on the way to the node. */
function guessFitsPath(table, node) {
  const { shape } = table;
  const code = table.guess[node];
  if (!isAdmissible(shape, code)) return false;
  for (let child = node, p = table.parent[node]; p >= 0; child = p, p = table.parent[p]) {
    const answer = score(shape, table.guess[p], code);
    if (answer.exact !== table.exact[child] || answer.total - answer.exact !== table.colour[child]) return false;
  }
  return true;
}

/** The children of a node, in answer order. @param {TreeTable} table */
export function childrenOf(table, node) {
  const children = [];
  for (let c = node + 1; c < table.end[node]; c = table.end[c]) children.push(c);
  return children;
}

/** The nodes from the root down to `node`, both included. @param {TreeTable} table */
export function pathTo(table, node) {
  const path = [];
  for (let i = node; i >= 0; i = table.parent[i]) path.push(i);
  return path.reverse();
}

/**
 * What the secrets of a subtree need: histogram[g] secrets solved with g
 * guesses in all (counted from the first guess of the game).
 * @param {TreeTable} table
 */
export function subtreeFigures(table, node) {
  const histogram = [];
  let cutOff = 0;
  let guesses = 0;
  let solved = 0;
  for (let i = node; i < table.end[node]; ++i) {
    cutOff += table.cutOff[i];
    if (!table.won[i]) continue;
    const g = table.depth[i] + 1;
    while (histogram.length <= g) histogram.push(0);
    ++histogram[g];
    guesses += g;
    ++solved;
  }
  return {
    nodes: table.end[node] - node, secrets: table.secrets[node], histogram, solved, cutOff,
    average: solved === 0 ? 0 : guesses / solved, worst: Math.max(0, histogram.length - 1),
  };
}

/**
 * The way a secret takes through the tree: the nodes it passes, and whether
 * the last one's guess is the secret.
 * @param {TreeTable} table @param {number} secret
 * @returns {{path: number[], solved: boolean}}
 */
export function pathOfSecret(table, secret) {
  const path = [];
  if (table.size === 0 || !isAdmissible(table.shape, secret)) return { path, solved: false };
  let node = 0;
  for (;;) {
    path.push(node);
    if (table.guess[node] === secret) return { path, solved: true };
    const answer = score(table.shape, table.guess[node], secret);
    const next = childrenOf(table, node).find(
      (c) => table.exact[c] === answer.exact && table.colour[c] === answer.total - answer.exact);
    if (next === undefined) return { path, solved: false };
    node = next;
  }
}

/** The typed arrays of a table, for a transfer between threads. @param {TreeTable} table */
export function tableBuffers(table) {
  return [table.parent, table.exact, table.colour, table.guess, table.depth, table.secrets, table.end, table.won,
          table.cutOff].map((column) => column.buffer);
}
