// Peg colours and the elements that show a peg. The first colours are those
// that stay apart for the common kinds of colour blindness (after Okabe and
// Ito, then Tol's muted set), the rest differ in lightness as well; every peg
// also carries its letter, so no colour has to be told by its hue alone.

import { colourLetter } from './game_rules.js';

export const PEG_RGB = [
  '#e69f00', '#56b4e9', '#009e73', '#f0e442', '#0072b2', '#cc79a7', '#d55e00', '#1a1a1a', '#ffffff', '#332288',
  '#88ccee', '#117733', '#999933', '#ddcc77', '#cc6677', '#882255', '#44aa99', '#aa4499', '#8c510a', '#888888',
];

/** The relative luminance of a colour, as WCAG defines it. @param {string} rgb */
export function luminance(rgb) {
  const v = parseInt(rgb.slice(1), 16);
  const channel = (/** @type {number} */ byte) => {
    const c = byte / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel((v >> 16) & 255) + 0.7152 * channel((v >> 8) & 255) + 0.0722 * channel(v & 255);
}

/** Black or white letters, whichever contrasts more with the colour (never below 4.5:1). @param {string} rgb */
export function letterColourOn(rgb) {
  const l = luminance(rgb);
  return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? '#000000' : '#ffffff';
}

/**
 * A peg showing colour and letter, or an empty hole.
 * @param {number | null} colour @param {string} tag @param {string} className
 */
export function pegElement(colour, tag = 'span', className = 'peg') {
  const peg = document.createElement(tag);
  peg.className = className;
  if (colour !== null && colour !== undefined) {
    peg.style.background = PEG_RGB[colour];
    peg.style.color = letterColourOn(PEG_RGB[colour]);
    peg.textContent = colourLetter(colour);
    peg.dataset.colour = String(colour);
  } else {
    peg.classList.add('hole');
  }
  return peg;
}
