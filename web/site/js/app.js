// The page: setup, the board with its pegs, the candidates and statistics,
// the engine's guesses and the evaluation of a strategy. All engine work runs
// in the worker (engine_worker.js); the page only sends requests, shows
// progress and draws what comes back.

import {
  admissibleCount, answerProblem, codeSpace, colourLetter, digitsOf, formatCode, indexOf, isAdmissible, score,
  shapeProblem,
} from './game_rules.js';

// Twenty peg colours that stay apart from one another; every peg also shows
// its letter, so no colour has to be told by its hue alone.
const PEG_RGB = ['#e6194b', '#3cb44b', '#ffe119', '#4363d8', '#f58231', '#911eb4', '#46f0f0', '#f032e6',
  '#bcf60c', '#fabebe', '#008080', '#e6beff', '#9a6324', '#fffac8', '#800000', '#aaffc3', '#808000', '#ffd8b1',
  '#000075', '#808080'];
const SETTINGS_KEY = 'vorel.settings';
const PAGE_SIZE = 24;

const $ = (id) => document.getElementById(id);
const number = (n) => n.toLocaleString('en');

function isLight(rgb) {
  const v = parseInt(rgb.slice(1), 16);
  return ((v >> 16) & 255) * 299 + ((v >> 8) & 255) * 587 + (v & 255) * 114 > 150000;
}

/** A peg element showing colour and letter. */
function pegElement(colour, tag = 'span', className = 'peg') {
  const peg = document.createElement(tag);
  peg.className = className;
  if (colour !== null && colour !== undefined) {
    peg.style.background = PEG_RGB[colour];
    peg.style.color = isLight(PEG_RGB[colour]) ? '#000' : '#fff';
    peg.textContent = colourLetter(colour);
  }
  return peg;
}

// ---------------------------------------------------------------- worker

const worker = new Worker(new URL('./engine_worker.js', import.meta.url), { type: 'module' });
let nextId = 1;
const pending = new Map();
worker.onmessage = ({ data }) => {
  const request = pending.get(data.id);
  if (!request) return;
  if (data.type === 'progress') {
    request.onProgress?.(data);
    return;
  }
  pending.delete(data.id);
  request.resolve(data);
};
worker.onerror = (event) => showError(`the engine failed to load: ${event.message || 'unknown error'}`);

let busy = 0;
function setBusy(delta) {
  busy += delta;
  document.body.dataset.busy = busy > 0 ? 'true' : 'false';
}

/**
 * Sends one request; long ones show the progress bar and the stop button.
 * @returns {Promise<any>} the reply: {type: 'result' | 'stopped' | 'error', ...}
 */
function request(op, args = {}, { label = '', progress = null } = {}) {
  const id = nextId++;
  setBusy(1);
  const showWork = label !== '';
  if (showWork) startWork(label);
  return new Promise((resolve) => {
    pending.set(id, {
      resolve: (reply) => {
        setBusy(-1);
        if (showWork) endWork();
        resolve(reply);
      },
      onProgress: (data) => showWork && updateWork(progress ? progress(data) : data.done / Math.max(data.length, 1), data),
    });
    worker.postMessage({ id, op, ...args });
  });
}

let workCount = 0;
function startWork(label) {
  ++workCount;
  $('progress-label').textContent = label;
  $('progress').value = 0;
  $('work').hidden = false;
}
function updateWork(fraction, data) {
  const shown = Math.min(1, Math.max(0, fraction));
  $('progress').value = shown;
  $('progress').dataset.done = String(Math.round(shown * 1000));  // per mille, for tests and tools
  $('progress').dataset.what = data.what;
}
function endWork() {
  if (--workCount === 0) $('work').hidden = true;
}

// ---------------------------------------------------------------- settings

const DEFAULTS = { positions: 4, colours: 6, repeat: 4, build: 'code', trackBounds: false, strategy: -1,
                   mode: 'play', limit: 10, holdSecret: true };

