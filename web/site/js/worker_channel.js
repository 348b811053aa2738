// The page's line to the engine worker: numbered requests, their progress
// and their replies, a stop that ends whatever runs, and a count of what is
// still outstanding (the page shows "busy" from it). Nothing else in the page
// posts to the worker, so every module (the game, the evaluation, the tree
// explorer) shares one queue and one stop.

/**
 * @typedef {{type: 'result' | 'stopped' | 'error', message?: string, refused?: string,
 *   lostGame?: boolean, [field: string]: any}} Reply
 * @typedef {{id: number, type: 'progress', what: string, done: number, length: number,
 *   [field: string]: any}} Progress
 * @typedef {{onProgress?: (progress: Progress) => void}} RequestOptions
 */

export class EngineChannel {
  /** @param {{postMessage: (message: any) => void, onmessage: any, onerror?: any}} worker */
  constructor(worker) {
    this.worker = worker;
    this.nextId = 1;
    /** @type {Map<number, {resolve: (reply: Reply) => void, onProgress?: (progress: Progress) => void}>} */
    this.pending = new Map();
    /** @type {(busy: boolean) => void} */
    this.onBusyChange = () => {};
    /** @type {(message: string) => void} */
    this.onFailure = () => {};
    worker.onmessage = (/** @type {{data: any}} */ { data }) => this.receive(data);
    worker.onerror = (/** @type {any} */ event) =>
      this.onFailure(`the engine failed to load: ${(event && event.message) || 'unknown error'}`);
  }

  /** Requests sent and not answered yet. */
  get outstanding() {
    return this.pending.size;
  }

  /** @param {any} data */
  receive(data) {
    const request = this.pending.get(data.id);
    if (!request) return;
    if (data.type === 'progress') {
      if (request.onProgress) request.onProgress(data);
      return;
    }
    this.pending.delete(data.id);
    if (this.pending.size === 0) this.onBusyChange(false);
    request.resolve(data);
  }

  /**
   * Sends one request; the worker runs requests one after the other.
   * @param {string} op @param {object} args @param {RequestOptions} options
   * @returns {Promise<Reply>}
   */
  request(op, args = {}, options = {}) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, { resolve, onProgress: options.onProgress });
      if (this.pending.size === 1) this.onBusyChange(true);
      this.worker.postMessage({ id, op, ...args });
    });
  }

  /** Ends the running request at its next engine call; the queued ones still run. */
  stop() {
    if (this.pending.size > 0) this.worker.postMessage({ op: 'stop' });
  }
}
