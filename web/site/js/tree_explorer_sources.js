// Where the explorer's trees come from. A source offers strategies and
// builds the tree of one of them as the JSON file `vorel evaluate --tree`
// writes; the explorer reads that file in its file worker whatever the
// source, so a source only has to produce the file:
//
//   {label: 'Library strategies',
//    strategies: async () => [{id: 'entropy', name: 'entropy'}, ...],
//    build: ({shape, strategy}, onProgress) => channel.request('libraryTree', {shape, strategy: strategy.id},
//                                                            (data) => onProgress(fraction of data))}
//
// which workerTreeSource(channel, {label, op: 'libraryTree', strategies})
// makes for any request of the page's worker that answers with such a file.
//
// build resolves to the worker's reply: {type: 'result', file: Blob | string}
// (also accepted as `json`), {type: 'result', refused: why}, {type:
// 'stopped'} or {type: 'error', message}. Sources are given to
// mountTreeExplorer in `options.sources`; each one's strategies form a
// group of the strategy list.

import { STRATEGY_NAMES, isLibraryStrategy } from './strategy.js';

/**
 * The page's worker as the explorer uses it; onProgress gets each progress
 * message and gives back the fraction done (for a progress bar of the page's own).
 * @typedef {{request: (op: string, fields: object, onProgress: (data: any) => number) => Promise<any>,
 *   stop: () => void}} EngineChannel
 * @typedef {{id: string, name: string}} TreeStrategy
 * @typedef {{label: string, strategies: () => Promise<TreeStrategy[]> | TreeStrategy[],
 *   build: (request: {shape: import('./game_rules.js').GameShape, strategy: TreeStrategy, limit?: number},
 *     onProgress: (fraction: number) => void) => Promise<any>}} TreeSource
 */

/**
 * A source whose trees come from a request to the page's worker: `op` with
 * the game and what `fields` makes of the strategy; the progress messages
 * carry secretsDone and secrets unless `progress` reads them otherwise.
 * @param {EngineChannel} channel
 * @param {{label: string, op: string, strategies: () => Promise<TreeStrategy[]> | TreeStrategy[],
 *   fields?: (strategy: TreeStrategy) => object, progress?: (data: any) => number}} how
 * @returns {TreeSource}
 */
export function workerTreeSource(channel, how) {
  const fields = how.fields ?? ((strategy) => ({ strategy: strategy.id }));
  const progress = how.progress ?? ((data) => (data.secretsDone ?? 0) / Math.max(data.secrets ?? 1, 1));
  return {
    label: how.label,
    strategies: how.strategies,
    build: ({ shape, strategy, limit }, onProgress) =>
      channel.request(how.op, { shape, ...(limit === undefined ? {} : { limit }), ...fields(strategy) }, (data) => {
        const fraction = progress(data);
        onProgress(fraction);
        return fraction;
      }),
  };
}

/** The engine's own strategies (auto, 0-6), walked in the page's worker (tree_walk.js). @param {EngineChannel} channel */
export function engineTreeSource(channel) {
  return workerTreeSource(channel, {
    label: 'Engine strategies',
    op: 'tree',
    strategies: () => STRATEGY_NAMES.filter(([, type]) => !isLibraryStrategy(type))
      .map(([name, type]) => ({ id: String(type), name: String(name) })),
    fields: (strategy) => ({ strategy: Number(strategy.id) }),
  });
}
