// The page's rules outside the browser: the board (composing, key pegs, a
// repeated guess, the guess limit), the guess limit field, and the
// evaluation's wording and histogram layout.
//   node page_modules.test.mjs <built site folder>
import assert from 'node:assert/strict';
import test from 'node:test';
import { siteModule } from './load_engine.mjs';

const siteDir = process.argv[2];
const { BoardModel } = await siteModule(siteDir, 'board_model.js');
const { parseGuessLimit, loadSettings, DEFAULTS } = await siteModule(siteDir, 'settings.js');
const { histogramLayout, evaluationSummary } = await siteModule(siteDir, 'evaluation_view.js');
const { parseCode } = await siteModule(siteDir, 'game_rules.js');

const shape = { positions: 4, colours: 6, maxRepeat: 4 };
const code = (text) => parseCode(shape, text).code;

test('pegs fill the next empty slot; backspace takes the last one out', () => {
  const board = new BoardModel(shape, 10);
  board.place(0);
  board.place(1);
  board.place(2, 3); // dropped on the last slot
  assert.deepEqual(board.composer, [0, 1, null, 2]);
  assert.equal(board.cursor, 2, 'the cursor goes to the empty slot left');
  assert.equal(board.composedCode(), null);
  board.place(5);
  assert.equal(board.composedCode(), code('ABFC'));
  board.removePeg();
  board.removePeg();
  assert.deepEqual(board.composer, [0, 1, null, null]);
  assert.equal(board.place(6), false, 'no seventh colour in a game of six');
});

test('key pegs cycle none, exact, colour and add up to the answer', () => {
  const board = new BoardModel(shape, 10);
  board.cycleKeyPeg(2);
  board.cycleKeyPeg(0);
  board.cycleKeyPeg(0);
  board.addKeyPeg('exact');
  assert.deepEqual(board.keyPegs, ['colour', 'exact', 'exact', 'none']);
  assert.deepEqual(board.keyAnswer(), { exact: 2, total: 3 });
  board.removeKeyPeg(); // the last one in the row
  assert.deepEqual(board.keyPegs, ['colour', 'exact', 'none', 'none']);
});

test('a repeated guess is refused with the native wording; the rows run out at the limit', () => {
  const board = new BoardModel(shape, 2);
  board.record({ guess: code('AABB'), answer: { exact: 1, total: 2 } });
  assert.equal(board.guessProblem(code('AABB')),
               'You guessed AABB before (guess 1): it would tell nothing new, so it is not counted.');
  assert.equal(board.guessProblem(null), 'Fill all 4 positions first.');
  assert.equal(board.guessProblem(code('ABCD')), '');
  board.record({ guess: code('ABCD'), answer: { exact: 0, total: 1 } });
  assert.equal(board.outcome, 'lost');
  assert.match(board.guessProblem(code('CCCC')), /game is over/);
  board.undo();
  assert.equal(board.outcome, null);
  board.record({ guess: code('CCCC'), answer: { exact: 4, total: 4 } });
  assert.equal(board.outcome, 'won');
});

test('the guess limit is a whole number from 1 to 30', () => {
  for (const [text, expected] of [['1', 1], ['30', 30], [' 10 ', 10]]) assert.deepEqual(parseGuessLimit(text), { limit: expected });
  for (const [text, why] of [['', /Enter a guess limit from 1 to 30/], ['0', /1 to 30; 0 is outside/],
                             ['31', /31 is outside/], ['100', /100 is outside/], ['1.5', /whole number.*'1.5'/],
                             ['-3', /whole number/], ['1e1', /whole number/], ['abc', /whole number/]])
    assert.match(parseGuessLimit(text).error ?? '', why, `'${text}'`);
});

test('settings that cannot be read give the defaults', () => {
  const storage = (value) => ({ getItem: () => value });
  assert.deepEqual(loadSettings(storage('{not json')), DEFAULTS);
  assert.deepEqual(loadSettings(storage('null')), DEFAULTS);
  assert.equal(loadSettings(storage('{"positions": 5}')).positions, 5);
  assert.deepEqual(loadSettings(null), DEFAULTS);
});

