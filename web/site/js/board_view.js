// The board on the page: a row per guess up to the guess limit (played rows
// with their key pegs, the row being composed, empty rows after it), the
// colour palette and, when the user answers, the key pegs to tap. Drawing
// keeps the keyboard focus where it was: an element that is drawn anew takes
// the focus from its predecessor (same data-focus name).

import { colourLetter, digitsOf, formatCode } from './game_rules.js';
import { pegElement } from './pegs.js';

/**
 * @typedef {{onSlot: (position: number) => void, onColour: (colour: number, position?: number) => void,
 *   onKeyPeg: (index: number) => void}} BoardActions
 * @typedef {{composing: boolean, answering: boolean, shownGuess: number | null}} RowMode
 *   composing: the user places pegs in the current row; answering: the user sets its key pegs;
 *   shownGuess: a guess shown in the current row instead of the composed one (the engine's)
 */

const KEY_PEG_NAMES = { none: 'no hit', exact: 'exact hit', colour: 'colour hit' };

/** Draws into `container` and gives the focus back to the redrawn element that had it. */
export function keepingFocus(/** @type {HTMLElement} */ container, /** @type {() => void} */ draw) {
  const active = document.activeElement;
  const name = active instanceof HTMLElement && container.contains(active) ? active.dataset.focus : undefined;
  draw();
  if (name === undefined) return;
  // Its successor, or else the first element of the kind still drawn.
  const successor = container.querySelector(`[data-focus="${name}"]`) || container.querySelector('[data-focus]');
  if (successor instanceof HTMLElement) successor.focus();
}

/** A span that only screen readers read. @param {string} text */
function spoken(text) {
  const span = document.createElement('span');
  span.className = 'visually-hidden';
  span.textContent = text;
  return span;
}

/** @param {import('./game_rules.js').Answer} answer */
export function answerText(answer) {
  return `${answer.exact} exact, ${answer.total - answer.exact} colour`;
}

function keyPegsOf(/** @type {import('./game_rules.js').Answer} */ answer, /** @type {number} */ positions) {
  const box = document.createElement('span');
  box.className = 'keys';
  box.setAttribute('aria-hidden', 'true');
  for (let k = 0; k < positions; ++k) {
    const kind = k < answer.exact ? 'exact' : k < answer.total ? 'colour' : 'none';
    box.append(Object.assign(document.createElement('span'), { className: `key ${kind}` }));
  }
  return box;
}

function rowNumber(/** @type {number} */ index) {
  return Object.assign(document.createElement('span'), { className: 'row-number', textContent: String(index + 1) });
}

/** The row's pegs and key pegs, side by side while they fit, else one below the other. @param {Node[]} parts */
function rowBody(...parts) {
  const body = document.createElement('span');
  body.className = 'row-body';
  body.append(...parts);
  return body;
}

/**
 * @param {HTMLOListElement} list
 * @param {import('./board_model.js').BoardModel} model
 * @param {RowMode} mode
 * @param {BoardActions} actions
 */
export function drawRows(list, model, mode, actions) {
  const { shape } = model;
  keepingFocus(list, () => {
    const items = [];
    model.rows.forEach((row, i) => {
      const item = document.createElement('li');
      item.className = 'row played';
      const pegs = document.createElement('span');
      pegs.className = 'pegs';
      pegs.setAttribute('aria-hidden', 'true');
      pegs.append(...digitsOf(shape, row.guess).map((c) => pegElement(c)));
      item.append(rowNumber(i), rowBody(pegs, keyPegsOf(row.answer, shape.positions)),
                  spoken(`Guess ${i + 1}: ${formatCode(shape, row.guess)}, ${answerText(row.answer)}`));
      items.push(item);
    });
    if (!model.over && model.rows.length < model.limit) items.push(currentRow(model, mode, actions));
    for (let i = items.length; i < model.limit; ++i) {
      const item = document.createElement('li');
      item.className = 'row empty';
      item.setAttribute('aria-hidden', 'true');
      const pegs = document.createElement('span');
      pegs.className = 'pegs';
      for (let p = 0; p < shape.positions; ++p) pegs.append(pegElement(null));
      item.append(rowNumber(i), rowBody(pegs));
      items.push(item);
    }
    list.replaceChildren(...items);
  });
}

