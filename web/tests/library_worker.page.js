// The strategy library in the page's worker, driven by its messages as the
// page sends them: each library strategy's 4x6 figures (and 5x8 for
// most-parts) are the native front end's, hints come with the native names,
// the 4x6 optimum opens at once from its shipped tree, a whole tree comes as
// the native tree file, a stop ends a library evaluation at once, and the
// main thread has no long task meanwhile.
import { test, expect } from '@playwright/test';
import { readFileSync } from 'node:fs';

const data = (name) => new URL(`./data/${name}`, import.meta.url);
const nativeLines = (name) => readFileSync(data(name), 'utf8').split('\n').filter((l) => l.trim() !== '')
  .map((line) => JSON.parse(line));
const native4x6 = nativeLines('library_figures.txt').filter((f) => f.colours === 6 && f.repeat === 4 && f.limit === 100);
const native5x8 = nativeLines('library_figures_5x8.txt');
const shippedOptimum = readFileSync(new URL('../site/trees/optimal-4x6.json', import.meta.url), 'utf8');

const SHAPE_4X6 = { positions: 4, colours: 6, maxRepeat: 4 };

// A worker of the page's own, its requests as promises that also collect
// the progress messages, and the main thread's long tasks since it started.
async function openWorker(page) {
  await page.goto('/index.html');
  await page.evaluate(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
    const worker = new Worker('js/engine_worker.js', { type: 'module' });
    const pending = new Map();
    let nextId = 1;
    worker.onmessage = ({ data }) => {
      const request = pending.get(data.id);
      if (!request) return;
      if (data.type === 'progress') request.progress.push(data);
      else {
        pending.delete(data.id);
        request.resolve({ ...data, progress: request.progress, ms: performance.now() - request.started,
                          at: performance.now() });
      }
    };
    window.__worker = worker;
    window.__request = (op, fields) => new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, { resolve, progress: [], started: performance.now() });
      worker.postMessage({ id, op, ...fields });
    });
  });
}

const request = (page, op, fields) => page.evaluate(([o, f]) => window.__request(o, f), [op, fields]);

const histogramObject = (histogram) =>
  Object.fromEntries(histogram.map((n, g) => [String(g), n]).filter(([g, n]) => g !== '0' && n !== 0));

test('each library strategy evaluates 4x6 (and most-parts 5x8) as natively', async ({ page }) => {
  await openWorker(page);
  for (const native of [...native4x6, native5x8.find((f) => f.strategy === 'most-parts')]) {
    const shape = { positions: native.positions, colours: native.colours, maxRepeat: native.repeat };
    const reply = await request(page, 'evaluate', { shape, strategy: native.strategy, limit: native.limit });
    expect(reply.type, native.strategy).toBe('result');
    expect(histogramObject(reply.histogram), `${native.strategy} ${shape.positions}x${shape.colours}`)
      .toEqual(native.histogram);
    expect([reply.secrets, reply.solved, reply.unsolved, reply.worst, reply.average.toFixed(6)])
      .toEqual([native.secrets, native.solved, native.unsolved, native.worst, native.average.toFixed(6)]);
    if (shape.positions === 5) expect(reply.progress.length).toBeGreaterThan(0);
  }
  expect(await page.evaluate(() => window.__longTasks)).toEqual([]);
});

test('hints by library strategies, the 4x6 optimum from its shipped tree', async ({ page }) => {
  await openWorker(page);
  const root = JSON.parse(shippedOptimum).root;
  await request(page, 'newGame', { shape: SHAPE_4X6, flags: {}, strategy: 'optimal' });
  const opening = await request(page, 'propose', { strategy: 'optimal' });
  expect(opening.proposal).toEqual({ code: root.code, type: -1, why: 'optimal' });
  // The tree's answer for the first child, then the tree's next guess.
  const child = root.children[0];
  await request(page, 'answer', { guess: root.code, answer: { exact: child.exact, total: child.exact + child.colour } });
  const next = await request(page, 'propose', { strategy: 'optimal' });
  expect(next.proposal.code).toBe(child.node.code);
  expect(next.ms).toBeLessThan(1000);
  for (const strategy of ['most-parts', 'entropy', 'expected-size']) {
    const reply = await request(page, 'propose', { strategy });
    expect(reply.proposal.why).toBe(child.node.secrets === 1 ? 'the last candidate' : strategy);
    expect(reply.proposal.code).toBeGreaterThanOrEqual(0);
  }
  // Too large for the optimal search: refused in the terminal's words.
  await request(page, 'newGame', { shape: { positions: 5, colours: 8, maxRepeat: 5 }, flags: {}, strategy: -1 });
  const refused = await request(page, 'propose', { strategy: 'optimal' });
  expect(refused.refused).toContain('optimal searches games of at most 1,296 codes');
});