// `vorel evaluate -n 4 -q 6 --strategy codes --limit 4`
const cutOff = { histogram: [0, 1, 6, 62, 557], unsolved: 670, interrupted: false, secrets: 1296, solved: 626,
                 average: 3.876997, worst: 4 };

test('cut-off games read as natively: more than N guesses, of the solved secrets', () => {
  assert.equal(evaluationSummary('codes', cutOff, 4),
               'codes: 1,296 secrets; solved 626. Average 3.8770 guesses (of the solved secrets); ' +
               'worst case more than 4 guesses. Not solved within 4 guesses: 670.');
  const whole = { ...cutOff, histogram: [0, 1, 6, 62, 533, 694], unsolved: 0, solved: 1296, average: 4.4761, worst: 5 };
  assert.match(evaluationSummary('codes', whole, 10), /Average 4\.4761 guesses; worst case 5 guesses\. Not solved within 10 guesses: 0\.$/);
});

test('the histogram has an unsolved bar and no label overlaps another or the title', () => {
  const wide = { histogram: [0, ...Array.from({ length: 29 }, (_, g) => 100_000 + g)], unsolved: 1_085 };
  for (const [histogram, unsolved, limit] of [[cutOff.histogram, cutOff.unsolved, 4], [wide.histogram, wide.unsolved, 29],
                                              [[0, 1], 0, 1]]) {
    const layout = histogramLayout(histogram, unsolved, limit);
    const bars = layout.bars;
    assert.equal(bars.length, histogram.length - 1 + (unsolved > 0 ? 1 : 0));
    assert.equal(bars.at(-1).unsolved, unsolved > 0);
    if (unsolved > 0) assert.equal(bars.at(-1).count, unsolved);
    // Labels are centred in their slot: each must fit its slot's width.
    const slot = bars.length > 1 ? bars[1].x - bars[0].x : layout.width;
    for (const bar of bars) {
      assert.ok(0.62 * bar.countSize * bar.countText.length <= slot, `count ${bar.countText} fits its slot`);
      assert.ok(0.62 * bar.labelSize * bar.label.length <= slot, `label ${bar.label} fits its slot`);
      const countTop = layout.baseline - bar.height - 4 - bar.countSize;
      assert.ok(countTop >= layout.titleY + 4, 'the count stays below the title');
      assert.ok(bar.x >= 0 && bar.x + bar.width <= layout.width);
    }
  }
});

const { EngineChannel } = await siteModule(siteDir, 'worker_channel.js');

test('the worker channel routes progress and replies by request, and stops only running work', async () => {
  const posted = [];
  const worker = { postMessage: (message) => posted.push(message) };
  const channel = new EngineChannel(worker);
  const busy = [];
  channel.onBusyChange = (b) => busy.push(b);
  channel.stop();
  assert.deepEqual(posted, [], 'nothing runs: no stop is sent');
  const progress = [];
  const first = channel.request('propose', { strategy: 3 }, { onProgress: (p) => progress.push(p.done) });
  const second = channel.request('candidates', { size: 4 });
  assert.deepEqual(posted.map((m) => [m.id, m.op]), [[1, 'propose'], [2, 'candidates']]);
  channel.stop();
  assert.deepEqual(posted.at(-1), { op: 'stop' });
  worker.onmessage({ data: { id: 1, type: 'progress', done: 7 } });
  worker.onmessage({ data: { id: 2, type: 'result', codes: [5] } });
  worker.onmessage({ data: { id: 1, type: 'stopped' } });
  worker.onmessage({ data: { id: 9, type: 'result' } }); // no such request: ignored
  assert.deepEqual(progress, [7]);
  assert.deepEqual((await second).codes, [5]);
  assert.equal((await first).type, 'stopped');
  assert.deepEqual(busy, [true, false]);
  assert.equal(channel.outstanding, 0);
});
