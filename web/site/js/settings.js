// What the page remembers between visits (the game, the strategy, the mode,
// the guess limit), and the checks of what the user typed into the setup
// fields. Storage may be off (private windows): the page then works with
// the defaults.

export const SETTINGS_KEY = 'vorel.settings';
export const MIN_GUESS_LIMIT = 1;
export const MAX_GUESS_LIMIT = 30;

/**
 * @typedef {{positions: number, colours: number, repeat: number, build: string, trackBounds: boolean,
 *   strategy: number | string, mode: string, limit: number, holdSecret: boolean}} Settings
 *   strategy: the strategy's name (older pages kept its type number)
 */

/** @type {Settings} */
export const DEFAULTS = {
  positions: 4, colours: 6, repeat: 4, build: 'code', trackBounds: false, strategy: -1, mode: 'play', limit: 10,
  holdSecret: true,
};

/** @param {Storage | null | undefined} storage @returns {Settings} */
export function loadSettings(storage) {
  try {
    const kept = JSON.parse((storage && storage.getItem(SETTINGS_KEY)) || '{}');
    return { ...DEFAULTS, ...(kept && typeof kept === 'object' ? kept : {}) };
  } catch {
    return { ...DEFAULTS };
  }
}

/** @param {Storage | null | undefined} storage @param {Settings} settings */
export function saveSettings(storage, settings) {
  try {
    if (storage) storage.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // Storage off or full: the settings last only as long as the page.
  }
}

/**
 * The guess limit typed into its field, or why it cannot be one.
 * @param {string} text @returns {{limit?: number, error?: string}}
 */
export function parseGuessLimit(text) {
  const trimmed = String(text).trim();
  const range = `${MIN_GUESS_LIMIT} to ${MAX_GUESS_LIMIT}`;
  if (trimmed === '') return { error: `Enter a guess limit from ${range}.` };
  const limit = Number(trimmed);
  if (!/^[+]?\d+$/.test(trimmed) || !Number.isInteger(limit))
    return { error: `The guess limit must be a whole number from ${range}; '${trimmed}' is not.` };
  if (limit < MIN_GUESS_LIMIT || limit > MAX_GUESS_LIMIT)
    return { error: `The guess limit must be from ${range}; ${limit} is outside.` };
  return { limit };
}
