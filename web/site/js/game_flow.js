// A game on the board in one of the three playing modes:
//   play       the page holds a secret and answers; candidates, statistics
//              and hints stay hidden until the player asks for them;
//   assistant  guesses made elsewhere are entered with the answers they got
//              (key pegs), and the engine suggests the next one;
//   solve      the engine guesses; the page answers for a secret it holds,
//              or the user answers with the key pegs.
// Every engine request goes through the channel; a reply that comes back
// after a new game began is dropped (each game has its own number).

import { BoardModel, guessesText } from './board_model.js';
import { drawPalette, drawRows } from './board_view.js';
import { answerProblem, formatCode, indexOf, isAdmissible, codeSpace, score } from './game_rules.js';
import { countText, drawCandidatePage, drawStatistics } from './info_view.js';
import { requestWithProgress } from './work_indicator.js';

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));
const number = (/** @type {number} */ n) => n.toLocaleString('en');
const PAGE_SIZE = 24;
const WATCH_PAUSE_MS = 200;

/**
 * What the game reads from the setup fields.
 * @typedef {{shape: () => import('./game_rules.js').GameShape,
 *   flags: () => {subsetSweep: boolean, trackColourBounds: boolean},
 *   limit: () => {limit?: number, error?: string}, shapeProblem: () => string,
 *   strategy: () => any, strategyName: () => string, holdSecret: () => boolean,
 *   message: (text: string) => void, error: (text: string) => void}} GameSetup
 */

/** @param {import('./game_rules.js').GameShape} shape */
export function randomSecret(shape) {
  const space = codeSpace(shape);
  for (let tries = 0; tries < 100000; ++tries) {
    const code = Math.floor(Math.random() * space);
    if (isAdmissible(shape, code)) return code;
  }
  // Few codes are admissible: draw colour by colour among those still allowed.
  const used = new Array(shape.colours).fill(0);
  const digits = [];
  for (let p = 0; p < shape.positions; ++p) {
    const allowed = [...used.keys()].filter((c) => used[c] < shape.maxRepeat);
    const colour = allowed[Math.floor(Math.random() * allowed.length)];
    ++used[colour];
    digits.push(colour);
  }
  return indexOf(shape, digits);
}

export class GameFlow {
  /** @param {import('./worker_channel.js').EngineChannel} channel @param {GameSetup} setup */
  constructor(channel, setup) {
    this.channel = channel;
    this.setup = setup;
    this.mode = 'play';
    /** @type {BoardModel | null} */
    this.model = null;
    this.game = 0;
    this.flags = { subsetSweep: false, trackColourBounds: false };
    /** @type {number | null} */
    this.secret = null;
    /** @type {any} */
    this.report = null;
    /** @type {number | null} the engine's guess waiting for the user's answer (solve) */
    this.engineGuess = null;
    /** True while an answered guess is on its way: a second Enter or click must not play it again. */
    this.submitting = false;
    /** @type {number[]} */
    this.page = [];
    this.infoShown = false;
    this.wireControls();
  }

  wireControls() {
    $('submit').addEventListener('click', () => this.submit());
    $('clear').addEventListener('click', () => this.clear());
    $('undo').addEventListener('click', () => this.undo());
    $('give-up').addEventListener('click', () => this.giveUp());
    $('hint').addEventListener('click', () => this.hint());
    $('next-guess').addEventListener('click', () => this.nextEngineGuess());
    $('play-again').addEventListener('click', () => this.newGame());
    $('show-info').addEventListener('click', () => this.showInfo(!this.infoShown));
    $('page-next').addEventListener('click', () => this.page.length && this.loadPage({ after: this.page[this.page.length - 1] }));
    $('page-prev').addEventListener('click', () => this.page.length && this.loadPage({ before: this.page[0] }));
  }

  get spoilerFree() {
    return this.mode === 'play';
  }

  /** @param {string} mode */
  setMode(mode) {
    this.mode = mode;
    this.infoShown = !this.spoilerFree;
  }

  // ------------------------------------------------------------ a new game

