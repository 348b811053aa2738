// What the engine knows about the candidates: their count, a page of them
// and the statistics of colours per position (and the colour bounds when
// the game tracks them).

import { codeSpace, colourLetter, formatCode } from './game_rules.js';
import { pegElement } from './pegs.js';

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));
const number = (/** @type {number} */ n) => n.toLocaleString('en');

/**
 * @typedef {{count: number, lowest: number, fixedColour: number[], colourMin: number[], colourMax: number[],
 *   cells: number[][]}} Report
 */

/** @param {import('./game_rules.js').GameShape} shape @param {Report | null} report */
export function countText(shape, report) {
  if (!report) return '';
  return `${number(report.count)} candidate${report.count === 1 ? '' : 's'} of ${number(codeSpace(shape))} codes`;
}

/** @param {import('./game_rules.js').GameShape} shape @param {number[]} codes @param {boolean} more */
export function drawCandidatePage(shape, codes, more) {
  $('candidates').replaceChildren(...codes.map((code) =>
    Object.assign(document.createElement('li'), { textContent: formatCode(shape, code) })));
  /** @type {HTMLButtonElement} */ ($('page-prev')).disabled = !more;
  /** @type {HTMLButtonElement} */ ($('page-next')).disabled = !more;
}

/**
 * @param {import('./game_rules.js').GameShape | null} shape @param {Report | null} report
 * @param {boolean} trackColourBounds
 */
export function drawStatistics(shape, report, trackColourBounds) {
  const table = $('heat');
  table.replaceChildren();
  $('fixed').textContent = '';
  $('bounds').textContent = '';
  if (!report || !shape) return;
  const { positions, colours } = shape;
  // A row per colour, a column per position: at most 8 columns of counts, so
  // that the table fits beside the board even with 20 colours.
  const head = document.createElement('tr');
  const corner = document.createElement('th');
  corner.scope = 'col';
  corner.textContent = 'Colour';
  head.append(corner);
  for (let p = 0; p < positions; ++p) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = `${p + 1}`;
    th.setAttribute('aria-label', `position ${p + 1}`);
    head.append(th);
  }
  table.append(head);
  for (let c = 0; c < colours; ++c) {
    const row = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    const peg = pegElement(c, 'span', 'peg small');
    peg.setAttribute('aria-label', `colour ${colourLetter(c)}`);
    peg.setAttribute('role', 'img');
    th.append(peg);
    row.append(th);
    for (let p = 0; p < positions; ++p) {
      const td = document.createElement('td');
      const n = report.cells[p][c];
      td.textContent = number(n);
      const share = report.count ? n / report.count : 0;
      td.style.setProperty('--share', share.toFixed(3));
      if (share > 0.5) td.classList.add('strong');
      row.append(td);
    }
    table.append(row);
  }
  const fixed = report.fixedColour
    .map((c, p) => (report.count > 0 && c < colours ? `${p + 1}: ${colourLetter(c)}` : null)).filter(Boolean);
  $('fixed').textContent = report.count === 0 ? '' : `Fixed colours: ${fixed.length ? fixed.join(', ') : 'none yet'}`;
  $('bounds').textContent = trackColourBounds && report.count > 0
    ? `Colour bounds: ${report.colourMin.map((min, c) => `${colourLetter(c)} ${min}-${report.colourMax[c]}`).join(', ')}`
    : '';
}
