// The progress bar and Stop button of long engine work. Several requests may
// show it in turn; it hides when the last of them ends.

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));

let shown = 0;

/** @param {string} label */
export function startWork(label) {
  ++shown;
  $('progress-label').textContent = label;
  const bar = /** @type {HTMLProgressElement} */ ($('progress'));
  bar.value = 0;
  bar.dataset.done = '0';
  $('work').hidden = false;
}

/** @param {number} fraction @param {{what?: string}} data */
export function updateWork(fraction, data) {
  const bar = /** @type {HTMLProgressElement} */ ($('progress'));
  const value = Math.min(1, Math.max(0, fraction));
  bar.value = value;
  bar.dataset.done = String(Math.round(value * 1000)); // per mille, for tests and tools
  bar.dataset.what = data.what || '';
}

export function endWork() {
  if (--shown <= 0) {
    shown = 0;
    $('work').hidden = true;
  }
}

/**
 * A request through the channel with the bar shown while it runs.
 * @param {import('./worker_channel.js').EngineChannel} channel @param {string} op @param {object} args
 * @param {string} label @param {(data: any) => number} [fraction]
 */
export async function requestWithProgress(channel, op, args, label, fraction) {
  startWork(label);
  try {
    return await channel.request(op, args, {
      onProgress: (data) => updateWork(fraction ? fraction(data) : data.done / Math.max(data.length, 1), data),
    });
  } finally {
    endWork();
  }
}