  async newGame() {
    this.channel.stop();
    const game = ++this.game;
    this.setup.error('');
    const problem = this.setup.shapeProblem();
    if (problem) return this.setup.error(problem);
    const limit = this.setup.limit();
    if (limit.error || limit.limit === undefined) return this.setup.error(limit.error || '');
    const shape = this.setup.shape();
    const flags = this.setup.flags();
    this.model = null;
    this.report = null;
    this.engineGuess = null;
    this.submitting = false;
    this.setup.message(`Setting up ${number(codeSpace(shape))} codes…`);
    this.showSummary('');
    $('hint-text').textContent = '';
    // The fill pass is quick next to the build pass: one bar, a tenth for the fill.
    const share = (/** @type {any} */ data) => {
      const part = data.done / Math.max(data.length, 1);
      return data.what === 'fill' ? 0.1 * part : data.what === 'build' ? 0.1 + 0.9 * part : 0;
    };
    const reply = await requestWithProgress(this.channel, 'newGame', { shape, flags, strategy: this.setup.strategy() },
                                            'Setting up the game', share);
    if (game !== this.game) return;
    if (reply.type === 'stopped') return this.setup.message('Setup stopped: start a new game.');
    if (reply.type === 'error') return this.setup.error(reply.message || '');
    if (reply.refused) return this.setup.error(reply.refused);
    this.flags = flags;
    this.model = new BoardModel(shape, limit.limit);
    this.secret = this.mode === 'play' || this.mode === 'solve' ? randomSecret(shape) : null;
    this.report = reply.report;
    this.infoShown = !this.spoilerFree;
    drawPalette($('palette'), shape.colours, this.actions());
    const fromSetup = document.activeElement === document.body || $('setup').contains(document.activeElement) ||
                      $('summary').contains(document.activeElement);
    this.render();
    // The game starts where the setup ended: its first slot takes the focus.
    if (fromSetup && this.composing) this.focusSlot(0);
    this.setup.message(this.intro());
    if (this.mode === 'assistant') this.hint();
  }

  intro() {
    const model = /** @type {BoardModel} */ (this.model);
    const rows = `${guessesText(model.limit)} to go`;
    switch (this.mode) {
      case 'play': return `The page holds a secret of ${model.shape.positions} pegs: find it, ${rows}.`;
      case 'assistant': return 'Enter each guess made elsewhere and tap its key pegs: the answer it got.';
      case 'solve': return this.setup.holdSecret() ? 'The engine guesses; the page answers for its secret.'
                                                   : 'The engine guesses; answer each guess with the key pegs.';
      default: return '';
    }
  }

  /** @returns {import('./board_view.js').BoardActions} */
  actions() {
    return {
      onSlot: (p) => {
        if (!this.model) return;
        this.model.moveCursorTo(p);
        this.renderBoard();
      },
      onColour: (c, position) => this.placePeg(c, position),
      onKeyPeg: (k) => {
        if (!this.model) return;
        this.model.cycleKeyPeg(k);
        this.renderBoard();
      },
    };
  }

  get composing() {
    return this.model !== null && !this.model.over && this.mode !== 'solve';
  }

  get answering() {
    if (!this.model || this.model.over) return false;
    return this.mode === 'assistant' || (this.mode === 'solve' && this.engineGuess !== null);
  }

  // ------------------------------------------------------------ drawing

  render() {
    this.renderBoard();
    this.renderInfo();
  }

  renderBoard() {
    const model = this.model;
    document.body.classList.toggle('answering', this.answering);
    if (!model) {
      $('rows').replaceChildren();
      return;
    }
    drawRows(/** @type {HTMLOListElement} */ ($('rows')), model,
             { composing: this.composing, answering: this.answering, shownGuess: this.mode === 'solve' ? this.engineGuess : null },
             this.actions());
    $('palette').hidden = !this.composing;
    const submit = /** @type {HTMLButtonElement} */ ($('submit'));
    submit.textContent = this.mode === 'solve' ? 'Answer' : 'Guess';
    submit.hidden = model.over || (this.mode === 'solve' && this.engineGuess === null);
    /** @type {HTMLButtonElement} */ ($('undo')).disabled = model.rows.length === 0;
    $('give-up').hidden = this.mode !== 'play' || model.over;
    $('clear').hidden = !this.composing && !this.answering;
    $('next-guess').hidden = this.mode !== 'solve' || model.over || this.engineGuess !== null;
    /** @type {HTMLButtonElement} */ ($('hint')).disabled = model.over;
  }

