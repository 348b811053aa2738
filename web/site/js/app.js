// The page: the setup fields, the mode tabs and the modules behind them (a
// game on the board, an evaluation, the tree explorer when it is there).
// All engine work runs in the worker (engine_worker.js) behind one channel.

import { admissibleCount, codeSpace, shapeProblem } from './game_rules.js';
import { GameFlow } from './game_flow.js';
import { clearEvaluation, evaluate } from './evaluate_flow.js';
import { loadSettings, parseGuessLimit, saveSettings } from './settings.js';
import { STRATEGY_NAMES, isLibraryStrategy } from './strategy.js';
import { selectTab, wireTabs } from './tabs.js';
import { EngineChannel } from './worker_channel.js';

const $ = (/** @type {string} */ id) => /** @type {any} */ (document.getElementById(id));
const number = (/** @type {number} */ n) => n.toLocaleString('en');
const PLAYING_MODES = ['play', 'assistant', 'solve'];

const channel = new EngineChannel(new Worker(new URL('./engine_worker.js', import.meta.url), { type: 'module' }));
channel.onBusyChange = (busy) => { document.body.dataset.busy = String(busy); };
channel.onFailure = (text) => { $('error').textContent = text; };

// The strategy menu lists what strategy.js offers, in its order; a value is
// the index of its entry, so that any kind of strategy id round-trips.
function fillStrategies() {
  $('strategy').replaceChildren(...STRATEGY_NAMES.map(([name], i) =>
    Object.assign(document.createElement('option'), { value: String(i), textContent: String(name) })));
}
const chosenStrategy = () => STRATEGY_NAMES[Number($('strategy').value)] || STRATEGY_NAMES[0];

const formShape = () => ({ positions: Number($('positions').value), colours: Number($('colours').value),
                           maxRepeat: Number($('repeat').value) });

/** @type {import('./game_flow.js').GameSetup} */
const setup = {
  shape: formShape,
  flags: () => ({ subsetSweep: $('build').value === 'subset', trackColourBounds: $('track-bounds').checked }),
  limit: () => parseGuessLimit($('limit').value),
  shapeProblem: () => shapeProblem(formShape()),
  strategy: () => chosenStrategy()[1],
  strategyName: () => String(chosenStrategy()[0]),
  holdSecret: () => $('hold-secret').checked,
  message: (text) => { $('message').textContent = text; },
  error: (text) => { $('error').textContent = text; },
};

const game = new GameFlow(channel, setup);
let mode = 'play';

function currentSettings() {
  return {
    positions: Number($('positions').value), colours: Number($('colours').value), repeat: Number($('repeat').value),
    build: $('build').value, trackBounds: $('track-bounds').checked, strategy: String(chosenStrategy()[0]), mode,
    limit: Number($('limit').value), holdSecret: $('hold-secret').checked,
  };
}
const remember = () => saveSettings(globalThis.localStorage, currentSettings());

function applySettings(/** @type {import('./settings.js').Settings} */ settings) {
  $('positions').value = settings.positions;
  $('colours').value = settings.colours;
  $('repeat').value = settings.repeat;
  $('build').value = settings.build;
  $('track-bounds').checked = settings.trackBounds;
  const kept = STRATEGY_NAMES.findIndex(([name, type]) => name === settings.strategy || type === settings.strategy);
  $('strategy').value = String(Math.max(kept, 0));
  $('limit').value = settings.limit;
  $('hold-secret').checked = settings.holdSecret;
}

function describeSpace() {
  const shape = formShape();
  const problem = shapeProblem(shape);
  $('space').textContent = problem || `${number(codeSpace(shape))} codes, ` +
    `${number(admissibleCount(shape))} with no colour more than ${shape.maxRepeat} times`;
}

let explorerMounted = false;
async function mountExplorer() {
  if (explorerMounted) return;
  explorerMounted = true;
  try {
    // Named at run time: a build without the explorer still loads the page.
    const path = './tree_explorer.js';
    const module = await import(path);
    const explorerChannel = {
      /** @param {string} op @param {object} fields @param {(data: any) => number} onProgress */
      request: (op, fields, onProgress) => channel.request(op, fields, { onProgress }),
      stop: () => channel.stop(),
    };
    const sources = await import('./tree_explorer_sources.js');
    module.mountTreeExplorer($('explore-panel'), {
      channel: explorerChannel,
      sources: [
        sources.engineTreeSource(explorerChannel),
        sources.workerTreeSource(explorerChannel, {
          label: 'Library strategies', op: 'libraryTree',
          strategies: () => STRATEGY_NAMES.filter(([, id]) => isLibraryStrategy(id)).map(([name]) => ({ id: name, name })),
        }),
      ],
    });
  } catch {
    $('explore-panel').textContent = 'The tree explorer is not part of this build.';
  }
}

/** @param {string} next */
function setMode(next) {
  const changed = next !== mode;
  mode = next;
  document.body.dataset.mode = mode;
  selectTab($('mode-tabs'), mode);
  $('new-game').hidden = mode === 'evaluate';
  $('run-evaluate').hidden = mode !== 'evaluate';
  $('evaluate').hidden = mode !== 'evaluate';
  $('game-area').hidden = !PLAYING_MODES.includes(mode);
  remember();
  if (!changed && document.body.dataset.started === 'true') return;
  document.body.dataset.started = 'true';
  // Work still running for the last mode ends first; no message of it stays.
  channel.stop();
  setup.message('');
  setup.error('');
  if (mode === 'explore') return void mountExplorer();
  if (mode === 'evaluate') return clearEvaluation();
  game.setMode(mode);
  game.newGame();
}

function onKey(/** @type {KeyboardEvent} */ event) {
  const target = event.target;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement)
    return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Escape') {
    channel.stop();
    return;
  }
  if (!PLAYING_MODES.includes(mode)) return;
  if (game.onKey(event)) event.preventDefault();
}

function init() {
  fillStrategies();
  const settings = loadSettings(globalThis.localStorage);
  applySettings(settings);
  document.body.dataset.busy = 'false';
  wireTabs($('mode-tabs'), setMode);
  $('setup-form').addEventListener('submit', (/** @type {Event} */ event) => {
    event.preventDefault();
    remember();
    if (mode === 'evaluate') evaluate(channel, setup);
    else game.newGame();
  });
  for (const id of ['positions', 'colours', 'repeat']) $(id).addEventListener('input', describeSpace);
  for (const id of ['build', 'track-bounds', 'strategy', 'limit', 'hold-secret']) $(id).addEventListener('change', remember);
  $('stop').addEventListener('click', () => channel.stop());
  document.addEventListener('keydown', onKey);
  describeSpace();
  setMode(['play', 'assistant', 'solve', 'evaluate', 'explore'].includes(settings.mode) ? settings.mode : 'play');
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('service_worker.js').catch(() => {});
}

init();
