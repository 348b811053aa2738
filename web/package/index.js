// The vorel engine for a page of your own: the WebAssembly engine and the
// strategy library in a worker, so that no call blocks the page, and a
// promise for each request. The requests are those of js/engine_worker.js
// (README.md lists them); the game's rules and the strategies' names come
// along for the page's own use.

export { STRATEGY_NAMES, LIBRARY_STRATEGIES, isLibraryStrategy, strategyName, strategyFromValue } from './js/strategy.js';
export { admissibleCount, codeSpace, formatCode, parseCode, score, shapeProblem } from './js/game_rules.js';
export { EngineClient, EngineError } from './js/engine_client.js';

/**
 * A worker running the engine (and, on first use, the strategy library).
 * `request` answers with the worker's reply: {type: 'result', ...fields},
 * {type: 'stopped'} or {type: 'error', message}; progress messages go to
 * `onProgress` on the way. Requests run one after the other.
 */
export class VorelEngine {
  /** @param {{workerUrl?: string | URL}} [options] */
  constructor({ workerUrl = new URL('./js/engine_worker.js', import.meta.url) } = {}) {
    this.worker = new Worker(workerUrl, { type: 'module' });
    this.nextId = 1;
    /** @type {Map<number, {resolve: (reply: any) => void, onProgress?: (progress: any) => void}>} */
    this.pending = new Map();
    this.worker.onmessage = ({ data }) => {
      const request = this.pending.get(data.id);
      if (!request) return;
      if (data.type === 'progress') {
        request.onProgress?.(data);
        return;
      }
      this.pending.delete(data.id);
      request.resolve(data);
    };
  }

  /**
   * @param {string} op 'newGame', 'answer', 'undo', 'propose', 'candidates', 'evaluate' or 'libraryTree'
   * @param {object} [fields] the request's fields
   * @param {(progress: any) => void} [onProgress]
   * @returns {Promise<any>}
   */
  request(op, fields = {}, onProgress) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, { resolve, onProgress });
      this.worker.postMessage({ id, op, ...fields });
    });
  }

  /** Ends the running request soon (a library search at once); it answers {type: 'stopped'} or its figures so far. */
  stop() {
    this.worker.postMessage({ op: 'stop' });
  }

  terminate() {
    this.worker.terminate();
  }
}
