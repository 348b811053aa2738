// The engine's worker's side of the strategy library's worker
// (library_worker.js): requests one at a time, progress passed on, and a stop
// that ends the library's worker when it is busy, so that even a search
// inside one library call ends at once. The next request starts a fresh one
// (what the library had solved is lost with it; the shipped trees stay
// instant).

import { Stopped } from './evaluation.js';

export class LibraryClient {
  /** @param {() => Worker} startWorker */
  constructor(startWorker) {
    this.startWorker = startWorker;
    /** @type {Worker | null} */
    this.worker = null;
    this.nextId = 1;
    /** @type {{id: number, resolve: Function, reject: Function, onProgress?: Function} | null} */
    this.running = null;
  }

  /**
   * @param {'choose' | 'autoChoose' | 'evaluate'} op
   * @param {object} fields
   * @param {(progress: any) => void} [onProgress]
   * @returns {Promise<any>} the result's fields; rejects with Stopped when stopped
   */
  request(op, fields, onProgress) {
    if (this.running) return Promise.reject(new Error('the strategy library is busy'));
    if (!this.worker) this.worker = this.start();
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.running = { id, resolve, reject, onProgress };
      this.worker.postMessage({ id, op, ...fields });
    });
  }

  get busy() {
    return this.running !== null;
  }

  /** Ends the running request, if any, and the worker with it. */
  stop() {
    if (!this.running) return;
    this.end(new Stopped());
  }

  start() {
    const worker = this.startWorker();
    worker.onmessage = ({ data }) => {
      const running = this.running;
      if (!running || data.id !== running.id) return;
      if (data.type === 'progress') {
        running.onProgress?.(data);
        return;
      }
      this.running = null;
      if (data.type === 'result') running.resolve(data);
      // A failed module may be left in any state: the next request gets a fresh one.
      else this.end(new Error(data.message), running);
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      this.end(new Error(`the strategy library failed: ${event.message || 'it did not load'}`));
    };
    return worker;
  }

  end(error, running = this.running) {
    this.running = null;
    this.worker?.terminate();
    this.worker = null;
    running?.reject(error);
  }
}
