// The decision trees of the WebAssembly strategy library, as the worker's
// tree request gives them, are the native front end's files byte for byte
// (data/tree_*.json: `vorel evaluate --tree -`; the shipped 4x6 optimum is
// such a file too), and a guess asked for one position of a game is the
// tree's guess there.
//   node library_trees.test.mjs <built site folder> <tree file>...
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { libraryService, shapeOf } from './load_library.mjs';
import { siteModule } from './load_engine.mjs';

const [siteDir, ...treeFiles] = process.argv.slice(2);
const service = await libraryService(siteDir);
const { treeRecords, treeJson, treeNodeAfter } = await siteModule(siteDir, 'library_tree.js');

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
};

// Every node of a tree, with the turns that lead to it.
function* positions(node, turns = []) {
  yield { node, turns };
  for (const child of node.children ?? [])
    yield* positions(child.node, [...turns, { guess: node.code, answer: { exact: child.exact, total: child.exact + child.colour } }]);
}

// data/tree_<game>_<strategy>[_limit<N>].json
for (const file of treeFiles) {
  const text = readFileSync(file, 'utf8');
  const tree = JSON.parse(text);
  const shape = shapeOf(tree);
  const [, , strategy, limitPart] = basename(file, '.json').split('_');
  const limit = limitPart ? Number(limitPart.replace('limit', '')) : 100;
  const { json } = await service.evaluate(shape, strategy, { limit, keepTree: true });
  check(json === text, `${basename(file)}: the walk writes the native file`);
  let agree = true;
  for (const { node, turns } of positions(tree.root)) {
    const choice = await service.choose(shape, strategy, turns, limit);
    agree &&= choice.guess === node.code && choice.left >= node.secrets;
  }
  check(agree, `${basename(file)}: a guess asked at each node is the tree's`);
}

// The shipped optimum: read back as the walk's nodes, written again as the
// same file; its guesses served from it; a position off the tree searched.
const shipped = readFileSync(`${siteDir}/trees/optimal-4x6.json`, 'utf8');
const root = JSON.parse(shipped).root;
const shape46 = { positions: 4, colours: 6, maxRepeat: 4 };
check(treeJson(shape46, treeRecords(root)) === shipped, 'the shipped 4x6 optimum reads back as written');
const first = await service.choose(shape46, 'optimal', []);
check(first.fromTree && first.guess === root.code && first.left === 1296, 'the 4x6 optimum opens from the shipped tree');
// AAAA answered by no hit at all leaves the 625 codes of colours B to F; the
// search solves them (each guess then searched in what it keeps).
const offTree = await service.choose(shape46, 'optimal', [{ guess: 0, answer: { exact: 0, total: 0 } }]);
check(!offTree.fromTree && offTree.left === 625 && offTree.guess >= 0, 'a position off the shipped tree is searched');
// Within 5 guesses the bounded tree serves (the uncapped one needs 6), also
// as the explorer's tree; within 4 no strategy fits, which the search
// proves at once; past 5 guesses already made, none is left.
const within5 = readFileSync(`${siteDir}/trees/optimal-4x6-within5.json`, 'utf8');
const bounded = JSON.parse(within5).root;
const parting = [...positions(bounded)].find(({ node, turns }) => treeNodeAfter(root, turns)?.code !== node.code);
check(parting !== undefined, 'the bounded 4x6 tree parts from the uncapped one');
const boundedChoice = await service.choose(shape46, 'optimal', parting.turns, 5);
check(boundedChoice.fromTree && boundedChoice.guess === parting.node.code, 'within 5 guesses hints follow the bounded tree');
const { json: explored } = await service.evaluate(shape46, 'optimal', { limit: 5, keepTree: true });
check(explored === within5, 'the tree within 5 guesses is the shipped bounded one');
const none = await service.choose(shape46, 'optimal', [], 4);
check(none.guess === -2 && none.left === 1296, 'within 4 guesses no strategy fits');
const refused = await service.evaluate(shape46, 'optimal', { limit: 4 });
check(refused.refused === 'no strategy finds every secret of this game within 4 guesses', 'an evaluation within 4 is refused');
// A guess need not be admissible: with at most two of a colour, AAAA answered
// 1 0 leaves 480 codes, where `vorel assist -s entropy --repeat 2 AAAA=1,0`
// suggests CBBA (44); a guess outside the code space leaves none.
const shape2 = { positions: 4, colours: 6, maxRepeat: 2 };
const afterAAAA = await service.choose(shape2, 'entropy', [{ guess: 0, answer: { exact: 1, total: 1 } }]);
check(afterAAAA.left === 480 && afterAAAA.guess === 44, 'a guess outside the admissible codes counts as natively');
const outside = await service.choose(shape2, 'entropy', [{ guess: 1296, answer: { exact: 1, total: 1 } }]);
check(outside.left === 0 && outside.guess === -1, 'a guess outside the code space leaves no candidate');
process.exit(failures === 0 ? 0 : 1);