function loadSettings() {
  try {
    return { ...DEFAULTS, ...JSON.parse(localStorage.getItem(SETTINGS_KEY) || '{}') };
  } catch {
    return { ...DEFAULTS };
  }
}
function saveSettings() {
  const settings = {
    positions: Number($('positions').value), colours: Number($('colours').value), repeat: Number($('repeat').value),
    build: $('build').value, trackBounds: $('track-bounds').checked, strategy: Number($('strategy').value),
    mode: state.mode, limit: Number($('limit').value), holdSecret: $('hold-secret').checked,
  };
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // Storage may be off (private windows); the page works without it.
  }
}
function applySettings(settings) {
  $('positions').value = settings.positions;
  $('colours').value = settings.colours;
  $('repeat').value = settings.repeat;
  $('build').value = settings.build;
  $('track-bounds').checked = settings.trackBounds;
  $('strategy').value = String(settings.strategy);
  $('limit').value = settings.limit;
  $('hold-secret').checked = settings.holdSecret;
}

function formShape() {
  return { positions: Number($('positions').value), colours: Number($('colours').value),
           maxRepeat: Number($('repeat').value) };
}
const strategy = () => Number($('strategy').value);

// ---------------------------------------------------------------- state

const state = {
  mode: 'play',
  /** @type {import('./game_rules.js').GameShape | null} */
  shape: null,
  flags: { subsetSweep: false, trackColourBounds: false },
  started: false,
  over: false,
  secret: null,
  /** @type {{guess: number, answer: {exact: number, total: number}}[]} */
  turns: [],
  report: null,
  composer: [],
  cursor: 0,
  page: [],
  solveGuess: null,
};

function showError(text) {
  $('error').textContent = text;
}
function showMessage(text) {
  $('message').textContent = text;
}

// ---------------------------------------------------------------- setup

function describeSpace() {
  const shape = formShape();
  const problem = shapeProblem(shape);
  $('space').textContent = problem
    ? problem
    : `${number(codeSpace(shape))} codes, ${number(admissibleCount(shape))} with no colour more than ${shape.maxRepeat} times`;
  return !problem;
}

function randomSecret(shape) {
  const space = codeSpace(shape);
  for (let tries = 0; tries < 100000; ++tries) {
    const code = Math.floor(Math.random() * space);
    if (isAdmissible(shape, code)) return code;
  }
  // Few codes are admissible: draw colour by colour among those still allowed.
  const used = new Array(shape.colours).fill(0);
  const digits = [];
  for (let p = 0; p < shape.positions; ++p) {
    const allowed = [...used.keys()].filter((c) => used[c] < shape.maxRepeat);
    const colour = allowed[Math.floor(Math.random() * allowed.length)];
    ++used[colour];
    digits.push(colour);
  }
  return indexOf(shape, digits);
}

async function newGame() {
  showError('');
  if (!describeSpace()) {
    showError(shapeProblem(formShape()));
    return;
  }
  saveSettings();
  const shape = formShape();
  const flags = { subsetSweep: $('build').value === 'subset', trackColourBounds: $('track-bounds').checked };
  state.started = false;
  state.over = false;
  state.turns = [];
  state.solveGuess = null;
  renderHistory();
  showMessage(`Setting up ${number(codeSpace(shape))} codes…`);
  // The fill pass is quick next to the build pass: one bar, a tenth for the fill.
  const setupShare = (data) => (data.what === 'fill' ? 0.1 * data.done / Math.max(data.length, 1)
                                                     : data.what === 'build' ? 0.1 + 0.9 * data.done / Math.max(data.length, 1) : 0);
  const reply = await request('newGame', { shape, flags, strategy: strategy() },
                              { label: 'Setting up the game', progress: setupShare });
  if (reply.type === 'stopped') return showMessage('Setup stopped: start a new game.');
  if (reply.type === 'error') return showError(reply.message);
  if (reply.refused) return showError(reply.refused);
  state.shape = shape;
  state.flags = flags;
  state.started = true;
  state.secret = state.mode === 'play' || state.mode === 'solve' ? randomSecret(shape) : null;
  state.report = reply.report;
  resetComposer();
  renderAll();
  showMessage(modeIntro());
  if (state.mode === 'assistant') suggest();
  $('slots').focus();
}

function modeIntro() {
  const shape = state.shape;
  switch (state.mode) {
    case 'play': return `The page holds a secret of ${shape.positions} pegs: find it.`;
    case 'assistant': return 'Enter each guess made elsewhere with the answer it got.';
    case 'solve': return $('hold-secret').checked ? 'The engine guesses; the page answers for its secret.'
                                                  : 'The engine guesses; answer each guess.';
    default: return '';
  }
}

// ---------------------------------------------------------------- composer

