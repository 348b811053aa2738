// The decision tree as an outline that opens node by node, drawn a window
// at a time: the shown nodes are a list of indices (a depth-first walk that
// skips closed subtrees), every row has the same height, and only the rows
// in view (and the focused one) exist as elements, so that a tree opened to
// its last one of tens of thousands of nodes scrolls like a short one.
// Keys follow the ARIA tree pattern: Up and Down move, Right opens or goes
// to the first child, Left closes or goes to the parent, Page Up and Down,
// Home and End, Enter opens or closes, * opens the whole subtree. The focused node is the
// selected one.

import { digitsOf, colourLetter } from './game_rules.js';
import { childrenOf } from './tree_table.js';

export const ROW_HEIGHT = 44;
const OVERSCAN = 6;

/** A peg with its letter, coloured by the page's palette (tree_explorer.css). */
export function pegElement(colour) {
  const peg = document.createElement('span');
  peg.className = `tx-peg tx-peg-${colour}`;
  peg.textContent = colourLetter(colour);
  return peg;
}

/** The pegs of a code; their letters read as the code unless hidden. */
export function pegsElement(shape, code, hidden = false) {
  const pegs = document.createElement('span');
  pegs.className = 'tx-pegs';
  if (hidden) pegs.setAttribute('aria-hidden', 'true');
  pegs.append(...digitsOf(shape, code).map(pegElement));
  return pegs;
}

export const answerText = (table, node) => `${table.exact[node]} exact, ${table.colour[node]} colour`;

/** A span of text seen or heard only: the short forms on screen, the words in the names. */
export function textSpan(className, text, { seen = true, heard = true } = {}) {
  const span = document.createElement('span');
  span.className = seen ? className : `${className} tx-unseen`;
  if (!heard) span.setAttribute('aria-hidden', 'true');
  span.textContent = text;
  return span;
}

export class TreeOutline {
  /**
   * @param {HTMLElement} element the role=tree container (it scrolls)
   * @param {{onSelect: (node: number) => void, codeText: (code: number) => string}} hooks
   */
  constructor(element, hooks) {
    this.element = element;
    this.hooks = hooks;
    this.space = document.createElement('div');
    this.space.className = 'tx-outline-space';
    this.space.setAttribute('role', 'none');
    element.append(this.space);
    /** @type {import('./tree_table.js').TreeTable | null} */
    this.table = null;
    this.rows = new Int32Array(0);
    this.rowOfNode = new Int32Array(0);
    this.open = new Uint8Array(0);
    this.current = 0;
    /** @type {Map<number, HTMLElement>} */
    this.drawn = new Map();
    this.framePending = false;
    element.addEventListener('scroll', () => this.scheduleDraw());
    element.addEventListener('click', (event) => this.onClick(event));
    element.addEventListener('keydown', (event) => this.onKey(event));
    new ResizeObserver(() => this.scheduleDraw()).observe(element);
  }

  /** @param {import('./tree_table.js').TreeTable} table */
  setTable(table) {
    this.table = table;
    this.open = new Uint8Array(table.size);
    if (table.size > 0) this.open[0] = 1;
    this.current = 0;
    for (const row of this.drawn.values()) row.remove();
    this.drawn.clear();
    this.element.scrollTop = 0;
    this.layout();
  }

  /** Recomputes the shown rows after nodes opened or closed. */
  layout() {
    const { table } = this;
    const rows = [];
    const rowOfNode = new Int32Array(table.size).fill(-1);
    // Depth first: after an open node comes its first child, after a closed
    // one the node past its subtree.
    for (let i = 0; i < table.size; i = this.open[i] ? i + 1 : table.end[i]) {
      rowOfNode[i] = rows.length;
      rows.push(i);
    }
    this.rows = Int32Array.from(rows);
    this.rowOfNode = rowOfNode;
    this.space.style.height = `${this.rows.length * ROW_HEIGHT}px`;
    this.space.dataset.rows = String(this.rows.length);
    this.draw();
  }

  hasChildren(node) {
    return this.table.end[node] > node + 1;
  }

  /** Opens every node on the way to `node` (and `node` itself when asked), then selects it. */
  select(node, { focus = false, reveal = true, open = false } = {}) {
    const { table } = this;
    let changed = false;
    if (open && this.hasChildren(node) && !this.open[node]) {
      this.open[node] = 1;
      changed = true;
    }
    for (let p = table.parent[node]; p >= 0; p = table.parent[p]) {
      if (!this.open[p]) changed = true;
      this.open[p] = 1;
    }
    this.current = node;
    if (changed) this.layout();
    if (reveal) this.reveal(node);
    this.draw();
    if (focus) this.drawn.get(node)?.focus({ preventScroll: true });
    this.hooks.onSelect(node);
  }

  reveal(node) {
    const top = this.rowOfNode[node] * ROW_HEIGHT;
    const view = this.element;
    if (top < view.scrollTop) view.scrollTop = top;
    else if (top + ROW_HEIGHT > view.scrollTop + view.clientHeight) view.scrollTop = top + ROW_HEIGHT - view.clientHeight;
  }

  setOpen(node, open) {
    if (!this.hasChildren(node) || Boolean(this.open[node]) === open) return;
    this.open[node] = open ? 1 : 0;
    this.layout();
  }

  /** Opens (or closes) a node and every node below it. */
  setSubtreeOpen(node, open) {
    const { table } = this;
    this.open.fill(open ? 1 : 0, node, table.end[node]);
    if (!open && node === 0) this.open[0] = 1;
    this.layout();
    this.reveal(node);
    this.draw();
  }

