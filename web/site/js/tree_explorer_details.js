// What the explorer shows of the selected node: the way to it as
// breadcrumbs, its guess, the size of its subtree, the histogram of the
// guesses its secrets need, and one button per answer to go down.

import { childrenOf, pathTo, subtreeFigures } from './tree_table.js';
import { answerText, pegsElement, textSpan } from './tree_explorer_outline.js';

const SVG = 'http://www.w3.org/2000/svg';
const number = (n) => n.toLocaleString('en');
const plural = (n, noun) => `${number(n)} ${noun}${n === 1 ? '' : 's'}`;

function make(tag, className, text) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

function svgElement(tag, attributes, text) {
  const element = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

/**
 * @param {HTMLOListElement} list
 * @param {import('./tree_table.js').TreeTable} table
 * @param {(code: number) => string} codeText
 * @param {(node: number) => void} go
 */
export function drawBreadcrumbs(list, table, node, codeText, go) {
  const path = pathTo(table, node);
  list.replaceChildren(...path.map((step, k) => {
    const item = make('li');
    const crumb = make(k + 1 === path.length ? 'span' : 'button', 'tx-crumb');
    // The name starts with what the crumb shows, then says it in words.
    if (step === 0) crumb.append(`Start: ${codeText(table.guess[0])}`, textSpan('', ', the first guess', { seen: false }));
    else crumb.append(`${table.exact[step]}/${table.colour[step]}: ${codeText(table.guess[step])}`,
                      textSpan('', `, after ${answerText(table, step)}`, { seen: false }));
    if (k + 1 === path.length) {
      crumb.setAttribute('aria-current', 'location');
      crumb.tabIndex = -1;
    } else {
      crumb.type = 'button';
      crumb.addEventListener('click', () => go(step));
    }
    item.append(crumb);
    return item;
  }));
}

/** Bars of secrets by guesses needed, and one for the secrets the limit cut off. */
function histogramElement(figures) {
  const bins = [];
  for (let g = 1; g < figures.histogram.length; ++g) if (figures.histogram[g] > 0) bins.push([String(g), figures.histogram[g]]);
  if (figures.cutOff > 0) bins.push(['cut off', figures.cutOff]);
  const width = 320, height = 150, top = 22, bottom = 22;
  const most = Math.max(1, ...bins.map(([, n]) => n));
  const slot = width / Math.max(bins.length, 1);
  const description = bins.map(([g, n]) => (g === 'cut off' ? `${number(n)} not solved within the limit`
                                                             : `${number(n)} with ${g}`)).join(', ');
  const svg = svgElement('svg', { class: 'tx-histogram', viewBox: `0 0 ${width} ${height}`, role: 'img',
                                  'aria-label': `Secrets by guesses needed: ${description}` });
  for (const [k, [g, n]] of bins.entries()) {
    const h = ((height - top - bottom) * n) / most;
    const x = slot * k;
    svg.append(
      svgElement('rect', { x: x + slot * 0.15, y: height - bottom - h, width: slot * 0.7, height: Math.max(h, 1),
                           class: g === 'cut off' ? 'cut-off' : '', 'data-guesses': g, 'data-count': n }),
      svgElement('text', { x: x + slot / 2, y: height - bottom - h - 5, 'text-anchor': 'middle' }, number(n)),
      svgElement('text', { x: x + slot / 2, y: height - 6, 'text-anchor': 'middle' }, g === 'cut off' ? '>' : g));
  }
  return svg;
}

/**
 * @param {HTMLElement} panel
 * @param {import('./tree_table.js').TreeTable} table
 * @param {number} node
 * @param {{codeText: (code: number) => string, go: (node: number) => void}} hooks
 */
export function drawDetails(panel, table, node, hooks) {
  const { codeText, go } = hooks;
  const figures = subtreeFigures(table, node);
  const heading = make('h3', 'tx-guess-heading');
  heading.id = 'tx-details-heading';
  heading.tabIndex = -1;
  heading.append(`Guess ${table.depth[node] + 1}: `, pegsElement(table.shape, table.guess[node], true),
                 make('span', 'tx-code', codeText(table.guess[node])));

  const facts = make('dl', 'tx-facts');
  const fact = (term, value) => facts.append(make('dt', '', term), make('dd', '', value));
  fact('Secrets here', number(figures.secrets));
  fact('Nodes in the subtree', number(figures.nodes));
  fact('Solved by this guess', table.won[node] ? 'yes' : 'no');
  fact('Average', figures.solved === 0 ? '-' : `${figures.average.toFixed(4)} guesses${figures.cutOff ? ' (of the solved)' : ''}`);
  fact('Worst case', figures.cutOff > 0 ? 'more than the limit' : `${figures.worst} guess${figures.worst === 1 ? '' : 'es'}`);
  if (figures.cutOff > 0) fact('Not solved within the limit', number(figures.cutOff));

  const children = childrenOf(table, node);
  const answers = make('ul', 'tx-answers');
  answers.setAttribute('aria-label', 'Answers to this guess');
  for (const child of children) {
    const button = make('button', 'tx-answer-button');
    button.type = 'button';
    button.dataset.node = String(child);
    button.append(make('span', 'tx-answer', `${table.exact[child]}/${table.colour[child]} `),
                  pegsElement(table.shape, table.guess[child]),
                  make('span', 'tx-count', ` ${number(table.secrets[child])}`),
                  textSpan('', ` secret${table.secrets[child] === 1 ? '' : 's'}, after ${answerText(table, child)}`,
                           { seen: false }));
    button.addEventListener('click', () => go(child));
    const item = make('li');
    item.append(button);
    answers.append(item);
  }
  const answersTitle = make('h4', '', children.length ? `Answers (${children.length})` : 'No answer goes further');
  panel.replaceChildren(heading, facts, make('h4', '', 'Guesses needed'), histogramElement(figures), answersTitle, answers);
}