function resetComposer() {
  state.composer = new Array(state.shape ? state.shape.positions : 0).fill(null);
  state.cursor = 0;
  renderComposer();
}

function placePeg(colour) {
  if (!state.started || state.over || state.mode === 'solve') return;
  if (colour >= state.shape.colours) return;
  state.composer[state.cursor] = colour;
  const nextEmpty = state.composer.findIndex((c, i) => i > state.cursor && c === null);
  state.cursor = nextEmpty !== -1 ? nextEmpty : Math.min(state.cursor + 1, state.shape.positions - 1);
  renderComposer();
}

function removePeg() {
  if (!state.started) return;
  const last = state.composer[state.cursor] !== null ? state.cursor : Math.max(0, state.cursor - 1);
  state.composer[last] = null;
  state.cursor = last;
  renderComposer();
}

function renderComposer() {
  const slots = $('slots');
  slots.replaceChildren();
  slots.tabIndex = 0;
  const shape = state.shape;
  const digits = state.mode === 'solve' && state.solveGuess !== null ? digitsOf(shape, state.solveGuess) : state.composer;
  digits.forEach((colour, p) => {
    const slot = pegElement(colour, 'button', 'slot');
    slot.type = 'button';
    slot.tabIndex = -1;
    slot.setAttribute('aria-label', `position ${p + 1}: ${colour === null ? 'empty' : colourLetter(colour)}`);
    if (p === state.cursor && state.mode !== 'solve') slot.classList.add('current');
    slot.addEventListener('click', () => {
      state.cursor = p;
      renderComposer();
    });
    slots.append(slot);
  });
  const palette = $('palette');
  palette.replaceChildren();
  for (let c = 0; c < (shape ? shape.colours : 0); ++c) {
    const swatch = pegElement(c, 'button', 'swatch');
    swatch.type = 'button';
    swatch.setAttribute('aria-label', `colour ${colourLetter(c)}`);
    swatch.addEventListener('click', () => placePeg(c));
    palette.append(swatch);
  }
  for (const id of ['exact', 'colour']) $(id).max = shape ? shape.positions : 8;
}

function composedCode() {
  if (state.composer.some((c) => c === null)) return null;
  return indexOf(state.shape, state.composer);
}

// ---------------------------------------------------------------- turns

async function submit() {
  showError('');
  if (!state.started) return showError('Start a new game first.');
  if (state.over) return showError('The game is over: start a new one.');
  if (state.mode === 'solve') return answerSolveGuess();
  const guess = composedCode();
  if (guess === null) return showError(`Fill all ${state.shape.positions} positions first.`);
  let answer;
  if (state.mode === 'play') {
    answer = score(state.shape, guess, state.secret);
  } else {
    answer = readAnswer();
    if (!answer) return;
  }
  const solved = await playTurn(guess, answer);
  if (solved === null) return;
  resetComposer();
  if (state.mode === 'assistant' && !state.over) suggest();
}

function readAnswer() {
  const exact = Number($('exact').value);
  const colour = Number($('colour').value);
  const answer = { exact, total: exact + colour };
  const problem = answerProblem(state.shape, answer);
  if (problem) {
    showError(`Answer refused: ${problem}.`);
    return null;
  }
  return answer;
}

/** Applies one answered guess; null when it was refused or stopped, else whether it won. */
async function playTurn(guess, answer) {
  const reply = await request('answer', { guess, answer }, { label: 'Applying the answer' });
  if (reply.type === 'stopped') {
    state.started = false;
    showMessage('Stopped half way: the game is lost, start a new one.');
    return null;
  }
  if (reply.type === 'error') return showError(reply.message), null;
  if (reply.refused) {
    showError(`Answer refused: ${reply.refused}.`);
    return null;
  }
  state.turns.push({ guess, answer });
  state.report = reply.report;
  const won = answer.exact === state.shape.positions;
  if (won) {
    state.over = true;
    showMessage(`Solved in ${state.turns.length} guess${state.turns.length === 1 ? '' : 'es'}: ${formatCode(state.shape, guess)}.`);
  } else {
    showMessage(`${number(reply.report.count)} candidate${reply.report.count === 1 ? '' : 's'} left.`);
  }
  renderAll();
  return won;
}

