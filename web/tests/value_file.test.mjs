// Value files (tav5) in the module's in-memory file system: a save over an
// existing file, then the file's removal, leaves nothing a load could find;
// a save through a link that points nowhere yet creates the file it names.
// The test module exports its file system (FS), which the site's does not.
//   node value_file.test.mjs <folder of the test module>
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const moduleDir = process.argv[2];
const glue = await import(pathToFileURL(join(moduleDir, 'vorel_files.mjs')).href);
const engine = await glue.default({ wasmBinary: readFileSync(join(moduleDir, 'vorel_files.wasm')) });
const { FS } = engine;

// tav5 on a value array of words 0 .. values.length, word 0 at -2 beforehand;
// returns word 0 and words 1 onwards after the call.
function tav5(name, mode, values) {
  const nameBytes = new TextEncoder().encode(`${name}\0`);
  const nameAddress = engine._malloc(nameBytes.length);
  const arrayAddress = engine._malloc(4 * (values.length + 1));
  engine.HEAPU8.set(nameBytes, nameAddress);
  const words = () => engine.HEAP32.subarray(arrayAddress >> 2, (arrayAddress >> 2) + values.length + 1);
  words().set([-2, ...values]);
  engine._tav5(arrayAddress, nameAddress, mode, values.length);
  const [result, ...after] = words();
  engine._free(arrayAddress);
  engine._free(nameAddress);
  return { result, values: after };
}
const save = (name, values) => tav5(name, 1, values).result;
const load = (name, count) => tav5(name, 0, new Array(count).fill(99));
const bytes = (name) => [...FS.readFile(name)];

const cases = {
  'a file saved over and then removed cannot be loaded'() {
    FS.mkdir('/values');
    for (const name of ['v1.bin', '/values/v1.bin']) {
      assert.equal(save(name, [1, 2, 3]), 0, name);
      assert.equal(save(name, [4, 5]), 0, name);
      assert.deepEqual(bytes(name), [4, 5], name);
      FS.unlink(name);
      assert.deepEqual(load(name, 2), { result: -1, values: [99, 99] }, name);
      assert.throws(() => FS.stat(name), name);
    }
    assert.deepEqual(FS.readdir('/values'), ['.', '..']);
  },
  'a save through a link that points nowhere yet creates its target'() {
    FS.mkdir('/linked');
    FS.symlink('target.bin', '/linked/link.bin');
    assert.equal(save('/linked/link.bin', [7, 8]), 0);
    assert.deepEqual(bytes('/linked/target.bin'), [7, 8]);
    assert.ok(FS.isLink(FS.lstat('/linked/link.bin').mode));
    assert.deepEqual(load('/linked/link.bin', 2), { result: 0, values: [7, 8] });
    assert.deepEqual(FS.readdir('/linked').sort(), ['.', '..', 'link.bin', 'target.bin']);
  },
};

let failures = 0;
for (const [name, run] of Object.entries(cases)) {
  try {
    run();
    console.log(`ok ${name}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}\n  ${error.message}`);
  }
}
process.exit(failures === 0 ? 0 : 1);