  renderInfo() {
    const shown = this.infoShown;
    $('show-info').setAttribute('aria-expanded', String(shown));
    $('show-info').textContent = shown ? 'Hide candidates and statistics' : 'Show candidates and statistics';
    $('info-body').hidden = !shown;
    const shape = this.model ? this.model.shape : null;
    $('count').textContent = shape && shown ? countText(shape, this.report) : '';
    drawStatistics(shown ? shape : null, shown ? this.report : null, this.flags.trackColourBounds);
    if (shown) this.loadPage();
    else this.page = [];
  }

  /** @param {boolean} shown */
  showInfo(shown) {
    this.infoShown = shown;
    this.renderInfo();
  }

  // ------------------------------------------------------------ composing

  /** @param {number} colour @param {number} [position] */
  placePeg(colour, position) {
    if (!this.composing || !this.model) return;
    const inSlots = this.focusIn('slots');
    if (!this.model.place(colour, position)) return;
    this.renderBoard();
    // Typing into the slots: the focus follows the slot the next peg goes to.
    if (inSlots) this.focusSlot(this.model.cursor);
  }

  /** @param {number} position */
  focusSlot(position) {
    /** @type {HTMLElement | null} */ (document.querySelector(`[data-focus="slot-${position}"]`))?.focus();
  }

  removePeg() {
    if (!this.model) return;
    if (this.answering && (!this.composing || this.focusIn('answer-keys'))) this.model.removeKeyPeg();
    else if (this.composing) this.model.removePeg();
    this.renderBoard();
  }

  /** @param {'exact' | 'colour'} kind */
  addKeyPeg(kind) {
    if (!this.answering || !this.model) return;
    this.model.addKeyPeg(kind);
    this.renderBoard();
  }

  /** @param {number} delta */
  moveCursor(delta) {
    if (!this.composing || !this.model) return;
    this.model.moveCursorTo(this.model.cursor + delta);
    const inSlots = this.focusIn('slots');
    this.renderBoard();
    if (inSlots) this.focusSlot(this.model.cursor);
  }

  clear() {
    if (!this.model) return;
    if (this.composing) this.model.clear();
    else this.model.clearAnswer();
    this.renderBoard();
  }

  /** @param {string} id */
  focusIn(id) {
    const box = document.getElementById(id);
    return box !== null && box.contains(document.activeElement);
  }

  // ------------------------------------------------------------ turns

  async submit() {
    const model = this.model;
    if (!model) return this.setup.error('Start a new game first.');
    if (this.submitting) return;
    this.setup.error('');
    let guess;
    let answer;
    if (this.mode === 'solve') {
      if (this.engineGuess === null) return this.nextEngineGuess();
      guess = this.engineGuess;
      answer = model.keyAnswer();
    } else {
      guess = model.composedCode();
      const problem = model.guessProblem(guess);
      if (problem) return this.setup.error(problem);
      answer = this.mode === 'play' ? score(model.shape, /** @type {number} */ (guess), /** @type {number} */ (this.secret))
                                    : model.keyAnswer();
    }
    if (this.mode !== 'play') {
      const problem = answerProblem(model.shape, answer);
      if (problem) return this.setup.error(`Answer refused: ${problem}.`);
    }
    this.submitting = true;
    try {
      if (!(await this.playTurn(/** @type {number} */ (guess), answer))) return;
      if (this.mode === 'solve') {
        this.engineGuess = null;
        this.renderBoard();
        if (!model.over) this.nextEngineGuess();
      } else if (this.mode === 'assistant' && !model.over) {
        this.hint();
      }
    } finally {
      this.submitting = false;
    }
  }

