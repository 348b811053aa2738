// The Evaluate tab's figures: a histogram of guesses needed with a bar for
// the secrets the guess limit cut off, and the summary worded as the
// terminal front end words it ("more than N guesses", "of the solved
// secrets"). The layout is computed apart from the drawing, so that node
// tests can check that no label overlaps another.

import { guessesText } from './board_model.js';

const number = (/** @type {number} */ n) => n.toLocaleString('en');

/**
 * @typedef {{histogram: number[], unsolved: number, interrupted: boolean, secrets: number, solved: number,
 *   average: number, worst: number}} EvaluationResult
 * @typedef {{label: string, count: number, x: number, width: number, height: number, unsolved: boolean,
 *   guesses: number, countText: string, countSize: number, labelSize: number}} Bar
 *   countSize, labelSize: font sizes that keep each label within its bar's slot
 * @typedef {{width: number, height: number, titleY: number, plotTop: number, baseline: number,
 *   labelY: number, bars: Bar[]}} HistogramLayout
 */

export const HISTOGRAM_WIDTH = 400;
export const HISTOGRAM_HEIGHT = 240;
const MAX_LABEL_SIZE = 11;
const MIN_READABLE_SIZE = 8;

/**
 * Bars for each number of guesses from 1 to the worst, then one for the
 * unsolved secrets. The title sits in a band of its own above the tallest
 * bar's count, the guess labels below the baseline.
 * @param {number[]} histogram histogram[g]: secrets solved with g guesses
 * @param {number} unsolved @param {number} limit
 * @returns {HistogramLayout}
 */
export function histogramLayout(histogram, unsolved, limit) {
  const width = HISTOGRAM_WIDTH;
  const height = HISTOGRAM_HEIGHT;
  const titleY = 14;
  const plotTop = 40; // the count above the tallest bar ends below the title band
  const labelY = height - 8;
  const baseline = height - 26;
  const columns = [];
  for (let g = 1; g < histogram.length; ++g) columns.push({ label: String(g), count: histogram[g], unsolved: false, guesses: g });
  if (unsolved > 0) columns.push({ label: `>${limit}`, count: unsolved, unsolved: true, guesses: limit + 1 });
  const most = Math.max(1, ...columns.map((c) => c.count));
  const left = 8;
  const slot = (width - 2 * left) / Math.max(columns.length, 1);
  // A character of the labels' font is at most 0.62 of its size wide.
  const fitting = (/** @type {string} */ text) => Math.min(MAX_LABEL_SIZE, (slot * 0.95) / (0.62 * text.length));
  const bars = columns.map((column, i) => {
    const label = column.unsolved && fitting('unsolved') >= MIN_READABLE_SIZE ? 'unsolved' : column.label;
    const countText = number(column.count);
    return {
      ...column, label, countText, countSize: fitting(countText), labelSize: fitting(label),
      x: left + slot * i + slot * 0.1, width: slot * 0.8, height: ((baseline - plotTop) * column.count) / most,
    };
  });
  return { width, height, titleY, plotTop, baseline, labelY, bars };
}

/**
 * The figures below the histogram.
 * @param {string} strategyName @param {EvaluationResult} result @param {number} limit
 */
export function evaluationSummary(strategyName, result, limit) {
  const cutOff = result.unsolved > 0;
  const secrets = result.interrupted
    ? `${number(result.solved + result.unsolved)} of ${number(result.secrets)} secrets played (stopped)`
    : `${number(result.secrets)} secrets`;
  return [
    `${strategyName}: ${secrets}; solved ${number(result.solved)}.`,
    `Average ${result.average.toFixed(4)} guesses${cutOff ? ' (of the solved secrets)' : ''}; ` +
      `worst case ${cutOff ? `more than ${guessesText(limit)}` : guessesText(result.worst)}.`,
    `Not solved within ${guessesText(limit)}: ${number(result.unsolved)}.`,
  ].join(' ');
}

/** @param {SVGSVGElement} svg @param {HistogramLayout} layout */
export function drawHistogram(svg, layout) {
  const ns = 'http://www.w3.org/2000/svg';
  const element = (/** @type {string} */ tag, /** @type {Record<string, string | number>} */ attributes,
                   /** @type {string | undefined} */ text = undefined) => {
    const node = document.createElementNS(ns, tag);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  };
  svg.setAttribute('viewBox', `0 0 ${layout.width} ${layout.height}`);
  const nodes = [element('text', { x: layout.width / 2, y: layout.titleY, 'text-anchor': 'middle', class: 'title' },
                         'secrets by guesses needed')];
  for (const bar of layout.bars) {
    const top = layout.baseline - bar.height;
    const middle = bar.x + bar.width / 2;
    const rect = element('rect', { x: bar.x, y: top, width: bar.width, height: bar.height,
                                   'data-guesses': bar.unsolved ? 'unsolved' : bar.guesses, 'data-count': bar.count,
                                   class: bar.unsolved ? 'unsolved' : 'solved' });
    rect.append(element('title', {}, `${bar.unsolved ? `more than ${bar.guesses - 1} guesses` : guessesText(bar.guesses)}: ${number(bar.count)} secrets`));
    nodes.push(rect,
               element('text', { x: middle, y: top - 4, 'text-anchor': 'middle', class: 'count',
                                 'font-size': bar.countSize.toFixed(2) }, bar.countText),
               element('text', { x: middle, y: layout.labelY, 'text-anchor': 'middle',
                                 'font-size': bar.labelSize.toFixed(2) }, bar.label));
  }
  svg.replaceChildren(...nodes);
}
