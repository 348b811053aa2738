// One secret played by a strategy from the first guess, as the evaluation
// plays each of its secrets (randomness off): how many guesses the strategy
// needs for the secret a player just found or gave up on.

import { score } from './game_rules.js';
import { GameSession } from './game_session.js';
import { strategyAllowsListMode as allowsListMode } from './strategy.js';

/** Whether the strategy may walk the candidate list (strategy.js decides). */
const strategyAllowsListMode = /** @type {(type: any) => boolean} */ (allowsListMode);

/**
 * @param {import('./engine_client.js').EngineClient} engine an engine that holds no game of the page
 * @param {{shape: import('./game_rules.js').GameShape, strategy: number, secret: number, limit: number,
 *   flags?: {subsetSweep?: boolean, trackColourBounds?: boolean}}} game
 * @returns {Promise<number | null>} the guesses needed, or null when the limit cut the game off
 */
export async function guessesForSecret(engine, { shape, strategy, secret, limit, flags = {} }) {
  const session = new GameSession(engine, { shape, flags, useListMode: strategyAllowsListMode(strategy) });
  await engine.setRandomize(false);
  await session.start();
  for (let guesses = 1; guesses <= limit; ++guesses) {
    const { code } = await session.propose(strategy);
    const answer = score(shape, code, secret);
    if (answer.exact === shape.positions) return guesses;
    await session.play({ guess: code, answer });
  }
  return null;
}
