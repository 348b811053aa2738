// The shown part of a decision tree as a standalone SVG drawing: one line
// per shown node, indented by its level under the first, with the answer
// that leads to it, its guess as lettered pegs and the secrets that reach it,
// and lines from each node to its parent.

import { digitsOf, colourLetter } from './game_rules.js';

const ROW = 28;
const INDENT = 24;
const PEG = 20;
const MARGIN = 12;
const HEADER = 30;

const escapeXml = (text) => String(text).replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);

/**
 * @param {import('./tree_table.js').TreeTable} table
 * @param {ArrayLike<number>} rows the shown nodes in drawing order, the subtree's root first
 * @param {{title: string, pegs: {fill: string, ink: string}[]}} style
 */
export function subtreeSvg(table, rows, { title, pegs }) {
  const { shape } = table;
  const top = rows.length > 0 ? table.depth[rows[0]] : 0;
  const rowOf = new Map();
  const parts = [];
  let widest = 0;
  for (let r = 0; r < rows.length; ++r) {
    const node = rows[r];
    rowOf.set(node, r);
    const level = table.depth[node] - top;
    const x = MARGIN + level * INDENT;
    const y = HEADER + r * ROW + ROW / 2;
    const parentRow = r > 0 ? rowOf.get(table.parent[node]) : undefined;
    if (parentRow !== undefined) {
      const px = x - INDENT + 6;
      const py = HEADER + parentRow * ROW + ROW / 2 + PEG / 2;
      parts.push(`<path class="edge" d="M${px} ${py}V${y}H${x - 2}"/>`);
    }
    const answer = r === 0 ? 'from here' : `${table.exact[node]}/${table.colour[node]}`;
    parts.push(`<g transform="translate(${x} ${y})"><text class="answer" y="4">${answer}</text>`);
    const pegX = 70;
    digitsOf(shape, table.guess[node]).forEach((colour, p) => {
      const peg = pegs[colour] ?? { fill: '#888', ink: '#000' };
      const cx = pegX + p * PEG + PEG / 2;
      parts.push(`<circle cx="${cx}" r="${PEG / 2 - 1}" fill="${peg.fill}"/>` +
                 `<text class="peg" x="${cx}" y="4" fill="${peg.ink}">${colourLetter(colour)}</text>`);
    });
    const countX = pegX + shape.positions * PEG + 8;
    const solved = table.won[node] ? ', solved here' : '';
    parts.push(`<text class="count" x="${countX}" y="4">${table.secrets[node].toLocaleString('en')} ` +
               `secret${table.secrets[node] === 1 ? '' : 's'}${solved}</text></g>`);
    widest = Math.max(widest, x + countX + 170);
  }
  // About 7.5 px a character of the bold title.
  const width = Math.ceil(Math.max(widest, 360, MARGIN + title.length * 7.5)) + MARGIN;
  const height = HEADER + rows.length * ROW + MARGIN;
  return `<?xml version="1.0" encoding="UTF-8"?>\n` +
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" ` +
    `role="img" aria-label="${escapeXml(title)}">\n<title>${escapeXml(title)}</title>\n` +
    '<style>text { font: 12px sans-serif; } text.answer, text.count, text.title { fill: #1d1d1f; } ' +
    'text.peg { font-weight: 700; text-anchor: middle; } ' +
    '.edge { fill: none; stroke: #888; }</style>\n' +
    `<rect width="100%" height="100%" fill="#fff"/>\n<text class="title" x="${MARGIN}" y="20" style="font-weight: 700">` +
    `${escapeXml(title)}</text>\n${parts.join('\n')}\n</svg>\n`;
}