async function undo() {
  if (!state.started || state.turns.length === 0) return;
  showError('');
  const reply = await request('undo', {}, { label: 'Going back one answer' });
  if (reply.type !== 'result') {
    state.started = false;
    return showMessage('Stopped half way: the game is lost, start a new one.');
  }
  state.turns.pop();
  state.over = false;
  state.report = reply.report;
  state.solveGuess = null;
  document.body.classList.remove('answering');
  renderAll();
  showMessage(`Took back the last answer: ${number(reply.report.count)} candidates.`);
}

// ---------------------------------------------------------------- hints and engine guesses

async function propose() {
  const reply = await request('propose', { strategy: strategy() }, {
    label: 'Searching a guess',
    progress: (data) => data.done / Math.max(data.length, 1),
  });
  if (reply.type === 'stopped') {
    showMessage('Search stopped.');
    return null;
  }
  if (reply.type === 'error') return showError(reply.message), null;
  if (reply.refused) return showError(reply.refused), null;
  return reply.proposal;
}

async function hint() {
  if (!state.started || state.over) return;
  showError('');
  $('hint-text').textContent = '…';
  const proposal = await propose();
  $('hint-text').textContent = proposal ? describeProposal(proposal) : '';
}

async function suggest() {
  if (state.report && state.report.count > 0) await hint();
}

function describeProposal(proposal) {
  const code = formatCode(state.shape, proposal.code);
  return proposal.why ? `${code} (${proposal.why})` : code;
}

async function nextEngineGuess() {
  if (!state.started || state.over || state.mode !== 'solve') return;
  showError('');
  const proposal = await propose();
  if (!proposal) return;
  state.solveGuess = proposal.code;
  renderComposer();
  if ($('hold-secret').checked && state.secret !== null) {
    const game = state.turns;
    const won = await playTurn(proposal.code, score(state.shape, proposal.code, state.secret));
    state.solveGuess = null;
    // Watching: the next guess after a pause, unless a new game began meanwhile.
    if (won === false && !state.over) setTimeout(() => state.turns === game && nextEngineGuess(), 200);
  } else {
    document.body.classList.add('answering');
    $('submit').textContent = 'Answer';
    showMessage(`Engine guess ${formatCode(state.shape, proposal.code)}: enter its answer.`);
    $('exact').focus();
  }
}

async function answerSolveGuess() {
  if (state.solveGuess === null) return nextEngineGuess();
  const answer = readAnswer();
  if (!answer) return;
  const won = await playTurn(state.solveGuess, answer);
  if (won === null) return;
  state.solveGuess = null;
  document.body.classList.remove('answering');
  if (!won) nextEngineGuess();
}

// ---------------------------------------------------------------- candidates

async function loadPage(where = {}) {
  if (!state.started || !state.report || state.report.count === 0) {
    state.page = [];
    return renderPage();
  }
  const reply = await request('candidates', { size: PAGE_SIZE, ...where });
  if (reply.type !== 'result') return;
  state.page = reply.codes;
  renderPage();
}

function renderPage() {
  const list = $('candidates');
  list.replaceChildren(...state.page.map((code) => {
    const item = document.createElement('li');
    item.textContent = formatCode(state.shape, code);
    return item;
  }));
  const more = state.report && state.report.count > PAGE_SIZE;
  $('page-prev').disabled = !more;
  $('page-next').disabled = !more;
}

// ---------------------------------------------------------------- statistics

function renderStatistics() {
  const table = $('heat');
  table.replaceChildren();
  const report = state.report;
  if (!report || !state.shape) return;
  const { positions, colours } = state.shape;
  const head = document.createElement('tr');
  head.append(document.createElement('th'));
  for (let c = 0; c < colours; ++c) {
    const th = document.createElement('th');
    th.append(pegElement(c));
    th.scope = 'col';
    head.append(th);
  }
  table.append(head);
  for (let p = 0; p < positions; ++p) {
    const row = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = `${p + 1}`;
    row.append(th);
    for (let c = 0; c < colours; ++c) {
      const td = document.createElement('td');
      const n = report.cells[p][c];
      td.textContent = number(n);
      const share = report.count ? n / report.count : 0;
      td.style.background = `rgba(40, 87, 197, ${(share * 0.85).toFixed(3)})`;
      td.style.color = share > 0.55 ? '#fff' : '';
      row.append(td);
    }
    table.append(row);
  }
  const fixed = report.fixedColour.map((c, p) => (report.count > 0 && c < colours ? `${p + 1}: ${colourLetter(c)}` : null))
    .filter(Boolean);
  $('fixed').textContent = report.count === 0 ? '' : `Fixed colours: ${fixed.length ? fixed.join(', ') : 'none yet'}`;
  $('bounds').textContent = state.flags.trackColourBounds && report.count > 0
    ? `Colour bounds: ${report.colourMin.map((min, c) => `${colourLetter(c)} ${min}-${report.colourMax[c]}`).join(', ')}`
    : '';
}