// Within 5 guesses optimal is the bounded optimum (5,626 guesses, as
// natively), not the uncapped tree cut off: in the evaluation, the hints and
// the explorer's tree; within 4 none fits, said as natively.
test('optimal within a binding guess limit plays the bounded optimum', async ({ page }) => {
  const native = nativeLines('library_figures.txt').find((f) => f.strategy === 'optimal' && f.colours === 6 &&
                                                                 f.limit === 5);
  const bounded = readFileSync(new URL('../site/trees/optimal-4x6-within5.json', import.meta.url), 'utf8');
  await openWorker(page);
  const reply = await request(page, 'evaluate', { shape: SHAPE_4X6, strategy: 'optimal', limit: 5 });
  expect(histogramObject(reply.histogram)).toEqual(native.histogram);
  expect([reply.unsolved, reply.worst, reply.average.toFixed(6)]).toEqual([0, 5, native.average.toFixed(6)]);
  const tree = await request(page, 'libraryTree', { shape: SHAPE_4X6, strategy: 'optimal', limit: 5 });
  expect(tree.json).toBe(bounded);
  // Down the bounded tree to the first node where it parts from the uncapped one.
  const parting = (b, u) => {
    if (b.code !== u.code) return [];
    for (const child of b.children ?? []) {
      const twin = u.children.find((c) => c.exact === child.exact && c.colour === child.colour);
      const below = parting(child.node, twin.node);
      if (below) return [child, ...below];
    }
    return null;
  };
  let [node, other] = [JSON.parse(bounded).root, JSON.parse(shippedOptimum).root];
  await request(page, 'newGame', { shape: SHAPE_4X6, flags: {}, strategy: 'optimal' });
  for (const child of parting(node, other)) {
    const hint = await request(page, 'propose', { strategy: 'optimal', limit: 5 });
    expect(hint.proposal.code).toBe(node.code);
    await request(page, 'answer', { guess: node.code, answer: { exact: child.exact, total: child.exact + child.colour } });
    other = other.children.find((c) => c.exact === child.exact && c.colour === child.colour).node;
    node = child.node;
  }
  expect(node.code).not.toBe(other.code);
  expect((await request(page, 'propose', { strategy: 'optimal', limit: 5 })).proposal.code).toBe(node.code);
  expect((await request(page, 'propose', { strategy: 'optimal', limit: 10 })).proposal.code).toBe(other.code);
  const none = await request(page, 'evaluate', { shape: SHAPE_4X6, strategy: 'optimal', limit: 4 });
  expect(none.refused).toBe('no strategy finds every secret of this game within 4 guesses');
  expect(await page.evaluate(() => window.__longTasks)).toEqual([]);
});

test('a whole library tree comes as the native tree file', async ({ page }) => {
  await openWorker(page);
  const shipped = await request(page, 'libraryTree', { shape: SHAPE_4X6, strategy: 'optimal' });
  expect(shipped.json).toBe(shippedOptimum);
  const native = readFileSync(data('tree_3x4_entropy.json'), 'utf8');
  const walked = await request(page, 'libraryTree', { shape: { positions: 3, colours: 4, maxRepeat: 3 },
                                                       strategy: 'entropy' });
  expect(walked.json).toBe(native);
  expect(walked.histogram.reduce((a, b) => a + b, 0)).toBe(64);
});

test('a stop ends a library evaluation at once, and the library serves again', async ({ page }) => {
  await openWorker(page);
  const shape = { positions: 5, colours: 8, maxRepeat: 5 };
  const running = page.evaluate((s) => window.__request('evaluate', { shape: s, strategy: 'entropy', limit: 100 }),
                                shape);
  await page.waitForTimeout(800);
  const stoppedAt = await page.evaluate(() => {
    window.__worker.postMessage({ op: 'stop' });
    return performance.now();
  });
  const reply = await running;
  expect(reply.type).toBe('result');
  expect(reply.interrupted).toBe(true);
  expect(reply.solved + reply.unsolved).toBeLessThan(32768);
  expect(reply.at - stoppedAt).toBeLessThan(100);
  const again = await request(page, 'evaluate', { shape: SHAPE_4X6, strategy: 'most-parts', limit: 100 });
  expect(histogramObject(again.histogram)).toEqual(native4x6.find((f) => f.strategy === 'most-parts').histogram);
});

// The page's auto asks the library first, as the terminal's does: its 4x6
// figures are the native front end's (app/tests/data/evaluate_signature.txt),
// and its opening is the shipped tree's.
test('auto plays as natively: the library first, the engine beyond', async ({ page }) => {
  const signature = new URL('../../app/tests/data/evaluate_signature.txt', import.meta.url);
  const native = readFileSync(signature, 'utf8').split('\n').filter((l) => l.includes('"strategy": "auto"'))
    .map((line) => JSON.parse(line))[0];
  await openWorker(page);
  const reply = await request(page, 'evaluate', { shape: SHAPE_4X6, strategy: -1, limit: native.limit });
  expect(reply.type).toBe('result');
  expect(histogramObject(reply.histogram)).toEqual(native.histogram);
  expect(reply.average.toFixed(6)).toBe(native.average.toFixed(6));
  await request(page, 'newGame', { shape: SHAPE_4X6, flags: {}, strategy: -1 });
  const opening = await request(page, 'propose', { strategy: -1 });
  expect(opening.proposal.why).toBe('the strategy library');
  // 7x7 has neither a shipped tree nor a shipped opening: the engine's mix.
  await request(page, 'newGame', { shape: { positions: 7, colours: 7, maxRepeat: 7 }, flags: {}, strategy: -1 });
  const engineGuess = await request(page, 'propose', { strategy: -1 });
  expect(engineGuess.proposal.type).toBeGreaterThanOrEqual(0);
});
