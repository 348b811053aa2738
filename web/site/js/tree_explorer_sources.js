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
// build resolves to the worker's reply: {type: 'result', file: Blob | string}
// (also accepted as `json`), {type: 'result', refused: why}, {type:
// 'stopped'} or {type: 'error', message}. Sources are given to
// mountTreeExplorer in `options.sources`; each one's strategies form a
// group of the strategy list.

import { STRATEGY_NAMES } from './strategy.js';

/**
 * The page's worker as the explorer uses it; onProgress gets each progress
 * message and gives back the fraction done (for a progress bar of the page's own).
 * @typedef {{request: (op: string, fields: object, onProgress: (data: any) => number) => Promise<any>,
 *   stop: () => void}} EngineChannel
 * @typedef {{id: string, name: string}} TreeStrategy
 * @typedef {{label: string, strategies: () => Promise<TreeStrategy[]> | TreeStrategy[],
 *   build: (request: {shape: import('./game_rules.js').GameShape, strategy: TreeStrategy},
 *     onProgress: (fraction: number) => void) => Promise<any>}} TreeSource
 */

/** The engine's own strategies (auto, 0-6), walked in the page's worker (tree_walk.js). @param {EngineChannel} channel */
export function engineTreeSource(channel) {
  return {
    label: 'Engine strategies',
    strategies: () => STRATEGY_NAMES.map(([name, type]) => ({ id: String(type), name: String(name) })),
    build: ({ shape, strategy }, onProgress) =>
      channel.request('tree', { shape, strategy: Number(strategy.id) }, (data) => {
        const fraction = (data.secretsDone ?? 0) / Math.max(data.secrets ?? 1, 1);
        onProgress(fraction);
        return fraction;
      }),
  };
}