// ---------------------------------------------------------------- board

function renderHistory() {
  const list = $('history');
  list.replaceChildren(...state.turns.map((turn, i) => {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'turn-number';
    label.textContent = `${i + 1}`;
    const pegs = document.createElement('span');
    pegs.className = 'pegs';
    pegs.append(...digitsOf(state.shape, turn.guess).map((c) => pegElement(c)));
    pegs.setAttribute('aria-label', formatCode(state.shape, turn.guess));
    const answer = document.createElement('span');
    answer.className = 'answer';
    const colourHits = turn.answer.total - turn.answer.exact;
    for (let k = 0; k < turn.answer.exact; ++k) answer.append(Object.assign(document.createElement('span'), { className: 'exact-mark' }));
    for (let k = 0; k < colourHits; ++k) answer.append(Object.assign(document.createElement('span'), { className: 'colour-mark' }));
    answer.append(` ${turn.answer.exact} exact, ${colourHits} colour`);
    item.append(label, pegs, answer);
    return item;
  }));
}

function renderAll() {
  renderHistory();
  renderComposer();
  const report = state.report;
  $('count').textContent = report
    ? `${number(report.count)} candidate${report.count === 1 ? '' : 's'} of ${number(codeSpace(state.shape))} codes`
    : '';
  $('hint-text').textContent = '';
  renderStatistics();
  loadPage();
}

// ---------------------------------------------------------------- evaluate

async function evaluate() {
  showError('');
  const shape = formShape();
  const problem = shapeProblem(shape);
  if (problem) return showError(problem);
  saveSettings();
  const limit = Number($('limit').value);
  $('evaluate-figures').textContent = '';
  $('histogram').replaceChildren();
  const reply = await request('evaluate', { shape, strategy: strategy(), limit }, {
    label: `Evaluating on ${number(admissibleCount(shape))} secrets`,
    progress: (data) => (data.secretsDone ?? 0) / Math.max(data.secrets ?? 1, 1),
  });
  if (reply.type === 'error') return showError(reply.message);
  if (reply.refused) return showError(reply.refused);
  if (reply.type === 'stopped') return showMessage('Evaluation stopped.');
  drawHistogram(reply.histogram);
  const name = $('strategy').selectedOptions[0].textContent;
  $('evaluate-figures').textContent =
    `${name}: ${number(reply.solved)} of ${number(reply.secrets)} secrets solved` +
    `${reply.interrupted ? ' (stopped)' : ''}; average ${reply.average.toFixed(4)} guesses, ` +
    `worst case ${reply.worst}; not solved within ${limit}: ${number(reply.unsolved)}`;
  showMessage(reply.interrupted ? 'Evaluation stopped.' : 'Evaluation done.');
}

function drawHistogram(histogram) {
  const svg = $('histogram');
  const ns = 'http://www.w3.org/2000/svg';
  const bins = [];
  for (let g = 1; g < histogram.length; ++g) bins.push([g, histogram[g]]);
  const most = Math.max(1, ...bins.map(([, n]) => n));
  const width = 400, height = 220, top = 18, bottom = 24, left = 8;
  const slot = (width - 2 * left) / Math.max(bins.length, 1);
  const element = (tag, attributes, text) => {
    const node = document.createElementNS(ns, tag);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  };
  svg.replaceChildren(...bins.flatMap(([g, n]) => {
    const h = ((height - top - bottom) * n) / most;
    const x = left + slot * (g - 1);
    const bar = element('rect', { x: x + slot * 0.1, y: height - bottom - h, width: slot * 0.8, height: h,
                                  'data-guesses': g, 'data-count': n });
    bar.append(element('title', {}, `${g} guesses: ${n} secrets`));
    return [bar,
      element('text', { x: x + slot / 2, y: height - bottom - h - 4, 'text-anchor': 'middle' }, number(n)),
      element('text', { x: x + slot / 2, y: height - 8, 'text-anchor': 'middle' }, String(g))];
  }), element('text', { x: width - left, y: 12, 'text-anchor': 'end' }, 'secrets by guesses needed'));
}

