// The rules of the game as the page needs them: the shape of a game, code
// numbering, scoring, which codes may be secrets, and codes as letters. The
// engine has its own copy of these rules; the page needs them to answer for
// a secret it holds and to split secrets by answer.

import { MAX_CODE_SPACE, MAX_COLOURS, MAX_POSITIONS } from './protocol.js';

export { MAX_CODE_SPACE, MAX_COLOURS, MAX_POSITIONS };

/**
 * @typedef {{positions: number, colours: number, maxRepeat: number}} GameShape
 * @typedef {{exact: number, total: number}} Answer  total = exact + colour hits
 */

/** @param {GameShape} shape */
export function codeSpace(shape) {
  let space = 1;
  for (let p = 0; p < shape.positions; ++p) space *= shape.colours;
  return space;
}

/** Empty when the shape is inside the engine's limits, else why not. @param {GameShape} shape */
export function shapeProblem(shape) {
  const { positions, colours, maxRepeat } = shape;
  if (!Number.isInteger(positions) || positions < 1 || positions > MAX_POSITIONS)
    return `positions must be 1 to ${MAX_POSITIONS}`;
  if (!Number.isInteger(colours) || colours < 1 || colours > MAX_COLOURS) return `colours must be 1 to ${MAX_COLOURS}`;
  if (!Number.isInteger(maxRepeat) || maxRepeat < 1) return 'the repeat limit must be at least 1';
  if (codeSpace(shape) > MAX_CODE_SPACE)
    return `colours^positions must be at most ${MAX_CODE_SPACE.toLocaleString('en')}`;
  if (colours * maxRepeat < positions) return 'no code fits: colours x repeat limit is below the number of positions';
  return '';
}

/** Colour per position, position 0 first. @param {GameShape} shape @param {number} code */
export function digitsOf(shape, code) {
  const digits = [];
  for (let p = 0; p < shape.positions; ++p) {
    digits.push(code % shape.colours);
    code = Math.floor(code / shape.colours);
  }
  return digits;
}

/** @param {GameShape} shape @param {number[]} digits */
export function indexOf(shape, digits) {
  let index = 0;
  for (let p = digits.length - 1; p >= 0; --p) index = index * shape.colours + digits[p];
  return index;
}

const guessTally = new Int32Array(MAX_COLOURS);
const codeTally = new Int32Array(MAX_COLOURS);

/** @param {GameShape} shape @param {number} guess @param {number} code @returns {Answer} */
export function score(shape, guess, code) {
  const q = shape.colours;
  guessTally.fill(0);
  codeTally.fill(0);
  let exact = 0;
  for (let p = 0; p < shape.positions; ++p) {
    const g = guess % q;
    const c = code % q;
    guess = (guess - g) / q;
    code = (code - c) / q;
    if (g === c) ++exact;
    ++guessTally[g];
    ++codeTally[c];
  }
  let total = 0;
  for (let x = 0; x < q; ++x) total += Math.min(guessTally[x], codeTally[x]);
  return { exact, total };
}

/** @param {GameShape} shape @param {number} code */
export function isAdmissible(shape, code) {
  const tally = new Int32Array(shape.colours);
  for (let p = 0; p < shape.positions; ++p) {
    const c = code % shape.colours;
    if (++tally[c] > shape.maxRepeat) return false;
    code = (code - c) / shape.colours;
  }
  return true;
}

/** Empty when the answer can occur for some guess and code of this shape, else why not. */
export function answerProblem(shape, { exact, total }) {
  const n = shape.positions;
  const colourHits = total - exact;
  if (!Number.isInteger(exact) || !Number.isInteger(colourHits)) return 'hits are whole numbers';
  if (exact < 0 || colourHits < 0) return 'hits cannot be negative';
  if (total > n) return `exact plus colour hits cannot exceed ${n}`;
  // With all but one position exact, the last guess peg has no place left to be a colour hit.
  if (n >= 1 && exact === n - 1 && colourHits === 1) return `${n - 1} exact hits and 1 colour hit cannot occur`;
  if (shape.colours === 1 && exact !== n) return 'with one colour every peg is an exact hit';
  return '';
}

/** @param {GameShape} shape @returns {Answer} */
export function winningAnswer(shape) {
  return { exact: shape.positions, total: shape.positions };
}

/** Answers in the order the terminal front end sorts them: exact, then total. */
export function compareAnswers(a, b) {
  return a.exact - b.exact || a.total - b.total;
}

/** How many codes are admissible, counted without listing them. @param {GameShape} shape */
export function admissibleCount(shape) {
  // ways[j]: fillings of j chosen positions by the colours taken so far, each
  // at most maxRepeat times; a new colour takes m of the positions.
  const n = shape.positions;
  let ways = new Array(n + 1).fill(0);
  ways[0] = 1;
  for (let colour = 0; colour < shape.colours; ++colour) {
    const next = new Array(n + 1).fill(0);
    for (let j = 0; j <= n; ++j) {
      if (ways[j] === 0) continue;
      let choose = 1;
      for (let m = 0; j + m <= n && m <= shape.maxRepeat; ++m) {
        if (m > 0) choose = (choose * (j + m)) / m;
        next[j + m] += ways[j] * choose;
      }
    }
    ways = next;
  }
  return ways[n];
}

/** Every admissible code, in increasing order. @param {GameShape} shape */
export function admissibleCodes(shape) {
  const codes = [];
  const space = codeSpace(shape);
  for (let code = 0; code < space; ++code) if (isAdmissible(shape, code)) codes.push(code);
  return codes;
}

/** The letter of a colour: A for colour 0. */
export function colourLetter(colour) {
  return String.fromCharCode(65 + colour);
}

/** @param {GameShape} shape @param {number} code */
export function formatCode(shape, code) {
  return digitsOf(shape, code).map(colourLetter).join('');
}

/**
 * Letters A.. (either case), spaces and commas between pegs ignored.
 * @param {GameShape} shape @param {string} text
 * @returns {{code?: number, error?: string}}
 */
export function parseCode(shape, text) {
  const letters = [...String(text)].filter((c) => !' ,-\t'.includes(c));
  if (letters.length !== shape.positions)
    return { error: `a code has ${shape.positions} pegs, '${text}' has ${letters.length}` };
  const digits = [];
  for (const letter of letters) {
    const colour = letter.toUpperCase().charCodeAt(0) - 65;
    if (!(colour >= 0 && colour < shape.colours))
      return { error: `'${letter}' is not a colour (A..${colourLetter(shape.colours - 1)})` };
    digits.push(colour);
  }
  return { code: indexOf(shape, digits) };
}
