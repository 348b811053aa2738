// The protocol client against a scripted stand-in for the module: how it
// splits passes into budgets, and that an engine that misbehaves gives an
// error instead of a hang or a wrong figure.
//   node engine_client.test.mjs <built site folder>
import assert from 'node:assert/strict';
import { siteModule } from './load_engine.mjs';

const siteDir = process.argv[2];
const { EngineClient, EngineError, searchBudget, repeatPatternCount, DEFAULT_BUDGETS } =
  await siteModule(siteDir, 'engine_client.js');

// A module whose exports run a script: each receives the status words and
// the arguments and may write words back.
function scriptedModule(script) {
  const HEAP32 = new Int32Array(1024);
  const calls = [];
  const module = { HEAP32, calls, _malloc: () => 64 };
  for (const name of ['tav1', 'tav2', 'tav3', 'tav4']) {
    module[`_${name}`] = (address, a, b, c) => {
      const status = HEAP32.subarray(address >> 2, (address >> 2) + 210);
      calls.push([name, status[0], a, b, c]);
      (script[name] ?? (() => {}))(status, a, b, c);
      return 0;
    };
  }
  return module;
}

// Setup of 4 positions, 6 colours with a well-behaved build pass.
const goodSetup = (count = 1296) => {
  let built = 0;
  return {
    tav1(status, a) {
      if (a === 0) status[0] = 0; // fill pass ends at once
      else if (a < 0) {
        built += status[0];
        if (built >= 1296) status[0] = count;
      }
    },
  };
};
const shape = { positions: 4, colours: 6, maxRepeat: 4 };

const cases = {
  'a counted pass is split into budgets that add up to its length'() {
    return (async () => {
      const module = scriptedModule(goodSetup());
      const client = new EngineClient(module, { sweepCodes: 500 });
      const report = await client.newGame(shape, { trackColourBounds: true });
      assert.equal(report.count, 1296);
      assert.deepEqual(module.calls[0], ['tav1', 2, 4, 4, 6]); // flags in word 0, then n, k, q
      assert.deepEqual(module.calls.filter((c) => c[0] === 'tav1' && c[2] < 0).map((c) => c[1]), [500, 500, 296]);
    })();
  },
  'a marker pass that never ends is an error, not a hang'() {
    return (async () => {
      const module = scriptedModule({ tav1(status) { status[0] = -1; } });
      const client = new EngineClient(module);
      await assert.rejects(client.newGame(shape, {}), (e) => e instanceof EngineError && /did not end the fill pass/.test(e.message));
      assert.ok(module.calls.length < 10);
    })();
  },
  'a count outside the code space is an error'() {
    return (async () => {
      const client = new EngineClient(scriptedModule(goodSetup(5000)));
      await assert.rejects(client.newGame(shape, {}), /reported 5000 candidates/);
    })();
  },
  'a refused search preparation gives no guess; a search ends with the count and a code'() {
    return (async () => {
      const module = scriptedModule({
        ...goodSetup(),
        tav4(status, a, type) {
          if (type === 2 && a === 0) status[0] = -1; // refused
          if (type === 3) status[0] = a === 0 ? 0 : 1296, status[1] = 7;
        },
      });
      const client = new EngineClient(module);
      await client.newGame(shape, {});
      assert.equal(await client.search(2), null);
      assert.equal(await client.search(3), 7);
    })();
  },
  'search budgets follow the work: candidates, and repeat patterns on the whole code space'() {
    const b = { ...DEFAULT_BUDGETS, candidatePairs: 1000, codeSpacePairs: 2000, guessPairs: 10 };
    assert.equal(repeatPatternCount({ positions: 4, colours: 6, maxRepeat: 4 }), 5); // 4, 31, 22, 211, 1111
    assert.equal(repeatPatternCount({ positions: 4, colours: 2, maxRepeat: 2 }), 1); // 22 only
    assert.equal(searchBudget(b, shape, 2, 90, false), 10);
    assert.equal(searchBudget(b, shape, 3, 90, false), 20);
    assert.equal(searchBudget(b, shape, 3, 90, true), 155); // (2000 - 5 x 90) / 10
    assert.equal(searchBudget(b, shape, 2, 5000, false), 1); // never below one guess
    assert.equal(searchBudget({ ...b, candidateGuesses: 4 }, shape, 2, 0, false), 4);
  },
  'a tick hook that throws abandons the pass'() {
    return (async () => {
      const client = new EngineClient(scriptedModule(goodSetup()), { sweepCodes: 10 });
      let ticks = 0;
      client.onTick = () => { if (++ticks === 5) throw new Error('stop'); };
      await assert.rejects(client.newGame(shape, {}), /stop/);
      assert.equal(ticks, 5);
    })();
  },
};

let failures = 0;
for (const [name, run] of Object.entries(cases)) {
  try {
    await run();
    console.log(`ok ${name}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}\n  ${error.stack}`);
  }
}
process.exit(failures === 0 ? 0 : 1);