// ---------------------------------------------------------------- modes and keys

function setMode(mode) {
  state.mode = mode;
  document.body.dataset.mode = mode;
  document.body.classList.remove('answering');
  for (const tab of document.querySelectorAll('[role="tab"]')) tab.setAttribute('aria-selected', String(tab.dataset.mode === mode));
  $('evaluate').hidden = mode !== 'evaluate';
  $('explore').hidden = mode !== 'explore';
  $('new-game').hidden = mode === 'evaluate';
  $('submit').textContent = mode === 'solve' ? 'Answer' : 'Guess';
  saveSettings();
  // Each mode plays its own kind of game (who holds the secret); work still
  // running for the last mode is stopped first.
  if (mode !== 'evaluate' && mode !== 'explore') {
    if (busy > 0) worker.postMessage({ op: 'stop' });
    newGame();
  }
}

function onKey(event) {
  const target = event.target;
  const inField = target instanceof HTMLInputElement || target instanceof HTMLSelectElement;
  if (inField) {
    if (event.key === 'Enter' && (target.id === 'exact' || target.id === 'colour')) {
      event.preventDefault();
      submit();
    }
    return;
  }
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Escape' && busy > 0) {
    worker.postMessage({ op: 'stop' });
    return;
  }
  if (state.mode === 'evaluate' || state.mode === 'explore') return;
  const onButton = target instanceof HTMLButtonElement && !target.classList.contains('slot');
  if (event.key === '?') {
    event.preventDefault();
    hint();
  } else if (/^[a-tA-T]$/.test(event.key)) {
    event.preventDefault();
    placePeg(event.key.toUpperCase().charCodeAt(0) - 65);
  } else if (event.key === 'Backspace') {
    event.preventDefault();
    removePeg();
  } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
    if (!state.shape) return;
    state.cursor = Math.min(state.shape.positions - 1, Math.max(0, state.cursor + (event.key === 'ArrowLeft' ? -1 : 1)));
    renderComposer();
  } else if (event.key === 'Enter' && !onButton) {
    event.preventDefault();
    submit();
  }
}

function init() {
  const settings = loadSettings();
  applySettings(settings);
  state.mode = settings.mode;
  document.body.dataset.mode = state.mode;
  document.body.dataset.busy = 'false';
  for (const tab of document.querySelectorAll('[role="tab"]')) {
    tab.setAttribute('aria-selected', String(tab.dataset.mode === state.mode));
    tab.addEventListener('click', () => setMode(tab.dataset.mode));
  }
  $('evaluate').hidden = state.mode !== 'evaluate';
  $('explore').hidden = state.mode !== 'explore';
  $('new-game').hidden = state.mode === 'evaluate';
  $('submit').textContent = state.mode === 'solve' ? 'Answer' : 'Guess';
  // The explorer loads beside the page, not before it.
  import('./tree_explorer.js').then(({ mountTreeExplorer }) => mountTreeExplorer($('explore'), { channel: {
    request: (op, fields, onProgress) => request(op, fields, { label: 'Building the decision tree',
                                                               progress: onProgress }),
    stop: () => worker.postMessage({ op: 'stop' }),
  } }));
  $('setup-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (state.mode === 'evaluate') evaluate();
    else newGame();
  });
  for (const id of ['positions', 'colours', 'repeat']) $(id).addEventListener('input', describeSpace);
  for (const id of ['build', 'track-bounds', 'strategy', 'limit', 'hold-secret']) $(id).addEventListener('change', saveSettings);
  $('stop').addEventListener('click', () => worker.postMessage({ op: 'stop' }));
  $('submit').addEventListener('click', submit);
  $('clear').addEventListener('click', resetComposer);
  $('undo').addEventListener('click', undo);
  $('hint').addEventListener('click', hint);
  $('next-guess').addEventListener('click', nextEngineGuess);
  $('run-evaluate').addEventListener('click', evaluate);
  $('page-next').addEventListener('click', () => state.page.length && loadPage({ after: state.page[state.page.length - 1] }));
  $('page-prev').addEventListener('click', () => state.page.length && loadPage({ before: state.page[0] }));
  document.addEventListener('keydown', onKey);
  describeSpace();
  if (state.mode !== 'evaluate' && state.mode !== 'explore') newGame();
}

init();