  /**
   * Applies one answered guess; false when it was refused or stopped.
   * @param {number} guess @param {import('./game_rules.js').Answer} answer
   */
  async playTurn(guess, answer) {
    const model = /** @type {BoardModel} */ (this.model);
    const game = this.game;
    const reply = await requestWithProgress(this.channel, 'answer', { guess, answer }, 'Applying the answer');
    if (game !== this.game) return false;
    if (reply.type === 'stopped') {
      this.model = null;
      this.renderBoard();
      this.setup.message('Stopped half way: the game is lost, start a new one.');
      return false;
    }
    if (reply.type === 'error') return this.setup.error(reply.message || ''), false;
    if (reply.refused) return this.setup.error(`Answer refused: ${reply.refused}.`), false;
    const hadFocus = this.focusIn('rows');
    model.record({ guess, answer });
    this.report = reply.report;
    $('hint-text').textContent = '';
    this.render();
    if (model.over) this.finish(hadFocus);
    else if (hadFocus && this.composing) this.focusSlot(0);
    if (!model.over) this.setup.message(this.spoilerFree && !this.infoShown
      ? `Guess ${model.rows.length}: ${formatCode(model.shape, guess)}, ${answer.exact} exact, ${answer.total - answer.exact} colour.`
      : `${number(reply.report.count)} candidate${reply.report.count === 1 ? '' : 's'} left.`);
    return true;
  }

  async undo() {
    const model = this.model;
    if (!model || model.rows.length === 0 || this.submitting) return;
    this.setup.error('');
    const game = this.game;
    const reply = await requestWithProgress(this.channel, 'undo', {}, 'Going back one answer');
    if (game !== this.game) return;
    if (reply.type !== 'result') {
      this.model = null;
      this.renderBoard();
      return this.setup.message('Stopped half way: the game is lost, start a new one.');
    }
    model.undo();
    this.report = reply.report;
    this.engineGuess = null;
    this.showSummary('');
    $('hint-text').textContent = '';
    this.render();
    this.setup.message(`Took back the last answer: ${guessesText(model.limit - model.rows.length)} to go.`);
  }

  giveUp() {
    const model = this.model;
    if (!model || model.over || this.mode !== 'play') return;
    const hadFocus = this.focusIn('rows');
    model.giveUp();
    this.render();
    this.finish(hadFocus);
  }

  // ------------------------------------------------------------ the end of a game

  /** @param {string} text */
  showSummary(text) {
    $('summary').hidden = text === '';
    $('summary-text').textContent = text;
  }

  /** Shows how the game ended and, for a known secret, what the strategy would have needed. @param {boolean} hadFocus */
  async finish(hadFocus) {
    const model = /** @type {BoardModel} */ (this.model);
    const last = model.rows[model.rows.length - 1];
    const secret = model.outcome === 'won' ? last.guess : this.secret;
    let text;
    if (model.outcome === 'won') text = `Solved in ${guessesText(model.rows.length)}: ${formatCode(model.shape, last.guess)}.`;
    else if (secret === null) text = `No more guesses: ${guessesText(model.limit)} used.`;
    else text = `${model.outcome === 'lost' ? `No more guesses (${guessesText(model.limit)} used). ` : 'You gave up. '}` +
                `The secret was ${formatCode(model.shape, secret)}.`;
    this.setup.message(text);
    this.showSummary(text);
    // The row being composed (or the button pressed) is gone: the focus goes
    // to the way on.
    const active = document.activeElement;
    const lost = !(active instanceof HTMLElement) || active === document.body || active.offsetParent === null;
    if (hadFocus || lost) $('play-again').focus();
    if (secret === null || this.mode === 'solve') return;
    const game = this.game;
    const name = this.setup.strategyName();
    const reply = await this.channel.request('playSecret', {
      shape: model.shape, strategy: this.setup.strategy(), secret, limit: Math.max(model.limit, 30),
    });
    if (game !== this.game || reply.type !== 'result' || reply.refused) return;
    const best = reply.guesses === null ? `more than ${guessesText(Math.max(model.limit, 30))}` : guessesText(reply.guesses);
    this.showSummary(`${text} The ${name} strategy would have needed ${best} for this secret.`);
  }

  // ------------------------------------------------------------ hints and engine guesses

