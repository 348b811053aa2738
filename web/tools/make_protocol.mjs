// Writes the engine's protocol values for the page as an ES module, read
// from the C header, so that the page and the engine cannot disagree on a
// status word, a flag or a strategy type.
//   node make_protocol.mjs include/vorel.h OUTPUT.js
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname } from 'node:path';

const [header, output] = process.argv.slice(2);
if (!header || !output) {
  console.error('usage: node make_protocol.mjs HEADER OUTPUT');
  process.exit(2);
}

// Object-like macros whose value is one integer literal, maybe negative and
// in parentheses; the trailing comment is kept as the value's documentation.
const defineLine = /^#define\s+VOREL_([A-Z0-9_]+)\s+\(?\s*(-?(?:0[xX][0-9a-fA-F]+|\d+))\s*\)?\s*(?:\/\*\s*(.*?)\s*\*\/)?\s*$/;

const values = [];
for (const line of readFileSync(header, 'utf8').split('\n')) {
  const match = defineLine.exec(line);
  if (!match) continue;
  const [, name, literal, comment] = match;
  values.push({ name, value: Number(literal), comment });
}

const byName = new Map(values.map((entry) => [entry.name, entry.value]));
for (const needed of ['STATUS_WORDS', 'STATUS_CELL_COUNTS', 'STATUS_CELL_STRIDE', 'PENDING'])
  if (!byName.has(needed)) {
    console.error(`${header} defines no VOREL_${needed}`);
    process.exit(1);
  }

const lines = [
  `// Generated from ${header.split('/').slice(-2).join('/')} by web/tools/make_protocol.mjs: do not edit.`,
  '',
  ...values.map(({ name, value, comment }) =>
    `export const ${name} = ${value};${comment ? ` // ${comment}` : ''}`),
  '',
  '/** The status word of the candidates with colour `c` at position `p`. @param {number} p @param {number} c */',
  'export const statusCell = (p, c) => STATUS_CELL_COUNTS + STATUS_CELL_STRIDE * p + c;',
  '',
];
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, lines.join('\n'));
