// The strategy-tree explorer: pick a game and a strategy (or load a tree
// file), then walk the strategy's decision tree: the outline opens node by
// node, the selected node shows its guess, its subtree and the guesses its
// secrets need, an answer goes one level down and the breadcrumbs back up;
// a secret's way can be looked up; the whole tree saves as the JSON file of
// `vorel evaluate --tree`, the shown subtree as an SVG drawing.
//
// Nothing heavy runs on the page's thread: the engine walks the tree in the
// page's worker, the file worker reads and writes files and draws, and the
// outline only draws the rows in view.

import { admissibleCount, formatCode, isAdmissible, parseCode, shapeProblem } from './game_rules.js';
import { pathOfSecret } from './tree_table.js';
import { TreeOutline } from './tree_explorer_outline.js';
import { drawBreadcrumbs, drawDetails } from './tree_explorer_details.js';
import { readTreeFile, subtreeSvgFile, treeFile } from './tree_explorer_files.js';
import { engineTreeSource } from './tree_explorer_sources.js';

const number = (n) => n.toLocaleString('en');

const SKELETON = `
<h2 class="tx-title">Explore a strategy's decision tree</h2>
<form class="tx-setup" aria-label="Tree to explore">
  <label>Positions <input name="positions" type="number" min="1" max="8" required aria-label="Positions for the tree"></label>
  <label>Colours <input name="colours" type="number" min="1" max="20" required aria-label="Colours for the tree"></label>
  <label>Repeat limit <input name="repeat" type="number" min="1" max="8" required aria-label="Repeat limit for the tree"></label>
  <label>Strategy <select name="strategy" aria-label="Strategy for the tree"></select></label>
  <button type="submit" class="tx-build">Build tree</button>
  <button type="button" class="tx-stop" hidden>Stop building</button>
</form>
<div class="tx-files" role="group" aria-label="Tree files">
  <label class="tx-button tx-load">Load tree file<input class="tx-file" type="file" accept=".json,application/json"></label>
  <button type="button" class="tx-export-json" disabled>Save tree as JSON</button>
  <button type="button" class="tx-export-svg" disabled>Save shown subtree as SVG</button>
</div>
<progress class="tx-progress" max="1" value="0" hidden aria-label="Building the tree"></progress>
<p class="tx-status" role="status"></p>
<p class="tx-error" role="alert"></p>
<div class="tx-view" hidden>
  <nav class="tx-crumbs" aria-label="Way from the first guess"><ol></ol></nav>
  <div class="tx-body">
    <div class="tx-outline-part">
      <div class="tx-outline-tools">
        <button type="button" class="tx-open-all">Open all below</button>
        <button type="button" class="tx-close-all">Close all below</button>
      </div>
      <p class="tx-legend">Each row: the answer that leads to it (exact/colour), the guess, the secrets that reach it;
        ✓ where the guess solves one of them.</p>
      <div class="tx-outline" role="tree" aria-label="Decision tree"></div>
    </div>
    <section class="tx-details" aria-labelledby="tx-details-heading"></section>
  </div>
  <form class="tx-search" aria-label="Find a secret">
    <label>Secret <input name="secret" type="text" autocomplete="off" spellcheck="false" aria-label="Secret to find in the tree"></label>
    <button type="submit">Find its way</button>
  </form>
</div>`;

