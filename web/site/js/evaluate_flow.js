// The Evaluate tab: every secret of the game in the setup fields played by
// the chosen strategy, with progress, a stop, and the figures when done.

import { admissibleCount } from './game_rules.js';
import { drawHistogram, evaluationSummary, histogramLayout } from './evaluation_view.js';
import { requestWithProgress } from './work_indicator.js';

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));

/** Clears what an earlier evaluation showed. */
export function clearEvaluation() {
  $('evaluate-figures').textContent = '';
  $('evaluate-status').textContent = '';
  $('histogram').replaceChildren();
}

/**
 * @param {import('./worker_channel.js').EngineChannel} channel
 * @param {import('./game_flow.js').GameSetup} setup
 */
export async function evaluate(channel, setup) {
  channel.stop();
  setup.error('');
  setup.message('');
  clearEvaluation();
  const problem = setup.shapeProblem();
  if (problem) return setup.error(problem);
  const { limit, error } = setup.limit();
  if (error || limit === undefined) {
    setup.error(error || '');
    $('limit').focus();
    return;
  }
  const shape = setup.shape();
  const name = setup.strategyName();
  const reply = await requestWithProgress(channel, 'evaluate', { shape, strategy: setup.strategy(), limit },
    `Evaluating ${name} on ${admissibleCount(shape).toLocaleString('en')} secrets`,
    (data) => (data.secretsDone ?? 0) / Math.max(data.secrets ?? 1, 1));
  if (reply.type === 'error') return setup.error(reply.message || '');
  if (reply.refused) return setup.error(reply.refused);
  if (reply.type === 'stopped') return ($('evaluate-status').textContent = 'Evaluation stopped.'), undefined;
  const result = /** @type {import('./evaluation_view.js').EvaluationResult} */ (/** @type {unknown} */ (reply));
  drawHistogram(/** @type {SVGSVGElement} */ (/** @type {unknown} */ ($('histogram'))),
                histogramLayout(result.histogram, result.unsolved, limit));
  $('evaluate-figures').textContent = evaluationSummary(name, result, limit);
  $('evaluate-status').textContent = result.interrupted ? 'Evaluation stopped.' : 'Evaluation done.';
}
