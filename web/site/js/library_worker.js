// The strategy library's home: a worker of the engine's worker that owns the
// library's WebAssembly module. A library call cannot be interrupted (the
// optimal search solves a whole game in one), so this worker is ended to stop
// one (library_client.js), and nothing else waits on it.
//
// Requests {id, op: 'choose' | 'autoChoose' | 'evaluate', ...} are answered with
// {id, type: 'result' | 'error', ...}; an evaluation sends
// {id, type: 'progress', done, unsolved, histogram, secrets} on the way.

import createVorelStrategies from '../library/vorel_strategies.js';
import { StrategyLibrary } from './library_module.js';
import { LibraryService } from './library_service.js';

/** @type {any} the worker's global scope (the DOM's types know only a window's) */
const scope = self;

const loadShippedTree = async (file) => {
  const response = await fetch(new URL(`../trees/${file}`, import.meta.url));
  if (!response.ok) throw new Error(`the shipped tree ${file} did not load (${response.status})`);
  return response.text();
};

const servicePromise = createVorelStrategies().then((module) =>
  new LibraryService(new StrategyLibrary(module), loadShippedTree));

const handlers = {
  choose: (service, { shape, strategy, turns, limit }) => service.choose(shape, strategy, turns, limit),
  autoChoose: (service, { shape, turns }) => service.autoChoose(shape, turns),
  evaluate: (service, { id, shape, strategy, limit, keepTree }) =>
    service.evaluate(shape, strategy, {
      limit, keepTree, onProgress: (figures) => scope.postMessage({ id, type: 'progress', ...figures }),
    }),
};

let queue = Promise.resolve();

scope.onmessage = ({ data }) => {
  queue = queue.then(async () => {
    try {
      const handler = handlers[data.op];
      if (!handler) throw new Error(`unknown request '${data.op}'`);
      const result = await handler(await servicePromise, data);
      scope.postMessage({ id: data.id, type: 'result', ...result });
    } catch (error) {
      scope.postMessage({ id: data.id, type: 'error', message: String((error && error.message) || error) });
    }
  });
};