  async propose() {
    const game = this.game;
    // Optimal plays the best strategy within the board's rows.
    const reply = await requestWithProgress(this.channel, 'propose',
                                            { strategy: this.setup.strategy(), limit: this.model?.limit },
                                            'Searching a guess');
    if (game !== this.game) return null;
    if (reply.type === 'stopped') {
      this.setup.message('Search stopped.');
      return null;
    }
    if (reply.type === 'error') return this.setup.error(reply.message || ''), null;
    if (reply.refused) return this.setup.error(reply.refused), null;
    return reply.proposal;
  }

  async hint() {
    const model = this.model;
    if (!model || model.over || !this.report || this.report.count === 0) return;
    this.setup.error('');
    $('hint-text').textContent = '…';
    const proposal = await this.propose();
    $('hint-text').textContent = proposal
      ? `${formatCode(model.shape, proposal.code)}${proposal.why ? ` (${proposal.why})` : ''}` : '';
  }

  async nextEngineGuess() {
    const model = this.model;
    if (!model || model.over || this.mode !== 'solve') return;
    this.setup.error('');
    const game = this.game;
    const proposal = await this.propose();
    if (!proposal || game !== this.game) return;
    if (this.setup.holdSecret() && this.secret !== null) {
      const played = await this.playTurn(proposal.code, score(model.shape, proposal.code, this.secret));
      // Watching: the next guess after a pause, unless a new game began meanwhile.
      if (played && game === this.game && !model.over)
        setTimeout(() => game === this.game && this.nextEngineGuess(), WATCH_PAUSE_MS);
      return;
    }
    this.engineGuess = proposal.code;
    model.clearAnswer();
    this.renderBoard();
    this.setup.message(`Engine guess ${formatCode(model.shape, proposal.code)}: set its key pegs, then Answer.`);
    /** @type {HTMLElement | null} */ (document.querySelector('[data-focus="key-0"]'))?.focus();
  }

  // ------------------------------------------------------------ candidates

  /** @param {{after?: number, before?: number}} where */
  async loadPage(where = {}) {
    const model = this.model;
    if (!model || !this.report || this.report.count === 0 || !this.infoShown) {
      this.page = [];
      drawCandidatePage(model ? model.shape : { positions: 1, colours: 1, maxRepeat: 1 }, [], false);
      return;
    }
    const game = this.game;
    const reply = await this.channel.request('candidates', { size: PAGE_SIZE, ...where });
    if (game !== this.game || reply.type !== 'result') return;
    this.page = reply.codes;
    drawCandidatePage(model.shape, this.page, this.report.count > PAGE_SIZE);
  }

  // ------------------------------------------------------------ keys

  /** Keys on the board; true when the key was used. @param {KeyboardEvent} event */
  onKey(event) {
    if (!this.model) return false;
    const target = event.target;
    // Slots and key pegs are where a guess and its answer are typed: Enter
    // there plays them (Space still presses the peg).
    const onSlot = target instanceof HTMLElement && (target.classList.contains('slot') || target.classList.contains('key-peg'));
    const onControl = !onSlot && (target instanceof HTMLButtonElement || target instanceof HTMLAnchorElement);
    const key = event.key;
    if (key === '?') {
      this.hint();
      return true;
    }
    if (/^[a-tA-T]$/.test(key) && this.composing) {
      this.placePeg(key.toUpperCase().charCodeAt(0) - 65);
      return true;
    }
    if ((key === 'x' || key === 'X' || key === 'w' || key === 'W') && this.answering) {
      this.addKeyPeg(key.toLowerCase() === 'x' ? 'exact' : 'colour');
      return true;
    }
    if (key === 'Backspace') {
      this.removePeg();
      return true;
    }
    if ((key === 'ArrowLeft' || key === 'ArrowRight') && !(target instanceof HTMLElement && target.closest('[role="tablist"]'))) {
      this.moveCursor(key === 'ArrowLeft' ? -1 : 1);
      return true;
    }
    // Enter on a button presses it; elsewhere it plays the guess. A held
    // key repeats: only its first press counts.
    if (key === 'Enter' && !onControl) {
      if (!event.repeat) this.submit();
      return true;
    }
    return false;
  }
}