function gameTitle(shape) {
  const limit = shape.maxRepeat >= shape.positions ? 'no repeat limit' : `repeat limit ${shape.maxRepeat}`;
  return `${shape.positions} positions, ${shape.colours} colours, ${limit}`;
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

/**
 * Builds the explorer inside `panel`.
 * @param {HTMLElement} panel
 * @param {{channel?: import('./tree_explorer_sources.js').EngineChannel,
 *   sources?: import('./tree_explorer_sources.js').TreeSource[],
 *   shape?: import('./game_rules.js').GameShape}} options
 *   sources: where trees come from (default: the engine's strategies through `channel`)
 */
export function mountTreeExplorer(panel, options = {}) {
  const sources = options.sources ?? (options.channel ? [engineTreeSource(options.channel)] : []);
  const root = document.createElement('div');
  root.className = 'tx';
  root.innerHTML = SKELETON;
  root.dataset.busy = 'false';
  panel.append(root);
  const $ = (selector) => root.querySelector(selector);
  const form = $('.tx-setup');
  const shape0 = options.shape ?? { positions: 4, colours: 6, maxRepeat: 4 };
  form.elements.positions.value = shape0.positions;
  form.elements.colours.value = shape0.colours;
  form.elements.repeat.value = shape0.maxRepeat;

  /** @type {Map<string, {source: any, strategy: any}>} */
  const strategies = new Map();
  const fillStrategies = async () => {
    const select = form.elements.strategy;
    for (const [s, source] of sources.entries()) {
      const group = document.createElement('optgroup');
      group.label = source.label;
      let offered = [];
      try {
        offered = await source.strategies();
      } catch (failure) {
        // A source that cannot say what it offers offers nothing; the others stay.
        error(`${source.label}: ${failure.message ?? failure}`);
      }
      for (const strategy of offered) {
        const value = `${s}:${strategy.id}`;
        strategies.set(value, { source, strategy });
        group.append(new Option(strategy.name, value));
      }
      select.append(group);
    }
  };

  const state = {
    /** @type {import('./tree_table.js').TreeTable | null} */
    table: null,
    name: '',
    /** the saved files' names start with this: the loaded file's name, or the game and strategy */
    stem: '',
    current: 0,
    busy: false,
    /** where focus goes once the selected node is drawn: 'answers', 'crumbs' or none */
    focusAfter: '',
  };
  const codeText = (code) => formatCode(state.table.shape, code);
  const status = (text) => { $('.tx-status').textContent = text; };
  const error = (text) => { $('.tx-error').textContent = text; };
  const strategiesReady = fillStrategies();

  const outline = new TreeOutline($('.tx-outline'), { codeText, onSelect: (node) => showNode(node) });
  // Going to a node from outside the outline shows its answers there too.
  const go = (node) => outline.select(node, { open: true });

  function showNode(node) {
    state.current = node;
    const { table } = state;
    drawBreadcrumbs($('.tx-crumbs ol'), table, node, codeText, (step) => {
      state.focusAfter = 'crumbs';
      go(step);
    });
    drawDetails($('.tx-details'), table, node, { codeText, go: (child) => {
      state.focusAfter = 'answers';
      go(child);
    } });
    // The control that was used is gone with the redraw: focus moves to its
    // successor, so that the next key press carries on from there.
    if (state.focusAfter === 'answers') ($('.tx-answer-button') ?? $('#tx-details-heading')).focus();
    if (state.focusAfter === 'crumbs') $('.tx-crumb[aria-current]').focus();
    state.focusAfter = '';
  }

  function setBusy(busy, building = false) {
    state.busy = busy;
    root.dataset.busy = String(busy);
    // Marked, not disabled, while busy: a disabled button would drop the
    // focus of the user who just pressed it.
    for (const control of root.querySelectorAll('.tx-build, .tx-export-json, .tx-export-svg'))
      control.setAttribute('aria-disabled', String(busy));
    $('.tx-stop').hidden = !building;
    $('.tx-progress').hidden = !building;
    $('.tx-progress').value = 0;
    for (const button of root.querySelectorAll('.tx-export-json, .tx-export-svg'))
      /** @type {HTMLButtonElement} */ (button).disabled = !state.table;
  }

  function showTable(table, name, stem) {
    state.table = table;
    state.name = name;
    state.stem = stem.replace(/[^A-Za-z0-9_.-]+/g, '_');
    form.elements.positions.value = table.shape.positions;
    form.elements.colours.value = table.shape.colours;
    form.elements.repeat.value = table.shape.maxRepeat;
    $('.tx-view').hidden = table.size === 0;
    root.dataset.nodes = String(table.size);
    if (table.size === 0) {
      status(`${gameTitle(table.shape)}, ${name}: the tree is empty.`);
      return;
    }
    outline.setTable(table);
    showNode(0);
    status(`${gameTitle(table.shape)}, ${name}: ${number(table.size)} nodes, ${number(table.secrets[0])} secrets.`);
  }

  async function readAndShow(file, name, stem) {
    try {
      showTable(await readTreeFile(file), name, stem);
    } catch (failure) {
      error(failure.message);
    }
  }

  async function build() {
    error('');
    await strategiesReady;
    const shape = { positions: Number(form.elements.positions.value), colours: Number(form.elements.colours.value),
                    maxRepeat: Number(form.elements.repeat.value) };
    const problem = shapeProblem(shape);
    if (problem) return error(problem);
    const chosen = strategies.get(form.elements.strategy.value);
    if (!chosen) return error('no strategy to build a tree with');
    setBusy(true, true);
    status(`Building the tree of ${chosen.strategy.name} on ${number(admissibleCount(shape))} secrets…`);
    try {
      const reply = await chosen.source.build({ shape, strategy: chosen.strategy }, (fraction) => {
        $('.tx-progress').value = Math.min(1, Math.max(0, fraction));
      });
      if (reply.type === 'stopped') return status('Building stopped.');
      if (reply.type === 'error') return error(reply.message);
      if (reply.refused) return error(reply.refused);
      setBusy(true);
      status('Reading the tree…');
      const repeat = shape.maxRepeat < shape.positions ? `k${shape.maxRepeat}` : '';
      await readAndShow(reply.file ?? reply.json, chosen.strategy.name,
                        `tree-${shape.positions}x${shape.colours}${repeat}-${chosen.strategy.name}`);
    } finally {
      setBusy(false);
    }
  }

  function findSecret() {
    error('');
    const { table } = state;
    const text = $('.tx-search').elements.secret.value;
    const parsed = parseCode(table.shape, text);
    if (parsed.error) return error(parsed.error);
    const code = /** @type {number} */ (parsed.code);
    if (!isAdmissible(table.shape, code))
      return error(`${codeText(code)} is not a secret of this game: a colour occurs more than ${table.shape.maxRepeat} times`);
    const { path, solved } = pathOfSecret(table, code);
    const steps = path.map((node) => codeText(table.guess[node])).join(', ');
    if (!solved) {
      go(path[path.length - 1]);
      return status(`${codeText(code)} is not solved within the tree's guesses (${steps}).`);
    }
    go(path[path.length - 1]);
    status(`${codeText(code)} is found with ${path.length} guess${path.length === 1 ? '' : 'es'}: ${steps}.`);
  }

  async function exportFile(make, name) {
    if (state.busy || !state.table) return;
    error('');
    setBusy(true);
    try {
      download(await make(), name);
      status(`Saved ${name}.`);
    } catch (failure) {
      error(failure.message);
    } finally {
      setBusy(false);
    }
  }

  // The drawing takes the page's peg colours as they are shown now.
  function pegStyle() {
    const probe = document.createElement('span');
    root.append(probe);
    const pegs = [];
    for (let colour = 0; colour < state.table.shape.colours; ++colour) {
      probe.className = `tx-peg tx-peg-${colour}`;
      const style = getComputedStyle(probe);
      pegs.push({ fill: style.backgroundColor, ink: style.color });
    }
    probe.remove();
    return pegs;
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!state.busy) build();
  });
  $('.tx-stop').addEventListener('click', () => options.channel?.stop());
  $('.tx-file').addEventListener('change', async (event) => {
    const input = /** @type {HTMLInputElement} */ (event.target);
    const file = input.files?.[0];
    if (!file || state.busy) return;
    error('');
    setBusy(true);
    status(`Reading ${file.name}…`);
    const stem = file.name.replace(/\.json$/i, '');
    await readAndShow(file, stem, stem);
    setBusy(false);
    input.value = '';
  });
  $('.tx-export-json').addEventListener('click', () => exportFile(() => treeFile(state.table), `${state.stem}.json`));
  $('.tx-export-svg').addEventListener('click', () => {
    const { table, current } = state;
    if (!table || table.size === 0 || state.busy) return;
    const rows = outline.shownRows(current);
    const title = `${gameTitle(table.shape)}; ${state.name}; ${number(rows.length)} nodes from guess ` +
                  `${table.depth[current] + 1} (${codeText(table.guess[current])})`;
    const name = `${state.stem}-${table.depth[current] + 1}-${codeText(table.guess[current])}.svg`;
    exportFile(() => subtreeSvgFile(table, rows, { title, pegs: pegStyle() }), name);
  });
  $('.tx-open-all').addEventListener('click', () => outline.setSubtreeOpen(state.current, true));
  $('.tx-close-all').addEventListener('click', () => outline.setSubtreeOpen(state.current, false));
  $('.tx-search').addEventListener('submit', (event) => {
    event.preventDefault();
    if (state.table) findSecret();
  });

  return {
    element: root,
    build,
    /** Shows a tree file (a Blob, a File or its text). */
    load: (file, name = 'tree') => readAndShow(file, name, name).then(() => setBusy(false)),
  };
}
