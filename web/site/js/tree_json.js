// A decision tree as the JSON file `vorel evaluate --tree` writes, to the
// byte: the game, then the root node; each node its guess (letters and code
// number) and the secrets that reach it, and its children one per answer in
// answer order, each child on a line of its own indented two spaces deeper.
// A secret that the guess solves has no child; neither have the secrets the
// guess limit cut off.

import { answerProblem, codeSpace, formatCode, shapeProblem } from './game_rules.js';
import { TreeBuilder, childrenOf } from './tree_table.js';

/** A file that is not such a tree; the message says where and why. */
export class TreeFileError extends Error {}

/** @param {import('./tree_table.js').TreeTable} table @returns {string} */
export function treeJson(table) {
  const { shape } = table;
  const parts = [`{"positions": ${shape.positions}, "colours": ${shape.colours}, "repeat": ${shape.maxRepeat}, "root": `];
  if (table.size === 0) parts.push('null');
  else writeNode(table, 0, '', parts);
  parts.push('}\n');
  return parts.join('');
}

function writeNode(table, node, pad, parts) {
  parts.push(`{"guess": "${formatCode(table.shape, table.guess[node])}", "code": ${table.guess[node]}, ` +
             `"secrets": ${table.secrets[node]}`);
  const children = childrenOf(table, node);
  if (children.length > 0) {
    parts.push(', "children": [\n');
    children.forEach((child, k) => {
      parts.push(`${pad}  {"exact": ${table.exact[child]}, "colour": ${table.colour[child]}, "node": `);
      writeNode(table, child, `${pad}  `, parts);
      parts.push(k + 1 < children.length ? '},\n' : '}\n');
    });
    parts.push(`${pad}]`);
  }
  parts.push('}');
}

const isCount = (value, least) => Number.isInteger(value) && value >= least;

/**
 * Reads such a file back; throws TreeFileError when the text is not one.
 * @param {string} text @returns {import('./tree_table.js').TreeTable}
 */
export function parseTreeJson(text) {
  let file;
  try {
    file = JSON.parse(text);
  } catch (error) {
    throw new TreeFileError(`not JSON: ${error.message}`);
  }
  if (file === null || typeof file !== 'object' || Array.isArray(file)) throw new TreeFileError('not a tree file');
  const shape = { positions: file.positions, colours: file.colours, maxRepeat: file.repeat };
  const problem = shapeProblem(shape);
  if (problem) throw new TreeFileError(`the game does not fit: ${problem}`);
  const builder = new TreeBuilder(shape);
  if (file.root === null) return builder.finish();
  if (file.root === undefined) throw new TreeFileError('the file has no "root"');
  const space = codeSpace(shape);
  // Depth first with an explicit stack (children pushed last first), so that
  // the nodes come out in the file's order however deep the tree is.
  const stack = [{ node: file.root, parent: -1, exact: 0, colour: 0, depth: 0, where: 'the root' }];
  while (stack.length > 0) {
    const entry = stack.pop();
    const { node, where } = entry;
    checkNode(shape, space, node, where);
    const index = builder.add(entry.parent, entry.exact, entry.colour, node.code, entry.depth, node.secrets);
    const children = node.children ?? [];
    if (!Array.isArray(children)) throw new TreeFileError(`${where}: "children" is not a list`);
    let below = 0;
    const pending = children.map((child, k) => {
      const answer = checkChild(shape, child, k === 0 ? null : children[k - 1], node.guess, where);
      below += isCount(child.node?.secrets, 1) ? child.node.secrets : 0;
      return { node: child.node, parent: index, exact: answer.exact, colour: answer.colour, depth: entry.depth + 1,
               where: `${where}, answer ${answer.exact}/${answer.colour} to ${node.guess}` };
    });
    if (below > node.secrets) throw new TreeFileError(`${where}: the children hold more secrets than the node`);
    for (let k = pending.length - 1; k >= 0; --k) stack.push(pending[k]);
  }
  return builder.finish();
}

function checkNode(shape, space, node, where) {
  if (node === null || typeof node !== 'object') throw new TreeFileError(`${where}: not a node`);
  if (!Number.isInteger(node.code) || node.code < 0 || node.code >= space)
    throw new TreeFileError(`${where}: "code" is not a code of the game`);
  if (node.guess !== formatCode(shape, node.code))
    throw new TreeFileError(`${where}: "guess" is not the code ${node.code}`);
  if (!isCount(node.secrets, 1)) throw new TreeFileError(`${where}: "secrets" is not a positive count`);
}

function checkChild(shape, child, previous, guess, where) {
  if (child === null || typeof child !== 'object') throw new TreeFileError(`${where}: a child is not an object`);
  const { exact, colour } = child;
  const problem = isCount(exact, 0) && isCount(colour, 0) ? answerProblem(shape, { exact, total: exact + colour })
                                                          : 'hits must be counts';
  if (problem) throw new TreeFileError(`${where}: the answer ${exact}/${colour} to ${guess}: ${problem}`);
  if (exact === shape.positions) throw new TreeFileError(`${where}: the winning answer has a child`);
  if (previous && (previous.exact > exact || (previous.exact === exact && previous.colour >= colour)))
    throw new TreeFileError(`${where}: the answers to ${guess} are not in increasing order`);
  return { exact, colour };
}
