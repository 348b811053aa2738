// Decision trees in the JSON form `vorel evaluate --tree` writes
// (docs/evaluate-output.md): made from the nodes of a walk, byte for byte as
// the terminal front end writes them, and read back: the figures of a
// whole tree, and the guess a tree makes after a history.

import { formatCode } from './game_rules.js';

/**
 * A node of a tree file.
 * @typedef {{guess: string, code: number, secrets: number,
 *   children?: {exact: number, colour: number, node: TreeFileNode}[]}} TreeFileNode
 */

/**
 * The tree file of a walk's nodes (depth first, children in answer order).
 * @param {import('./game_rules.js').GameShape} shape
 * @param {import('./library_module.js').TreeRecord[]} nodes
 */
export function treeJson(shape, nodes) {
  const children = nodes.map(() => []);
  nodes.forEach((node, i) => { if (node.parent >= 0) children[node.parent].push(i); });
  const out = [`{"positions": ${shape.positions}, "colours": ${shape.colours}, "repeat": ${shape.maxRepeat}, "root": `];
  // Depth first with an explicit stack: a text piece, or a node to write at an indent.
  /** @type {(string | {index: number, indent: number})[]} */
  const stack = nodes.length === 0 ? ['null'] : [{ index: 0, indent: 0 }];
  while (stack.length > 0) {
    const item = stack.pop();
    if (typeof item === 'string') {
      out.push(item);
      continue;
    }
    const node = nodes[item.index];
    out.push(`{"guess": "${formatCode(shape, node.guess)}", "code": ${node.guess}, "secrets": ${node.secrets}`);
    const kids = children[item.index];
    const pad = ' '.repeat(item.indent);
    /** @type {(string | {index: number, indent: number})[]} */
    const pieces = [];
    if (kids.length > 0) {
      pieces.push(', "children": [\n');
      kids.forEach((kid, k) => {
        pieces.push(`${pad}  {"exact": ${nodes[kid].exact}, "colour": ${nodes[kid].colour}, "node": `);
        pieces.push({ index: kid, indent: item.indent + 2 });
        pieces.push(k + 1 < kids.length ? '},\n' : '}\n');
      });
      pieces.push(`${pad}]`);
    }
    pieces.push('}');
    for (let p = pieces.length - 1; p >= 0; --p) stack.push(pieces[p]);
  }
  out.push('}\n');
  return out.join('');
}

/**
 * How many guesses the secrets of a tree need, with at most `limit` guesses
 * a game: a node's secrets that none of its children takes are found by its
 * own guess.
 * @param {TreeFileNode | null} root
 * @returns {{histogram: number[], unsolved: number, secrets: number}}
 */
export function treeFigures(root, limit) {
  const histogram = [0];
  let unsolved = 0;
  const stack = root ? [{ node: root, depth: 1 }] : [];
  while (stack.length > 0) {
    const { node, depth } = stack.pop();
    if (depth > limit) {
      unsolved += node.secrets;
      continue;
    }
    let below = 0;
    for (const child of node.children ?? []) {
      below += child.node.secrets;
      stack.push({ node: child.node, depth: depth + 1 });
    }
    if (node.secrets > below) {
      while (histogram.length <= depth) histogram.push(0);
      histogram[depth] += node.secrets - below;
    }
  }
  return { histogram, unsolved, secrets: root ? root.secrets : 0 };
}

/**
 * The tree's guess after `turns`, or null when the turns leave the tree
 * (a guess other than the tree's, or an answer no secret of it gives).
 * @param {TreeFileNode | null} root
 * @param {{guess: number, answer: import('./game_rules.js').Answer}[]} turns
 * @returns {TreeFileNode | null}
 */
export function treeNodeAfter(root, turns) {
  let node = root;
  for (const { guess, answer } of turns) {
    if (!node || node.code !== guess) return null;
    const colour = answer.total - answer.exact;
    const edge = (node.children ?? []).find((child) => child.exact === answer.exact && child.colour === colour);
    node = edge ? edge.node : null;
  }
  return node;
}

/**
 * A tree file's nodes as a walk gives them (depth first, children in the
 * file's order), without those beyond `limit` guesses.
 * @param {TreeFileNode | null} root
 * @returns {import('./library_module.js').TreeRecord[]}
 */
export function treeRecords(root, limit = Infinity) {
  const records = [];
  const stack = root ? [{ node: root, parent: -1, exact: 0, colour: 0, depth: 1 }] : [];
  while (stack.length > 0) {
    const { node, parent, exact, colour, depth } = stack.pop();
    if (depth > limit) continue;
    const index = records.length;
    records.push({ parent, exact, colour, guess: node.code, secrets: node.secrets });
    const children = node.children ?? [];
    for (let k = children.length - 1; k >= 0; --k)
      stack.push({ node: children[k].node, parent: index, exact: children[k].exact, colour: children[k].colour,
                   depth: depth + 1 });
  }
  return records;
}
