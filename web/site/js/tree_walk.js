// The decision tree of one of the engine's strategies, recorded node by node
// in the worker: the same walk as the evaluation (evaluation.js), each
// distinct history searched once, its secrets split by the answer they give,
// depth first with the groups in answer order, so that the nodes come out in
// the order the terminal front end writes them and the JSON is the same.

import { admissibleCodes, admissibleCount, compareAnswers, score, shapeProblem, winningAnswer } from './game_rules.js';
import { GameSession } from './game_session.js';
import { nodeOracle } from './evaluation.js';
import { strategyAllowsListMode, STRATEGY_NAMES } from './strategy.js';
import { TreeBuilder } from './tree_table.js';
import { treeJson } from './tree_json.js';

/** The terminal front end's default guess limit. */
export const TREE_GUESS_LIMIT = 100;
// Every node is kept, and the JSON of a tree of this many secrets is about
// 30 MB already.
export const MAX_TREE_SECRETS = 300_000;

/**
 * @param {import('./engine_client.js').EngineClient} engine
 * @param {{shape: import('./game_rules.js').GameShape, strategy: number, limit?: number,
 *   onDone?: (secrets: number) => void}} options
 * @returns {Promise<import('./tree_table.js').TreeTable>}
 */
export async function walkTree(engine, options) {
  const { shape, strategy } = options;
  const limit = options.limit ?? TREE_GUESS_LIMIT;
  const session = new GameSession(engine, { shape, flags: {}, useListMode: strategyAllowsListMode(strategy) });
  const win = winningAnswer(shape);
  const builder = new TreeBuilder(shape);
  const done = (n) => options.onDone && options.onDone(n);

  const oracle = nodeOracle(session, strategy);

  const walk = async (history, secrets, parent, answer) => {
    const depth = history.length;
    if (depth >= limit) {
      done(secrets.length);
      return;
    }
    const guess = await oracle(history, secrets);
    const node = builder.add(parent, answer.exact, answer.total - answer.exact, guess, depth, secrets.length);
    const groups = new Map();
    for (const secret of secrets) {
      const a = score(shape, guess, secret);
      if (a.exact === win.exact && a.total === win.total) {
        done(1);
        continue;
      }
      const key = a.exact * 64 + a.total;
      if (!groups.has(key)) groups.set(key, { answer: a, secrets: [] });
      groups.get(key).secrets.push(secret);
    }
    const children = [...groups.values()].sort((a, b) => compareAnswers(a.answer, b.answer));
    for (const child of children) await walk([...history, { guess, answer: child.answer }], child.secrets, node, child.answer);
  };

  await engine.setRandomize(false);
  const secrets = admissibleCodes(shape);
  if (secrets.length > 0) await walk([], secrets, -1, { exact: 0, total: 0 });
  return builder.finish();
}

/**
 * The worker's answer to a request {shape, strategy, limit}: the tree as the
 * JSON file, in a Blob so that the page never copies the text, or why not.
 * @param {import('./engine_client.js').EngineClient} engine
 * @param {{shape: import('./game_rules.js').GameShape, strategy: number, limit?: number}} request
 * @param {(extra: () => object) => void} reportProgress sets the progress fields of the request
 */
export async function treeRequest(engine, { shape, strategy, limit = TREE_GUESS_LIMIT }, reportProgress) {
  const problem = shapeProblem(shape);
  if (problem) return { refused: problem };
  if (!STRATEGY_NAMES.some(([, type]) => type === strategy)) return { refused: `no engine strategy ${strategy}` };
  if (!Number.isInteger(limit) || limit < 1) return { refused: 'the guess limit must be at least 1' };
  const secrets = admissibleCount(shape);
  if (secrets > MAX_TREE_SECRETS)
    return { refused: `a tree keeps every secret's way: at most ${MAX_TREE_SECRETS.toLocaleString('en')} secrets, ` +
                      `this game has ${secrets.toLocaleString('en')}` };
  let secretsDone = 0;
  reportProgress(() => ({ secretsDone, secrets }));
  const table = await walkTree(engine, { shape, strategy, limit, onDone: (n) => { secretsDone += n; } });
  return { json: new Blob([treeJson(table)], { type: 'application/json' }), nodes: table.size, secrets };
}