/** @param {import('./board_model.js').BoardModel} model @param {RowMode} mode @param {BoardActions} actions */
function currentRow(model, mode, actions) {
  const { shape } = model;
  const item = document.createElement('li');
  item.className = 'row current';
  item.setAttribute('aria-current', 'step');
  const slots = document.createElement('span');
  slots.className = 'pegs slots';
  slots.id = 'slots';
  slots.setAttribute('role', 'group');
  slots.setAttribute('aria-label', `Guess ${model.rows.length + 1}`);
  const digits = mode.shownGuess !== null ? digitsOf(shape, mode.shownGuess) : model.composer;
  digits.forEach((colour, p) => {
    const where = `Position ${p + 1} of ${shape.positions}: ${colour === null ? 'empty' : colourLetter(colour)}`;
    if (!mode.composing) {
      const peg = pegElement(colour);
      peg.setAttribute('role', 'img');
      peg.setAttribute('aria-label', where);
      slots.append(peg);
      return;
    }
    const slot = pegElement(colour, 'button', 'slot');
    slot.setAttribute('type', 'button');
    slot.dataset.focus = `slot-${p}`;
    slot.dataset.position = String(p);
    const selected = p === model.cursor;
    if (selected) slot.classList.add('selected');
    slot.setAttribute('aria-label', `${where}${selected ? ', selected' : ''}`);
    slot.addEventListener('click', () => actions.onSlot(p));
    slots.append(slot);
  });
  const body = rowBody(slots);
  item.append(rowNumber(model.rows.length), body);
  if (mode.answering) {
    const keys = document.createElement('span');
    keys.className = 'keys answer-keys';
    keys.id = 'answer-keys';
    keys.setAttribute('role', 'group');
    keys.setAttribute('aria-label', `Answer to guess ${model.rows.length + 1}: ${answerText(model.keyAnswer())}`);
    model.keyPegs.forEach((kind, k) => {
      const key = document.createElement('button');
      key.type = 'button';
      key.className = `key-peg ${kind}`;
      key.dataset.focus = `key-${k}`;
      key.dataset.kind = kind;
      key.setAttribute('aria-label', `Key peg ${k + 1}: ${KEY_PEG_NAMES[kind]}`);
      key.addEventListener('click', () => actions.onKeyPeg(k));
      keys.append(key);
    });
    body.append(keys);
  }
  return item;
}

/**
 * The colour buttons. A tap or click puts the colour in the selected slot; a
 * drag (mouse, pen or finger) puts it in the slot where it is let go.
 * @param {HTMLElement} palette @param {number} colours @param {BoardActions} actions
 */
export function drawPalette(palette, colours, actions) {
  keepingFocus(palette, () => {
    const buttons = [];
    for (let c = 0; c < colours; ++c) {
      const swatch = pegElement(c, 'button', 'swatch');
      swatch.setAttribute('type', 'button');
      swatch.dataset.focus = `colour-${c}`;
      swatch.setAttribute('aria-label', `Peg colour ${colourLetter(c)}`);
      let dragged = false;
      swatch.addEventListener('click', () => {
        if (!dragged) actions.onColour(c);
        dragged = false;
      });
      swatch.addEventListener('pointerdown', (down) => {
        dragged = false;
        const startX = down.clientX;
        const startY = down.clientY;
        const onUp = (/** @type {PointerEvent} */ up) => {
          window.removeEventListener('pointerup', onUp);
          if (Math.hypot(up.clientX - startX, up.clientY - startY) < 12) return;
          const target = document.elementFromPoint(up.clientX, up.clientY);
          const slot = target instanceof Element ? target.closest('.slot') : null;
          if (!(slot instanceof HTMLElement)) return;
          dragged = true;
          actions.onColour(c, Number(slot.dataset.position));
          // A drag ends without a click on a touch screen: nothing to swallow then.
          setTimeout(() => { dragged = false; }, 0);
        };
        window.addEventListener('pointerup', onUp);
      });
      buttons.push(swatch);
    }
    palette.replaceChildren(...buttons);
  });
}
