// The decision trees the worker records for the engine's strategies are the
// JSON files of `vorel evaluate --tree -`, byte for byte: against the native
// front end itself when VOREL_NATIVE_APP names one, else against the
// digests of its output kept in data/tree_digests.txt (and one small file
// kept whole). The table read back from that text gives it again, and its
// figures and secret paths agree with the evaluation's.
//   node tree_walk.test.mjs <built site folder>
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { engineFactory, siteModule } from './load_engine.mjs';

const [siteDir] = process.argv.slice(2);
const createEngine = await engineFactory(siteDir);
const { EngineClient } = await siteModule(siteDir, 'engine_client.js');
const { evaluateStrategy } = await siteModule(siteDir, 'evaluation.js');
const { STRATEGY_NAMES } = await siteModule(siteDir, 'strategy.js');
const { admissibleCodes } = await siteModule(siteDir, 'game_rules.js');
const { walkTree } = await siteModule(siteDir, 'tree_walk.js');
const { treeJson, parseTreeJson, TreeFileError } = await siteModule(siteDir, 'tree_json.js');
const { pathOfSecret, subtreeFigures } = await siteModule(siteDir, 'tree_table.js');

const native = process.env.VOREL_NATIVE_APP;
const digests = readFileSync(new URL('data/tree_digests.txt', import.meta.url), 'utf8').split('\n')
  .filter((line) => line.trim() !== '' && !line.startsWith('#')).map((line) => line.split(' '));
const sha256 = (text) => createHash('sha256').update(text).digest('hex');

let failures = 0;
function check(ok, what) {
  if (ok) return;
  ++failures;
  console.log(`FAIL ${what}`);
}

function nativeTree(shape, name, limit) {
  return execFileSync(native, ['evaluate', '-n', `${shape.positions}`, '-q', `${shape.colours}`, '-k',
                               `${shape.maxRepeat}`, '-s', name, '--limit', `${limit}`, '--tree', '-', '--quiet'],
                      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
}

// The figures a table gives at its root are the evaluation's, and every
// secret's path ends where the histogram counts it.
async function checkFigures(table, shape, type, limit, label) {
  const evaluated = await evaluateStrategy(new EngineClient(await createEngine()), { shape, strategy: type, limit });
  const figures = subtreeFigures(table, 0);
  const histogram = (h) => h.map((n, g) => [g, n]).filter(([, n]) => n > 0).join(' ');
  check(histogram(figures.histogram) === histogram(evaluated.histogram) && figures.cutOff === evaluated.unsolved,
        `${label}: figures ${histogram(figures.histogram)} / ${figures.cutOff} cut off, evaluation ` +
        `${histogram(evaluated.histogram)} / ${evaluated.unsolved}`);
  const lengths = [];
  for (const secret of admissibleCodes(shape)) {
    const { path, solved } = pathOfSecret(table, secret);
    if (solved) lengths[path.length] = (lengths[path.length] ?? 0) + 1;
  }
  check(histogram(lengths) === histogram(evaluated.histogram), `${label}: secret paths ${histogram(lengths)}`);
}

const only = (name) => !process.env.VOREL_TREE_CASES || process.env.VOREL_TREE_CASES.split(',').includes(name);
for (const [positions, colours, repeat, name, limitText, digest] of digests) {
  const shape = { positions: Number(positions), colours: Number(colours), maxRepeat: Number(repeat) };
  const limit = Number(limitText);
  const label = `${positions}x${colours} repeat ${repeat} ${name} limit ${limit}`;
  // The larger game is the browser test's: in node it is only walked when asked for.
  if (shape.positions > 4 && !process.env.VOREL_TREE_CASES) continue;
  if (!only(name)) continue;
  const type = STRATEGY_NAMES.find(([n]) => n === name)[1];
  // A fresh module per tree, as each native run is a fresh process.
  const table = await walkTree(new EngineClient(await createEngine()), { shape, strategy: type, limit });
  const text = treeJson(table);
  if (native) {
    const expected = nativeTree(shape, name, limit);
    check(text === expected, `${label}: differs from the native tree (${text.length} bytes, native ${expected.length})`);
  } else {
    check(sha256(text) === digest, `${label}: the digest of the tree is not the native one`);
  }
  check(treeJson(parseTreeJson(text)) === text, `${label}: read back, the tree is written differently`);
  await checkFigures(table, shape, type, limit, label);
  console.log(`ok ${label}: ${table.size} nodes`);
}

// A tree cut off by its guess limit, kept whole: the secrets past the limit
// have no node, and the figures count them apart.
{
  const kept = readFileSync(new URL('data/tree_3x3_auto_limit2.json', import.meta.url), 'utf8');
  const shape = { positions: 3, colours: 3, maxRepeat: 3 };
  const table = await walkTree(new EngineClient(await createEngine()), { shape, strategy: -1, limit: 2 });
  check(treeJson(table) === kept, '3x3 auto limit 2: differs from the kept native tree');
  const figures = subtreeFigures(parseTreeJson(kept), 0);
  check(figures.solved === 8 && figures.cutOff === 19 && figures.worst === 2 && figures.nodes === table.size,
        `3x3 auto limit 2: ${JSON.stringify(figures)}`);
  await checkFigures(table, shape, -1, 2, '3x3 auto limit 2');
  console.log('ok 3x3 auto limit 2: the kept native tree');
}

// Files that are not trees are refused with the reason.
const node = (code, secrets, guess, children) => ({ guess, code, secrets, ...(children ? { children } : {}) });
const game = (root) => JSON.stringify({ positions: 2, colours: 2, repeat: 2, root });
const refusals = [
  ['{"positions": 2', /not JSON/],
  ['[1, 2]', /not a tree file/],
  [JSON.stringify({ positions: 9, colours: 2, repeat: 2, root: null }), /positions must be 1 to 8/],
  [JSON.stringify({ positions: 2, colours: 2, repeat: 2 }), /no "root"/],
  [game(node(4, 4, 'AA')), /"code" is not a code/],
  [game(node(1, 4, 'AA')), /"guess" is not the code 1/],
  [game(node(0, 0, 'AA')), /"secrets" is not a positive count/],
  [game(node(0, 4, 'AA', [{ exact: 1, colour: 1, node: node(1, 1, 'BA') }])), /cannot occur/],
  [game(node(0, 4, 'AA', [{ exact: 2, colour: 0, node: node(1, 1, 'BA') }])), /winning answer has a child/],
  [game(node(0, 4, 'AA', [{ exact: 1, colour: 0, node: node(1, 2, 'BA') },
                          { exact: 0, colour: 0, node: node(3, 1, 'BB') }])), /not in increasing order/],
  [game(node(0, 2, 'AA', [{ exact: 1, colour: 0, node: node(1, 3, 'BA') }])), /more secrets than the node/],
  [game(node(0, 4, 'AA', [{ exact: 1, colour: 0, node: node(1, 2, 'BA', [{ exact: 0, colour: 2, node: null }]) }])),
   /answer 1\/0 to AA, answer 0\/2 to BA: not a node/],
];
for (const [text, reason] of refusals) {
  try {
    parseTreeJson(text);
    check(false, `${text}: read as a tree`);
  } catch (error) {
    check(error instanceof TreeFileError && reason.test(error.message), `${text}: refused with '${error.message}'`);
  }
}
console.log(`ok ${refusals.length} files that are not trees refused`);
process.exit(failures === 0 ? 0 : 1);
