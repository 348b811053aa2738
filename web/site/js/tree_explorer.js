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

// The terminal front end's default guess limit of an evaluation, and the most a tree here takes.
const MOST_TREE_GUESSES = 100;

const SKELETON = `
<h2 class="tx-title">Explore a strategy's decision tree</h2>
<form class="tx-setup" aria-label="Tree to explore" novalidate>
  <label>Positions <input name="positions" type="number" min="1" max="8" required aria-label="Positions for the tree"></label>
  <label>Colours <input name="colours" type="number" min="1" max="20" required aria-label="Colours for the tree"></label>
  <label>Repeat limit <input name="repeat" type="number" min="1" max="8" required aria-label="Repeat limit for the tree"></label>
  <label>Strategy <select name="strategy" aria-label="Strategy for the tree"></select></label>
  <label>Guess limit <input name="limit" type="number" min="1" max="${MOST_TREE_GUESSES}" value="${MOST_TREE_GUESSES}" required
    aria-label="Guess limit for the tree"></label>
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

/** The explorer of one panel: its controls, the tree shown and what is selected in it. */
class TreeExplorer {
  /**
   * @param {HTMLElement} root
   * @param {import('./tree_explorer_sources.js').TreeSource[]} sources
   * @param {import('./tree_explorer_sources.js').EngineChannel | undefined} channel
   */
  constructor(root, sources, channel) {
    this.root = root;
    this.channel = channel;
    /** @type {any} the setup form, its fields by name */
    this.form = this.$('.tx-setup');
    /** @type {import('./tree_table.js').TreeTable | null} */
    this.table = null;
    this.name = '';
    /** the saved files' names start with this: the loaded file's name, or the game and strategy */
    this.stem = '';
    this.current = 0;
    this.busy = false;
    /** where focus goes once the selected node is drawn: 'answers', 'crumbs' or none */
    this.focusAfter = '';
    /** @type {Map<string, {source: import('./tree_explorer_sources.js').TreeSource, strategy: any}>} */
    this.strategies = new Map();
    this.codeText = (code) => formatCode(this.table.shape, code);
    this.outline = new TreeOutline(this.$('.tx-outline'), { codeText: this.codeText, onSelect: (node) => this.showNode(node) });
    this.strategiesReady = this.offerStrategies(sources);
    this.listen();
  }

  /** @returns {any} */
  $(selector) {
    return this.root.querySelector(selector);
  }
  status(text) {
    this.$('.tx-status').textContent = text;
  }
  error(text) {
    this.$('.tx-error').textContent = text;
  }

  setShape(shape) {
    const fields = this.form.elements;
    fields.positions.value = shape.positions;
    fields.colours.value = shape.colours;
    fields.repeat.value = shape.maxRepeat;
  }
  formShape() {
    const fields = this.form.elements;
    return { positions: Number(fields.positions.value), colours: Number(fields.colours.value),
             maxRepeat: Number(fields.repeat.value) };
  }

  /** One group of the strategy list per source. */
  async offerStrategies(sources) {
    for (const [s, source] of sources.entries()) {
      const group = document.createElement('optgroup');
      group.label = source.label;
      let offered = [];
      try {
        offered = await source.strategies();
      } catch (failure) {
        // A source that cannot say what it offers offers nothing; the others stay.
        this.error(`${source.label}: ${failure.message ?? failure}`);
      }
      for (const strategy of offered) {
        const value = `${s}:${strategy.id}`;
        this.strategies.set(value, { source, strategy });
        group.append(new Option(strategy.name, value));
      }
      this.form.elements.strategy.append(group);
    }
  }

  /** Going to a node from outside the outline shows its answers there too. */
  go(node, focusAfter = '') {
    this.focusAfter = focusAfter;
    this.outline.select(node, { open: true });
  }

  showNode(node) {
    this.current = node;
    drawBreadcrumbs(this.$('.tx-crumbs ol'), this.table, node, this.codeText, (step) => this.go(step, 'crumbs'));
    drawDetails(this.$('.tx-details'), this.table, node,
                { codeText: this.codeText, go: (child) => this.go(child, 'answers') });
    // The control that was used is gone with the redraw: focus moves to its
    // successor, so that the next key press carries on from there.
    if (this.focusAfter === 'answers') (this.$('.tx-answer-button') ?? this.$('#tx-details-heading')).focus();
    if (this.focusAfter === 'crumbs') this.$('.tx-crumb[aria-current]').focus();
    this.focusAfter = '';
  }

  setBusy(busy, building = false) {
    this.busy = busy;
    this.root.dataset.busy = String(busy);
    // Marked, not disabled, while busy: a disabled button would drop the
    // focus of the user who just pressed it.
    for (const control of this.root.querySelectorAll('.tx-build, .tx-export-json, .tx-export-svg'))
      control.setAttribute('aria-disabled', String(busy));
    for (const button of this.root.querySelectorAll('button.tx-export-json, button.tx-export-svg'))
      /** @type {HTMLButtonElement} */ (button).disabled = !this.table;
    this.$('.tx-stop').hidden = !building;
    this.$('.tx-progress').hidden = !building;
    this.$('.tx-progress').value = 0;
  }

  showTable(table, name, stem) {
    this.table = table;
    this.name = name;
    this.stem = stem.replace(/[^A-Za-z0-9_.-]+/g, '_');
    this.setShape(table.shape);
    this.$('.tx-view').hidden = table.size === 0;
    this.root.dataset.nodes = String(table.size);
    if (table.size === 0) return this.status(`${gameTitle(table.shape)}, ${name}: the tree is empty.`);
    this.outline.setTable(table);
    this.showNode(0);
    this.status(`${gameTitle(table.shape)}, ${name}: ${number(table.size)} nodes, ${number(table.secrets[0])} secrets.`);
  }

  async readAndShow(file, name, stem) {
    try {
      this.showTable(await readTreeFile(file), name, stem);
    } catch (failure) {
      this.error(failure.message);
    }
  }

  async build() {
    this.error('');
    await this.strategiesReady;
    const shape = this.formShape();
    const problem = shapeProblem(shape);
    if (problem) return this.error(problem);
    const chosen = this.strategies.get(this.form.elements.strategy.value);
    if (!chosen) return this.error('no strategy to build a tree with');
    const limit = Number(this.form.elements.limit.value);
    if (!Number.isInteger(limit) || limit < 1 || limit > MOST_TREE_GUESSES)
      return this.error(`the guess limit must be a whole number from 1 to ${MOST_TREE_GUESSES}`);
    this.setBusy(true, true);
    this.status(`Building the tree of ${chosen.strategy.name} on ${number(admissibleCount(shape))} secrets…`);
    try {
      const reply = await chosen.source.build({ shape, strategy: chosen.strategy, limit }, (fraction) => {
        this.$('.tx-progress').value = Math.min(1, Math.max(0, fraction));
      });
      if (reply.type === 'stopped') return this.status('Building stopped.');
      if (reply.type === 'error') return this.error(reply.message);
      if (reply.refused) return this.error(reply.refused);
      this.setBusy(true);
      this.status('Reading the tree…');
      const repeat = shape.maxRepeat < shape.positions ? `k${shape.maxRepeat}` : '';
      await this.readAndShow(reply.file ?? reply.json, chosen.strategy.name,
                             `tree-${shape.positions}x${shape.colours}${repeat}-${chosen.strategy.name}`);
    } finally {
      this.setBusy(false);
    }
  }

  async load(file, name) {
    if (this.busy) return;
    this.error('');
    this.setBusy(true);
    this.status(`Reading ${name}…`);
    await this.readAndShow(file, name, name);
    this.setBusy(false);
  }

  findSecret(text) {
    this.error('');
    const { table, codeText } = this;
    const parsed = parseCode(table.shape, text);
    if (parsed.error) return this.error(parsed.error);
    const code = /** @type {number} */ (parsed.code);
    if (!isAdmissible(table.shape, code))
      return this.error(`${codeText(code)} is not a secret of this game: a colour occurs more than ` +
                        `${table.shape.maxRepeat} times`);
    const { path, solved } = pathOfSecret(table, code);
    const steps = path.map((node) => codeText(table.guess[node])).join(', ');
    this.go(path[path.length - 1]);
    if (!solved) return this.status(`${codeText(code)} is not solved within the tree's guesses (${steps}).`);
    this.status(`${codeText(code)} is found with ${path.length} guess${path.length === 1 ? '' : 'es'}: ${steps}.`);
  }

  async save(make, name) {
    if (this.busy || !this.table) return;
    this.error('');
    this.setBusy(true);
    try {
      download(await make(), name);
      this.status(`Saved ${name}.`);
    } catch (failure) {
      this.error(failure.message);
    } finally {
      this.setBusy(false);
    }
  }

  saveSvg() {
    const { table, current, codeText } = this;
    if (!table || table.size === 0) return;
    const rows = this.outline.shownRows(current);
    const title = `${gameTitle(table.shape)}; ${this.name}; ${number(rows.length)} nodes from guess ` +
                  `${table.depth[current] + 1} (${codeText(table.guess[current])})`;
    const name = `${this.stem}-${table.depth[current] + 1}-${codeText(table.guess[current])}.svg`;
    this.save(() => subtreeSvgFile(table, rows, { title, pegs: this.pegStyle() }), name);
  }

  /** The page's peg colours as they are shown now, for the drawing. */
  pegStyle() {
    const probe = document.createElement('span');
    this.root.append(probe);
    const pegs = [];
    for (let colour = 0; colour < this.table.shape.colours; ++colour) {
      probe.className = `tx-peg tx-peg-${colour}`;
      const style = getComputedStyle(probe);
      pegs.push({ fill: style.backgroundColor, ink: style.color });
    }
    probe.remove();
    return pegs;
  }

  listen() {
    const on = (selector, type, handler) => this.$(selector).addEventListener(type, handler);
    on('.tx-setup', 'submit', (event) => {
      event.preventDefault();
      if (!this.busy) this.build();
    });
    on('.tx-stop', 'click', () => this.channel?.stop());
    on('.tx-file', 'change', async (event) => {
      const input = event.target;
      const file = input.files?.[0];
      if (file) await this.load(file, file.name.replace(/\.json$/i, ''));
      input.value = '';
    });
    on('.tx-export-json', 'click', () => this.save(() => treeFile(this.table), `${this.stem}.json`));
    on('.tx-export-svg', 'click', () => this.saveSvg());
    on('.tx-open-all', 'click', () => this.outline.setSubtreeOpen(this.current, true));
    on('.tx-close-all', 'click', () => this.outline.setSubtreeOpen(this.current, false));
    on('.tx-search', 'submit', (event) => {
      event.preventDefault();
      if (this.table) this.findSecret(this.$('.tx-search').elements.secret.value);
    });
  }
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
  const root = document.createElement('div');
  root.className = 'tx';
  root.innerHTML = SKELETON;
  root.dataset.busy = 'false';
  panel.append(root);
  const sources = options.sources ?? (options.channel ? [engineTreeSource(options.channel)] : []);
  const explorer = new TreeExplorer(root, sources, options.channel);
  explorer.setShape(options.shape ?? { positions: 4, colours: 6, maxRepeat: 4 });
  return {
    element: root,
    build: () => explorer.build(),
    /** Shows a tree file (a Blob, a File or its text). */
    load: (file, name = 'tree') => explorer.load(file, name),
  };
}