  /** The shown nodes of a subtree, in drawing order. */
  shownRows(node) {
    const first = this.rowOfNode[node];
    let last = first + 1;
    while (last < this.rows.length && this.rows[last] < this.table.end[node]) ++last;
    return this.rows.slice(first, last);
  }

  scheduleDraw() {
    if (this.framePending) return;
    this.framePending = true;
    requestAnimationFrame(() => {
      this.framePending = false;
      this.draw();
    });
  }

  /** Makes elements for the rows in view and the focused one, and drops the others. */
  draw() {
    if (!this.table) return;
    const view = this.element;
    const first = Math.max(0, Math.floor(view.scrollTop / ROW_HEIGHT) - OVERSCAN);
    const last = Math.min(this.rows.length, Math.ceil((view.scrollTop + view.clientHeight) / ROW_HEIGHT) + OVERSCAN);
    const wanted = new Set();
    for (let r = first; r < last; ++r) wanted.add(this.rows[r]);
    if (this.rowOfNode[this.current] >= 0) wanted.add(this.current);
    for (const [node, row] of this.drawn) {
      if (wanted.has(node)) continue;
      row.remove();
      this.drawn.delete(node);
    }
    for (const node of wanted) {
      let row = this.drawn.get(node);
      if (!row) {
        row = document.createElement('div');
        row.setAttribute('role', 'treeitem');
        row.dataset.node = String(node);
        this.drawn.set(node, row);
        this.space.append(row);
      }
      this.fillRow(row, node);
    }
  }

  fillRow(row, node) {
    const { table } = this;
    const siblings = node === 0 ? [0] : childrenOf(table, table.parent[node]);
    const open = Boolean(this.open[node]);
    const selected = node === this.current;
    const key = `${open}${selected}${this.rowOfNode[node]}`;
    row.style.top = `${this.rowOfNode[node] * ROW_HEIGHT}px`;
    row.tabIndex = selected ? 0 : -1;
    if (row.dataset.key === key) return;
    row.dataset.key = key;
    row.className = 'tx-row';
    row.style.setProperty('--depth', String(table.depth[node]));
    row.setAttribute('aria-level', String(table.depth[node] + 1));
    row.setAttribute('aria-setsize', String(siblings.length));
    row.setAttribute('aria-posinset', String(siblings.indexOf(node) + 1));
    row.setAttribute('aria-selected', String(selected));
    if (this.hasChildren(node)) row.setAttribute('aria-expanded', String(open));
    // Named by its content: the short forms on screen, words for the ear.
    const secrets = table.secrets[node];
    row.replaceChildren(
      textSpan('tx-toggle', this.hasChildren(node) ? (open ? '▾' : '▸') : '', { heard: false }),
      textSpan('tx-answer', node === 0 ? 'start' : `${table.exact[node]}/${table.colour[node]}`, { heard: false }),
      textSpan('tx-answer', node === 0 ? 'first guess: ' : `after ${answerText(table, node)}: `, { seen: false }),
      pegsElement(table.shape, table.guess[node]),
      textSpan('tx-count', ` ${secrets.toLocaleString('en')}`),
      textSpan('tx-count', ` secret${secrets === 1 ? '' : 's'}`, { seen: false }),
      ...(table.won[node] ? [textSpan('tx-won', ' ✓', { heard: false }), textSpan('tx-won', ', solved here', { seen: false })] : []));
  }

  /** @returns {HTMLElement | null} */
  rowElement(target) {
    return target instanceof Element ? target.closest('.tx-row') : null;
  }

  onClick(event) {
    const row = this.rowElement(event.target);
    if (!row) return;
    const node = Number(row.dataset.node);
    if (event.target instanceof Element && event.target.closest('.tx-toggle')) this.setOpen(node, !this.open[node]);
    this.select(node, { focus: true });
  }

  pageRows() {
    return Math.max(1, Math.floor(this.element.clientHeight / ROW_HEIGHT) - 1);
  }

  onKey(event) {
    if (!this.table || this.table.size === 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const node = this.current;
    const row = this.rowOfNode[node];
    const { table } = this;
    const go = (target) => this.select(target, { focus: true });
    switch (event.key) {
      case 'ArrowDown': if (row + 1 < this.rows.length) go(this.rows[row + 1]); break;
      case 'ArrowUp': if (row > 0) go(this.rows[row - 1]); break;
      case 'PageDown': go(this.rows[Math.min(this.rows.length - 1, row + this.pageRows())]); break;
      case 'PageUp': go(this.rows[Math.max(0, row - this.pageRows())]); break;
      case 'Home': go(this.rows[0]); break;
      case 'End': go(this.rows[this.rows.length - 1]); break;
      case 'ArrowRight':
        if (!this.hasChildren(node)) break;
        if (!this.open[node]) this.setOpen(node, true);
        else go(node + 1);
        break;
      case 'ArrowLeft':
        if (this.hasChildren(node) && this.open[node] && node !== 0) this.setOpen(node, false);
        else if (table.parent[node] >= 0) go(table.parent[node]);
        break;
      case 'Enter':
        this.setOpen(node, !this.open[node]);
        break;
      case '*':
        this.setSubtreeOpen(node, true);
        break;
      default:
        return;
    }
    event.preventDefault();
    // A close or an open re-lays the rows: the focused row keeps its element.
    this.draw();
    this.drawn.get(this.current)?.focus({ preventScroll: true });
  }
}
