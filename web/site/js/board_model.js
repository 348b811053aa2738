// One game as the board shows it, without the page around it: the guess
// being composed (a peg per position and the position being filled), the
// answer being entered as key pegs, the rows played so far and how the game
// ended. The view draws it and the game flow changes it; every rule a player
// meets on the board (a repeated guess, the guess limit, the winning answer)
// lives here, where node tests reach it.

import { formatCode, indexOf } from './game_rules.js';

/** @typedef {'none' | 'exact' | 'colour'} KeyPeg */
/** @typedef {{guess: number, answer: import('./game_rules.js').Answer}} Row */
/** @typedef {null | 'won' | 'lost' | 'gave-up'} Outcome */

const NEXT_KEY_PEG = /** @type {Record<KeyPeg, KeyPeg>} */ ({ none: 'exact', exact: 'colour', colour: 'none' });

export class BoardModel {
  /** @param {import('./game_rules.js').GameShape} shape @param {number} limit the number of rows */
  constructor(shape, limit) {
    this.shape = shape;
    this.limit = limit;
    /** @type {Row[]} */
    this.rows = [];
    /** @type {Outcome} */
    this.outcome = null;
    /** @type {(number | null)[]} */
    this.composer = [];
    this.cursor = 0;
    /** @type {KeyPeg[]} */
    this.keyPegs = [];
    this.clear();
  }

  get over() {
    return this.outcome !== null;
  }

  clear() {
    this.composer = new Array(this.shape.positions).fill(null);
    this.cursor = 0;
    this.clearAnswer();
  }

  clearAnswer() {
    this.keyPegs = new Array(this.shape.positions).fill('none');
  }

  /** Puts a colour at a position (the cursor's by default), then moves on to the next empty one. */
  place(colour, position = this.cursor) {
    if (this.over || colour < 0 || colour >= this.shape.colours) return false;
    if (position < 0 || position >= this.shape.positions) return false;
    this.composer[position] = colour;
    const after = this.composer.findIndex((c, p) => p > position && c === null);
    const first = this.composer.indexOf(null);
    this.cursor = after !== -1 ? after : first !== -1 ? first : Math.min(position + 1, this.shape.positions - 1);
    return true;
  }

  /** Takes out the peg at the cursor, or the one before it when the cursor's slot is empty. */
  removePeg() {
    const at = this.composer[this.cursor] !== null ? this.cursor : Math.max(0, this.cursor - 1);
    this.composer[at] = null;
    this.cursor = at;
  }

  /** @param {number} position */
  moveCursorTo(position) {
    this.cursor = Math.min(this.shape.positions - 1, Math.max(0, position));
  }

  /** Sets the whole guess at once (an engine guess, a hint taken over). @param {number[]} digits */
  setGuess(digits) {
    this.composer = digits.slice();
    this.cursor = this.shape.positions - 1;
  }

  /** The composed guess as a code, or null while a position is empty. */
  composedCode() {
    return this.composer.some((c) => c === null) ? null : indexOf(this.shape, /** @type {number[]} */ (this.composer));
  }

  /** @param {number} index */
  cycleKeyPeg(index) {
    if (index >= 0 && index < this.keyPegs.length) this.keyPegs[index] = NEXT_KEY_PEG[this.keyPegs[index]];
  }

  /** Adds an exact or a colour hit in the first free key peg. @param {'exact' | 'colour'} kind */
  addKeyPeg(kind) {
    const free = this.keyPegs.indexOf('none');
    if (free === -1) return false;
    this.keyPegs[free] = kind;
    return true;
  }

  /** Takes back the last key peg set. */
  removeKeyPeg() {
    for (let k = this.keyPegs.length - 1; k >= 0; --k)
      if (this.keyPegs[k] !== 'none') {
        this.keyPegs[k] = 'none';
        return true;
      }
    return false;
  }

  /** The answer the key pegs stand for. @returns {import('./game_rules.js').Answer} */
  keyAnswer() {
    const exact = this.keyPegs.filter((k) => k === 'exact').length;
    return { exact, total: exact + this.keyPegs.filter((k) => k === 'colour').length };
  }

  /** The row that played `code` before, or -1. @param {number} code */
  earlierRow(code) {
    return this.rows.findIndex((row) => row.guess === code);
  }

  /** Why a guess cannot be played now, or ''. @param {number | null} code */
  guessProblem(code) {
    if (this.over) return 'The game is over: start a new one.';
    if (code === null) return `Fill all ${this.shape.positions} positions first.`;
    const earlier = this.earlierRow(code);
    if (earlier !== -1)
      return `You guessed ${formatCode(this.shape, code)} before (guess ${earlier + 1}): ` +
             'it would tell nothing new, so it is not counted.';
    return '';
  }

  /** Records an answered guess and ends the game when it wins or the rows run out. @param {Row} row */
  record(row) {
    this.rows.push(row);
    if (row.answer.exact === this.shape.positions) this.outcome = 'won';
    else if (this.rows.length >= this.limit) this.outcome = 'lost';
    this.clear();
  }

  /** Takes back the last row; a game lost or given up is open again. */
  undo() {
    if (this.rows.length === 0) return false;
    this.rows.pop();
    this.outcome = null;
    this.clear();
    return true;
  }

  giveUp() {
    if (!this.over) this.outcome = 'gave-up';
  }
}

/** "1 guess", "3 guesses", as the terminal front end writes them. @param {number} n */
export function guessesText(n) {
  return `${n.toLocaleString('en')} ${n === 1 ? 'guess' : 'guesses'}`;
}
